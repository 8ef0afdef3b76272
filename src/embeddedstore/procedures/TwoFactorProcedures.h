#pragma once
// The second factor of the login, in the schema LKMV_SHM_KS. The store keeps per organization
// whether a second factor is asked for, one-time codes only as salted SHA-256 hashes with an
// expiry and a failure count, and the trusted devices of persons. It sends no mail: a code it
// is asked to send goes into an outbox (TFAO) that `kovalin-store outbox` lists.
//
// Tables:
//   TFAS  settings per organization: TFAS_HOBB/HOID, TFAS_AT (authentication type; 0: no second
//         factor), TFAS_AOTPT (OTP type; 1: time-based codes of an authenticator), TFAS_TRUSTDAYS
//         (how long a trusted device stays trusted), TFAS_MAXFAIL (failed tries of a code before
//         it is refused for good), TFAS_CODESEC (how long a code holds)
//   TFAC  codes: user name (lower case), organization, application id, salt, hash, expiry (Unix
//         seconds), failures, whether used
//   TFAD  trusted devices: person, organization, device id, device name, when trusted
//   TFAO  outbox: user name, organization, the code, its expiry, when made
//
// Procedures (int 32-bit, bigint 64-bit):
//   LKMV_SHM_KS.LKMV_NTFA  @PBB int, @PID bigint, @HOBB int, @HOID bigint, @APPTYP int,
//                          @DEVID nvarchar(255), @RS smallint OUTPUT, @AT smallint OUTPUT,
//                          @AOTPT smallint OUTPUT: RS 1 when the organization asks for a second
//                          factor (AT > 0) and the device is not trusted; AT, AOTPT its settings
//                          (NULL without settings)
//   LKMV_SHM_KS.LKMV_RTFA  @EML nvarchar(254), @PBB, @PID, @HOBB, @HOID, @AID int: a new code
//                          for the user (earlier open codes end), put into the outbox
//   LKMV_SHM_KS.LKMV_GTFA  @EML, @HOBB, @HOID, @AID, @TFAC nvarchar(6) OUTPUT: a new code given
//                          back; '0' when the organization asks for no second factor
//   LKMV_SHM_KS.LKMV_VTFA  @EML, @UBB, @UID, @HOBB, @HOID, @AID, @TFAC nvarchar(6), @TD bit,
//                          @DEVID nvarchar(255), @DEVNAM nvarchar(255), @RS smallint OUTPUT: RS 1
//                          the newest open code matches (it is used up; the device is trusted
//                          with TD, else no longer trusted), 0 wrong or no open code, 2 once the
//                          code failed TFAS_MAXFAIL times
//   LKMV_SHM_KS.LKMV_ATD   @UBB, @UID, @HOBB, @HOID, @DEVID, @DEVNAM: trusts the device (again)
//   LKMV_SHM_KS.LKMV_RTD   @UBB, @UID, @HOBB, @HOID, @DEVID: no longer trusts it
//   LKMV_SHM_KS.LKMV_RATD  @UBB, @UID, @HOBB, @HOID: no device of the person is trusted any more
//   LKMV_SHM_KS.LKMV_WDT   @UBB, @UID, @HOBB, @HOID, @DEVID, @RES bit OUTPUT: the device is
//                          trusted and its trust has not run out
//   LKMV_SHM_KS.LKMV_GTD   @UBB, @UID, @HOBB, @HOID: DEVID, DEVNAM, DAT (Unix seconds)
//   LKMV_SHM_KS.LKMV_RTFQ  @HOBB, @HOID: EML, AID, EXP, FAIL of the open codes (never the codes)
#include <QString>

#include <vector>

namespace kves {

class ProcedureRegistry;
class SessionContext;

void addTwoFactorProcedures(ProcedureRegistry& registry);

// The outbox's entries that have not expired, oldest first: user name, code, expiry.
struct OutboxEntry {
    QString userName;
    QString code;
    qint64 expiry = 0;
};
std::vector<OutboxEntry> twoFactorOutbox(SessionContext& session);

}  // namespace kves
