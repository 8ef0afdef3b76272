// The associate's administrator and login switches as a table: the choice written, the login's
// memberships on the embedded store and the personal security group, for a person with one
// associate and with two.
#include "DataObjectTestSupport.h"

#include "MLK_AssociateDataObject.h"
#include "MLK_DataObjectLists.h"

#include "Exception.h"

#include "Principals.h"

namespace kvtest {
namespace {

const TskObjectKey Person = TskObjectKey::Create(7, 300);
const TskObjectKey OtherAssociate = TskObjectKey::Create(7, 501);
const QString Login = QStringLiteral("role]user");

// Keeps personal groups in the store's table of them.
class SecurityGroupsDouble : public IlkSecurityGroups {
public:
    explicit SecurityGroupsDouble(HomeOrganizationStoreTest* ATest) : FTest(ATest) {}
    int32_t CreatePersonalSecurityGroup(const TskObjectKey& AAssociateKey, const QString&, int8_t,
                                        TskObjectKey& AGroupKey) override
    {
        AGroupKey = TskObjectKey::Create(7, 7000 + ++Created);
        Rows.append({AAssociateKey, AGroupKey});
        return 1;
    }
    int32_t DeleteSecurityGroup(const TskObjectKey& AGroupKey, const TskObjectKey&) override
    {
        ++Deleted;
        Removed.append(AGroupKey);
        return 1;
    }
    int Created = 0;
    int Deleted = 0;
    QList<std::pair<TskObjectKey, TskObjectKey>> Rows;
    TskObjectKeys Removed;

private:
    HomeOrganizationStoreTest* FTest;
};

class AssociateTest : public DataObjectTest {
protected:
    static TskObjectKey Writer() { return TskObjectKey::Create(7, 999); }

    // An object type of its own key, with no properties.
    void StoreBuiltInTypeOf(const TskObjectTypeKey& AKey)
    {
        const int32_t text = 9500 + (AKey.Birthbase % 1000);
        StoreRows(QStringLiteral("INSERT INTO T (T_BB, T_ID) VALUES (0, ?)"), {{text}});
        StoreRows(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                 " VALUES (0, ?, 0, 0, 0, 0, 'Made')"),
                  {{text}});
        StoreRows(QStringLiteral("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID,"
                                 " OT_HIST, OT_CAT) VALUES (?, ?, 0, 0, 0, 5, 1, 0, ?, 0, 0)"),
                  {{AKey.Birthbase, AKey.Identifier, text}});
    }

    void Seed()
    {
        StorePerson(Person, Login);
        AddLogin(Login, QStringLiteral("Role-pw-01"), false);
    }
    void SetUp() override
    {
        DataObjectTest::SetUp();
        Seed();
    }

    void StoreAssociate(const TskObjectKey& AKey, const TskObjectKey& AOrganization, bool ALoginEnabled, bool AAdmin)
    {
        AddAssociate(AKey, AOrganization, AOrganization, 0, 0, Person);
        AddChoice(AKey, 212, ALoginEnabled ? 1 : 0);
        AddChoice(AKey, 214, AAdmin ? 1 : 0);
        values.LinkValues[{QString(OKeyToMeshvaultOKey(AKey)),
                           QString(OTPKeyToMeshvaultOTPKey(AssociatePersonPropertyKey))}] = {Person};
    }

    void StorePersonalGroup(const TskObjectKey& AAssociate, const TskObjectKey& AGroup)
    {
        StoreRows(QStringLiteral("INSERT INTO PSG (PSG_ABB, PSG_AID, PSG_GBB, PSG_GID) VALUES (?, ?, ?, ?)"),
                  {{AAssociate.Birthbase, qint64(AAssociate.Identifier), AGroup.Birthbase, qint64(AGroup.Identifier)}});
    }

    bool DatabaseRole(const QString& ARole)
    {
        auto admin = OpenStoreSession();
        kves::Principals principals(admin->db(), 0);
        const auto user = principals.findUser(Login);
        return user && principals.isRoleMember(user->id, ARole);
    }
    bool ServerRole(const QString& ARole)
    {
        auto admin = OpenStoreSession();
        kves::Principals principals(admin->db(), 0);
        const auto login = principals.findLogin(Login);
        return login && principals.isServerRoleMember(login->id, ARole);
    }
};

TEST_F(AssociateTest, TheRoleTable)
{
    enum Switch { Admin, LoginSwitch };
    struct Case {
        const char* name;
        Switch which;
        bool value;
        bool twoAssociates, otherAdmin, otherLogin, withGroup;
        bool meshvaultAdmin, securityAdmin, meshvaultUser;
        int created, deleted;
    };
    const Case cases[] = {
        {"admin on, one associate", Admin, true, false, false, false, false, true, true, false, 0, 0},
        {"admin off, one associate", Admin, false, false, false, false, false, false, false, false, 0, 0},
        {"admin off, the other an administrator", Admin, false, true, true, false, false, true, true, false, 0, 0},
        {"admin off, the other no administrator", Admin, false, true, false, true, false, false, false, false, 0, 0},
        {"admin on, two associates", Admin, true, true, false, false, false, true, true, false, 0, 0},
        {"login on without a group", LoginSwitch, true, false, false, false, false, false, false, true, 1, 0},
        {"login on with a group", LoginSwitch, true, false, false, false, true, false, false, true, 0, 0},
        {"login off with a group", LoginSwitch, false, false, false, false, true, false, false, false, 0, 1},
        {"login off without a group", LoginSwitch, false, false, false, false, false, false, false, false, 0, 0},
        {"login off, the other's login on", LoginSwitch, false, true, false, true, true, false, false, true, 0, 1},
        {"login off, the other's login off", LoginSwitch, false, true, true, false, false, false, false, false, 0, 0},
        {"login on, two associates", LoginSwitch, true, true, false, false, false, false, false, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.reset();
        FreshStore();
        StoreBuiltInType(PersonType, {{13, 0}, {688, 0}});
        StoreBuiltInType(AssociateType, {{212, 3}, {214, 3}, {12, 4}, {9, 4}, {243, 4}, {279, 4}, {26, 4}});
        values.Texts.clear();
        values.LinkValues.clear();
        Seed();
        StoreAssociate(Associate, Organization, !c.value, !c.value);
        if (c.twoAssociates)
            StoreAssociate(OtherAssociate, OtherOrganization, c.otherLogin, c.otherAdmin);
        if (c.withGroup)
            StorePersonalGroup(Associate, TskObjectKey::Create(7, 6000));
        // The memberships as the switch being turned off left them.
        auto admin = OpenStoreSession();
        if (!c.value && c.which == Admin) {
            admin->addRoleMember(QStringLiteral("MeshvaultAdmin"), Login);
            admin->addServerRoleMember(Login, QStringLiteral("securityadmin"));
        }
        if (!c.value && c.which == LoginSwitch)
            admin->addRoleMember(QStringLiteral("MeshvaultUser"), Login);
        admin.reset();

        TlkMeshvault& s = LoggedInSession();
        SecurityGroupsDouble groups(this);
        s.SetSecurityGroups(&groups);
        TlkAssociateDataObject associate(&s, UndefinedObjectKey);
        ASSERT_EQ(associate.ReadByKey(Associate), 1) << associate.Messages().toStdString();
        const int32_t result = c.which == Admin ? associate.SetIsAdministrator(Writer(), c.value)
                                                : associate.SetLoginEnabled(Writer(), c.value);
        EXPECT_EQ(result, 1) << associate.Messages().toStdString();
        EXPECT_EQ(DatabaseRole(QStringLiteral("MeshvaultAdmin")), c.meshvaultAdmin);
        EXPECT_EQ(ServerRole(QStringLiteral("securityadmin")), c.securityAdmin);
        EXPECT_EQ(DatabaseRole(QStringLiteral("MeshvaultUser")), c.meshvaultUser);
        EXPECT_EQ(groups.Created, c.created);
        EXPECT_EQ(groups.Deleted, c.deleted);
        TlkAssociateDataObject reread(&s, UndefinedObjectKey);
        ASSERT_EQ(reread.ReadByKey(Associate), 1);
        EXPECT_EQ(c.which == Admin ? reread.IsAdministrator() : reread.LoginEnabled(), c.value)
            << "the choice is written";
    }
}

TEST_F(AssociateTest, EnablingTheLoginTwiceMakesOneGroup)
{
    StoreAssociate(Associate, Organization, false, false);
    TlkMeshvault& s = LoggedInSession();
    SecurityGroupsDouble groups(this);
    s.SetSecurityGroups(&groups);
    TlkAssociateDataObject associate(&s, UndefinedObjectKey);
    ASSERT_EQ(associate.ReadByKey(Associate), 1);
    ASSERT_EQ(associate.SetLoginEnabled(Writer(), true), 1) << associate.Messages().toStdString();
    ASSERT_EQ(associate.ReadByKey(Associate), 1);
    ASSERT_EQ(associate.SetLoginEnabled(Writer(), true), 1) << associate.Messages().toStdString();
    EXPECT_EQ(groups.Created, 1);
}

TEST_F(AssociateTest, SwitchesNeedAnAssociateInSyncAndItsPerson)
{
    TlkMeshvault& s = LoggedInSession();
    TlkAssociateDataObject fresh(&s, UndefinedObjectKey);
    EXPECT_EQ(fresh.SetIsAdministrator(Writer(), true), 53240);
    EXPECT_EQ(fresh.SetLoginEnabled(Writer(), true), 53240);
    EXPECT_EQ(fresh.SetEmployerOrganizationKey(UndefinedObjectKey), 53241);
    EXPECT_TRUE(fresh.GetPersonalSecurityGroupKey().IsUndefinedKey());
    EXPECT_TRUE(fresh.Messages().contains(QStringLiteral("Object key is undefined")));
    AddAssociate(Associate, Organization, Organization, 0, 0, Person);
    AddChoice(Associate, 212, 0);
    AddChoice(Associate, 214, 0);
    TlkAssociateDataObject withoutPerson(&s, UndefinedObjectKey);
    ASSERT_EQ(withoutPerson.ReadByKey(Associate), 1);
    EXPECT_EQ(withoutPerson.SetIsAdministrator(Writer(), true), 53228) << "no person link in the values";
}

TEST_F(AssociateTest, LanguagesFallBackTo1033)
{
    for (int32_t code : {1031, 1033})
        AddLanguage(code);
    StoreAssociate(Associate, Organization, true, false);
    TlkMeshvault& s = LoggedInSession();
    TlkAssociateDataObject associate(&s, UndefinedObjectKey);
    ASSERT_EQ(associate.ReadByKey(Associate), 1);
    EXPECT_EQ(associate.Language(), 1033);
    EXPECT_EQ(K(associate.Links(AssociateLanguagePropertyKey)->value(0)), K(LanguageKey(1033)))
        << "the link to 1033 is written";
    associate.SetLanguage(1031);
    EXPECT_EQ(associate.Language(), 1031);
    const int before = values.SingleWrites;
    associate.SetLanguage(1031);
    EXPECT_EQ(values.SingleWrites, before) << "the current code writes nothing";
}

TEST_F(AssociateTest, APersonReadsItsAssociatesAndHomeOrganizations)
{
    AddObject(Organization, OrganizationType, Organization);
    AddChoice(Organization, 213, 1);
    AddObject(OtherOrganization, OrganizationType, OtherOrganization);
    AddChoice(OtherOrganization, 213, 1);
    StoreAssociate(Associate, Organization, true, false);
    StoreAssociate(OtherAssociate, OtherOrganization, false, true);
    TlkMeshvault& s = LoggedInSession();
    TlkPersonDataObject person(&s);
    ASSERT_EQ(person.ReadByKey(Person), 1);
    int32_t count = -1;
    ASSERT_EQ(person.GetNumberOfAssociates(count), 1);
    EXPECT_EQ(count, 2);
    TlkOrganizationDataObjectList organizations(&s);
    ASSERT_EQ(person.GetHomeOrganizations(organizations), 1) << person.Messages().toStdString();
    ASSERT_EQ(organizations.Count(), 2);
    EXPECT_EQ(K(organizations._GetItemsByIndex(1)->Key()), K(OtherOrganization));
    EXPECT_TRUE(organizations._GetItemsByIndex(0)->IsHomeOrganization());
    TlkAssociateDataObjectList associates(&s);
    ASSERT_EQ(person.GetAssociates(associates, OtherOrganization), 1);
    ASSERT_EQ(associates.Count(), 1);
    EXPECT_TRUE(associates._GetItemsByIndex(0)->IsAdministrator());
    EXPECT_EQ(associates.GetMessageClassCode(), QStringLiteral("LK_ADOL"));
    TskObjectKeys keys;
    ASSERT_EQ(person.GetAssociateKeys(TskObjectKey::Create(7, 4711), keys), 1);
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(AssociateTest, InsideItsOrganizationAnAssociateReadsItsPersonOfTheWholeStore)
{
    AddHomeOrganization(Organization, {}, {});
    StoreAssociate(Associate, Organization, true, false);
    TlkMeshvault& s = LoggedInSession();
    ASSERT_EQ(s.EnterHomeOrganization(Organization, Associate, false, false), 1) << s.Messages().toStdString();
    TlkAssociateDataObject associate(&s, UndefinedObjectKey);
    ASSERT_EQ(associate.ReadByKey(Associate), 1) << associate.Messages().toStdString();
    ASSERT_NE(associate.IncludedObject(), nullptr) << associate.Messages().toStdString();
    EXPECT_EQ(associate.IncludedObject()->GetUsername(), Login);
    EXPECT_EQ(associate.CanChangeLoginSettings(), 210) << "the person's associate is no administrator";
}

TEST_F(AssociateTest, TheGuardClassesAcceptOnlyTheirOrigins)
{
    StoreBuiltInTypeOf(TskObjectTypeKey{0, 1, 5});
    StoreBuiltInTypeOf(TskObjectTypeKey{0, 999999, 5});
    StoreBuiltInTypeOf(TskObjectTypeKey{0, 1000000, 5});
    TlkMeshvault& s = LoggedInSession();
    const auto custom = [&s](int32_t ABirthbase) {
        try {
            TlkCustomDataObject object(&s, TskObjectTypeKey{0, ABirthbase, 5}, nullptr, UndefinedAppKey);
            return QString();
        } catch (const kvp::Exception& E) {
            return E.message();
        }
    };
    const auto manufacturer = [&s](int32_t ABirthbase) {
        try {
            TlkApplicationDataObject object(&s, TskObjectTypeKey{0, ABirthbase, 5});
            return QString();
        } catch (const kvp::Exception& E) {
            return E.message();
        }
    };
    EXPECT_EQ(custom(999999), QStringLiteral("Supplied ObjectType is not a Custom/Predefined class"));
    EXPECT_EQ(custom(1000000), QString());
    EXPECT_EQ(manufacturer(0), QStringLiteral("Supplied ObjectType is not a Manufacturer class"));
    EXPECT_EQ(manufacturer(1000000), QStringLiteral("Supplied ObjectType is not a Manufacturer class"));
    EXPECT_EQ(manufacturer(1), QString());
    EXPECT_EQ(manufacturer(999999), QString());
}

}  // namespace
}  // namespace kvtest
