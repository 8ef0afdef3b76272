#pragma once
// The objects derived from an object: those whose current include link (a property of their
// type whose name text is (0, 26)) points to it, in states 1 and 3.
//   dbo.LKMV_GADO  @BB int, @ID bigint; result BB int, ID bigint, OTBB int, OTID int: the
//                  derived objects, by BB and ID
//   dbo.LKMV_HDO   @BB int, @ID bigint, @Exists bit OUTPUT: whether the object has one
//   dbo.LKMV_HDOM  @OKeys nvarchar(max) ("bb;id;bb;id…"), @Exists bit OUTPUT: whether any of
//                  the objects has one; a list that is not pairs of integers fails with 50000
//   dbo.LKMV_GOTWIHSIO @OBB int, @OID bigint; result O_OTBB int, O_OTID int: the types of the
//                  derived objects, each once, by key (the types the object is included as)
// Only the link value of the latest date-time of a property counts.

namespace kves {

class ProcedureRegistry;

void addDerivedObjectsProcedures(ProcedureRegistry& registry);

}  // namespace kves
