#pragma once
// The ODBC connection string of a SQL Server session through the FreeTDS driver.
//
// Server names come as "host", "host,port" or "host\instance" (and "host\instance,port").
// A named instance is passed on as "Server=host\instance": FreeTDS asks the server's browser
// service for the instance's port itself. An explicit port wins over the instance lookup.
//
// The password only ever lives in the wide-character buffer handed to SQLDriverConnectW; the
// buffer is wiped when the object dies and is never converted to any other text. toLogString()
// shows "PWD={********}" instead.
#include "DbProvider.h"

#include <sqltypes.h>

#include <vector>

namespace kvp::db {

// The driver named by KOVALIN_ODBC_DRIVER when set; otherwise "FreeTDS" when unixODBC has a
// driver of that name registered; otherwise the library path of the FreeTDS driver package.
QString resolveOdbcDriver();
inline constexpr const char* kFreeTdsLibraryPath = "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so";

// Quotes one attribute value: a value holding ";", "{", "}", "=" or leading/trailing blanks
// (or any value when `always` is set) is enclosed in braces with every "}" doubled, so that it
// can never end early and start another attribute.
QString quoteOdbcValue(const QString& value, bool always = false);

struct OdbcServerAddress {
    QString host;      // "localhost" for "." and "(local)"
    QString instance;  // empty for the default instance
    int port = 0;      // 0 = the driver's default (1433) or the instance lookup
};

// Splits a server name; throws DatabaseError (kUnspecifiedError) for an empty name or a bad port.
OdbcServerAddress parseOdbcServerName(const QString& server);

class OdbcConnectionString {
public:
    // Builds the string for `options`; `driver` empty means resolveOdbcDriver().
    explicit OdbcConnectionString(const ConnectOptions& options, const QString& driver = QString());
    ~OdbcConnectionString();
    OdbcConnectionString(const OdbcConnectionString&) = delete;
    OdbcConnectionString& operator=(const OdbcConnectionString&) = delete;

    // The NUL-terminated UTF-16 text for SQLDriverConnectW, and its length without the NUL.
    SQLWCHAR* data() { return text_.data(); }
    SQLSMALLINT length() const { return static_cast<SQLSMALLINT>(text_.size() - 1); }

    // The same string with the password masked, for logs and error messages.
    QString toLogString() const { return logText_; }

private:
    std::vector<SQLWCHAR> text_;
    QString logText_;
};

}  // namespace kvp::db
