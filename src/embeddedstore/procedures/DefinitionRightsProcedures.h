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
// Assignments are the live security descriptors (0:43): the first links of their group (296),
// role (297) and domain (298). Their app is that of the rights model's assignment row (RMA) of
// the same role, domain and group, NULL when there is none.
//   dbo.LKMV_GSI_D  @BB, @ID (a domain): SECURITYITEM_OBB, SECURITYITEM_OID, GROUP_OBB, GROUP_OID,
//                   ROLE_OBB, ROLE_OID, APP_OBB, APP_OID — its descriptors, by key
//   dbo.LKMV_GSI_R  @BB, @ID (a role): SECURITYITEM_*, DOMAIN_*, GROUP_*, APP_* likewise
//   dbo.LKMV_GSI_G  @BB, @ID (a group): SECURITYITEM_*, DOMAIN_*, ROLE_*, APP_* likewise
// The in-use questions look at the domains of live descriptors (assigned domains) and answer
// with the return value:
//   dbo.LKMV_IOLU   @R_BB, @R_ID, @OL_BB, @OL_ID: 4024 when an assigned domain of the role
//                   applies the outer limitation (319), else 4025
//   dbo.LKMV_INUA   @N_BB, @N_ID: 4027 when an assigned domain has an inner limitation (320)
//                   whose availability node (340) is the node, else 4028
//   dbo.LKMV_ISUA   @N_BB, @N_ID, @R_BB, @R_ID: 4030 when such an inner limitation of the node
//                   plugs in the role (342 -> 347), else 4031
//   dbo.LKMV_IRUS   @R_BB, @R_ID: 4033 when an inner limitation of an assigned domain plugs the
//                   role in, else 4034
//   dbo.LKMV_GRQSR  @OTBB int, @OTID bigint: BB, ID of the live roles whose information type
//                   (351) is the type, by key
// The assignment rows of the rights model (RMA), columns ROLE_BB, ROLE_ID, DOMAIN_BB, DOMAIN_ID,
// GROUP_BB, GROUP_ID, USER_BB, USER_ID, APP_BB, APP_ID, in the order written:
//   dbo.LKMV_GGA    @BB, @ID (a group), @UBB, @UID (its personal user, -1/-1 for none): the rows
//                   of the group and, for a personal user, the rows naming that user
//   dbo.LKMV_GRA    @BB, @ID (a role): the rows of the role
namespace kves {

class ProcedureRegistry;

void addDefinitionRightsProcedures(ProcedureRegistry& registry);

}  // namespace kves
