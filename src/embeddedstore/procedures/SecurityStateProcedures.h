#pragma once
// The store's side of a home organization's security state: the markers that tell the tools
// what of the organization's security must be looked at again, the date and time of its
// security, its synchronisation details, and one question about a role's definition.
//
// Tables (one row per home organization, made by the first write):
//   SCF    SCF_HOBB/HOID; the markers SCF_CHG (security changed), SCF_RBLD (security objects),
//          SCF_IXVRBLD (indexed views), SCF_IRSPRBLD (information-reference procedures),
//          SCF_IRFLTRBLD (information-reference filter procedures), each NULL until written;
//          SCF_SECDAT (days) and SCF_SECTIM (fraction of the day) of the security's date-time.
//   SDOHO  SDOHO_HOBB/HOID, SDOHO_SYN, SDOHO_DRINV, SDOHO_UINV: the synchronisation details,
//          passed through unchanged.
//
// Procedures (int 32-bit, bigint 64-bit, bit boolean):
//   dbo.LKMV_GSCFS, GSRFS, GIXVRFS, GIRSPRFS, GIRFLTRFS  @HOBB int, @HOID bigint, the marker
//       (@CHG or @RBLD) bit OUTPUT: the marker as stored; a marker never written (no row, or
//       NULL) leaves the parameter as sent, the way a SELECT into a variable leaves it
//   dbo.LKMV_SSCFS, SSRFS, SIXVRFS, SIRSPRFS, SIRFLTRFS  @HOBB, @HOID, the marker bit: stores it
//   dbo.LKMV_WSDT    @HOBB, @HOID, @SECDAT int, @SECTIM bigint: stores the date-time
//   dbo.LKMV_GSDOHO  @HOBB, @HOID: SYN bit, DRINV bigint, UINV bigint — the row, or none
//   dbo.LKMV_SSDOHO  @HOBB, @HOID, @SYN bit, @DRINV bigint, @UINV bigint: stores the row
//   dbo.LKMV_RDS     @BB int, @ID bigint (a role), @HasDomains bit OUTPUT, @HasSubroles bit
//       OUTPUT: HasDomains when a live security descriptor (0:43) assigns the role (297);
//       HasSubroles when one of the role's live right nodes (322) offers roles (331)
namespace kves {

class ProcedureRegistry;

void addSecurityStateProcedures(ProcedureRegistry& registry);

}  // namespace kves
