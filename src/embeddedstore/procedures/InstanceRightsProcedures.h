#pragma once
// The store's answers about single objects (instances), computed from the rights model of
// RightsProcedures through the query procedures' rights function (RightsFunction): the objects
// a user may see in an app are the rows of that function, each on a node (N) whose property
// rights are the NPR rows of the node. An object sits at a position (RMO) of a role that the
// user holds in the app (RMA), the position being its node; the objects of a type of which no
// object has a position yet are all visible, on the type's own node. The home organisation is
// not told to these procedures, so they see every organisation's objects. Asking the same
// function keeps these answers, #AllowedKeys and FUNC_LKMV_GKUA/GKUKS in agreement.
//
// A row of rights (GOSR, GMOSR) names the object's type, the property, the node, the role
// (that of the object's position; 0/0 on a type's own node, where no role placed it) and SR,
// the node's rights on the property as bits (bit n = right n). EBB/EID (the employer) are taken
// and not used. int 32-bit, bigint 64-bit parameters:
//   dbo.LKMV_HSR   @ABB int, @AID bigint, @UBB int, @UID bigint, @EBB int, @EID bigint, @OTPBB int,
//                  @OTPID bigint, @OTBB int, @OTID int, @OBB int, @OID bigint, @SR int
//                  return value 1 when a node of the visible object of that type grants every
//                  right of SR on the property, else 1000
//   dbo.LKMV_CEAO  @ABB, @AID, @UBB, @UID, @EBB, @EID, @OKEYS nvarchar ("bb;id;…" object keys),
//                  @OTBB int, @OTID bigint, @RESULT int OUTPUT
//                  RESULT 1 when a node of one of the visible objects of that type grants
//                  prrEdit on some property, else 1005
//   dbo.LKMV_GOSR  @ABB, @AID, @UBB, @UID, @EBB, @EID, @OTBB int, @OTID int, @OBB int, @OID bigint
//                  OTBB, OTID, OTPBB, OTPID, N_BB, N_ID, ROLE_BB, ROLE_ID, SR — the rights rows of
//                  the object when it is visible and of that type, by node, then in NPR order
//   dbo.LKMV_GMOSR @ABB, @AID, @UBB, @UID, @EBB, @EID, @OKEYS nvarchar, @OTBB int, @OTID bigint,
//                  @RESULT int OUTPUT
//                  O_BB, O_ID and the columns of dbo.LKMV_GOSR for every given object; RESULT 1
//   dbo.LKMV_IOA   @ABB int, @AID bigint, @UOBB int, @UOID bigint, @OBB int, @OID bigint,
//                  @Exists int OUTPUT
//                  Exists 1 when the user may see the object in the app, else 0
// A key list that is not pairs of integers fails with 50000 naming the parameter.
namespace kves {

class ProcedureRegistry;

void addInstanceRightsProcedures(ProcedureRegistry& registry);

}  // namespace kves
