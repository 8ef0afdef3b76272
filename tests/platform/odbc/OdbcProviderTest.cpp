#include "OdbcProvider.h"

#include <gtest/gtest.h>

#include <QThread>

#include <chrono>
#include <future>

using namespace kvp::db;


namespace {

const QString kSecret = QStringLiteral("Kv-S3cr3t;pw}x");

ConnectOptions unreachableServer() {
    ConnectOptions o;
    o.server = QStringLiteral("127.0.0.1,1");  // loopback, a port nothing listens on
    o.database = QStringLiteral("Store");
    o.user = QStringLiteral("kvuser");
    o.password = kSecret;
    o.applicationName = QStringLiteral("Kovalin tests");
    o.loginTimeoutSeconds = 2;
    return o;
}

// True when the failure came from the driver manager alone: the driver could not be loaded.
bool driverMissing(const DatabaseError& e) {
    for (const ErrorItem& item : e.errors())
        if (!item.description.contains(QStringLiteral("[Driver Manager]"))) return false;
    return true;
}

// Runs `open`, which must fail to reach the server; skips when the driver is not loadable.
void expectUnreachable(const std::function<void()>& open) {
    try {
        open();
        FAIL() << "connected to a port nothing listens on";
    } catch (const DatabaseError& e) {
        if (driverMissing(e)) GTEST_SKIP() << "FreeTDS ODBC driver not loadable: " << e.message().toStdString();
        EXPECT_EQ(e.number(), kUnspecifiedError) << e.message().toStdString();
        bool sawConnectionState = false;
        for (const ErrorItem& item : e.errors()) {
            EXPECT_EQ(item.number, kUnspecifiedError);
            EXPECT_FALSE(item.description.contains(kSecret));
            EXPECT_FALSE(item.description.contains(QStringLiteral("S3cr3t")));
            sawConnectionState = sawConnectionState || item.sqlState.startsWith(QStringLiteral("08"));
        }
        EXPECT_TRUE(sawConnectionState);
        EXPECT_FALSE(e.message().contains(QStringLiteral("S3cr3t")));
    }
}

}  // namespace

TEST(OdbcProvider, UnreachableServerFailsAsUnspecifiedError) {
    expectUnreachable([] { OdbcSession session(unreachableServer()); });
}

TEST(OdbcProvider, RegisteredFactoryOpensOdbcSessions) {
    registerOdbcProviderFactory();
    expectUnreachable([] { openProviderSession(unreachableServer()); });
}

TEST(OdbcProvider, BadServerNameFailsBeforeAnyNetwork) {
    ConnectOptions o = unreachableServer();
    o.server = QStringLiteral("host,notaport");
    try {
        OdbcSession session(o);
        FAIL() << "accepted";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.number(), kUnspecifiedError);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Invalid server name")));
    }
}

// ---- Live tests: only with a server named by KOVALIN_TEST_SQLSERVER ----

namespace {

class OdbcLive : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("KOVALIN_TEST_SQLSERVER"))
            GTEST_SKIP() << "KOVALIN_TEST_SQLSERVER is not set; no SQL Server to test against";
        session_ = std::make_unique<OdbcSession>(liveOptions());
    }

    static ConnectOptions liveOptions() {
        ConnectOptions o;
        o.server = qEnvironmentVariable("KOVALIN_TEST_SQLSERVER");
        o.user = qEnvironmentVariable("KOVALIN_TEST_SQLSERVER_USER");
        o.password = qEnvironmentVariable("KOVALIN_TEST_SQLSERVER_PASSWORD");
        o.database = qEnvironmentVariable("KOVALIN_TEST_SQLSERVER_DATABASE");
        o.applicationName = QStringLiteral("Kovalin tests");
        o.loginTimeoutSeconds = 10;
        return o;
    }

    CommandResult run(const QString& sql, QList<Parameter> params = {}, int timeout = 0) {
        return session_->execute({cmdText, sql, timeout}, params);
    }

    int64_t count(const QString& table) {
        const CommandResult result = run(QStringLiteral("SELECT COUNT_BIG(*) FROM ") + table);
        return result.recordSets.at(0)->rows.at(0).at(0).toLongLong();
    }

    static Parameter param(const char* name, FieldType type, ParameterDirection direction, QVariant value = {}) {
        Parameter p;
        p.name = QString::fromUtf8(name);
        p.type = type;
        p.direction = direction;
        p.value = std::move(value);
        return p;
    }

    std::unique_ptr<OdbcSession> session_;
};

}  // namespace

TEST_F(OdbcLive, ReadsTypedResultSets) {
    const CommandResult result = run(
        QStringLiteral("SELECT CAST(? AS int) AS I, CAST(? AS nvarchar(20)) AS S, CAST(NULL AS int) AS N, "
                       "CAST('2025-01-01T12:00:00' AS datetime) AS D, CAST(0x0102 AS varbinary(10)) AS B, "
                       "REPLICATE(CAST(N'\u00FC' AS nvarchar(max)), 100000) AS L; SELECT 2 AS Second"),
        {param("I", ftInteger, pdInput, 42), param("S", ftWideString, pdInput, QStringLiteral("Grüße"))});
    ASSERT_EQ(result.recordSets.size(), 2u);
    const RecordSet& set = *result.recordSets[0];
    ASSERT_EQ(set.rows.size(), 1u);
    EXPECT_EQ(set.fields[set.fieldIndex(QStringLiteral("I"))].type, ftInteger);
    EXPECT_EQ(set.rows[0][0].toInt(), 42);
    EXPECT_EQ(set.rows[0][1].toString(), QStringLiteral("Grüße"));
    EXPECT_FALSE(set.rows[0][2].isValid());
    EXPECT_DOUBLE_EQ(set.rows[0][3].toDouble(), 45658.5);
    EXPECT_EQ(set.rows[0][4].toByteArray(), QByteArray("\x01\x02", 2));
    EXPECT_EQ(set.fields[5].type, ftWideMemo);
    EXPECT_EQ(set.rows[0][5].toString(), QString(100000, QChar(0x00FC)));
    EXPECT_EQ(result.recordSets[1]->rows.at(0).at(0).toInt(), 2);
}

TEST_F(OdbcLive, ProcedureOutputsComeBackByName) {
    run(QStringLiteral("CREATE PROCEDURE #kv_proc @A int, @B nvarchar(50) OUTPUT, @C int OUTPUT AS BEGIN "
                       "SET NOCOUNT ON; SELECT @A AS A; SET @B = N'v' + CONVERT(nvarchar(10), @A); "
                       "SET @C = @C + 1; RETURN 7 END"));
    QList<Parameter> params = {param("C", ftInteger, pdInputOutput, 10), param("B", ftWideString, pdOutput),
                               param("A", ftInteger, pdInput, 5), param("RETURN_VALUE", ftInteger, pdReturnValue)};
    params[1].size = 50;
    const CommandResult result = session_->execute({cmdStoredProc, QStringLiteral("#kv_proc"), 0}, params);
    ASSERT_EQ(result.recordSets.size(), 1u);
    EXPECT_EQ(result.recordSets[0]->rows.at(0).at(0).toInt(), 5);
    EXPECT_EQ(params[0].value.toInt(), 11);
    EXPECT_EQ(params[1].value.toString(), QStringLiteral("v5"));
    EXPECT_EQ(params[3].value.toInt(), 7);
}

TEST_F(OdbcLive, NestedTransactionsCommitAtTheOuterLevelAndRollBackAll) {
    run(QStringLiteral("CREATE TABLE #kv_t (ID int)"));
    session_->beginTransaction();
    session_->beginTransaction();
    run(QStringLiteral("INSERT INTO #kv_t VALUES (1)"));
    session_->commitTransaction();
    EXPECT_EQ(session_->transactionCount(), 1);
    session_->rollbackTransaction();
    EXPECT_EQ(session_->transactionCount(), 0);
    EXPECT_EQ(count(QStringLiteral("#kv_t")), 0);
    session_->beginTransaction();
    const CommandResult insert = run(QStringLiteral("INSERT INTO #kv_t VALUES (1), (2)"));
    EXPECT_EQ(insert.rowsAffected, 2);
    session_->commitTransaction();
    EXPECT_EQ(count(QStringLiteral("#kv_t")), 2);
    EXPECT_THROW(session_->commitTransaction(), DatabaseError);
}

TEST_F(OdbcLive, ServerErrorsKeepNativeNumbers) {
    try {
        run(QStringLiteral("SELECT 1/0"));
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.number(), kCommandError);
        bool found = false;
        for (const ErrorItem& item : e.errors()) found = found || item.nativeError == 8134;
        EXPECT_TRUE(found);
    }
}

TEST_F(OdbcLive, CommandTimeOutIsACommandError) {
    try {
        run(QStringLiteral("WAITFOR DELAY '00:00:05'"), {}, 1);
        FAIL() << "no time-out";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.number(), kCommandError);
        EXPECT_EQ(e.errors().first().sqlState, QStringLiteral("HYT00"));
    }
}

TEST_F(OdbcLive, CancelStopsARunningCommand) {
    auto running = std::async(std::launch::async, [this] { run(QStringLiteral("WAITFOR DELAY '00:00:20'")); });
    // Cancel until the command gives up; bounded well below the command's own length.
    for (int i = 0; i < 500 && running.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready; ++i)
        session_->cancel();
    ASSERT_EQ(running.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    try {
        running.get();
        FAIL() << "not cancelled";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.number(), kCancelled);
    }
}

TEST_F(OdbcLive, WrongPasswordIsAuthenticationFailure) {
    ConnectOptions o = liveOptions();
    o.password += QStringLiteral("-wrong");
    try {
        OdbcSession session(o);
        FAIL() << "logged in with a wrong password";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.number(), kAuthenticationFailed);
        for (const ErrorItem& item : e.errors()) EXPECT_FALSE(item.description.contains(o.password));
    }
}
