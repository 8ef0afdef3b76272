// Entering and leaving home organizations and the session's languages, on the embedded store:
// the store answers from organization, associate and language objects put into it.
#include "HomeOrganizationTestSupport.h"

#include "MSK_MeshvaultDatasets.h"

namespace kvtest {
namespace {

// Counts what entering asks of the rights model.
class SecurityDouble : public IlkSecurity {
public:
    explicit SecurityDouble(int* AInitializations) : FInitializations(AInitializations) {}
    int32_t Initialize() override
    {
        ++*FInitializations;
        return 1;
    }
    IlkSecurityItemsMap* ItemsMap() override { return nullptr; }

private:
    int* FInitializations;
};

class UpkeepDouble : public IlkHomeOrganizationUpkeep {
public:
    int32_t IndexViewsExists(const TskObjectKey&, bool& AExist) override
    {
        Calls << QStringLiteral("IndexViewsExists");
        AExist = ViewsExist;
        return 1;
    }
    int32_t CreateIndexViews(const TskObjectKey&) override { return Called(QStringLiteral("CreateIndexViews")); }
    int32_t CreateLimitations() override { return Called(QStringLiteral("CreateLimitations")); }
    int32_t CreateTemplates() override { return Called(QStringLiteral("CreateTemplates")); }
    int32_t RemoveUnfinishedObjectsOfCurrentUser() override { return Called(QStringLiteral("RemoveUnfinished")); }
    int32_t SecurityViewsExist(const TskObjectKey&) override { return 1; }
    int32_t CreateMissingSecurityViews(const TskObjectKey&) override { return 1; }

    QStringList Calls;
    bool ViewsExist = true;

private:
    int32_t Called(const QString& AName)
    {
        Calls << AName;
        return 1;
    }
};

class HomeOrganizationTest : public HomeOrganizationStoreTest {
protected:
    void SetUp() override
    {
        HomeOrganizationStoreTest::SetUp();
        Seed();
    }

    void Seed()
    {
        for (int32_t code : {1031, 1033, 1036, 1040})
            AddLanguage(code);
        AddPerson(PlainUserPerson, StoreUser);
        AddHomeOrganization(Organization, {1031, 1036}, {1036, 1033});
        AddHomeOrganization(OtherOrganization, {1033}, {});
        RegisterSecurityFactories([this](TlkMeshvault*) { return std::make_unique<SecurityDouble>(&initializations); },
                                  nullptr);
    }

    TlkMeshvault& LoggedIn(const QString& AUser = StoreUser, const QString& APassword = StoreUserPassword)
    {
        TlkMeshvault& s = NewSession();
        EXPECT_EQ(SessionLogin(s, AUser, APassword), 1) << s.Messages().toStdString();
        s.SetHomeOrganizationUpkeep(&upkeep);
        return s;
    }

    // Session and connection agree on the organization, the associate and the employer.
    static void ExpectAgreement(TlkMeshvault& ASession, const TskObjectKey& AOrganization,
                                const TskObjectKey& AAssociate, const TskObjectKey& AEmployer)
    {
        TskMeshvaultConnection& c = *ASession.Connection();
        EXPECT_EQ(K(ASession.CurrentHomeOrganizationKey()), K(AOrganization));
        EXPECT_EQ(K(c.HomeOrganizationKey), K(AOrganization));
        EXPECT_EQ(K(ASession.CurrentAssociateKey()), K(AAssociate));
        EXPECT_EQ(K(c.CurrentAssociateKey), K(AAssociate));
        EXPECT_EQ(K(ASession.CurrentAssociateEmployerKey()), K(AEmployer));
        EXPECT_EQ(K(c.CurrentAssociateEmployerKey), K(AEmployer));
    }

    static void ExpectWorld(TlkMeshvault& ASession)
    {
        ExpectAgreement(ASession, TlkMeshvault::WorldHOKey(), UndefinedObjectKey, UndefinedObjectKey);
        EXPECT_TRUE(ASession.Connection()->HomeOrganizationLanguages.isEmpty());
        EXPECT_TRUE(ASession.Connection()->HomeOrganizationFallbackLanguages.isEmpty());
    }

    int initializations = 0;
    UpkeepDouble upkeep;
};

TEST_F(HomeOrganizationTest, EnteringBindsSessionAndConnectionAndLeavingRestoresTheWorld)
{
    AddAssociate(Associate, Organization, Organization, 1036, 1033);
    TlkMeshvault& s = LoggedIn();
    ExpectWorld(s);
    ASSERT_EQ(s.EnterHomeOrganization(Organization, Associate, false, true), 1) << s.Messages().toStdString();
    ExpectAgreement(s, Organization, Associate, Organization);
    TskMeshvaultConnection& c = *s.Connection();
    EXPECT_EQ(c.HomeOrganizationLanguages, (TskLanguageCodes{1031, 1036}));
    EXPECT_EQ(c.HomeOrganizationFallbackLanguages, (TskLanguageCodes{1036, 1033}));
    EXPECT_EQ(c.GetLanguage(), 1036);
    EXPECT_EQ(c.GetFallbackLanguage(), 1033);
    EXPECT_EQ(initializations, 1) << "a normal entry initialises the rights model";
    EXPECT_EQ(upkeep.Calls, QStringList{QStringLiteral("RemoveUnfinished")});
    s.LeaveHomeOrganization();
    ExpectWorld(s);
}

TEST_F(HomeOrganizationTest, TheStoreConfirmsTheOrganizationsEffectiveFallbackLanguage)
{
    AddAssociate(Associate, Organization, Organization, 1031, 1040);
    TlkMeshvault& s = LoggedIn();
    ASSERT_EQ(s.EnterHomeOrganization(Organization, Associate, false, true), 1) << s.Messages().toStdString();
    EXPECT_EQ(s.Connection()->GetLanguage(), 1031);
    EXPECT_EQ(s.Connection()->GetFallbackLanguage(), 1036) << "1040 is not a fallback language of the organization";
}

TEST_F(HomeOrganizationTest, AnAssociateWithoutLanguagesGets1033And1033)
{
    AddAssociate(Associate, OtherOrganization, OtherOrganization, 0, 0);
    TlkMeshvault& s = LoggedIn();
    s.SetLanguage(1031, 1036);
    ASSERT_EQ(s.EnterHomeOrganization(OtherOrganization, Associate, false, true), 1) << s.Messages().toStdString();
    EXPECT_EQ(s.Connection()->GetLanguage(), 1033);
    EXPECT_EQ(s.Connection()->GetFallbackLanguage(), 1033);
}

TEST_F(HomeOrganizationTest, FailedEntriesLeaveTheOrganizationAgain)
{
    struct Case {
        const char* name;
        bool employer, administratorOfOrganization, meshvaultAdmin, securityAdmin;
        bool administration;
        int32_t expected;
    };
    const Case cases[] = {
        {"no employer", false, false, false, false, false, 4500},
        {"administration without being an administrator", true, false, false, false, true, 210},
        {"administration without the role MeshvaultAdmin", true, true, false, false, true, 1501},
        {"administration without the server role securityadmin", true, true, true, false, true, 1502},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.reset();
        FreshStore();
        Seed();
        AddAssociate(Associate, Organization, c.employer ? Organization : UndefinedObjectKey, 1031, 1033);
        if (c.administratorOfOrganization)
            MakeAdministrator(Associate, Organization);
        auto admin = OpenStoreSession();
        if (c.meshvaultAdmin)
            admin->addRoleMember(QStringLiteral("MeshvaultAdmin"), StoreUser);
        if (c.securityAdmin)
            admin->addServerRoleMember(StoreUser, QStringLiteral("securityadmin"));
        TlkMeshvault& s = LoggedIn();
        EXPECT_EQ(s.EnterHomeOrganization(Organization, Associate, c.administration, true), c.expected);
        ExpectWorld(s);
        EXPECT_EQ(initializations, 0);
    }
}

TEST_F(HomeOrganizationTest, AnAdministrationEntryLeavesRightsAndUnfinishedObjectsAlone)
{
    AddAssociate(Associate, Organization, Organization, 1031, 1033);
    MakeAdministrator(Associate, Organization);
    auto admin = OpenStoreSession();
    admin->addRoleMember(QStringLiteral("MeshvaultAdmin"), StoreUser);
    admin->addServerRoleMember(StoreUser, QStringLiteral("securityadmin"));
    TlkMeshvault& s = LoggedIn();
    ASSERT_EQ(s.EnterHomeOrganization(Organization, Associate, true, true), 1) << s.Messages().toStdString();
    ExpectAgreement(s, Organization, Associate, Organization);
    EXPECT_EQ(initializations, 0);
    EXPECT_TRUE(upkeep.Calls.isEmpty()) << upkeep.Calls.join(u',').toStdString();
}

TEST_F(HomeOrganizationTest, TheAdministrativeLoginHasNoAssociateAndTheFirstFallbackLanguage)
{
    struct Case {
        TskObjectKey organization;
        bool generation, viewsExist;
        int32_t language;
        QStringList calls;
    };
    const Case cases[] = {
        {Organization, true, true, 1036,
         {QStringLiteral("IndexViewsExists"), QStringLiteral("CreateLimitations"), QStringLiteral("CreateTemplates")}},
        {OtherOrganization, false, false, 1033, {QStringLiteral("IndexViewsExists"), QStringLiteral("CreateIndexViews")}},
        {TskObjectKey::Create(7, 999), false, true, 1033, {QStringLiteral("IndexViewsExists")}},
    };
    ConfigureAdministrativeLoginName(StoreAdmin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.organization.Identifier);
        TlkMeshvault& s = LoggedIn(StoreAdmin, StoreAdminPassword);
        upkeep.Calls.clear();
        upkeep.ViewsExist = c.viewsExist;
        ASSERT_EQ(s.EnterHomeOrganization(c.organization, Associate, false, c.generation), 1)
            << s.Messages().toStdString();
        ExpectAgreement(s, c.organization, UndefinedObjectKey, UndefinedObjectKey);
        EXPECT_EQ(s.Connection()->GetLanguage(), c.language);
        EXPECT_EQ(s.Connection()->GetFallbackLanguage(), c.language);
        EXPECT_EQ(upkeep.Calls, c.calls);
        EXPECT_EQ(initializations, 0);
    }
}

TEST_F(HomeOrganizationTest, EmployerLanguagesAndConversions)
{
    AddAssociate(Associate, Organization, OtherOrganization, 1031, 1033);
    TlkMeshvault& s = NewSession();
    TskObjectKey employer = TskObjectKey::Create(1, 1);
    EXPECT_EQ(s.GetAssociateEmployerKey(Associate, employer), 12);
    EXPECT_EQ(K(employer), K(TskObjectKey::Create(1, 1))) << "untouched while logged out";
    EXPECT_EQ(s.LanguageKeyToCode(LanguageKey(1031)), -1);
    EXPECT_EQ(s.SetLanguage(s.Connection()->GetLanguage(), s.Connection()->GetFallbackLanguage()), 1);
    ASSERT_EQ(SessionLogin(s), 1);
    EXPECT_EQ(s.GetAssociateEmployerKey(Associate, employer), 1);
    EXPECT_EQ(K(employer), K(OtherOrganization));
    EXPECT_EQ(s.GetAssociateEmployerKey(TskObjectKey::Create(7, 4711), employer), 4500);
    EXPECT_TRUE(employer.IsUndefinedKey());
    EXPECT_EQ(K(s.LanguageCodeToKey(1036)), K(LanguageKey(1036)));
    EXPECT_TRUE(s.LanguageCodeToKey(2052).IsUndefinedKey());
    EXPECT_EQ(s.LanguageKeyToCode(LanguageKey(1040)), 1040);
    EXPECT_EQ(s.LanguageKeyToCode(Organization), -1) << "a key that names no language";
    EXPECT_EQ(s.SetLanguagesFromCurrentAssociate(), 53218) << "no associate outside an organization";
    TskMeshvaultADODataset languages;
    ASSERT_EQ(s.GetLanguageDataSet(&languages), 1);
    EXPECT_EQ(languages.Dataset().recordCount(), 4);
    EXPECT_EQ(s.GetLanguageDataSet(nullptr), 53216);
    const TskObjectKey current = Organization;
    EXPECT_EQ(s.SetCurrentFallbackLanguagesFromHO(nullptr, nullptr), 53217);
    EXPECT_EQ(s.SetCurrentFallbackLanguagesFromHO(&current, [](TskLanguageCodes&) { return 99; }), 1)
        << "another organization than the current one changes nothing";
}

}  // namespace
}  // namespace kvtest
