#pragma once
// The bulk read of a view's, filter's or view filter's stored values.
//   dbo.LKMV_VIEWS_FILTERS_BR  @OBB int, @OID bigint, @UOBB int, @UOID bigint, @FQOTPSSBB int,
//       @FQOTPSSID int, @DAT int, @TIM int, @LANG int, @FBLANG int, @NO_DVF bit; result OTPBB int,
//       OTPID int, DAT int, TIM int, VFLT float, VDAT float, VCHC bigint, TXT nvarchar, LOBB int,
//       LOID bigint, LOTBB int, LOTID int: for every property of the object its latest value at or before DAT, TIM, with
//       its short text in LANG (else FBLANG, else the language-independent one) and, for a link
//       value, one row per linked object (LOBB, LOID) or linked object type (LOTBB, LOTID); by property
//       and link order.
// The store keeps no property sets or per-user default view filters: the set key, the user and
// the flag are accepted and do not narrow the rows.

namespace kves {

class ProcedureRegistry;

void addViewProcedures(ProcedureRegistry& registry);

}  // namespace kves
