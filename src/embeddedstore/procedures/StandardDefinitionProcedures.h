#pragma once
// What the client's standard definitions of an object type ask the store.
//   dbo.LKMV_GDTK  @HOBB int, @HOID bigint, @OTBB int, @OTID bigint; result BB int, ID bigint:
//                  the default template of the type in the organization, at most one row.
// The default template is the organization's oldest template object (type 0/66, state 1 or 3)
// whose latest target-type link (property 0/562) names the type.

namespace kves {

class ProcedureRegistry;

void addStandardDefinitionProcedures(ProcedureRegistry& registry);

}  // namespace kves
