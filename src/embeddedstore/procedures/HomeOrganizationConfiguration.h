#pragma once
// The configuration record of a home organization: the client's refresh cycle (RFINV interval,
// RFGAP gap in milliseconds, RFSKP skip count) and the view organizer's BGINV interval, each
// nullable; at most one record per organization.
//   table HOCFG (HOCFG_HOBB, HOCFG_HOID, HOCFG_RFINV, HOCFG_RFGAP, HOCFG_RFSKP, HOCFG_BGINV)
//   dbo.HOCFG_R, dbo.HOCFG_W   read and write it by HOBB, HOID
//   dbo.LKMV_GHOCFG @HOBB int, @HOID bigint; result HOBB int, HOID bigint, RFINV int, RFGAP int,
//                  RFSKP int, BGINV int: the organization's record, no row without one

namespace kves {

class ProcedureRegistry;

void addHomeOrganizationConfiguration(ProcedureRegistry& registry);

}  // namespace kves
