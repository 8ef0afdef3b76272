#pragma once
// Errors of the data-access layer: one exception type carrying the error collection the
// provider reported, and a "COM" kind that carries only a code.
#include "Exception.h"

#include <QList>
#include <cstdint>

namespace kvp::db {

// Numbers (HRESULT-like) the client maps.
inline constexpr int32_t kUnspecifiedError = static_cast<int32_t>(0x80004005u);  // server/network gone
inline constexpr int32_t kAuthenticationFailed = static_cast<int32_t>(0x80040E4Du);
inline constexpr int32_t kCommandError = static_cast<int32_t>(0x80040E14u);      // a statement failed
inline constexpr int32_t kCancelled = static_cast<int32_t>(0x80040E4Eu);         // operation cancelled

struct ErrorItem {
    QString description;
    int32_t nativeError = 0;  // SQL Server message number (530, 1205, 2627, 18456, ...)
    int32_t number = 0;       // HRESULT-like number
    QString sqlState;
    QString source;
};
using ErrorList = QList<ErrorItem>;

// A failed database operation. The message is the last error's description.
class DatabaseError : public Exception {
public:
    explicit DatabaseError(ErrorList errors);
    DatabaseError(const QString& description, int32_t nativeError, int32_t number, const QString& sqlState);
    QString className() const override { return QStringLiteral("EDatabaseError"); }
    const ErrorList& errors() const { return errors_; }
    int32_t nativeError() const;  // of the last error, 0 when none
    int32_t number() const;       // of the last error, 0 when none

private:
    ErrorList errors_;
};

// A failure reported only as a code (no error collection).
class ComError : public Exception {
public:
    ComError(const QString& message, int32_t code);
    QString className() const override { return QStringLiteral("EOleException"); }
    int32_t code() const { return code_; }

private:
    int32_t code_;
};

}  // namespace kvp::db
