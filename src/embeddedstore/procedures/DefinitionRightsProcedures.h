#pragma once
// The store's answers about the rights model's definitions, read from the stored definition
// objects themselves (StoredDefinitions.h): only live objects (state not 2) and the current
// version of each link value count. int 32-bit, bigint 64-bit parameters; key columns BB, ID.
//   dbo.LKMV_GDK_L  @BB int, @ID bigint (a limitation): BB, ID of each domain that applies it —
//                   as an outer limitation (319), in one of its inner limitations (320 -> 341)
//                   or for one of their applied sub-roles (320 -> 342 -> 348); by key, once each
//   dbo.LKMV_GRK_L  @BB, @ID (a limitation): BB, ID of each role that offers it — available or
//                   default limitation of the role (323, 324) or of one of its right nodes
//                   (322 -> 329, 330); by key, once each
namespace kves {

class ProcedureRegistry;

void addDefinitionRightsProcedures(ProcedureRegistry& registry);

}  // namespace kves
