#include "MSK_MeshvaultConnection.h"

#include "StoreConnectionTestSupport.h"

#include "MSK_MeshvaultDatasets.h"

#include "DbError.h"
#include "FaultInjector.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class MeshvaultConnectionTest : public kvtest::StoreConnectionTest {
protected:
    void TearDown() override
    {
        kves::FaultInjector::clear();
        StoreConnectionTest::TearDown();
    }

    // Runs AText as a batch on the main thread's connection and returns the exception's result
    // code through HandleException (0 when nothing was raised).
    int32_t CodeOfBatch(TskMeshvaultConnection& AConnection, const QString& AText)
    {
        try {
            TskMeshvaultADOQuery query(AConnection.GetADOConnection());
            query.SetSQL(AText);
            query.ExecSQL();
        } catch (const std::exception& E) {
            return AConnection.HandleException(QStringLiteral("SK_TEST"), E, QStringLiteral("T"));
        }
        return 0;
    }
};

}  // namespace

TEST_F(MeshvaultConnectionTest, FieldsAfterCreation)
{
    TskMeshvaultConnection& c = Connect();
    EXPECT_EQ(c.MeshvaultID(), -1);
    EXPECT_EQ(c.FallbackLanguage(), 1033);
    EXPECT_TRUE(c.HomeOrganizationKey.IsUndefinedKey());
    EXPECT_TRUE(c.CurrentAssociateKey.IsUndefinedKey());
    EXPECT_TRUE(c.CurrentAssociateEmployerKey.IsUndefinedKey());
    EXPECT_TRUE(c.HomeOrganizationLanguages.isEmpty());
    EXPECT_TRUE(c.ServerName().isEmpty());
    EXPECT_TRUE(c.Database().isEmpty());
    EXPECT_TRUE(c.Username().isEmpty());
    EXPECT_FALSE(c.LoggedIn());
    EXPECT_EQ(c.IsConnected(), 12);
    EXPECT_TRUE(c.MeshvaultVersion().TablesVersionNumber.IsUndefined());
    EXPECT_TRUE(c.MeshvaultVersion().AppCompatibilityVersionNumber.IsUndefined());
    EXPECT_TRUE(c.StartupPath().endsWith(u'/'));
    EXPECT_FALSE(c.ExecutableName().isEmpty());
    EXPECT_TRUE(c.DataProviderNames().isEmpty()) << "the property MSOLEDBSQL is 0";
    EXPECT_NE(DebugLogWriter, nullptr);
    EXPECT_NE(FileDumpLogger, nullptr);
    EXPECT_FALSE(FileDumpLogger->GetActive());
    connection.reset();
    EXPECT_EQ(DebugLogWriter, nullptr) << "the connection frees the process-wide loggers";
    EXPECT_EQ(FileDumpLogger, nullptr);
}

TEST_F(MeshvaultConnectionTest, DebugChannelOnlyWithTheStoreLogSwitch)
{
    Connect({dmMeshvaultKern});
    const QString path = DebugLogWriter->GetLogFileName();
    connection->AddMessage(QStringLiteral(" [SK_X.Y] \tvisible"));
    connection.reset();
    const QStringList lines = kvtest::LogLines(path);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(" **** Meshvault Connection initialized " + GetAppVersionStr() + " ****"));
    EXPECT_TRUE(lines[1].endsWith(" [SK_X.Y] \tvisible"));
    EXPECT_TRUE(lines[2].endsWith(" **** Meshvault Connection shutdown ****\r\r"));

    Connect({dmExecutable});
    const QString quietPath = DebugLogWriter->GetLogFileName();
    connection->AddMessage(QStringLiteral("hidden"));
    connection->HandleException("SK_X", kvp::Exception("reported"), "E");
    connection.reset();
    const QStringList quiet = kvtest::LogLines(quietPath).mid(lines.size());
    ASSERT_EQ(quiet.size(), 1) << "only the exception channel wrote";
    EXPECT_TRUE(quiet[0].endsWith(" [SK_X.E] \tException: reported"));
}

TEST_F(MeshvaultConnectionTest, MessagesFromManyThreadsStayWholeAndInOrderPerThread)
{
    TskMeshvaultConnection& c = Connect({});
    constexpr int Threads = 8;
    constexpr int PerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&c, t] {
            for (int i = 0; i < PerThread; ++i)
                c.AddMessage(QStringLiteral("%1:%2").arg(t).arg(i));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const QStringList messages = c.MessageList();
    ASSERT_EQ(messages.size(), Threads * PerThread);
    std::vector<int> next(Threads, 0);
    for (const QString& message : messages) {
        const QStringList parts = message.split(u':');
        ASSERT_EQ(parts.size(), 2);
        const int t = parts[0].toInt();
        EXPECT_EQ(parts[1].toInt(), next[size_t(t)]++);
    }
    c.ClearMessages();
    EXPECT_TRUE(c.MessageList().isEmpty());
}

TEST_F(MeshvaultConnectionTest, FallbackLanguageRules)
{
    TskMeshvaultConnection& c = Connect();
    c.SetLanguage(1031, 1036);
    EXPECT_EQ(c.Language(), 1031);
    EXPECT_EQ(c.GetFallbackLanguage(), 1036) << "logged out: kept as given";
    c.HomeOrganizationFallbackLanguages = {1031, 1036};
    EXPECT_EQ(c.GetFallbackLanguage(), 1036);
    c.SetLanguage(1031, 1033);
    EXPECT_EQ(c.GetFallbackLanguage(), 1031) << "not among the home organisation's: its first";
}

TEST_F(MeshvaultConnectionTest, SetLanguageWhileLoggedInAsksTheStore)
{
    TskMeshvaultConnection& c = LoggedIn();
    c.SetLanguage(1031, 1036);
    EXPECT_EQ(c.GetFallbackLanguage(), 1036) << "confirmed by dbo.CFL";
    c.SetLanguage(1031, 0);
    EXPECT_EQ(c.GetFallbackLanguage(), -1) << "a NULL answer leaves -1";
    c.HomeOrganizationFallbackLanguages = {1040};
    EXPECT_EQ(c.GetFallbackLanguage(), 1040);
    EXPECT_TRUE(c.MessageList().isEmpty());

    kves::FaultInjector::armFault(QStringLiteral("CFL"), kves::FaultKind::Deadlock);
    c.SetLanguage(1031, 1036);
    EXPECT_EQ(c.Language(), 1031);
    ASSERT_EQ(c.MessageList().size(), 1);
    EXPECT_TRUE(c.MessageList().first().startsWith(" [SK_MC.SL] \tEDatabaseError: "));
}

TEST_F(MeshvaultConnectionTest, ApplicationKinds)
{
    struct Case {
        int32_t Id;
        bool Override;
        bool LockFree;
    };
    for (const Case& k : {Case{1, false, false}, Case{2, true, false}, Case{3, true, false}, Case{4, true, true},
                          Case{7, true, true}, Case{8, false, false}}) {
        SCOPED_TRACE(k.Id);
        TskMeshvaultConnectionProperties properties = Properties();
        properties.ApplicationID = k.Id;
        TskMeshvaultConnection c(properties);
        EXPECT_EQ(c.CanOverrideSecurityByApplication(), k.Override);
        EXPECT_EQ(c.IsLockFreeApplication(), k.LockFree);
    }
}

TEST_F(MeshvaultConnectionTest, DebugModesFromTheApplicationParameter)
{
    EXPECT_EQ(DebugModesFromParameter(3), (TskDebugModes{dmMeshvaultKern, dmExecutable}));
    EXPECT_EQ(DebugModesFromParameter(4), (TskDebugModes{dmSQLText}));
    EXPECT_TRUE(DebugModesFromParameter(0).IsEmpty());
}

TEST_F(MeshvaultConnectionTest, AFailingSessionOpenLogsEverythingOutAndAddsTheMessage)
{
    TskMeshvaultConnection& c = Connect();
    EXPECT_EQ(c.OpenSession(ServerName(), kvtest::StoreDatabase, kvtest::StoreAdmin, "wrong"), 10);
    EXPECT_FALSE(c.LoggedIn());
    EXPECT_EQ(c.MessageList(), QStringList{" [SK_MC.LI] \tADO Login Error: Authentication failed"});
}

// Every case is a real failing call on the embedded store, converted on the calling thread.
TEST_F(MeshvaultConnectionTest, ExceptionsBecomeResultCodes)
{
    struct Case {
        const char* Name;
        QString Batch;
        std::optional<kves::FaultKind> Fault;
        int32_t Code;
    };
    const Case cases[] = {
        {"store code with detail", "EXEC dbo.KVSC_RAISE @NATIVE=50000, @TXT=N'Meshvault Return Code: 52007#more text'",
         {}, 52007},
        {"store code without #", "EXEC dbo.KVSC_RAISE @NATIVE=50000, @TXT=N'Meshvault Return Code: 52007'", {}, 52007},
        {"unparsable store code", "EXEC dbo.KVSC_RAISE @NATIVE=50000, @TXT=N'Meshvault Return Code: abc#x'", {}, 53005},
        {"update of a missing row", "EXEC dbo.KVSC_WU @K=99, @S=N'x'", {}, 53101},
        {"recursion limit", "EXEC dbo.KVSC_RAISE @NATIVE=530, @TXT=N'The maximum recursion 100 has been exhausted'",
         {}, 31001},
        {"store code wins over 530", "EXEC dbo.KVSC_RAISE @NATIVE=530, @TXT=N'Meshvault Return Code: 7#'", {}, 7},
        {"deadlock", "EXEC dbo.KVSC_W @K=1, @S=N'x'", kves::FaultKind::Deadlock, 53005},
        {"duplicate key", "EXEC dbo.KVSC_W @K=1, @S=N'x'", kves::FaultKind::DuplicateKey, 53005},
        {"unknown procedure", "EXEC dbo.NO_SUCH_PROC", {}, 53005},
        {"lost connection", "EXEC dbo.KVSC_W @K=1, @S=N'x'", kves::FaultKind::ConnectionLost, 12},
    };
    TskMeshvaultConnection& c = LoggedIn();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        if (k.Fault)
            kves::FaultInjector::armFault(QStringLiteral("KVSC_W"), *k.Fault);
        EXPECT_EQ(CodeOfBatch(c, k.Batch), k.Code);
        if (k.Fault == kves::FaultKind::ConnectionLost) {
            EXPECT_EQ(c.ReOpenADOConnection(), 1);
        }
    }
    EXPECT_TRUE(c.LoggedIn()) << "no caller asked for a logout";
    EXPECT_TRUE(c.MessageList().isEmpty()) << "HandleException adds no message";
}

TEST_F(MeshvaultConnectionTest, AWrongPasswordOnTheThreadsConnectionGivesConnectionError)
{
    TskMeshvaultConnection& c = Connect();
    TskMeshvaultADOConnection* connection = c.GetADOConnection();
    connection->setConnectionString(connection->connectionString() + ";Data Source=" + ServerName());
    try {
        connection->open(kvtest::StoreAdmin, QStringLiteral("wrong"));
        FAIL() << "the login was accepted";
    } catch (const std::exception& E) {
        EXPECT_EQ(c.HandleException(QStringLiteral("SK_MC"), E, QStringLiteral("LI")), 12);
    }
}

TEST_F(MeshvaultConnectionTest, ExceptionsWithoutConnectionErrors)
{
    TskMeshvaultConnection& c = LoggedIn();
    const kvp::db::ComError unspecified(QStringLiteral("gone"), kvp::db::kUnspecifiedError);
    EXPECT_EQ(c.HandleException("SK_MC", unspecified, "X"), 53005) << "needs at least one connection error";
    EXPECT_EQ(c.HandleException("SK_MC", kvp::FormatError("bad filter"), "X"), 53005);
    // With a connection error in place, a COM exception's own code decides.
    EXPECT_NE(CodeOfBatch(c, "EXEC dbo.NO_SUCH_PROC"), 0);
    ASSERT_FALSE(c.GetADOConnection()->errors().isEmpty());
    const kvp::db::ComError denied(QStringLiteral("denied"), kvp::db::kAuthenticationFailed);
    EXPECT_EQ(c.HandleException("SK_MC", denied, "X"), 12);
    EXPECT_TRUE(c.LoggedIn());
    EXPECT_EQ(c.HandleException("SK_MC", denied, "X", true), 12);
    EXPECT_FALSE(c.LoggedIn()) << "the caller asked for a logout";
    int32_t workerCode = 0;
    std::thread([&] { workerCode = c.HandleException("SK_MC", denied, "X"); }).join();
    EXPECT_EQ(workerCode, 53005) << "an unregistered worker has no connection errors";
}

TEST_F(MeshvaultConnectionTest, EachConnectionErrorIsOneLineInTheExceptionChannel)
{
    TskMeshvaultConnection& c = LoggedIn();
    const qsizetype before = LogLines().size();
    ASSERT_EQ(CodeOfBatch(c, "EXEC dbo.KVSC_RAISE @NATIVE=2627, @TXT=N'Violation of PRIMARY KEY'"), 53005);
    const QStringList lines = LogLines().mid(before);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(" [SK_TEST.T] \tEDatabaseError: Violation of PRIMARY KEY"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" [SK_TEST.T] \tADO Error: Violation of PRIMARY KEY (Native Error: 2627 "
                                                 "Number : %1 SQL State: 42000)")
                                      .arg(kvp::db::kCommandError)))
        << lines[1].toStdString();
}
