#pragma once
// The query procedures through which the client runs every statement it generates:
//   dbo.LKMV_EQ   @HOBB int, @HOID bigint, @ABB int, @AID bigint, @UBB int, @UID bigint, @EBB int,
//                 @EID bigint, @EXBY int, @INTERNAL int, @FLTQRY, @FLTQRYS, @QRY, @FLTPTHS,
//                 @DPTHS nvarchar(max), @DAT int, @TIM bigint
//                 runs the filter texts (their results are dropped) and then QRY, all with the
//                 context keys as variables (@DAT, @TIM, @UBB, ...); returns QRY's first result set.
//   dbo.LKMV_ECQU @ABB, @AID, @EBB, @EID, @UBB, @UID, @FLTQRY, @FLTQRYS, @FLTPTHS, @DPTHS, @DAT, @TIM
//                 one row, CHECKSUM nvarchar(64): SHA-256 in hex over the sorted keys of the
//                 filter's rows with each object's last change. Not told the home organisation,
//                 its texts see @HOBB and @HOID as NULL.
// Inside both, #AllowedKeys / #AllowedDetailKeys [K_<type birthbase>_<type identifier>] give the
// objects the caller may see (the translator builds them from the declared context keys).
// Both refuse path texts that are not lines of integers joined by ";" (error 50000).
namespace kves {

class ProcedureRegistry;

void addQueryProcedures(ProcedureRegistry& registry);

}  // namespace kves
