#pragma once
// The store's side of the rights model: one model that every rights procedure reads. Tests and
// the security synchroniser fill it; the procedures compute their rows from it.
//
// Tables (keys are Birthbase/Identifier column pairs; rows come back in the order written):
//   RMA  role assignments: RMA_ID (row id), the home organization RMA_HOBB/HOID, the role
//        RMA_ROLEBB/ID, the domain RMA_DOMBB/ID, and the group RMA_GRPBB/ID, the user (an
//        associate) RMA_USRBB/ID and the app RMA_APPBB/ID, each NULL when the assignment has
//        none. A user holds a role in an app when a row names the user, the role and the app.
//   RMP  role positions, one per right node: the node RMP_NBB/NID, RMP_HOBB/HOID, the role
//        RMP_ROLEBB/ID, the node's object type RMP_OTBB/OTID, the parent node RMP_PNBB/PNID and
//        the link property RMP_LPBB/LPID with its direction RMP_LDIR (0 or 1) through which the
//        node hangs below its parent (all NULL at the root), RMP_AVAIL (0: the node makes the
//        type available), RMP_ROOTCR (1: objects of the type may be created at the app's root
//        at this node) and RMP_CR (1: the node grants the creation of instances).
//   NPR  node property rights: N_BB/N_ID (the node), OTPBB/OTPID (the property), SR (the eight
//        property rights as bits, bit n = right n).
//   RMO  object positions: the object RMO_OBB/OID sits at node RMO_NBB/NID, in the domain
//        RMO_DOMBB/ID under the role RMO_ROLEBB/ID.
//   RMT  root templates: the home organization RMT_HOBB/HOID has a root template of the object
//        type RMT_OTBB/OTID.
//
// Procedures (int 32-bit, bigint 64-bit parameters; columns as named):
//   dbo.LKMV_GSI    @HOBB int, @HOID bigint: ROLE_BB, ROLE_ID, DOMAIN_BB, DOMAIN_ID, GROUP_BB,
//                   GROUP_ID, USER_BB, USER_ID, APP_BB, APP_ID — the organization's assignments
//   dbo.LKMV_GROT   @HOBB, @HOID: ROLE_BB, ROLE_ID, RIGHT_OTBB, RIGHT_OTID, AVAIL — each
//                   (role, object type, availability) of the organization's positions once
//   dbo.LKMV_GRWCR  @HOBB, @HOID: ROLE_BB, ROLE_ID, OT_BB, OT_ID, POSITION_BB, POSITION_ID —
//                   the positions with the root-creation flag
//   dbo.LKMV_GOTSR  @UBB int, @UID bigint, @ABB int, @AID bigint: OTBB, OTID, CR — one row per
//                   position of a role the user holds in the app
//   dbo.LKMV_GOTPSR @UBB, @UID, @ABB, @AID: OTBB, OTID, OTPBB, OTPID, SR, N_BB, N_ID, ROLE_BB,
//                   ROLE_ID — the property rights of those positions
//   dbo.LKMV_GMICR  @U_OBB int, @U_OID bigint, @ABB, @AID: as dbo.LKMV_GOTPSR, for the
//                   positions with the root-creation flag (rights of objects made at the root)
//   dbo.LKMV_GTMB   @HOBB, @HOID: T_OTBB, T_OTID — the organization's root templates
//   dbo.LKMV_GOTAE  @ABB, @AID: N_OTBB, N_OTID — object types of the app's roles that a role
//                   assigned in another app also reaches
//   dbo.LKMV_GADMSR @ABB, @AID: OTBB, OTID, CR, OTPBB, OTPID, SR, N_BB, N_ID, ROLE_BB, ROLE_ID —
//                   the design rights: every position of a role assigned in the app, with its
//                   property rights (NULL property columns for a position without any)
//   dbo.LKMV_GCRICR @ROLKEYS nvarchar ("bb;id;bb;id…" role keys), @OTPBB int, @OTPID bigint:
//                   OTPBB, OTPID, N_BB, N_ID, BB, ID, SR — the property rights of the given
//                   roles' positions that hang below their parent through that link property
//   dbo.LKMV_GNLPOS @PP_KEYS nvarchar ("bb;id;…" parent object keys), @OTPBB int, @OTPID
//                   bigint, @DIR int: PN_BB, PN_ID (the parent object), N_BB, N_ID — the
//                   positions below each parent object's positions reached through the link
//                   property in that direction
// A key list that is not pairs of integers fails with 50000 naming the parameter.
namespace kves {

class ProcedureRegistry;

void addRightsProcedures(ProcedureRegistry& registry);

}  // namespace kves
