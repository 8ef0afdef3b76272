#include "OdbcConnectionString.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPair>

using namespace kvp::db;

namespace {

using Attributes = QList<QPair<QString, QString>>;

// Reads a connection string the way a driver does: "key=value;" pairs, a value in braces may
// hold anything, "}}" inside braces is one "}".
Attributes parseAttributes(const QString& text) {
    Attributes result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype eq = text.indexOf(u'=', pos);
        if (eq < 0) break;
        const QString key = text.mid(pos, eq - pos);
        QString value;
        pos = eq + 1;
        if (pos < text.size() && text[pos] == u'{') {
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == u'}') {
                    if (pos + 1 < text.size() && text[pos + 1] == u'}') {
                        value += u'}';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += text[pos++];
            }
        } else {
            const qsizetype end = text.indexOf(u';', pos);
            value = text.mid(pos, end < 0 ? -1 : end - pos);
            pos = end < 0 ? text.size() : end;
        }
        result += {key, value};
        if (pos < text.size() && text[pos] == u';') ++pos;
    }
    return result;
}

QString secretText(OdbcConnectionString& string) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(string.data()), string.length());
}

ConnectOptions options(const QString& server) {
    ConnectOptions o;
    o.server = server;
    o.database = QStringLiteral("Store");
    o.user = QStringLiteral("kvuser");
    o.password = QStringLiteral("pw");
    o.applicationName = QStringLiteral("Kovalin (MAIN)");
    return o;
}

}  // namespace

TEST(OdbcConnectionString, BuildsAllAttributesInOrder) {
    OdbcConnectionString string(options(QStringLiteral("db1,1433")), QStringLiteral("FreeTDS"));
    EXPECT_EQ(secretText(string),
              QStringLiteral("Driver={FreeTDS};Server=db1;Port=1433;Database=Store;UID=kvuser;PWD={pw};"
                             "APP=Kovalin (MAIN);TDS_Version=7.4;ClientCharset=UTF-8"));
    EXPECT_EQ(string.toLogString(),
              QStringLiteral("Driver={FreeTDS};Server=db1;Port=1433;Database=Store;UID=kvuser;PWD={********};"
                             "APP=Kovalin (MAIN);TDS_Version=7.4;ClientCharset=UTF-8"));
    EXPECT_EQ(string.data()[string.length()], 0);
}

TEST(OdbcConnectionString, LeavesOutLoginWithoutUser) {
    ConnectOptions o = options(QStringLiteral("db1"));
    o.user.clear();
    o.database.clear();
    OdbcConnectionString string(o, QStringLiteral("FreeTDS"));
    EXPECT_EQ(secretText(string),
              QStringLiteral("Driver={FreeTDS};Server=db1;APP=Kovalin (MAIN);TDS_Version=7.4;ClientCharset=UTF-8"));
}

TEST(OdbcConnectionString, MapsServerNameForms) {
    struct Case {
        const char* server;
        const char* host;
        const char* instance;
        int port;
        const char* attributes;  // Server and Port as written
    };
    const Case cases[] = {
        {"db1", "db1", "", 0, "Server=db1;"},
        {" db1 , 1500 ", "db1", "", 1500, "Server=db1;Port=1500;"},
        {"db1\\SQLEXPRESS", "db1", "SQLEXPRESS", 0, "Server=db1\\SQLEXPRESS;"},
        {"db1\\SQLEXPRESS,1600", "db1", "SQLEXPRESS", 1600, "Server=db1;Port=1600;"},
        {".", "localhost", "", 0, "Server=localhost;"},
        {"(local)\\A", "localhost", "A", 0, "Server=localhost\\A;"},
        {"tcp:10.0.0.5,1433", "10.0.0.5", "", 1433, "Server=10.0.0.5;Port=1433;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        const OdbcServerAddress address = parseOdbcServerName(QString::fromUtf8(c.server));
        EXPECT_EQ(address.host, QString::fromUtf8(c.host));
        EXPECT_EQ(address.instance, QString::fromUtf8(c.instance));
        EXPECT_EQ(address.port, c.port);
        OdbcConnectionString string(options(QString::fromUtf8(c.server)), QStringLiteral("FreeTDS"));
        EXPECT_TRUE(string.toLogString().startsWith(QStringLiteral("Driver={FreeTDS};") + QString::fromUtf8(c.attributes) +
                                                    QStringLiteral("Database=")))
            << string.toLogString().toStdString();
    }
}

TEST(OdbcConnectionString, RejectsBadServerNames) {
    for (const char* server : {"", "   ", "db1,", "db1,abc", "db1,0", "db1,70000", "db1\\", "\\INST", ",1433"}) {
        SCOPED_TRACE(server);
        try {
            parseOdbcServerName(QString::fromUtf8(server));
            ADD_FAILURE() << "accepted";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.number(), kUnspecifiedError);
            EXPECT_TRUE(e.message().contains(QStringLiteral("Invalid server name")));
        }
    }
}

TEST(OdbcConnectionString, QuotesValuesThatCouldEndEarly) {
    const struct {
        const char* value;
        const char* quoted;
    } cases[] = {
        {"plain", "plain"},         {"a;b", "{a;b}"},       {"a}b", "{a}}b}"},       {"{x}", "{{x}}}"},
        {"k=v", "{k=v}"},           {" lead", "{ lead}"},   {"trail ", "{trail }"},  {"", ""},
        {"}};PWD={x", "{}}}};PWD={x}"},
    };
    for (const auto& c : cases) EXPECT_EQ(quoteOdbcValue(QString::fromUtf8(c.value)), QString::fromUtf8(c.quoted)) << c.value;
    EXPECT_EQ(quoteOdbcValue(QStringLiteral("plain"), true), QStringLiteral("{plain}"));
}

TEST(OdbcConnectionString, NoValueCanInjectAnotherAttribute) {
    ConnectOptions o = options(QStringLiteral("db1"));
    o.database = QStringLiteral("d}b;Server=evil");
    o.user = QStringLiteral("sa;PWD=stolen");
    o.password = QStringLiteral("p}w;Driver={x};UID=root");
    o.applicationName = QStringLiteral("App}};TDS_Version=4.2");
    OdbcConnectionString string(o, QStringLiteral("Free}TDS"));
    const Attributes attributes = parseAttributes(secretText(string));
    const Attributes expected = {
        {QStringLiteral("Driver"), QStringLiteral("Free}TDS")},
        {QStringLiteral("Server"), QStringLiteral("db1")},
        {QStringLiteral("Database"), o.database},
        {QStringLiteral("UID"), o.user},
        {QStringLiteral("PWD"), o.password},
        {QStringLiteral("APP"), o.applicationName},
        {QStringLiteral("TDS_Version"), QStringLiteral("7.4")},
        {QStringLiteral("ClientCharset"), QStringLiteral("UTF-8")},
    };
    EXPECT_EQ(attributes, expected);
}

TEST(OdbcConnectionString, PasswordAppearsOnlyInTheDriverText) {
    ConnectOptions o = options(QStringLiteral("db1"));
    o.password = QStringLiteral("S3cr3t;Pa55");
    OdbcConnectionString string(o, QStringLiteral("FreeTDS"));
    EXPECT_TRUE(secretText(string).contains(o.password));
    EXPECT_FALSE(string.toLogString().contains(QStringLiteral("S3cr3t")));
    EXPECT_FALSE(string.toLogString().contains(QStringLiteral("Pa55")));
    EXPECT_EQ(parseAttributes(string.toLogString()).size(), parseAttributes(secretText(string)).size());
}

TEST(OdbcConnectionString, DriverComesFromTheEnvironmentFirst) {
    const QByteArray saved = qgetenv("KOVALIN_ODBC_DRIVER");
    qputenv("KOVALIN_ODBC_DRIVER", "/opt/drivers/libtest.so");
    EXPECT_EQ(resolveOdbcDriver(), QStringLiteral("/opt/drivers/libtest.so"));
    OdbcConnectionString string(options(QStringLiteral("db1")));
    EXPECT_TRUE(string.toLogString().startsWith(QStringLiteral("Driver={/opt/drivers/libtest.so};")));
    qunsetenv("KOVALIN_ODBC_DRIVER");
    const QString fallback = resolveOdbcDriver();
    EXPECT_TRUE(fallback == QStringLiteral("FreeTDS") || fallback == QString::fromLatin1(kFreeTdsLibraryPath))
        << fallback.toStdString();
    if (!saved.isEmpty()) qputenv("KOVALIN_ODBC_DRIVER", saved);
}
