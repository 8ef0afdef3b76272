#pragma once
// The procedures a client calls around its login and for the store's general facts:
//   dbo.GVI          result TV, SPV, PV, OTV, OV, ACV (texts "a.b.c.d"): the store's versions
//   dbo.CDT_UTC      result UTC (datetime), DAT, TIM (int): the server's UTC time and the latest
//                    date-time the store holds as a store date-time's two halves (whole days,
//                    fraction of the day times 10^9); -1, -1 while it holds none
//   dbo.LKMV_GMVID   @MVID int OUTPUT: the store id, the Birthbase of every key it creates
//   dbo.GTI          result TimeZoneKeyName: the Windows name of the store's time zone
//   dbo.LKMV_RODL    @HOBB int, @HOID bigint, @LANG int OUTPUT: the language of a home
//                    organization, NULL when it has none of its own
//   dbo.GOS          @ABB int, @AID bigint, @UOBB int, @UOID bigint, @BB int, @ID bigint;
//                    result STAT (tinyint): the state of an object (0 archived, 1 active,
//                    2 deleted), no row for an unknown object
//   dbo.GMA          result MA: the network (MAC) address of the store's machine, no row when
//                    it has none
// The versions and the time zone are store properties (StoreProperties), the server time comes
// from StoreClock.
namespace kves {

class ProcedureRegistry;

void addSessionProcedures(ProcedureRegistry& registry);

}  // namespace kves
