// Login and logout of the store connection: the connection, role, store id and version checks,
// the session lock between sessions and processes, and the server clock.
#include "MeshvaultSessionTestSupport.h"

#include "DateTimeUtils.h"
#include "DbError.h"

#include <functional>
#include <thread>

namespace {

using kvtest::MeshvaultSessionTest;

const char* const kLockHolderVariable = "KOVALIN_TEST_SESSION_LOCK_STORE";
const QByteArray kLoggedInMarker = "SESSION-LOGGED-IN";

class MeshvaultLoginTest : public MeshvaultSessionTest {};

// The child of the session-lock test: logs in as the plain user in application 1 (taking the
// session lock) and waits to be killed (bounded).
KVTEST_CHILD(HoldSessionLogin)
{
    const QString folder = qEnvironmentVariable(kLockHolderVariable);
    kvtest::PrepareChildProcess();
    kvtest::TempFolder debug;
    TskMeshvaultConnection c(kvtest::SessionProperties(debug.path()));
    c.RegisterThread(kvtest::SessionThreadName);
    const int32_t result = c.Login(QStringLiteral("embedded:") + folder, kvtest::StoreDatabase, kvtest::StoreUser,
                                   kvtest::StoreUserPassword);
    printf("\n%s %d\n", kLoggedInMarker.constData(), result);
    fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(120));
    return 0;
}

TEST_F(MeshvaultLoginTest, ASuccessfulLoginFillsTheSessionAndLogoutClearsIt)
{
    TskMeshvaultConnection& c = LoggedInUser();
    EXPECT_TRUE(c.LoggedIn());
    EXPECT_EQ(c.MeshvaultID(), kvtest::TestStoreID);
    EXPECT_TRUE(MatchKeys(c.HomeOrganizationKey, TskObjectKey::Create(0, 0)));
    EXPECT_TRUE(c.MeshvaultVersion().TablesVersionNumber.Matches(ExpectedTablesVersionNumber));
    EXPECT_TRUE(c.MeshvaultVersion().StoredProceduresVersionNumber.Matches(ExpectedStoredProceduresVersionNumber));
    EXPECT_FALSE(c.MeshvaultVersion().ProductVersionNumber.IsUndefined());
    ASSERT_NE(c.UserLock(), nullptr);
    EXPECT_EQ(c.UserLock()->LockCount(), 1);
    EXPECT_TRUE(LogLines().last().endsWith(" User 'plainuser' logged in"));
    EXPECT_TRUE(DebugLogWriter->GetCurrentDir().contains("/plainuser/")) << "the log moved to the user's folder";

    c.Logout();
    EXPECT_FALSE(c.LoggedIn());
    EXPECT_EQ(c.MeshvaultID(), -1);
    EXPECT_TRUE(c.HomeOrganizationKey.IsUndefinedKey());
    EXPECT_EQ(c.Username(), QString());
    EXPECT_EQ(c.UserLock(), nullptr);
    EXPECT_FALSE(DebugLogWriter->GetCurrentDir().contains("/plainuser/")) << "back to the device's folder";
    EXPECT_TRUE(c.MessageList().isEmpty()) << c.MessageList().join(u'\n').toStdString();
}

TEST_F(MeshvaultLoginTest, FailingLogins)
{
    enum class Caller { Registered, UnregisteredMain, UnregisteredWorker };
    struct Case {
        const char* Name;
        std::function<void()> Prepare;
        QString User;
        QString Password;
        Caller From;
        int32_t Code;
        QString Message;  // the end of the last message line
    };
    const Case cases[] = {
        {"main thread not registered", {}, kvtest::StoreUser, kvtest::StoreUserPassword, Caller::UnregisteredMain,
         53003, " [SK_MC.LI] \t"},
        {"worker not registered", {}, kvtest::StoreUser, kvtest::StoreUserPassword, Caller::UnregisteredWorker, 53003,
         " [SK_MC.LI] \t"},
        {"wrong password", {}, kvtest::StoreUser, QStringLiteral("Wr0ng'pass"), Caller::Registered, 10,
         " [SK_MC.LI] \tADO Login Error: Authentication failed"},
        {"unknown login", {}, QStringLiteral("nobody"), QStringLiteral("x"), Caller::Registered, 10,
         " [SK_MC.LI] \tADO Login Error: Authentication failed"},
        {"not a Meshvault user", [this] { AddLogin(QStringLiteral("norole"), QStringLiteral("N0-role!"), false); },
         QStringLiteral("norole"), QStringLiteral("N0-role!"), Caller::Registered, 1501, QString()},
        {"administrative name without sysadmin",
         [this] { ConfigureAdministrativeLoginName(QStringLiteral("PlainUser")); }, kvtest::StoreUser,
         kvtest::StoreUserPassword, Caller::Registered, 1502, QString()},
        {"store id unreadable",
         [] { kves::FaultInjector::armFault(QStringLiteral("LKMV_GMVID"), kves::FaultKind::Deadlock); },
         kvtest::StoreUser, kvtest::StoreUserPassword, Caller::Registered, 53005, QString()},
        {"newer tables",
         [this] { SetStoreProperty(kves::StoreProperties::kTablesVersion, QStringLiteral("2.7.0.85406")); },
         kvtest::StoreUser, kvtest::StoreUserPassword, Caller::Registered, 14, " [SK_MC.CMVV] \tMeshvault version error"},
        {"older procedures",
         [this] { SetStoreProperty(kves::StoreProperties::kStoredProceduresVersion, QStringLiteral("2.7.0.55904")); },
         kvtest::StoreUser, kvtest::StoreUserPassword, Caller::Registered, 14, " [SK_MC.CMVV] \tMeshvault version error"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        FreshStore();
        if (k.Prepare)
            k.Prepare();
        TskMeshvaultConnection& c = Fresh();
        if (k.From != Caller::Registered)
            c.UnRegisterThread();
        int32_t result = 0;
        const auto login = [&] { result = c.Login(ServerName(), kvtest::StoreDatabase, k.User, k.Password); };
        if (k.From == Caller::UnregisteredWorker)
            std::thread(login).join();
        else if (k.From == Caller::UnregisteredMain)
            login();
        else
            result = LoginAs(c, k.User, k.Password);
        EXPECT_EQ(result, k.Code);
        if (k.From != Caller::Registered) {
            EXPECT_EQ(c.ADOConnections().Count(), 0) << "a login registers no thread";
        }
        EXPECT_FALSE(c.LoggedIn());
        EXPECT_EQ(c.MeshvaultID(), -1);
        EXPECT_EQ(c.UserLock(), nullptr);
        if (!k.Message.isEmpty()) {
            ASSERT_FALSE(c.MessageList().isEmpty());
            EXPECT_TRUE(c.MessageList().last().startsWith(k.Message.left(12)));
            EXPECT_TRUE(c.MessageList().last().startsWith(k.Message)) << c.MessageList().last().toStdString();
        }
        EXPECT_TRUE(LogLines().last().endsWith(QStringLiteral(" User '") + k.User + "' failed to log in"));
        EXPECT_FALSE(Leaked(c, k.Password)) << "a password reached a message or a log";
        EXPECT_FALSE(c.GetADOConnection()->connected());
    }
}

TEST_F(MeshvaultLoginTest, TheAdministrativeLoginNameIsCheckedAgainstSysadminInAnyLetterCase)
{
    ConfigureAdministrativeLoginName(QStringLiteral("StoreAdmin"));
    TskMeshvaultConnection& c = Fresh();
    EXPECT_EQ(LoginAs(c, QStringLiteral("storeadmin"), kvtest::StoreAdminPassword), 1)
        << c.MessageList().join(u'\n').toStdString();
    EXPECT_EQ(AdministrativeLoginName(), QStringLiteral("StoreAdmin"));
}

TEST_F(MeshvaultLoginTest, WithoutConfigurationTheAdministrativeLoginNameIsTheDefault)
{
    EXPECT_EQ(AdministrativeLoginName(), QString::fromUtf16(DefaultAdministrativeLoginName));
}

TEST_F(MeshvaultLoginTest, TheVersionCheckReadsAResultWithoutTheOptionalColumns)
{
    TskMeshvaultConnection& c = LoggedInUser();
    EXPECT_EQ(c.CheckMeshvaultVersion(), 1);
    SetStoreProperty(kves::StoreProperties::kObjectTypeVersion, QStringLiteral("not a version"));
    EXPECT_EQ(c.CheckMeshvaultVersion(), 1);
    EXPECT_TRUE(c.MeshvaultVersion().ObjectTypeVersionNumber.IsUndefined());
    c.Logout();
    EXPECT_EQ(c.CheckMeshvaultVersion(), 12);
}

TEST_F(MeshvaultLoginTest, TheSessionLockIsNamedByTheUpperCasedUserAndTheApplication)
{
    AddLogin(QStringLiteral("user"), QStringLiteral("U-s3cret"), true);
    TskMeshvaultConnection& c = LoggedInUser(QStringLiteral("user"), QStringLiteral("U-s3cret"));
    ASSERT_NE(c.UserLock(), nullptr);
    EXPECT_EQ(c.UserLock()->LockName(), QStringLiteral("USER_1"));
    // Another session of the store sees exactly that lock held.
    auto other = std::make_unique<TskMeshvaultConnection>(kvtest::SessionProperties(debug.path(), 4));
    ASSERT_EQ(LoginAs(*other, kvtest::StoreUser, kvtest::StoreUserPassword), 1);
    EXPECT_EQ(other->GetAppLock(QStringLiteral("USER_1"), 0, QStringLiteral("Session")), 2002);
    EXPECT_EQ(other->GetAppLock(QStringLiteral("user_1"), 0, QStringLiteral("Session")), 2000);
}

TEST_F(MeshvaultLoginTest, ASecondSessionOfTheSameUserAndApplicationIsRefused)
{
    TskMeshvaultConnection& first = LoggedInUser();
    auto second = std::make_unique<TskMeshvaultConnection>(kvtest::SessionProperties(debug.path()));
    EXPECT_EQ(LoginAs(*second, kvtest::StoreUser, kvtest::StoreUserPassword), 2002);
    EXPECT_TRUE(second->LoggedIn()) << "the caller logs out";
    ASSERT_NE(second->UserLock(), nullptr);
    EXPECT_EQ(second->UserLock()->LockCount(), 0);
    second->Logout();

    first.Logout();  // releases the lock
    EXPECT_EQ(LoginAs(*second, kvtest::StoreUser, kvtest::StoreUserPassword), 1);
    second->Logout();
}

TEST_F(MeshvaultLoginTest, LockFreeApplicationsTakeNoSessionLock)
{
    auto first = std::make_unique<TskMeshvaultConnection>(kvtest::SessionProperties(debug.path(), 4));
    auto second = std::make_unique<TskMeshvaultConnection>(kvtest::SessionProperties(debug.path(), 4));
    EXPECT_EQ(LoginAs(*first, kvtest::StoreUser, kvtest::StoreUserPassword), 1);
    EXPECT_EQ(LoginAs(*second, kvtest::StoreUser, kvtest::StoreUserPassword), 1);
    EXPECT_EQ(first->UserLock(), nullptr);
    EXPECT_EQ(first->GetAppLock(QStringLiteral("PLAINUSER_4"), 0, QStringLiteral("Session")), 2000);
}

TEST_F(MeshvaultLoginTest, ASessionInAnotherProcessHoldsTheLockUntilItDies)
{
    auto child = kvtest::startChild("HoldSessionLogin", kLockHolderVariable, store.path());
    ASSERT_TRUE(child->waitForStarted(30000));
    const QByteArray output = kvtest::readUntil(*child, kLoggedInMarker);
    ASSERT_TRUE(output.contains(kLoggedInMarker + " 1")) << output.toStdString() << child->readAllStandardError().toStdString();

    TskMeshvaultConnection& c = Fresh();
    EXPECT_EQ(LoginAs(c, kvtest::StoreUser, kvtest::StoreUserPassword), 2002);
    c.Logout();
    child->kill();
    ASSERT_TRUE(child->waitForFinished(30000));
    EXPECT_EQ(LoginAs(c, kvtest::StoreUser, kvtest::StoreUserPassword), 1);
}

TEST_F(MeshvaultLoginTest, ApplicationLocks)
{
    TskMeshvaultConnection& c = LoggedInUser();
    auto other = std::make_unique<TskMeshvaultConnection>(kvtest::SessionProperties(debug.path(), 5));
    ASSERT_EQ(LoginAs(*other, kvtest::StoreUser, kvtest::StoreUserPassword), 1);
    const QString owner = QStringLiteral("Session");
    EXPECT_EQ(c.GetAppLock(QStringLiteral("JOB_42"), 0, owner), 2000);
    EXPECT_EQ(other->GetAppLock(QStringLiteral("JOB_42"), 0, owner), 2002);
    EXPECT_EQ(c.ReleaseAppLock(QStringLiteral("JOB_42"), owner), 2006);
    EXPECT_EQ(c.ReleaseAppLock(QStringLiteral("JOB_42"), owner), 2005) << "not held any more";
    EXPECT_EQ(other->GetAppLock(QStringLiteral("JOB_42"), 0, owner), 2000);
    EXPECT_EQ(c.GetAppLock(QString(), 0, owner), 2005) << "the store refuses the call";
    other->Logout();
    EXPECT_EQ(other->GetAppLock(QStringLiteral("JOB_42"), 0, owner), 12);
    EXPECT_EQ(other->ReleaseAppLock(QStringLiteral("JOB_42"), owner), 12);
}

TEST_F(MeshvaultLoginTest, AUserLockThatWasNeverAcquiredReleasesWithoutTheStore)
{
    TskMeshvaultConnection& c = Fresh();  // logged out: a call to the store would give 12
    TskUserLock lock(&c, QStringLiteral("someone"));
    EXPECT_EQ(lock.Release(), 1);
    EXPECT_EQ(lock.LockName(), QStringLiteral("SOMEONE_1"));
    EXPECT_EQ(lock.Acquire(), 12);
    EXPECT_EQ(lock.LockCount(), 0);
}

TEST_F(MeshvaultLoginTest, ObjectStateWithoutARowStaysUndefined)
{
    TskMeshvaultConnection& c = LoggedInUser();
    uint8_t state = 7;
    EXPECT_EQ(c.GetObjectState(TskObjectKey::Create(1, 1), TskObjectKey::Create(7, 1000), state), 1);
    EXPECT_EQ(state, UndefinedObjectState);
    c.Logout();
    state = 7;
    EXPECT_EQ(c.GetObjectState(TskObjectKey::Create(1, 1), TskObjectKey::Create(7, 1000), state), 12);
    EXPECT_EQ(state, 7);
}

// A lost or refused connection (0x80004005, 0x80040E4D, with at least one connection error)
// ends the whole session, as a forced logout, only when the caller asks for it.
TEST_F(MeshvaultLoginTest, ALostConnectionLogsOutForcedOnlyWhenTheCallerAsks)
{
    struct Case {
        const char* Name;
        bool RaisedByTheStore;  // the store drops the session; otherwise a COM exception of Number
        uint32_t Number;
        bool LogoutAsked;
    };
    const Case cases[] = {
        {"unspecified error, logout asked", false, 0x80004005u, true},
        {"authentication failed, logout asked", false, 0x80040E4Du, true},
        {"unspecified error, no logout", false, 0x80004005u, false},
        {"authentication failed, no logout", false, 0x80040E4Du, false},
        {"the store lost the session, logout asked", true, 0, true},
        {"the store lost the session, no logout", true, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TskMeshvaultConnection& c = LoggedInUser();
        const QString userLog = DebugLogWriter->GetLogFileName();
        int32_t code = 0;
        if (k.RaisedByTheStore)
            kves::FaultInjector::armFault(QStringLiteral("KVSC_W"), kves::FaultKind::ConnectionLost);
        try {
            TskMeshvaultADOQuery query(c.GetADOConnection());
            query.SetSQL(k.RaisedByTheStore ? QStringLiteral("EXEC dbo.KVSC_W @K=1, @S=N'x'")
                                            : QStringLiteral("EXEC dbo.NO_SUCH_PROC"));
            query.ExecSQL();
            ADD_FAILURE() << "the batch ran";
        } catch (const std::exception& E) {
            EXPECT_FALSE(c.GetADOConnection()->errors().isEmpty());
            const kvp::db::ComError com(QStringLiteral("gone"), static_cast<int32_t>(k.Number));
            code = c.HandleException(QStringLiteral("SK_MC"), k.RaisedByTheStore ? E : com, QStringLiteral("X"),
                                     k.LogoutAsked);
        }
        EXPECT_EQ(code, 12);
        if (k.LogoutAsked) {
            EXPECT_FALSE(c.LoggedIn());
            EXPECT_EQ(c.Username(), QString());
            EXPECT_EQ(c.MeshvaultID(), -1);
            EXPECT_TRUE(c.HomeOrganizationKey.IsUndefinedKey());
            EXPECT_EQ(c.UserLock(), nullptr);
            EXPECT_TRUE(kvtest::LogLines(userLog).last().endsWith(" User logged out (Forced)"));
        } else {
            EXPECT_TRUE(c.LoggedIn());
            EXPECT_EQ(c.Username(), kvtest::StoreUser);
            EXPECT_EQ(c.MeshvaultID(), kvtest::TestStoreID);
            ASSERT_NE(c.UserLock(), nullptr);
            EXPECT_EQ(c.UserLock()->LockCount(), 1);
        }
        EXPECT_TRUE(c.MessageList().isEmpty()) << c.MessageList().join(u'\n').toStdString();
    }
}

// ---------------------------------------------------------------------------------------
// The server clock against the latest date-time the store holds.

class MeshvaultServerTimeTest : public MeshvaultSessionTest {
protected:
    // A server time at which the store's date-time units (1/10^9 day, 86.4 microseconds) put
    // 999, 1000 and 2500 ms later exactly that many whole milliseconds later, so that each
    // case tests the rule and not the rounding of the units.
    static QDateTime ServerTime()
    {
        const QDateTime base(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
        for (int offset = 0; offset < 1000; ++offset) {
            const QDateTime candidate = base.addMSecs(offset);
            const auto exact = [&candidate](int ms) {
                return DifferenceOPVDateTime(Units(candidate), Units(candidate.addMSecs(ms))) == -ms;
            };
            if (exact(999) && exact(1000) && exact(2500))
                return candidate;
        }
        ADD_FAILURE() << "no suitable server time";
        return base;
    }

    static TskObjectPropertyValueDateTime Units(const QDateTime& AUtc)
    {
        return DateTimeToObjectPropertyValueDateTime(kvp::QDateTimeToDateTimeUTC(AUtc));
    }
};

TEST_F(MeshvaultServerTimeTest, AServerClockBehindTheStoredDataByASecondOrMoreIsAnError)
{
    struct Case {
        int64_t BehindMs;
        int32_t Code;
        QString Seconds;
    };
    const Case cases[] = {{-5000, 1, {}}, {0, 1, {}}, {999, 1, {}}, {1000, 13, "1"}, {2500, 13, "2"}};
    const QDateTime server = ServerTime();
    kves::StoreClock::setFixedTime(server);
    TskMeshvaultConnection& c = LoggedInUser();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.BehindMs);
        SetStoreProperty(kves::StoreProperties::kLatestStoredDateTime,
                         kvp::QDateTimeToDateTimeUTC(server.addMSecs(k.BehindMs)));
        c.ClearMessages();
        TskObjectPropertyValueDateTime now = UndefinedObjectPropertyValueDateTime;
        EXPECT_EQ(c.CurrentDateTimeUTC(now), k.Code);
        EXPECT_EQ(CompareOPVDateTime(now, Units(server)), 0) << "the output holds the server time";
        if (k.Seconds.isEmpty()) {
            EXPECT_TRUE(c.MessageList().isEmpty());
        } else {
            ASSERT_EQ(c.MessageList().size(), 1);
            EXPECT_EQ(c.MessageList().first(),
                      " [SK_MC.CDT] \tThe server time is " + k.Seconds +
                          " seconds earlier than the latest value in the Meshvault! New data will not be written to "
                          "the Meshvault until the server time catched up with the latest value. Please contact your "
                          "Administrator.");
        }
    }
}

TEST_F(MeshvaultServerTimeTest, AStoreWithoutDataAndALoggedOutConnection)
{
    kves::StoreClock::setOffsetMs(-3600 * 1000);
    TskMeshvaultConnection& c = LoggedInUser();
    TskObjectPropertyValueDateTime now = UndefinedObjectPropertyValueDateTime;
    EXPECT_EQ(c.CurrentDateTimeUTC(now), 1);
    const double hoursBehind = (kvp::NowUTC() - ObjectPropertyValueDateTimeToDateTime(now)) * 24;
    EXPECT_NEAR(hoursBehind, 1.0, 0.1) << "the store's clock, not the client's";
    c.Logout();
    now = TskObjectPropertyValueDateTime{3, 4};
    EXPECT_EQ(c.CurrentDateTimeUTC(now), 12);
    EXPECT_EQ(now.Date, 3);
}

}  // namespace
