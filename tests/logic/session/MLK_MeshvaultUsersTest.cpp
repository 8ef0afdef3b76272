// The session's questions about users, associates and administrator credentials: the filter
// questions against a recording filter double, the store questions against the embedded store.
#include "MeshvaultSessionTestSupport.h"

#include "MSK_MeshvaultDatasets.h"

namespace kvtest {
namespace {

// Records every filter it is asked to run and answers with the rows of a query on the
// session's connection, or of the associates of a user name (no query: the result code alone).
class FilterDouble : public IlkFilterExecutor {
public:
    explicit FilterDouble(TlkMeshvault& ASession) : FSession(ASession) {}

    int32_t Execute(const TlkInternalFilter& AFilter, TskMeshvaultADODataset& ADataset, QList<uint8_t>& AColumnKinds,
                    QStringList& AMessages) override
    {
        Filters.append(AFilter);
        if (Result != 1) {
            AMessages.append(QStringLiteral(" [LK_F.X] \tfilter failed"));
            return Result;
        }
        if (!Query.isEmpty() || !AssociatesOf.isEmpty()) {
            ADataset.SetConnection(FSession.Connection()->GetADOConnection());
            ADataset.Command().setCommandType(Query.isEmpty() ? kvp::db::cmdStoredProc : kvp::db::cmdText);
            ADataset.Command().setCommandText(Query.isEmpty() ? QStringLiteral("dbo.LKMV_GAUN") : Query);
            if (Query.isEmpty())
                ADataset.CreateParameter(QStringLiteral("USR"), kvp::db::ftWideString, kvp::db::pdInput, 255,
                                         AssociatesOf);
            ADataset.Open();
        }
        AColumnKinds = ColumnKinds;
        return 1;
    }

    QList<TlkInternalFilter> Filters;
    QString Query;
    QString AssociatesOf;
    QList<uint8_t> ColumnKinds{FilterColumnKey, FilterColumnValue};
    int32_t Result = 1;

private:
    TlkMeshvault& FSession;
};

// A session placed in a home organization as entering one would (that entry comes with the
// home-organization operations).
class EnteredMeshvault : public TlkMeshvault {
public:
    using TlkMeshvault::TlkMeshvault;

    void Enter(const TskObjectKey& AOrganization, const TskObjectKey& AEmployer)
    {
        SetKey(FCurrentHomeOrganizationKey, AOrganization);
        SetKey(FCurrentAssociateKey, TskObjectKey::Create(7, 500));
        SetKey(FCurrentAssociateEmployerKey, AEmployer);
    }
};

class TemplateCacheDouble : public IlkTemplateCache {
public:
    void Clear() override { ++Clears; }
    int Clears = 0;
};

class LocalObjectCacheDouble : public IlkLocalObjectCache {
public:
    int32_t Initialize() override { return 1; }
    void Uninitialize() override { ++Uninitializations; }
    int Uninitializations = 0;
};

class MeshvaultUsersTest : public LogicSessionTest {
protected:
    EnteredMeshvault& EnteredSession(const TskObjectKey& AOrganization, const TskObjectKey& AEmployer,
                                     int32_t AApplicationID = 1)
    {
        connection.reset();
        session.reset();
        auto entered = std::make_unique<EnteredMeshvault>(SessionProperties(debug.path(), AApplicationID));
        EnteredMeshvault& s = *entered;
        session = std::move(entered);
        EXPECT_EQ(SessionLogin(s), 1) << s.Messages().toStdString();
        s.Enter(AOrganization, AEmployer);
        filters = std::make_unique<FilterDouble>(s);
        s.SetFilterExecutor(filters.get());
        return s;
    }

    TlkMeshvault& LoggedInSession()
    {
        TlkMeshvault& s = NewSession();
        EXPECT_EQ(SessionLogin(s), 1) << s.Messages().toStdString();
        filters = std::make_unique<FilterDouble>(s);
        s.SetFilterExecutor(filters.get());
        return s;
    }

    std::unique_ptr<FilterDouble> filters;
};

const QString KSSKey = QStringLiteral("00000007000000000000002A");

TEST_F(MeshvaultUsersTest, TheSystemServiceAssociateIsSearchedUntilFoundThenNeverAgain)
{
    TlkMeshvault& s = LoggedInSession();
    filters->Query.clear();  // an inactive dataset
    EXPECT_TRUE(s.GetKSSAssociateKey().IsUndefinedKey());
    EXPECT_TRUE(s.GetKSSAssociateKey().IsUndefinedKey());
    ASSERT_EQ(filters->Filters.size(), 2) << "a miss searches again";
    const TlkInternalFilter& filter = filters->Filters[0];
    EXPECT_EQ(filter.ObjectType.Identifier, 6);
    EXPECT_TRUE(filter.IgnoreSecurity);
    EXPECT_TRUE(filter.IgnoreObjectState);
    EXPECT_EQ(filter.ResultsSortOrder, 1);
    ASSERT_EQ(filter.Fields.size(), 1);
    EXPECT_EQ(filter.Fields[0].Identifier, 13);
    EXPECT_EQ(filter.Rule.Property.Identifier, 13);
    EXPECT_EQ(filter.Rule.Operator, 8);
    EXPECT_EQ(filter.Rule.ValueText, QStringLiteral("##KSS##"));

    filters->Query = QStringLiteral("SELECT 'caption' AS CAP, '%1' AS [KEY]").arg(KSSKey);
    filters->ColumnKinds = {FilterColumnValue, FilterColumnKey};
    EXPECT_TRUE(MatchKeys(s.GetKSSAssociateKey(), TskObjectKey::Create(7, 42))) << s.Messages().toStdString();
    filters->Query.clear();
    EXPECT_TRUE(MatchKeys(s.GetKSSAssociateKey(), TskObjectKey::Create(7, 42)));
    EXPECT_TRUE(s.IsSystemUser(TskObjectKey::Create(7, 42)));
    EXPECT_EQ(filters->Filters.size(), 3) << "found once, never searched again";
}

TEST_F(MeshvaultUsersTest, SystemUsers)
{
    TlkMeshvault& s = LoggedInSession();
    filters->Result = 53005;  // no associate can be found
    EXPECT_TRUE(s.IsSystemUser(TskObjectKey::Create(-2, -2)));
    EXPECT_FALSE(s.IsSystemUser(TskObjectKey::Create(7, 42)));
    EXPECT_FALSE(s.IsSystemUser(UndefinedObjectKey));
}

TEST_F(MeshvaultUsersTest, UserNamesInUse)
{
    ConfigureAdministrativeLoginName(QStringLiteral("StoreAdmin"));
    TlkMeshvault& s = LoggedInSession();
    bool inUse = false;
    EXPECT_EQ(s.IsUsernameInUse(QStringLiteral("STOREADMIN"), inUse), 1);
    EXPECT_TRUE(inUse);
    EXPECT_TRUE(filters->Filters.isEmpty()) << "the administrative name needs no store call";

    filters->Query = QStringLiteral("SELECT '%1' AS [KEY]").arg(KSSKey);
    EXPECT_EQ(s.IsUsernameInUse(QStringLiteral("someone"), inUse), 1);
    EXPECT_TRUE(inUse);
    ASSERT_EQ(filters->Filters.size(), 1);
    const TlkInternalFilter& filter = filters->Filters[0];
    EXPECT_EQ(filter.ObjectType.Identifier, 1);
    EXPECT_FALSE(filter.IgnoreSecurity);
    EXPECT_FALSE(filter.IgnoreObjectState);
    EXPECT_EQ(filter.Rule.Operator, 0);
    EXPECT_EQ(filter.Rule.ValueText, QStringLiteral("someone"));

    filters->Query.clear();  // an inactive dataset: no rows
    EXPECT_EQ(s.IsUsernameInUse(QStringLiteral("nobody"), inUse), 1) << s.Messages().toStdString();
    EXPECT_FALSE(inUse);
    filters->Result = 53005;
    inUse = true;
    EXPECT_EQ(s.IsUsernameInUse(QStringLiteral("nobody"), inUse), 53005);
    EXPECT_FALSE(inUse);
    EXPECT_TRUE(s.Messages().contains(QStringLiteral("filter failed")));

    s.Logout();
    EXPECT_EQ(s.IsUsernameInUse(QStringLiteral("nobody"), inUse), 12);
}

TEST_F(MeshvaultUsersTest, LoginEnabledEmployeesNeedAHomeOrganization)
{
    TlkMeshvault& s = LoggedInSession();
    TskObjectKeys keys{TskObjectKey::Create(1, 1)};
    EXPECT_EQ(s.GetLoginEnabledEmployees(keys), 53217);
    EXPECT_EQ(s.Messages(), QStringLiteral(" [LK_MV.GLEE0] \tHome organization not available\r\n"));
    EXPECT_TRUE(filters->Filters.isEmpty());
}

TEST_F(MeshvaultUsersTest, LoginEnabledEmployeesOfTheOrganization)
{
    const TskObjectKey organization = TskObjectKey::Create(7, 600);
    EnteredMeshvault& s = EnteredSession(organization, organization);
    TskObjectKeys keys{TskObjectKey::Create(1, 1)};
    for (const int64_t id : {42, 43}) {
        StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                                 " VALUES (7, ?, 0, 6, 7, 7, 600, 1, 0)"),
                  {{qint64(id)}});
        StoreRows(QStringLiteral("INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB,"
                                 " OP_HOID, OP_STAT) VALUES (7, ?, 7, ?, 0, 13, 7, 7, 600, 1)"),
                  {{qint64(id + 100), qint64(id)}});
        StoreRows(QStringLiteral("INSERT INTO OPVTT (OPVTT_OPVOPBB, OPVTT_OPVOPID, OPVTT_OPVDAT, OPVTT_OPVTIM,"
                                 " OPVTT_LANG, OPVTT_STID) VALUES (7, ?, 45000, 0, 0, 9)"),
                  {{qint64(id + 100)}});
    }
    StoreRows(QStringLiteral("INSERT INTO OPVST (OPVST_ID, OPVST_TXT) VALUES (9, 'employee')"));
    filters->AssociatesOf = QStringLiteral("employee");
    ASSERT_EQ(s.GetLoginEnabledEmployees(keys), 1) << s.Messages().toStdString();
    ASSERT_EQ(keys.size(), 2);
    EXPECT_TRUE(MatchKeys(keys[0], TskObjectKey::Create(7, 42)));
    EXPECT_TRUE(MatchKeys(keys[1], TskObjectKey::Create(7, 43)));
    filters->AssociatesOf.clear();
    ASSERT_EQ(filters->Filters.size(), 1);
    const TlkInternalFilter& filter = filters->Filters[0];
    EXPECT_EQ(filter.ObjectType.Identifier, 6);
    EXPECT_EQ(filter.FilterType, 0);
    EXPECT_EQ(filter.ResultsSortOrder, 1);
    EXPECT_TRUE(filter.IgnoreSecurity);
    EXPECT_FALSE(filter.IgnoreObjectState);
    ASSERT_EQ(filter.Fields.size(), 1);
    EXPECT_EQ(filter.Fields[0].Identifier, 212);
    EXPECT_EQ(filter.Rule.Property.Identifier, 212);
    EXPECT_EQ(filter.Rule.Operator, 8);
    EXPECT_EQ(filter.Rule.ValueNumber, 1.0);
    EXPECT_FALSE(filter.Rule.ValueText.has_value());

    filters->Query = QStringLiteral("SELECT '%1' AS OTHER").arg(KSSKey);
    EXPECT_EQ(s.GetLoginEnabledEmployees(keys), 53214);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_TRUE(s.Messages().endsWith(QStringLiteral(" [LK_MV.GLEE2] \tKEY field not found\r\n")));
    filters->Query.clear();
    EXPECT_EQ(s.GetLoginEnabledEmployees(keys), 53215);
    EXPECT_TRUE(s.Messages().endsWith(QStringLiteral(" [LK_MV.GLEE1] \tDataSet is inactive\r\n")));
    filters->Result = 77;
    EXPECT_EQ(s.GetLoginEnabledEmployees(keys), 77);
}

TEST_F(MeshvaultUsersTest, ThirdPartyLogins)
{
    const TskObjectKey organization = TskObjectKey::Create(7, 600);
    EXPECT_FALSE(EnteredSession(organization, organization).IsThirdPartyLogin());
    EXPECT_TRUE(EnteredSession(organization, UndefinedObjectKey).IsThirdPartyLogin());
    EXPECT_TRUE(EnteredSession(organization, TskObjectKey::Create(7, 601)).IsThirdPartyLogin());
}

TEST_F(MeshvaultUsersTest, LeavingTheOrganizationEmptiesItsCaches)
{
    for (const int32_t application : {1, 2}) {
        SCOPED_TRACE(application);
        const TskObjectKey organization = TskObjectKey::Create(7, 600);
        EnteredMeshvault& s = EnteredSession(organization, organization, application);
        TemplateCacheDouble templates;
        LocalObjectCacheDouble objects;
        s.SetTemplateCache(&templates);
        s.SetLocalObjectCache(&objects);
        s.Connection()->HomeOrganizationKey = organization;
        s.Connection()->HomeOrganizationLanguages = {1031};
        s.LeaveHomeOrganization();
        EXPECT_EQ(templates.Clears, 1);
        EXPECT_EQ(objects.Uninitializations, application == 1 ? 1 : 0) << "only the desktop client keeps one";
        EXPECT_TRUE(MatchKeys(s.CurrentHomeOrganizationKey(), TlkMeshvault::WorldHOKey()));
        EXPECT_TRUE(s.CurrentAssociateKey().IsUndefinedKey());
        EXPECT_TRUE(s.CurrentAssociateEmployerKey().IsUndefinedKey());
        EXPECT_TRUE(MatchKeys(s.Connection()->HomeOrganizationKey, TlkMeshvault::WorldHOKey()));
        EXPECT_TRUE(s.Connection()->HomeOrganizationLanguages.isEmpty());
        s.Logout();
        EXPECT_EQ(templates.Clears, 2) << "logging out leaves the organization too";
        s.SetTemplateCache(nullptr);
        s.SetLocalObjectCache(nullptr);
    }
}

TEST_F(MeshvaultUsersTest, ApplicationKinds)
{
    const std::tuple<int32_t, bool, bool> cases[] = {{1, false, false}, {2, true, false}, {3, true, false},
                                                     {4, false, true},  {7, false, true}, {8, false, false}};
    for (const auto& [id, admin, service] : cases) {
        TlkMeshvault& s = NewSession(id);
        EXPECT_EQ(s.IsAdminApp(), admin) << id;
        EXPECT_EQ(s.IsServiceApp(), service) << id;
    }
}

TEST_F(MeshvaultUsersTest, AdministratorCredentialsStopAtTheFirstFailingCheck)
{
    const TskObjectKey associate = TskObjectKey::Create(7, 500);
    const TskObjectKey organization = TskObjectKey::Create(7, 600);
    const QString name = QStringLiteral("orgadmin");
    const QString aia = QStringLiteral("dbo.LKMV_AIA");
    const QString role = QStringLiteral("dbo.U_I_R_M");
    const QString server = QStringLiteral("dbo.U_I_S_R_M");
    struct Case {
        const char* Name;
        bool Administrator;
        QStringList Roles;  // database roles, then "securityadmin" as the server role
        int32_t Code;
        QStringList Calls;  // the store's questions, in order
    };
    const Case cases[] = {
        {"not an administrator", false, {"MeshvaultAdmin", "MeshvaultUser", "securityadmin"}, 210, {aia}},
        {"not in MeshvaultAdmin", true, {"MeshvaultUser", "securityadmin"}, 1501, {aia, role}},
        {"not in MeshvaultUser", true, {"MeshvaultAdmin", "securityadmin"}, 1501, {aia, role, role}},
        {"not in securityadmin", true, {"MeshvaultAdmin", "MeshvaultUser"}, 1502, {aia, role, role, server}},
        {"all of them", true, {"MeshvaultAdmin", "MeshvaultUser", "securityadmin"}, 1, {aia, role, role, server}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        session.reset();
        FreshStore();
        StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                                 " VALUES (7, 500, 0, 6, 7, 7, 600, 1, 0)"));
        if (k.Administrator)
            StoreRows(QStringLiteral("INSERT INTO HOA (HOA_ABB, HOA_AID, HOA_HOBB, HOA_HOID) VALUES (7, 500, 7, 600)"));
        AddLogin(name, QStringLiteral("0rg-Adm1n!"), false);
        auto admin = OpenStoreSession();
        for (const QString& r : k.Roles) {
            if (r == QStringLiteral("securityadmin"))
                admin->addServerRoleMember(name, r);
            else
                admin->addRoleMember(r, name);
        }
        TlkMeshvault& s = LoggedInSession();
        ProcedureSpy spy({aia, role, server});
        EXPECT_EQ(s.UserHasMeshvaultAdminCredentials(name, associate, organization), k.Code);
        QStringList calls;
        for (const auto& call : spy.Calls())
            calls << call.Procedure;
        EXPECT_EQ(calls, k.Calls);
    }
}

TEST_F(MeshvaultUsersTest, TheAssociateCheck)
{
    StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                             " VALUES (7, 500, 0, 6, 7, 7, 600, 1, 0)"));
    StoreRows(QStringLiteral("INSERT INTO HOA (HOA_ABB, HOA_AID, HOA_HOBB, HOA_HOID) VALUES (7, 500, 7, 600)"));
    TlkMeshvault& s = NewSession();
    EXPECT_EQ(s.AssociateIsAdmin(TskObjectKey::Create(7, 500), TskObjectKey::Create(7, 600)), 12);
    ASSERT_EQ(SessionLogin(s), 1);
    EXPECT_EQ(s.AssociateIsAdmin(TskObjectKey::Create(7, 500), TskObjectKey::Create(7, 600)), 1);
    EXPECT_EQ(s.AssociateIsAdmin(TskObjectKey::Create(7, 500), TskObjectKey::Create(7, 601)), 210);
    EXPECT_EQ(s.AssociateIsAdmin(TskObjectKey::Create(7, 501), TskObjectKey::Create(7, 600)), 210) << "no row";
}

TEST_F(MeshvaultUsersTest, UserListsOpenInTheCallersDataset)
{
    AddPerson(PlainUserPerson, QStringLiteral("ignored"));  // a person is not an associate
    StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                             " VALUES (7, 500, 0, 6, 7, 7, 600, 1, 0)"));
    StoreRows(QStringLiteral("INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB,"
                             " OP_HOID, OP_STAT) VALUES (7, 501, 7, 500, 0, 13, 7, 7, 600, 1)"));
    StoreRows(QStringLiteral("INSERT INTO OPVST (OPVST_ID, OPVST_TXT) VALUES (9, 'PlainUser')"));
    StoreRows(QStringLiteral("INSERT INTO OPVTT (OPVTT_OPVOPBB, OPVTT_OPVOPID, OPVTT_OPVDAT, OPVTT_OPVTIM,"
                             " OPVTT_LANG, OPVTT_STID) VALUES (7, 501, 45000, 0, 0, 9)"));
    TlkMeshvault& s = NewSession();
    TskMeshvaultADOStoredProc dataset;
    EXPECT_EQ(s.GetKovalinUsersLoginStatus(&dataset, false), 12);
    EXPECT_FALSE(dataset.Active());
    ASSERT_EQ(SessionLogin(s), 1);

    ASSERT_EQ(s.GetKovalinUsersLoginStatus(&dataset, false), 1) << s.Messages().toStdString();
    ASSERT_TRUE(dataset.Active());
    EXPECT_EQ(dataset.CommandTimeout(), 180);
    QStringList users;
    for (dataset.Dataset().first(); !dataset.Dataset().eof(); dataset.Dataset().next()) {
        users << dataset.Dataset().fieldByName(QStringLiteral("USR")).asString();
        EXPECT_EQ(dataset.Dataset().fieldByName(QStringLiteral("ENABLED")).asInteger(), 1);
    }
    EXPECT_TRUE(users.contains(StoreUser)) << users.join(u',').toStdString();
    AddLogin(QStringLiteral("norole"), QStringLiteral("N0-role!"), false);
    ASSERT_EQ(s.GetKovalinUsersLoginStatus(&dataset, false), 1);
    EXPECT_EQ(dataset.Dataset().recordCount(), users.size()) << "a user outside the role is not listed";

    ASSERT_EQ(s.GetAssociatesByUserID(QStringLiteral("PLAINUSER"), &dataset, false), 1) << s.Messages().toStdString();
    ASSERT_EQ(dataset.Dataset().recordCount(), 1);
    EXPECT_EQ(dataset.Dataset().fieldByName(QStringLiteral("KEY")).asString(),
              QStringLiteral("0000000700000000000001F4"));
    ASSERT_EQ(s.GetAssociatesByUserID(QStringLiteral("ignored"), &dataset, false), 1);
    EXPECT_EQ(dataset.Dataset().recordCount(), 0);

    ASSERT_EQ(s.GetAssociatesByUserID(QStringLiteral("plainuser"), &dataset, true), 1);
    ASSERT_TRUE(dataset.Command().waitForCompletion(30000));
    EXPECT_EQ(dataset.Command().takeResult().recordCount(), 1);

    s.ClearMessages();
    EXPECT_EQ(s.GetKovalinUsersLoginStatus(nullptr, false), 1);
    EXPECT_EQ(s.GetAssociatesByUserID(QStringLiteral("x"), nullptr, false), 1);
    EXPECT_EQ(s.Messages(), QStringLiteral(" [LK_MV.GKLAU] \tNo DataSet supplied\r\n"
                                           " [LK_MV.GAU] \tNo DataSet supplied\r\n"));
}

}  // namespace
}  // namespace kvtest
