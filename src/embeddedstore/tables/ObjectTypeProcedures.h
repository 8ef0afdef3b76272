#pragma once
// The object-type model's own procedures: whether objects of a type exist (dbo.SKOT_IIU) and
// the deletes of a normal (dbo.SKOT_D) and a virtual type (dbo.SKVOT_D) with the rows that
// hang on them. A delete of a key that is gone already does nothing, so one script may name a
// type more than once.
namespace kves {

class ProcedureRegistry;

void addObjectTypeProcedures(ProcedureRegistry& registry);

}  // namespace kves
