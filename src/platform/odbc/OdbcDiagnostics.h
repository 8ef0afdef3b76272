#pragma once
// Reading ODBC diagnostic records into the data-access layer's error collection.
//
// Every record keeps its own text, native error and SQL state. The number is the one number of
// the failed call, shared by all its records (as the client's error collection expects): the
// most telling record decides, in this order: a rejected login (kAuthenticationFailed), a lost
// or unreachable server (kUnspecifiedError), a cancelled statement (kCancelled); anything else is
// kCommandError. While connecting, any failure that is not a rejected login counts as an
// unreachable server.
#include "DbError.h"

#include <sql.h>

namespace kvp::db {

// The number one diagnostic record stands for, from its SQL state and native error.
int32_t errorNumberForDiagnostic(const QString& sqlState, int32_t nativeError, bool connecting);

// The number of a whole failed call (see above); kCommandError (kUnspecifiedError while
// connecting) when `errors` is empty.
int32_t errorNumberForDiagnostics(const ErrorList& errors, bool connecting);

// All diagnostic records of `handle`, in order, with the call's number set on each. When the
// handle reports none, one record with `fallback` as its text.
ErrorList readOdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, bool connecting, const QString& fallback);

// Throws DatabaseError with readOdbcDiagnostics().
[[noreturn]] void throwOdbcError(SQLSMALLINT handleType, SQLHANDLE handle, const QString& fallback,
                                 bool connecting = false);

}  // namespace kvp::db
