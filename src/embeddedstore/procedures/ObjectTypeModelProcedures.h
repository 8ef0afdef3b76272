#pragma once
// What the logic layer's object-type model asks the store about types and their properties:
//   dbo.LKMV_GSTTOT  @HOBB, @HOID: OTBB, OTID, BB, ID, EXTYP of the home organization's
//                    save-time triggers: per object type, the trigger definition (an object
//                    key) and how its job runs (STT, one row per type and definition)
//   dbo.SKOT_GOTPUIR @OTKeys (18-character object-type key texts joined by ","): OTPBB, OTPID,
//                    R of each property that a security role's position on one of the types
//                    grants a right on; R counts the roles
//   dbo.LKMV_GOTPUR  @OTPBB, @OTPID, @HOBB, @HOID, @LANG, @FBLANG: ROLE_BB, ROLE_ID, NAME of
//                    the organization's roles that grant a right on the property (NAME the
//                    role's caption as dbo.LKMV_GOC gives it in LANG or FBLANG)
//   dbo.LKMV_GOTPPIR @OTPBB, @OTPID, @RBB, @RID: N_BB, N_ID, OTBB, OTID, PN_BB, PN_ID, LP_BB,
//                    LP_ID, LDIR, SR of the role's positions that grant a right on the property
//   dbo.LKMV_GSOL    @HOBB, @HOID, @LANG, @FBLANG, @ABB, @AID, @UBB, @UID, @OTBB, @OTID, @OTPBB,
//                    @OTPID, @VSSQL, @TXT, @TOPCOUNT: BB, ID, CAPTION of the live objects of the
//                    property's link type, of the organization or the world, whose caption has
//                    a word beginning with the term ("text*"; without "*" the words must be the
//                    text; an empty term finds all), and, with VSSQL, among the keys (O_BB,
//                    O_ID, else its first two columns) that VSSQL selects with the keys as
//                    variables; by caption, at most TOPCOUNT rows (below 1: all)
namespace kves {

class ProcedureRegistry;

void addObjectTypeModelProcedures(ProcedureRegistry& registry);

}  // namespace kves
