#pragma once
// The store's error log: table LKMV_EL, one row per logged failure. The store itself stamps
// each row with its number (LID), the server's UTC time (DAT), the calling session's login
// (KUSRID) and session id (SID); the caller gives only what failed.
//   dbo.LKMV_WEL   @MVRCOD int, @ERRMSG nvarchar(max), @ERRDTL nvarchar(max), @KAPPBB int,
//                  @KAPPID bigint, @MVAPPID int: writes one row, returns no rows
//   dbo.LKMV_GLE   @MVRCOD int, @KAPPBB int, @KAPPID bigint, @MVAPPID int: the calling login's
//                  latest row of that code, app and application id (no row when there is none)
//   dbo.LKMV_GUEL  @MVAPPID int: every row of the calling login for that application id,
//                  newest first
// Both reads give the columns LID, DAT, MVRCOD, ERRMSG, ERRDTL, KUSRID, SID, KAPPBB, KAPPID,
// MVAPPID, and never another login's rows.
namespace kves {

class ProcedureRegistry;

void addErrorLogProcedures(ProcedureRegistry& registry);

}  // namespace kves
