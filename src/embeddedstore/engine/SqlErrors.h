#pragma once
// Errors raised the way SQL Server raises them: native message numbers, SQL states and the
// OLE DB numbers the client maps. Every failure of the embedded store goes through here.
#include "DbError.h"

namespace kves::sqlerr {

inline constexpr int32_t kUserError = 50000;  // RAISERROR without a message number
inline constexpr int32_t kDeadlockVictim = 1205;

kvp::db::DatabaseError make(int32_t nativeError, const QString& text, const QString& sqlState = QStringLiteral("42000"),
                            int32_t number = kvp::db::kCommandError);

[[noreturn]] void raise(int32_t nativeError, const QString& text, const QString& sqlState = QStringLiteral("42000"));
// The store's own failures: "Meshvault Return Code: <code>#<detail>", native 50000.
[[noreturn]] void raiseReturnCode(int32_t code, const QString& detail);
[[noreturn]] void syntax(const QString& nearToken);                        // 102
[[noreturn]] void unknownProcedure(const QString& name);                    // 2812
[[noreturn]] void unknownObject(const QString& name);                       // 208
[[noreturn]] void missingParameter(const QString& procedure, const QString& parameter);  // 201
[[noreturn]] void tooManyArguments(const QString& procedure);               // 8144
[[noreturn]] void notAParameter(const QString& procedure, const QString& parameter);     // 8145
[[noreturn]] void conversion(const QString& fromType, const QString& toType);            // 8114
[[noreturn]] void deadlock(int32_t spid);                                   // 1205, this session is the victim
[[noreturn]] void duplicateKey(const QString& constraint, const QString& object, const QString& keyText);  // 2627
[[noreturn]] void duplicateIndexKey(const QString& index, const QString& object, const QString& keyText);  // 2601
[[noreturn]] void loginFailed(const QString& login);                        // 18456, authentication failed
[[noreturn]] void connectionLost(const QString& text);                      // unspecified error, no native
[[noreturn]] void permissionDenied(const QString& permission, const QString& object);  // 229
[[noreturn]] void cancelled();                                              // operation cancelled
// A text the store cannot keep exactly: it holds a UTF-16 surrogate without its partner
// (`codeUnit`, at the 1-based character `position`).
[[noreturn]] void unstorableText(char16_t codeUnit, qsizetype position);    // 9833
// The command's time-out passed (waiting for a lock or running): HYT00 "Query timeout expired",
// a command error with no native number, as the ODBC driver reports it. The session lives on.
[[noreturn]] void queryTimeoutExpired();
// Opening the store or logging in waited for another session's lock beyond the login time-out:
// HYT00 "Login timeout expired", a connection error, as the ODBC driver reports it.
[[noreturn]] void loginTimeoutExpired();

}  // namespace kves::sqlerr
