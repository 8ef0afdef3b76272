#include "MSK_MeshvaultADOConnection.h"

#include "StoreConnectionTestSupport.h"

#include "MSK_MeshvaultDatasets.h"

#include "DbProvider.h"
#include "OdbcProvider.h"
#include "Threads.h"

#include <QDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

class ADOConnectionTest : public kvtest::StoreConnectionTest {};

// Runs AWork on a new thread and waits for it to end.
template <class Work>
void OnWorker(Work&& AWork)
{
    std::thread worker(std::forward<Work>(AWork));
    worker.join();
}

}  // namespace

TEST_F(ADOConnectionTest, MainThreadIsRegisteredImplicitlyAndStaysClosedWhileLoggedOut)
{
    TskMeshvaultConnection& c = Connect();
    c.UnRegisterThread();  // a program that never registers its main thread
    TskMeshvaultADOConnection* main = c.GetADOConnection();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->ThreadName(), QStringLiteral("MainThread"));
    EXPECT_EQ(main->ThreadId(), kvp::currentThreadId());
    EXPECT_FALSE(main->connected());
    EXPECT_EQ(c.GetADOConnection(), main);
    EXPECT_EQ(c.ADOConnections().Count(), 1);
    ASSERT_EQ(c.OpenSession(ServerName(), kvtest::StoreDatabase, kvtest::StoreAdmin, kvtest::StoreAdminPassword), 1);
    EXPECT_TRUE(main->connected());
    EXPECT_GT(main->SessionID(), 0);
}

TEST_F(ADOConnectionTest, UnregisteredWorkerGetsNoConnectionAndNoMessage)
{
    TskMeshvaultConnection& c = LoggedIn();
    TskMeshvaultADOConnection* seen = reinterpret_cast<TskMeshvaultADOConnection*>(1);
    OnWorker([&] { seen = c.GetADOConnection(); });
    EXPECT_EQ(seen, nullptr);
    EXPECT_TRUE(c.MessageList().isEmpty());
    EXPECT_EQ(c.ADOConnections().Count(), 1) << "only the main thread";
}

TEST_F(ADOConnectionTest, EachRegisteredThreadHasItsOwnSession)
{
    TskMeshvaultConnection& c = LoggedIn();
    const int32_t mainSession = c.GetADOConnection()->SessionID();
    int32_t workerSession = -1;
    int32_t counterSession = -1;
    QString counterApplication;
    OnWorker([&] {
        ASSERT_EQ(c.RegisterThread(QStringLiteral("REFRESH_THREAD")), 1);
        ASSERT_NE(c.GetADOConnection(), nullptr);
        workerSession = c.GetADOConnection()->SessionID();
        TskMeshvaultADOConnection* counter = c.GetCounterADOConnection();
        ASSERT_NE(counter, nullptr);
        counterSession = counter->SessionID();
        counterApplication = counter->connectionString();
        c.UnRegisterThread();
        EXPECT_EQ(c.GetADOConnection(), nullptr);
    });
    EXPECT_GT(workerSession, 0);
    EXPECT_NE(workerSession, mainSession);
    EXPECT_NE(counterSession, workerSession);
    EXPECT_TRUE(counterApplication.contains(QStringLiteral("Application Name=Kovalin ();")));
    EXPECT_EQ(c.ADOConnections().Count(), 1);
}

TEST_F(ADOConnectionTest, RegisteringTwiceKeepsTheFirstName)
{
    TskMeshvaultConnection& c = Connect();
    EXPECT_EQ(c.RegisterThread(QStringLiteral("MAIN")), 1);
    EXPECT_EQ(c.RegisterThread(QStringLiteral("OTHER")), 1);
    EXPECT_EQ(c.GetADOConnection()->ThreadName(), QStringLiteral("MAIN"));
    EXPECT_EQ(c.ADOConnections().Count(), 1);
}

TEST_F(ADOConnectionTest, ConnectionStringAndTheCutApplicationName)
{
    TskMeshvaultConnectionProperties properties = Properties();
    properties.ApplicationName = QString(120, u'A');
    TskMeshvaultConnection c(properties);
    const QString threadName = QString(36, u'T');
    TskMeshvaultADOConnection connection(&c, 1, threadName);
    const QString expectedName = (QString(120, u'A') + " (" + threadName + ")").left(128);
    EXPECT_EQ(expectedName.size(), 128);
    EXPECT_EQ(connection.connectionString(),
              "Provider=SQLOLEDB;Persist Security Info=False;DataTypeCompatibility=80;Application Name=" + expectedName + ";");
}

TEST_F(ADOConnectionTest, ProviderIsTheNewerOneOnlyWhenListedAndNotSwitchedOff)
{
    kvp::db::registerOdbcProviderFactory();  // makes "MSOLEDBSQL" an installed provider name
    struct Case {
        const char* Name;
        int32_t Property;
        int SettingsValue;  // -1: no value
        const char* Provider;
    };
    const Case cases[] = {
        {"preferred", 1, -1, "Provider=MSOLEDBSQL;"},
        {"property off", 0, -1, "Provider=SQLOLEDB;"},
        {"settings off", 1, 0, "Provider=SQLOLEDB;"},
        {"settings on", 1, 1, "Provider=MSOLEDBSQL;"},
    };
    const QString key = QStringLiteral("\\Software\\Kovalin Technologies\\Kovalin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        settings->deleteKey(kvp::SettingsRoot::CurrentUser, key);
        if (c.SettingsValue >= 0) {
            settings->createKey(kvp::SettingsRoot::CurrentUser, key);
            settings->setValue(kvp::SettingsRoot::CurrentUser, key, "MSOLEDBSQL",
                               kvp::SettingsValue::fromDword(uint32_t(c.SettingsValue)));
        }
        TskMeshvaultConnectionProperties properties = Properties();
        properties.MSOLEDBSQL = c.Property;
        TskMeshvaultConnection connection(properties);
        EXPECT_EQ(connection.DataProviderNames().isEmpty(), QString(c.Provider).contains("SQLOLEDB"));
        EXPECT_TRUE(connection.GetADOConnection()->connectionString().startsWith(c.Provider));
    }
    kvp::db::registerOdbcProvider(nullptr);
}

TEST_F(ADOConnectionTest, LoginResultsAndErrorTexts)
{
    struct Case {
        const char* Name;
        QString Server;
        QString User;
        QString Password;
        int32_t Result;
        QString Text;
    };
    const Case cases[] = {
        {"success", ServerName(), kvtest::StoreAdmin, kvtest::StoreAdminPassword, 1, QString()},
        {"wrong password", ServerName(), kvtest::StoreAdmin, "wrong", 10, "ADO Login Error: Authentication failed"},
        {"missing store", "embedded:" + store.file("none"), kvtest::StoreAdmin, kvtest::StoreAdminPassword, 12,
         "ADO Login Error: The store folder '" + store.file("none") + "' does not exist. (Native Error: 0) "},
        {"no provider for the server", "realserver", kvtest::StoreAdmin, kvtest::StoreAdminPassword, 12,
         "ADO Login Error: Unspecified Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TskMeshvaultConnection& meshvault = Connect();
        meshvault.OpenSession(c.Server, kvtest::StoreDatabase, c.User, c.Password);
        meshvault.GetADOConnection()->Logout();
        QString text = "stale";
        EXPECT_EQ(meshvault.GetADOConnection()->Login(text), c.Result);
        EXPECT_EQ(text, c.Text);
        if (c.Result != 1) {
            EXPECT_FALSE(text.contains(c.Password)) << "a password never appears in an error text";
        }
    }
}

TEST_F(ADOConnectionTest, AFailingOpenOfAnotherKindGives53001)
{
    TskMeshvaultConnection& meshvault = Connect();
    meshvault.OpenSession(ServerName(), kvtest::StoreDatabase, kvtest::StoreAdmin, kvtest::StoreAdminPassword);
    TskMeshvaultADOConnection* connection = meshvault.GetADOConnection();
    ASSERT_TRUE(connection->connected());
    QString text;
    EXPECT_EQ(connection->Login(text), 53001) << "opening an open connection";
    EXPECT_TRUE(text.startsWith("ADO Login Error: ")) << text.toStdString();
}

TEST_F(ADOConnectionTest, RepeatedLoginReplacesTheServerInPlace)
{
    TskMeshvaultConnection& meshvault = LoggedIn();
    TskMeshvaultADOConnection* connection = meshvault.GetADOConnection();
    EXPECT_EQ(connection->Logout(), 1);
    EXPECT_TRUE(connection->defaultDatabase().isEmpty());
    QString text;
    EXPECT_EQ(connection->Login(text), 1);
    const QString string = connection->connectionString();
    EXPECT_EQ(string.count("Data Source="), 1);
    EXPECT_TRUE(string.endsWith(";;Data Source=" + ServerName()));
    EXPECT_EQ(connection->Reconnect(text), 1);
}

TEST_F(ADOConnectionTest, EmptyListLoginGives53003)
{
    TskMeshvaultConnection& meshvault = Connect();
    TskMeshvaultADOConnectionList list(&meshvault);
    QString text = "stale";
    EXPECT_EQ(list.Login(text), 53003);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(list.Logout(), 1);
}

TEST_F(ADOConnectionTest, RegisteringAfterLoginLogsInAndAFailureAddsTheMessage)
{
    TskMeshvaultConnection& meshvault = LoggedIn();
    // The store goes away: a thread registering now cannot log in.
    ASSERT_TRUE(QDir(store.path()).removeRecursively());
    int32_t result = 0;
    OnWorker([&] {
        result = meshvault.RegisterThread(QStringLiteral("LATE"));
        EXPECT_NE(meshvault.GetADOConnection(), nullptr) << "the entry stays registered";
        meshvault.UnRegisterThread();
    });
    EXPECT_EQ(result, 12);
    ASSERT_EQ(meshvault.MessageList().size(), 1);
    EXPECT_TRUE(meshvault.MessageList().first().startsWith(" [SK_MC.LI] \tADO Login Error: "));
}

TEST_F(ADOConnectionTest, AThreadThatEndsRegisteredLeavesNoSessionBehind)
{
    TskMeshvaultConnection& meshvault = LoggedIn();
    uint32_t deadThreadId = 0;
    OnWorker([&] {
        ASSERT_EQ(meshvault.RegisterThread(QStringLiteral("FORGETFUL")), 1);
        TskMeshvaultADOConnection* connection = meshvault.GetADOConnection();
        connection->beginTrans();
        TskMeshvaultADOQuery write(connection);
        write.SetSQL(QStringLiteral("EXEC dbo.KVSC_W @K=1, @S=N'uncommitted'"));
        write.ExecSQL();
        deadThreadId = kvp::currentThreadId();
        // ends without UnRegisterThread and without committing
    });
    EXPECT_EQ(meshvault.ADOConnections().Count(), 1) << "only the main thread remains";
    EXPECT_EQ(meshvault.ADOConnections().GetItemsByThreadID(deadThreadId), nullptr);
    EXPECT_TRUE(StoredRows().isEmpty()) << "the dead thread's transaction was rolled back";
    // A new thread, whatever its id, starts without a session.
    OnWorker([&] { EXPECT_EQ(meshvault.GetADOConnection(), nullptr); });
    // And the store is not held by the old transaction: a write goes through.
    EXPECT_EQ(ExecuteScript(&meshvault, QStringLiteral("EXEC dbo.KVSC_W @K=2, @S=N'after'"), 0), 1);
    EXPECT_EQ(StoredRows(), QStringList{"2=after"});
}
