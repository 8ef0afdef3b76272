// The logic-layer store session: construction and its settings, login and logout against the
// embedded store, thread registration, the text tables and the long-text read.
#include "MeshvaultSessionTestSupport.h"

#include "MLK_Globals.h"
#include "MLK_MeshvaultStatistics.h"
#include "MLK_ObjectWriteQueue.h"

#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultDatasets.h"

#include "FaultInjector.h"

#include <functional>
#include <thread>

namespace kvtest {
namespace {

class MeshvaultTest : public LogicSessionTest {};

void ExpectLoggedOut(TlkMeshvault& ASession)
{
    EXPECT_FALSE(ASession.Connection()->LoggedIn());
    for (const TskObjectKey& key : {ASession.CurrentPersonKey(), ASession.CurrentHomeOrganizationKey(),
                                    ASession.CurrentAssociateKey(), ASession.CurrentAssociateEmployerKey()})
        EXPECT_TRUE(key.IsUndefinedKey());
    EXPECT_EQ(ASession.SystemTexts(PackTextKey({0, 250})), QStringLiteral("<!>"));
    EXPECT_EQ(ASession.SystemTextLanguages(PackTextKey({0, 250})), -1);
    EXPECT_EQ(ASession.InterfaceTexts(1000001), QStringLiteral("<!>"));
    EXPECT_EQ(ASession.ObjectTypeList()->Count(), 0);
}

TEST_F(MeshvaultTest, ACreatedSessionHasOnlyTheMainThreadAndNoKeys)
{
    TlkMeshvault& s = NewSession();
    EXPECT_EQ(s.Connection()->ADOConnections().Count(), 1);
    EXPECT_EQ(s.GetMessageClassCode(), QStringLiteral("LK_MV"));
    ExpectLoggedOut(s);
    EXPECT_TRUE(s.DocumentGenerationJobKey().IsUndefinedKey());
    EXPECT_TRUE(MatchKeys(s.WorldHOKey(), TskObjectKey::Create(0, 0)));
    EXPECT_NE(MeshvaultErrorLog.load(), nullptr);
    EXPECT_EQ(s.ErrorLog(), MeshvaultErrorLog.load());
    EXPECT_TRUE(IsMergeJoinOn());
    EXPECT_NE(s.Statistics(), nullptr);
    EXPECT_NE(s.Cache(), nullptr);
    ASSERT_NE(s.LastChange(), nullptr);
    TskObjectKeys changed{TskObjectKey::Create(1, 1)};
    s.LastChange()->GetKeys(changed);
    EXPECT_TRUE(changed.isEmpty());
    session.reset();
    EXPECT_EQ(MeshvaultErrorLog.load(), nullptr) << "the session frees the process-wide error log";
}

class SecurityDouble : public IlkSecurity {
public:
    explicit SecurityDouble(TlkMeshvault* AMeshvault) : Meshvault(AMeshvault) {}
    int32_t Initialize() override { return 1; }
    IlkSecurityItemsMap* ItemsMap() override { return nullptr; }
    TlkMeshvault* Meshvault;
};

class ControllerDouble : public IlkSecurityDefinitionController {
public:
    explicit ControllerDouble(TskMeshvaultConnection* AConnection) : Connection(AConnection) { ++Alive; }
    ~ControllerDouble() override { --Alive; }
    int32_t DeleteGroup(TlkMeshvault*, const TskObjectKey&) override { return 1; }
    int32_t DeleteRole(TlkMeshvault*, const TskObjectKey&) override { return 1; }
    int32_t Rebuild(TlkMeshvault*) override { return 1; }
    TskMeshvaultConnection* Connection;
    static inline int Alive = 0;
};

TEST_F(MeshvaultTest, TheRightsModelAndTheControllerComeFromTheRegisteredFactories)
{
    RegisterSecurityFactories([](TlkMeshvault* AMeshvault) { return std::make_unique<SecurityDouble>(AMeshvault); },
                              [](TskMeshvaultConnection* AConnection) {
                                  return std::make_unique<ControllerDouble>(AConnection);
                              });
    TlkMeshvault& s = NewSession();
    ASSERT_NE(s.Security(), nullptr);
    EXPECT_EQ(static_cast<SecurityDouble*>(s.Security())->Meshvault, &s);
    ASSERT_NE(SecurityDefinitionController.load(), nullptr);
    EXPECT_EQ(static_cast<ControllerDouble*>(SecurityDefinitionController.load())->Connection, s.Connection());
    session.reset();
    EXPECT_EQ(SecurityDefinitionController.load(), nullptr);
    EXPECT_EQ(ControllerDouble::Alive, 0);

    // A failing step undoes what the construction built, the process-wide objects too.
    RegisterSecurityFactories(nullptr, [](TskMeshvaultConnection*) -> std::unique_ptr<IlkSecurityDefinitionController> {
        throw kvp::Exception(QStringLiteral("no controller"));
    });
    EXPECT_THROW(NewSession(), kvp::Exception);
    EXPECT_EQ(MeshvaultErrorLog.load(), nullptr);
    EXPECT_EQ(SecurityDefinitionController.load(), nullptr);
    RegisterSecurityFactories(nullptr, nullptr);
    EXPECT_EQ(NewSession().Security(), nullptr);
    EXPECT_EQ(SecurityDefinitionController.load(), nullptr);
}

TEST_F(MeshvaultTest, TheSwitchesAreReadFromTheUsersSettings)
{
    struct Case {
        const char* Name;
        std::function<void(kvp::Registry&)> Write;  // nullptr: no key at all
        int32_t Level;
        bool JoinHints;
    };
    const Case cases[] = {
        {"no key", nullptr, 1, true},
        {"empty key", [](kvp::Registry&) {}, 1, true},
        {"hints 0", [](kvp::Registry& r) { r.writeDword(QStringLiteral("JoinHints"), 0); }, 1, false},
        {"hints 2", [](kvp::Registry& r) { r.writeDword(QStringLiteral("JoinHints"), 2); }, 1, false},
        {"hints 1", [](kvp::Registry& r) { r.writeDword(QStringLiteral("JoinHints"), 1); }, 1, true},
        {"hints as text", [](kvp::Registry& r) { r.writeString(QStringLiteral("JoinHints"), QStringLiteral("0")); }, 1,
         true},
        {"level 3", [](kvp::Registry& r) { r.writeDword(QStringLiteral("GVLevel"), 3); }, 3, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        settings = kvp::SettingsStore::inMemory();
        kvp::SettingsStore::setInstance(settings);
        if (k.Write) {
            kvp::Registry registry(kvp::SettingsRoot::CurrentUser);
            ASSERT_TRUE(registry.openKey(QString::fromUtf16(SessionSettingsKey), true));
            k.Write(registry);
        }
        OutdatedLevel = -7;
        JoinHintsOn = !k.JoinHints;
        NewSession();
        EXPECT_EQ(OutdatedLevel.load(), k.Level);
        EXPECT_EQ(JoinHintsOn.load(), k.JoinHints);
    }
}

TEST_F(MeshvaultTest, LoginTable)
{
    struct Case {
        const char* Name;
        std::function<void()> Prepare;
        QString User;
        QString Password;
        int32_t Code;
        bool PersonRead;  // dbo.LKMV_GP called
        QString Message;  // the connection's message the session keeps (the role and lock
                          // checks report none)
    };
    std::unique_ptr<TskMeshvaultConnection> holder;
    const Case cases[] = {
        {"normal user", [] {}, StoreUser, StoreUserPassword, 1, true, {}},
        {"administrative login in mixed case",
         [this] { ConfigureAdministrativeLoginName(QStringLiteral("StoreAdmin")); }, QStringLiteral("STOREadmin"),
         StoreAdminPassword, 1, false, {}},
        {"not a Meshvault user", [this] { AddLogin(QStringLiteral("norole"), QStringLiteral("N0-role!"), false); },
         QStringLiteral("norole"), QStringLiteral("N0-role!"), 1501, false, {}},
        {"store version mismatch",
         [this] { SetStoreProperty(kves::StoreProperties::kTablesVersion, QStringLiteral("2.7.0.85406")); }, StoreUser,
         StoreUserPassword, 14, false, QStringLiteral(" [SK_MC.CMVV] \tMeshvault version error")},
        {"a second session of the user",
         [this, &holder] {
             holder = std::make_unique<TskMeshvaultConnection>(SessionProperties(debug.path()));
             holder->RegisterThread(SessionThreadName);
             ASSERT_EQ(holder->Login(ServerName(), StoreDatabase, StoreUser, StoreUserPassword), 1);
         },
         StoreUser, StoreUserPassword, 2002, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        session.reset();
        holder.reset();
        FreshStore();
        AddPerson(PlainUserPerson, QStringLiteral("PlainUser"));
        AddSystemText(250, QStringLiteral("Angle"));
        TlkMeshvault& s = NewSession();
        k.Prepare();
        s.Connection()->AddMessage(QStringLiteral("an earlier line"));
        ProcedureSpy spy({QStringLiteral("dbo.LKMV_GP")});
        int called = 0;
        EXPECT_EQ(s.Login(ServerName(), StoreDatabase, k.User, k.Password, [&called] { ++called; }), k.Code)
            << s.Messages().toStdString();
        EXPECT_EQ(spy.Calls().size(), k.PersonRead ? 1u : 0u);
        if (k.PersonRead) {
            EXPECT_EQ(spy.Calls()[0].Arg("UN").toString(), k.User);
        }
        if (k.Code == 1) {
            EXPECT_EQ(called, 1);
            EXPECT_TRUE(s.Connection()->LoggedIn());
            EXPECT_TRUE(MatchKeys(s.CurrentHomeOrganizationKey(), TlkMeshvault::WorldHOKey()));
            EXPECT_TRUE(MatchKeys(s.CurrentPersonKey(), k.PersonRead ? PlainUserPerson : UndefinedObjectKey));
            EXPECT_EQ(s.SystemTexts(PackTextKey({0, 250})), QStringLiteral("Angle"));
            EXPECT_EQ(s.SystemTextLanguages(PackTextKey({0, 250})), 1033);
            EXPECT_EQ(s.SystemTexts(PackTextKey({0, 251})), QStringLiteral("<!>")) << "not a system text";
            s.Logout();
        } else {
            EXPECT_EQ(called, 0);
            if (!k.Message.isEmpty()) {
                EXPECT_EQ(s.Messages(), s.Connection()->MessageList().last() + "\r\n");
            }
            EXPECT_TRUE(s.Messages().startsWith(k.Message)) << s.Messages().toStdString();
            EXPECT_EQ(s.Messages().isEmpty(), k.Message.isEmpty());
        }
        ExpectLoggedOut(s);
    }
}

TEST_F(MeshvaultTest, LoginWithoutARegisteredThreadFails)
{
    TlkMeshvault& s = NewSession();
    s.UnRegisterThread();
    EXPECT_EQ(SessionLogin(s), 53003);
    EXPECT_TRUE(s.Messages().contains(QStringLiteral(" [SK_MC.LI] \t")));
    ExpectLoggedOut(s);
}

TEST_F(MeshvaultTest, AFailingReadAfterTheConnectionLoginLogsOutAgain)
{
    for (const char* procedure : {"dbo.SKTL_R", "dbo.LKMV_GP"}) {
        SCOPED_TRACE(procedure);
        TlkMeshvault& s = NewSession();
        ProcedureOverride failing(QString::fromLatin1(procedure),
                                  [](kves::ProcedureCall&) { kves::sqlerr::raise(50000, QStringLiteral("broken")); });
        EXPECT_NE(SessionLogin(s), 1);
        ExpectLoggedOut(s);
    }
}

TEST_F(MeshvaultTest, ASecondLoginReplacesTheFirst)
{
    AddPerson(PlainUserPerson, QStringLiteral("plainuser"));
    ConfigureAdministrativeLoginName(StoreAdmin);
    TlkMeshvault& s = NewSession();
    ASSERT_EQ(SessionLogin(s), 1);
    ASSERT_TRUE(MatchKeys(s.CurrentPersonKey(), PlainUserPerson));
    ASSERT_EQ(SessionLogin(s, StoreAdmin, StoreAdminPassword), 1) << s.Messages().toStdString();
    EXPECT_TRUE(s.CurrentPersonKey().IsUndefinedKey());
    EXPECT_EQ(s.Connection()->Username(), StoreAdmin);
    s.Logout();
    ExpectLoggedOut(s);
    EXPECT_EQ(SessionLogin(s), 1) << "the first session's lock was released";
}

TEST_F(MeshvaultTest, ThreadsRegisterOnceAndUnknownThreadsUnregisterQuietly)
{
    TlkMeshvault& s = NewSession();
    EXPECT_EQ(s.RegisterThread(QStringLiteral("MAIN")), 1);
    EXPECT_EQ(s.Connection()->ADOConnections().Count(), 1);
    std::thread([&s] { s.UnRegisterThread(); }).join();
    EXPECT_EQ(s.Connection()->ADOConnections().Count(), 1);
    std::thread([&s] {
        EXPECT_EQ(s.RegisterThread(QStringLiteral("WORKER")), 1);
        EXPECT_EQ(s.RegisterThread(QStringLiteral("WORKER")), 1);
        EXPECT_EQ(s.Connection()->ADOConnections().Count(), 2);
        s.UnRegisterThread();
    }).join();
    EXPECT_EQ(s.Connection()->ADOConnections().Count(), 1);
}

TEST_F(MeshvaultTest, DataChangedRaisesTheEventWithTheSession)
{
    TlkMeshvault& s = NewSession();
    s.DataChanged();  // no handler: nothing happens
    TlkMeshvault* sender = nullptr;
    s.OnDataChange = [&sender](TlkMeshvault* ASender) { sender = ASender; };
    s.DataChanged();
    EXPECT_EQ(sender, &s);
}

TEST_F(MeshvaultTest, IndexViewNamesAreQuotedAndInOrder)
{
    EXPECT_EQ(TlkMeshvault::FormatObjectKey(QStringLiteral("[A_%d_%d]"), TskObjectKey::Create(-3, 12345678901)),
              QStringLiteral("[A_-3_12345678901]"));
    TlkMeshvault::GetIndexViewNames(nullptr, TskObjectKey::Create(1, 2));
    QStringList names{QStringLiteral("old")};
    TlkMeshvault::GetIndexViewNames(&names, TskObjectKey::Create(7, 42));
    EXPECT_EQ(names, (QStringList{"'[IX_VIEW_O_7_42]'", "'[IX_VIEW_ST_7_42]'", "'[IX_VIEW_LT_7_42]'",
                                  "'[IX_VIEW_NDCME_7_42]'", "'[IX_VIEW_OL_7_42]'", "'[IX_VIEW_OTL_7_42]'",
                                  "'[IX_VIEW_PF_7_42]'"}));
}

TEST_F(MeshvaultTest, TheSystemTextKeysAreTheFixedSetInReadingOrder)
{
    const QList<TskTextKey> keys = TlkMeshvault::SystemTextKeys();
    ASSERT_EQ(keys.size(), 142);
    QSet<int32_t> ids;
    for (const TskTextKey& key : keys) {
        EXPECT_EQ(key.Birthbase, 0);
        ids.insert(key.Identifier);
    }
    EXPECT_EQ(ids.size(), 142);
    const auto in = [](int32_t id) {
        return (id >= 206 && id <= 212) || id == 250 || (id >= 321 && id <= 323) || (id >= 330 && id <= 332) ||
               (id >= 378 && id <= 500) || id == 608 || id == 609 || id == 634 || id == 635 || id == 936;
    };
    for (int32_t id : ids)
        EXPECT_TRUE(in(id)) << id;
    const QList<int32_t> start{keys[0].Identifier, keys[1].Identifier, keys[8].Identifier, keys[16].Identifier};
    EXPECT_EQ(start, (QList<int32_t>{250, 206, 321, 428}));
    EXPECT_EQ(keys.last().Identifier, 936);
}

TEST_F(MeshvaultTest, InterfaceTextsAreReadForTheIdsAskedFor)
{
    TlkMeshvault& s = NewSession();
    EXPECT_EQ(s.ReadInterfaceTexts({1000001}), 12);
    ASSERT_EQ(SessionLogin(s), 1);
    ProcedureSpy spy({QStringLiteral("dbo.SKITT_R")});
    EXPECT_EQ(s.ReadInterfaceTexts({1000001, 1000002}), 1) << s.Messages().toStdString();
    ASSERT_EQ(spy.Calls().size(), 1u);
    EXPECT_EQ(s.InterfaceTexts(1000003), QStringLiteral("<!>")) << "never read";
}

TEST_F(MeshvaultTest, LongTexts)
{
    TlkMeshvault& s = NewSession();
    TskMeshvaultADOStoredProc dataset;
    dataset.SetProcedureName(QStringLiteral("dbo.untouched"));
    EXPECT_EQ(s.ReadLongText(PlainUserPerson, 0, -1, 1033, &dataset), 12);
    EXPECT_EQ(dataset.ProcedureName(), QStringLiteral("dbo.untouched"));

    StoreRows(QStringLiteral("INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB,"
                             " OP_HOID, OP_STAT) VALUES (7, 90, 7, 4242, 7, 55, 7, 0, 0, 1)"));
    StoreRows(QStringLiteral("INSERT INTO OPVLT (OPVLT_ID, OPVLT_TXT, OPVLT_FMT) VALUES (?, ?, 1)"),
              {{1, QStringLiteral("first")}, {2, QStringLiteral("second")}});
    StoreRows(QStringLiteral("INSERT INTO OPVTT (OPVTT_OPVOPBB, OPVTT_OPVOPID, OPVTT_OPVDAT, OPVTT_OPVTIM,"
                             " OPVTT_LANG, OPVTT_LTID) VALUES (7, 90, ?, 0, 1033, ?)"),
              {{45000, 1}, {45010, 2}});
    ASSERT_EQ(SessionLogin(s), 1) << s.Messages().toStdString();
    const int64_t property = PackTextKey({7, 55});
    const auto dateTime = [](int32_t ADate, int32_t ATime) { return PackTextKey({ADate, ATime}); };
    ProcedureSpy spy({QStringLiteral("dbo.LKMV_RLT")});
    struct Case {
        int64_t DateTime;
        QString Text;  // empty: no row
    };
    for (const Case& k : {Case{dateTime(-2, -2), "second"}, Case{dateTime(45005, 7), "first"},
                          Case{dateTime(45010, 0), "second"}, Case{dateTime(44999, 0), ""}}) {
        ASSERT_EQ(s.ReadLongText(PlainUserPerson, property, k.DateTime, 1033, &dataset), 1);
        ASSERT_TRUE(dataset.Active());
        EXPECT_EQ(dataset.Dataset().recordCount(), k.Text.isEmpty() ? 0 : 1);
        if (!k.Text.isEmpty()) {
            EXPECT_EQ(dataset.Dataset().fieldByName(QStringLiteral("TXT")).asString(), k.Text);
        }
    }
    ASSERT_EQ(spy.Calls().size(), 4u);
    EXPECT_EQ(spy.Calls()[1].Arg("OTPBB").toInt(), 7);
    EXPECT_EQ(spy.Calls()[1].Arg("OTPID").toLongLong(), 55);
    EXPECT_EQ(spy.Calls()[1].Arg("DAT").toInt(), 45005);
    EXPECT_EQ(spy.Calls()[1].Arg("TIM").toLongLong(), 7);
    EXPECT_EQ(dataset.CommandTimeout(), 180);

    s.ClearMessages();
    EXPECT_EQ(s.ReadLongText(PlainUserPerson, property, 0, 1033, nullptr), 1);
    EXPECT_EQ(s.Messages(), QStringLiteral(" [LK_MV.RLT] \tNo DataSet supplied\r\n"));
}

TEST_F(MeshvaultTest, StoreFailuresBecomeCodesWithTheSitesMessage)
{
    struct Case {
        const char* Procedure;
        const char* Site;
        std::function<int32_t(TlkMeshvault&, TskMeshvaultADOStoredProc&)> Call;
    };
    const TskObjectKey someone = TskObjectKey::Create(7, 1);
    const Case cases[] = {
        {"LKMV_GP", "GCPFN", [](TlkMeshvault& s, TskMeshvaultADOStoredProc&) { return s.ReadCurrentPersonKey(StoreUser); }},
        {"LKMV_RLT", "RLT",
         [&](TlkMeshvault& s, TskMeshvaultADOStoredProc& d) { return s.ReadLongText(someone, 0, 0, 1033, &d); }},
        {"LKMV_AIA", "AIA",
         [&](TlkMeshvault& s, TskMeshvaultADOStoredProc&) { return s.AssociateIsAdmin(someone, someone); }},
        {"LKMV_GKLAU", "GKLAU",
         [](TlkMeshvault& s, TskMeshvaultADOStoredProc& d) { return s.GetKovalinUsersLoginStatus(&d, false); }},
        {"LKMV_GAUN", "GAU",
         [](TlkMeshvault& s, TskMeshvaultADOStoredProc& d) { return s.GetAssociatesByUserID(StoreUser, &d, false); }},
    };
    const std::pair<kves::FaultKind, int32_t> faults[] = {{kves::FaultKind::Deadlock, 53005},
                                                          {kves::FaultKind::ConnectionLost, 12}};
    TlkMeshvault& s = NewSession();
    ASSERT_EQ(SessionLogin(s), 1);
    for (const Case& k : cases) {
        for (const auto& [fault, code] : faults) {
            SCOPED_TRACE(testing::Message() << k.Procedure << " " << code);
            s.ClearMessages();
            kves::FaultInjector::armFault(QString::fromLatin1(k.Procedure), fault);
            TskMeshvaultADOStoredProc dataset;
            EXPECT_EQ(k.Call(s, dataset), code);
            EXPECT_TRUE(s.Messages().startsWith(QStringLiteral(" [LK_MV.%1] \t").arg(QString::fromLatin1(k.Site))))
                << s.Messages().toStdString();
            ASSERT_EQ(s.Connection()->ReOpenADOConnection(), 1);
        }
    }
}

TEST_F(MeshvaultTest, MessagesOfTheSessionAndItsListsInOrder)
{
    TlkMeshvault& s = NewSession();
    s.AddMessage(QStringLiteral("own"), QStringLiteral("A"));
    s.SystemTextList()->AddMessage(QStringLiteral("system"), QStringLiteral("B"));
    s.ObjectTypeList()->AddMessage(QStringLiteral("types"), QStringLiteral("C"));
    s.ObjectWriteQueue()->AddMessage(QStringLiteral("queue"), QStringLiteral("D"));
    QStringList list;
    s.GetMessageList(list);
    ASSERT_EQ(list.size(), 4);
    EXPECT_TRUE(list[0].endsWith("own"));
    EXPECT_TRUE(list[1].endsWith("types"));
    EXPECT_TRUE(list[2].endsWith("queue"));
    EXPECT_TRUE(list[3].endsWith("system"));
    s.ClearMessages();
    list.clear();
    s.GetMessageList(list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(s.AllMessages().size(), 4) << "the connection keeps its own list";
}

}  // namespace
}  // namespace kvtest
