#pragma once
// dbo.LKMV_CSR (no parameters) rebuilds the node property rights dbo.NPR that the rights
// procedures and the generated queries join:
//   - every right node (an object of the system type 47, or a node whose rows the last rebuild
//     wrote, table NPRN: N_BB, N_ID, which may since have left the store) loses its rows, and
//     each live node gets
//     one row per property its live property rights (links of 336 to objects of type 48) are
//     about: the property is the first object-type-property link of the right's 337, SR the
//     union of the rights' sets (the value of 339, choice n = bit n; a right without a value
//     grants nothing and gives no row);
//   - every object type keeps its own node (the type's key), which holds every right (SR 255) on
//     each property of the type and on the caption (-1, -1) where it has no row yet: objects not
//     yet placed at a role's position hang there;
//   - rows of other nodes stay.
// All of it runs as one unit: a failure leaves dbo.NPR as it was.
namespace kves {

class ProcedureRegistry;

void addNodeRightsProcedures(ProcedureRegistry& registry);

}  // namespace kves
