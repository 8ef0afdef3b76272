#include "OdbcConnectionString.h"

#include <QFile>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <limits>

namespace kvp::db {

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC must use 16-bit SQLWCHAR");

bool driverRegistered(const QString& name) {
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return false;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool found = false;
    SQLCHAR description[256];
    SQLCHAR attributes[1024];
    SQLSMALLINT descriptionLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (!found && SQL_SUCCEEDED(SQLDrivers(env, direction, description, sizeof description, &descriptionLength,
                                              attributes, sizeof attributes, &attributesLength))) {
        found = QString::fromUtf8(reinterpret_cast<const char*>(description)).compare(name, Qt::CaseInsensitive) == 0;
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return found;
}

bool needsBraces(const QString& value) {
    if (value.isEmpty()) return false;
    if (value.front().isSpace() || value.back().isSpace()) return true;
    for (const QChar c : value)
        if (c == u';' || c == u'{' || c == u'}' || c == u'=') return true;
    return false;
}

void appendAttribute(QString& out, const char* key, const QString& value, bool braced = false) {
    out += QLatin1String(key);
    out += u'=';
    out += quoteOdbcValue(value, braced);
    out += u';';
}

[[noreturn]] void throwBadServer(const QString& server, const QString& why) {
    throw DatabaseError(QStringLiteral("Invalid server name \"%1\": %2").arg(server, why), 0, kUnspecifiedError,
                        QStringLiteral("08001"));
}

void appendUtf16(std::vector<SQLWCHAR>& out, const QString& text) {
    for (const QChar c : text) out.push_back(c.unicode());
}

}  // namespace

QString resolveOdbcDriver() {
    const QString configured = qEnvironmentVariable("KOVALIN_ODBC_DRIVER").trimmed();
    if (!configured.isEmpty()) return configured;
    const QString name = QStringLiteral("FreeTDS");
    if (driverRegistered(name)) return name;
    return QString::fromLatin1(kFreeTdsLibraryPath);
}

QString quoteOdbcValue(const QString& value, bool always) {
    if (!always && !needsBraces(value)) return value;
    QString quoted;
    quoted.reserve(value.size() + 2);
    quoted += u'{';
    for (const QChar c : value) {
        quoted += c;
        if (c == u'}') quoted += u'}';
    }
    quoted += u'}';
    return quoted;
}

OdbcServerAddress parseOdbcServerName(const QString& server) {
    OdbcServerAddress address;
    QString rest = server.trimmed();
    if (rest.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) rest = rest.mid(4);
    const qsizetype comma = rest.indexOf(u',');
    if (comma >= 0) {
        bool ok = false;
        address.port = rest.mid(comma + 1).trimmed().toInt(&ok);
        if (!ok || address.port <= 0 || address.port > 65535) throwBadServer(server, QStringLiteral("bad port"));
        rest = rest.left(comma).trimmed();
    }
    const qsizetype slash = rest.indexOf(u'\\');
    if (slash >= 0) {
        address.instance = rest.mid(slash + 1).trimmed();
        rest = rest.left(slash).trimmed();
        if (address.instance.isEmpty()) throwBadServer(server, QStringLiteral("empty instance name"));
    }
    if (rest.isEmpty()) throwBadServer(server, QStringLiteral("no host"));
    if (rest == u'.' || rest.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0) rest = QStringLiteral("localhost");
    address.host = rest;
    return address;
}

OdbcConnectionString::OdbcConnectionString(const ConnectOptions& options, const QString& driver) {
    const OdbcServerAddress address = parseOdbcServerName(options.server);
    QString head;
    appendAttribute(head, "Driver", driver.isEmpty() ? resolveOdbcDriver() : driver, true);
    // With an explicit port the instance name only documents the target; FreeTDS would
    // otherwise ask the browser service for the instance's port.
    const QString server = address.instance.isEmpty() || address.port != 0
                               ? address.host
                               : address.host + u'\\' + address.instance;
    appendAttribute(head, "Server", server);
    if (address.port != 0) appendAttribute(head, "Port", QString::number(address.port));
    if (!options.database.isEmpty()) appendAttribute(head, "Database", options.database);
    const bool withLogin = !options.user.isEmpty();
    if (withLogin) {
        appendAttribute(head, "UID", options.user);
        head += QLatin1String("PWD=");
    }
    QString tail = withLogin ? QStringLiteral(";") : QString();
    if (!options.applicationName.isEmpty()) appendAttribute(tail, "APP", options.applicationName);
    tail += QLatin1String("TDS_Version=7.4;ClientCharset=UTF-8");

    const QString& password = withLogin ? options.password : QString();
    const qsizetype passwordLength = withLogin ? password.size() + password.count(u'}') + 2 : 0;
    const qsizetype total = head.size() + passwordLength + tail.size();
    if (total >= std::numeric_limits<SQLSMALLINT>::max())
        throw DatabaseError(QStringLiteral("The connection string is too long"), 0, kUnspecifiedError,
                            QStringLiteral("08001"));
    // Reserved once, so that no reallocation leaves a copy of the password behind.
    text_.reserve(static_cast<size_t>(total) + 1);
    appendUtf16(text_, head);
    if (withLogin) {
        text_.push_back(u'{');
        for (const QChar c : password) {
            text_.push_back(c.unicode());
            if (c == u'}') text_.push_back(u'}');
        }
        text_.push_back(u'}');
    }
    appendUtf16(text_, tail);
    text_.push_back(0);
    logText_ = head + (withLogin ? QStringLiteral("{********}") : QString()) + tail;
}

OdbcConnectionString::~OdbcConnectionString() {
    if (!text_.empty()) explicit_bzero(text_.data(), text_.size() * sizeof(SQLWCHAR));
}

}  // namespace kvp::db
