#pragma once
// The store's writer of object positions (RMO, the rights model of RightsProcedures): where a
// new object becomes available, its removal, and the resynchronisation of whole types. They run
// inside the caller's transaction, so a write batch keeps or drops them with its objects.
// int 32-bit, bigint 64-bit parameters:
//   dbo.LKMV_GRPK     @ABB int, @AID bigint, @UBB int, @UID bigint, @OTBB int, @OTID bigint
//                     RBB, RID, DBB, DID, NBB, NID — one row per position of the type with the
//                     root-creation flag of a role the user holds in the app (the assignment's
//                     domain), in position order
//   dbo.LKMV_ATSDP    @HOBB int, @HOID bigint, @UBB, @UID, @OBB int, @OID bigint, @OTBB int,
//                     @OTID bigint, @NBB int, @NID bigint, @DBB int, @DID bigint, @RBB int, @RID bigint
//                     places the object at the node in the domain under the role; the node must
//                     be a position of that role for the type in the organization, else 50000
//                     and nothing is written; placing it twice keeps one position
//   dbo.LKMV_ATSDRP   @HOBB, @HOID, @OBB, @OID, @OTBB int, @OTID bigint
//                     places the object at every root position (no parent node, making the type
//                     available) of the type in the organization, in no domain (0:0)
//   dbo.LKMV_MDAO     @HOBB, @HOID, @OTBB int, @OTID int, @UBB, @UID, @OBB, @OID
//                     removes every position of the object
//   dbo.LKMV_SSSTGLNK @HOBB, @HOID, @UBB, @UID, @ACT int
//                     this store stages no links (its writers place them at once): nothing to do
//   dbo.LKMV_SOTRSRDR @HOBB, @HOID, @OTKeys nvarchar ("bb;id;…" object-type keys)
//                     removes the root positions of the organization's objects of these types
//   dbo.LKMV_SOTDSDDR @HOBB, @HOID, @OTKeys nvarchar
//                     places the organization's objects of these types at the root positions
// A key list that is not pairs of integers fails with 50000 naming the parameter.
namespace kves {

class ProcedureRegistry;

void addSecurityDataProcedures(ProcedureRegistry& registry);

}  // namespace kves
