#pragma once
// The system procedures the client calls for role membership (sp_addrolemember and the like),
// mapped to the session's security methods. Registered with the store's built-in procedures.
namespace kves {

class ProcedureRegistry;

void addSystemProcedures(ProcedureRegistry& registry);

}  // namespace kves
