#include "OdbcDiagnostics.h"

#include "OdbcValueConversion.h"

#include <sqlext.h>

#include <array>

namespace kvp::db {

namespace {

// SQL Server's messages of a rejected login: failed, password expired or must change, account
// disabled or locked.
bool isLoginRejection(int32_t nativeError) {
    return nativeError == 18456 || nativeError == 18452 || nativeError == 18470 || nativeError == 18486 ||
           nativeError == 18487 || nativeError == 18488;
}

int rank(int32_t number) {
    if (number == kAuthenticationFailed) return 3;
    if (number == kUnspecifiedError) return 2;
    if (number == kCancelled) return 1;
    return 0;
}

ErrorItem readRecord(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT index, bool& found) {
    std::array<SQLWCHAR, 6> state{};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    std::vector<SQLWCHAR> message(1024, 0);
    SQLRETURN rc = SQLGetDiagRecW(handleType, handle, index, state.data(), &native, message.data(),
                                  static_cast<SQLSMALLINT>(message.size()), &length);
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
        message.assign(static_cast<size_t>(length) + 1, 0);
        rc = SQLGetDiagRecW(handleType, handle, index, state.data(), &native, message.data(),
                            static_cast<SQLSMALLINT>(message.size()), &length);
    }
    found = SQL_SUCCEEDED(rc);
    ErrorItem item;
    if (!found) return item;
    item.description = fromSqlWChars(message.data(), std::min<qsizetype>(length, qsizetype(message.size()) - 1));
    item.nativeError = native;
    item.sqlState = fromSqlWChars(state.data(), 5);
    item.source = QStringLiteral("ODBC");
    return item;
}

}  // namespace

int32_t errorNumberForDiagnostic(const QString& sqlState, int32_t nativeError, bool connecting) {
    if (sqlState == QLatin1String("28000") || isLoginRejection(nativeError)) return kAuthenticationFailed;
    if (sqlState.startsWith(QLatin1String("08"))) return kUnspecifiedError;
    if (sqlState == QLatin1String("HY008")) return kCancelled;
    return connecting ? kUnspecifiedError : kCommandError;
}

int32_t errorNumberForDiagnostics(const ErrorList& errors, bool connecting) {
    int32_t number = connecting ? kUnspecifiedError : kCommandError;
    for (const ErrorItem& item : errors) {
        const int32_t candidate = errorNumberForDiagnostic(item.sqlState, item.nativeError, connecting);
        if (rank(candidate) > rank(number)) number = candidate;
    }
    return number;
}

ErrorList readOdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, bool connecting, const QString& fallback) {
    ErrorList errors;
    bool found = handle != SQL_NULL_HANDLE;
    for (SQLSMALLINT index = 1; found; ++index) {
        ErrorItem item = readRecord(handleType, handle, index, found);
        if (found) errors += std::move(item);
    }
    if (errors.isEmpty()) errors += ErrorItem{fallback, 0, 0, QStringLiteral("HY000"), QStringLiteral("ODBC")};
    const int32_t number = errorNumberForDiagnostics(errors, connecting);
    for (ErrorItem& item : errors) item.number = number;
    return errors;
}

void throwOdbcError(SQLSMALLINT handleType, SQLHANDLE handle, const QString& fallback, bool connecting) {
    throw DatabaseError(readOdbcDiagnostics(handleType, handle, connecting, fallback));
}

}  // namespace kvp::db
