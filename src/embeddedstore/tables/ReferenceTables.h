#pragma once
// The store's tables of information references, generated values, filters and conditions,
// installed apps and their maps, commands and resource connectors, with the procedures the
// client's records call. Columns carry the table's prefix ("GV_BB"); parameters name them
// without it. Each table also has dbo.<TABLE>_R, its row by key, where the client names none.
//
//   IRS      (BB, ID)                    dbo.IRS_W, dbo.IRS_R
//   IRSI     (IRSBB, IRSID, ID)          dbo.IRSI_W, dbo.IRSI_R
//   GVS      (BB, ID)                    dbo.GVS_W (@TID bigint, @TA int), dbo.GVS_R
//   GV       (BB, ID)                    dbo.GV_W (@FRMLTID, @TID, @GVSID bigint), dbo.GV_R
//   GVFLT    (GVBB, GVID, FLTBB, FLTID)  dbo.GVFLT_W (@ID int), dbo.GVFLT_R
//   GTA      (GVSBB, GVSID, property option key)  dbo.GTA_W (@TA tinyint), dbo.GTA_R
//   FLT, CND (BB, ID)                    dbo.FLT_W, dbo.CND_W (@NAME_BB/@NAME_ID for the
//                                        columns *_NAM_BB/*_NAM_ID; @HOID bigint), _R by @BB, @ID
//   RG       (BB, ID)                    dbo.RG_W, dbo.RG_R
//   RGR      (BB, ID)                    dbo.RGR_W (@VCHC bigint, @VTXT nvarchar), dbo.RGR_R
//   FLTPARAM (BB, ID), columns PARAM_*   dbo.FLTPARAM_W, dbo.FLTPARAM_R
//   IA       (BB, ID)                    dbo.IA_R, dbo.IA_W (GUID, two BLOBs)
//   OTAM, OTPAM, OAM, OTPTCAM, GAM (BB, ID)  dbo.<T>_R @BB int, @ID bigint; dbo.<T>_W
//   AC, LC   (BB, ID)                    dbo.AC_W, dbo.LC_W (@ID, @IRSID bigint), _R
//   ACD      (ACBB, ACID, IRSBB, IRSID, IRSIID)  dbo.ACD_W, dbo.ACD_R
//   RC       (UID)                       dbo.SK_WRC (@UID varchar(50), braced GUID text),
//                                        dbo.RC_R @UID
// Every _W writes the row of its key, new or changed.
namespace kves {

class ProcedureRegistry;

void addReferenceTables(ProcedureRegistry& registry);

}  // namespace kves
