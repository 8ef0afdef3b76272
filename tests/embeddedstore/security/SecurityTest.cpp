#include "StoreTestSupport.h"

#include "Principals.h"

using kvtest::dbErrorOf;

namespace {

class SecurityTest : public kvtest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        addPerson(QStringLiteral("user1"), QStringLiteral("pw-user1"));
        addPerson(QStringLiteral("meshadmin"), QStringLiteral("pw-ma"),
                  {QStringLiteral("MeshvaultUser"), QStringLiteral("MeshvaultAdmin")});
        addPerson(QStringLiteral("secadmin"), QStringLiteral("pw-sa"));
        openAdmin()->addServerRoleMember(QStringLiteral("secadmin"), QStringLiteral("securityadmin"));
    }
    std::unique_ptr<kves::Session> user() { return open(QStringLiteral("user1"), QStringLiteral("pw-user1")); }
    std::unique_ptr<kves::Session> meshAdmin() { return open(QStringLiteral("meshadmin"), QStringLiteral("pw-ma")); }
    std::unique_ptr<kves::Session> secAdmin() { return open(QStringLiteral("secadmin"), QStringLiteral("pw-sa")); }
};

TEST_F(SecurityTest, RoleMembershipFollowsTheStore) {
    struct Case {
        const char* role;
        bool admin, user, meshAdmin, secAdmin;
    };
    const Case cases[] = {
        {"sysadmin", true, false, false, false},      {"securityadmin", false, false, false, true},
        {"MeshvaultAdmin", true, false, true, false}, {"meshvaultuser", true, true, true, true},
        {"public", true, true, true, true},           {"db_owner", true, false, false, false},
        {"NoSuchRole", false, false, false, false},
    };
    auto admin = openAdmin();
    auto user1 = user();
    auto mesh = meshAdmin();
    auto sec = secAdmin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        const QString role = QString::fromLatin1(c.role);
        EXPECT_EQ(admin->isMember(role), c.admin);
        EXPECT_EQ(user1->isMember(role), c.user);
        EXPECT_EQ(mesh->isMember(role), c.meshAdmin);
        EXPECT_EQ(sec->isMember(role), c.secAdmin);
    }
}

TEST_F(SecurityTest, MembershipChangesShowInOpenSessions) {
    auto user1 = user();
    auto admin = openAdmin();
    admin->addRoleMember(QStringLiteral("MeshvaultAdmin"), QStringLiteral("user1"));
    EXPECT_TRUE(user1->isMember(QStringLiteral("MeshvaultAdmin")));
    admin->dropRoleMember(QStringLiteral("MeshvaultAdmin"), QStringLiteral("user1"));
    EXPECT_FALSE(user1->isMember(QStringLiteral("MeshvaultAdmin")));
    admin->addServerRoleMember(QStringLiteral("user1"), QStringLiteral("securityadmin"));
    EXPECT_TRUE(user1->isMember(QStringLiteral("securityadmin")));
    admin->dropServerRoleMember(QStringLiteral("USER1"), QStringLiteral("SecurityAdmin"));
    EXPECT_FALSE(user1->isMember(QStringLiteral("securityadmin")));
}

TEST_F(SecurityTest, RoleProceduresRejectUnknownNames) {
    auto admin = openAdmin();
    struct Case {
        std::function<void()> action;
        int32_t nativeError;
    };
    const std::vector<Case> cases = {
        {[&] { admin->addRoleMember(QStringLiteral("NoRole"), QStringLiteral("user1")); }, 15151},
        {[&] { admin->addRoleMember(QStringLiteral("MeshvaultAdmin"), QStringLiteral("nouser")); }, 15151},
        {[&] { admin->dropRoleMember(QStringLiteral("MeshvaultAdmin"), QStringLiteral("nouser")); }, 15151},
        {[&] { admin->addRoleMember(QStringLiteral("public"), QStringLiteral("user1")); }, 15405},
        {[&] { admin->addServerRoleMember(QStringLiteral("user1"), QStringLiteral("dbcreator2")); }, 15402},
        {[&] { admin->addServerRoleMember(QStringLiteral("nologin"), QStringLiteral("sysadmin")); }, 15007},
        {[&] { admin->createUser(QStringLiteral("u2"), QStringLiteral("nologin"), QString()); }, 15007},
        {[&] { admin->createUser(QStringLiteral("user1"), kvtest::kAdmin, QString()); }, 15023},
        {[&] { admin->createUser(QStringLiteral("MeshvaultUser"), kvtest::kAdmin, QString()); }, 15023},
        {[&] { admin->createUser(QStringLiteral("second"), QStringLiteral("user1"), QString()); }, 15063},
        {[&] { admin->dropUser(QStringLiteral("nouser")); }, 15151},
        {[&] { admin->createLogin(QStringLiteral("x"), QStringLiteral("pw"), QStringLiteral("OtherDb")); }, 15010},
        {[&] { admin->createLogin(QString(), QStringLiteral("pw"), QString()); }, 15006},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dbErrorOf(cases[i].action).nativeError(), cases[i].nativeError);
    }
}

TEST_F(SecurityTest, OrdinaryUsersMayNotChangeSecurity) {
    auto user1 = user();
    struct Case {
        std::function<void()> action;
        int32_t nativeError;
    };
    const std::vector<Case> cases = {
        {[&] { user1->createLogin(QStringLiteral("x"), QStringLiteral("pw"), QString()); }, 15247},
        {[&] { user1->addServerRoleMember(QStringLiteral("user1"), QStringLiteral("sysadmin")); }, 15247},
        {[&] { user1->dropServerRoleMember(kvtest::kAdmin, QStringLiteral("sysadmin")); }, 15247},
        {[&] { user1->createUser(QStringLiteral("x"), kvtest::kAdmin, QString()); }, 15247},
        {[&] { user1->alterLoginPassword(kvtest::kAdmin, QStringLiteral("pw"), QString()); }, 15151},
        {[&] { user1->alterLoginName(kvtest::kAdmin, QStringLiteral("x")); }, 15151},
        {[&] { user1->alterLoginEnabled(kvtest::kAdmin, false); }, 15151},
        {[&] { user1->dropUser(QStringLiteral("meshadmin")); }, 15151},
        {[&] { user1->addRoleMember(QStringLiteral("MeshvaultAdmin"), QStringLiteral("user1")); }, 15151},
        {[&] { user1->dropRoleMember(QStringLiteral("MeshvaultUser"), QStringLiteral("meshadmin")); }, 15151},
        {[&] { user1->alterUserName(QStringLiteral("meshadmin"), QStringLiteral("x")); }, 15151},
        {[&] { user1->dropLogin(QStringLiteral("meshadmin")); }, 15151},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dbErrorOf(cases[i].action).nativeError(), cases[i].nativeError);
    }
    EXPECT_FALSE(user1->isMember(QStringLiteral("MeshvaultAdmin")));
    EXPECT_NO_THROW(openAdmin());
}

TEST_F(SecurityTest, SecurityAdministratorManagesLoginsButNotUsersOrSysadmin) {
    auto sec = secAdmin();
    sec->createLogin(QStringLiteral("newbie"), QStringLiteral("pw"), QString());
    sec->addServerRoleMember(QStringLiteral("newbie"), QStringLiteral("securityadmin"));
    sec->alterLoginPassword(QStringLiteral("user1"), QStringLiteral("reset"), QString());
    EXPECT_NO_THROW(open(QStringLiteral("user1"), QStringLiteral("reset")));
    EXPECT_EQ(dbErrorOf([&] { sec->addServerRoleMember(QStringLiteral("newbie"), QStringLiteral("sysadmin")); }).nativeError(), 15247);
    EXPECT_EQ(dbErrorOf([&] { sec->createUser(QStringLiteral("newbie"), QStringLiteral("newbie"), QString()); }).nativeError(), 15247);
}

TEST_F(SecurityTest, MeshvaultAdministratorManagesUsersButNotLogins) {
    auto mesh = meshAdmin();
    openAdmin()->createLogin(QStringLiteral("dora"), QStringLiteral("pw-dora"), QString());
    mesh->createUser(QStringLiteral("dora"), QStringLiteral("dora"), QStringLiteral("dbo"));
    mesh->addRoleMember(QStringLiteral("MeshvaultUser"), QStringLiteral("dora"));
    EXPECT_TRUE(open(QStringLiteral("dora"), QStringLiteral("pw-dora"))->isMember(QStringLiteral("MeshvaultUser")));
    mesh->dropUser(QStringLiteral("dora"));
    EXPECT_EQ(dbErrorOf([&] { open(QStringLiteral("dora"), QStringLiteral("pw-dora")); }).nativeError(), 4060);
    EXPECT_EQ(dbErrorOf([&] { mesh->createLogin(QStringLiteral("x"), QStringLiteral("pw"), QString()); }).nativeError(), 15247);
}

TEST_F(SecurityTest, RenamingAUserKeepsItsLoginAndRoles) {
    auto mesh = meshAdmin();
    mesh->alterUserName(QStringLiteral("user1"), QStringLiteral("u]1;'x"));
    EXPECT_TRUE(user()->isMember(QStringLiteral("MeshvaultUser"))) << "the login still finds its renamed user";
    EXPECT_FALSE(kves::Principals(mesh->db(), 0).findUser(QStringLiteral("user1")).has_value());
    struct Case {
        const char* user;
        const char* newName;
        int32_t nativeError;
    };
    const Case cases[] = {
        {"u]1;'x", "meshadmin", 15023},      // a user of that name exists
        {"u]1;'x", "MeshvaultUser", 15023},  // so does a role
        {"nobody", "x", 15151},
        {"u]1;'x", "", 15006},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(dbErrorOf([&] {
                      mesh->alterUserName(QString::fromUtf8(c.user), QString::fromUtf8(c.newName));
                  }).nativeError(),
                  c.nativeError);
    }
}

TEST_F(SecurityTest, DroppingALoginKeepsItsUserAndNeedsTheLoginAdministrators) {
    auto sec = secAdmin();
    EXPECT_EQ(dbErrorOf([&] { sec->dropLogin(QStringLiteral("secadmin")); }).nativeError(), 15434);
    EXPECT_EQ(dbErrorOf([&] { sec->dropLogin(kvtest::kAdmin); }).nativeError(), 15247) << "a sysadmin is dropped by a sysadmin";
    EXPECT_EQ(dbErrorOf([&] { meshAdmin()->dropLogin(QStringLiteral("user1")); }).nativeError(), 15151);
    sec->dropLogin(QStringLiteral("user1"));
    EXPECT_EQ(dbErrorOf([&] { user(); }).nativeError(), 18456);
    const auto orphan = kves::Principals(sec->db(), 0).findUser(QStringLiteral("user1"));
    ASSERT_TRUE(orphan.has_value());
    EXPECT_EQ(orphan->loginId, 0);
    EXPECT_EQ(dbErrorOf([&] { sec->dropLogin(QStringLiteral("user1")); }).nativeError(), 15151);
}

TEST_F(SecurityTest, HasPermsByNameAnswersPerRole) {
    struct Case {
        const char* securable;
        const char* securableClass;
        const char* permission;
        int admin, user, meshAdmin, secAdmin;
    };
    const Case cases[] = {
        {"KovalinDb", "DATABASE", "CONNECT", 1, 1, 1, 1},
        {"KovalinDb", "DATABASE", "EXECUTE", 1, 1, 1, 1},
        {"kovalindb", "database", "alter any user", 1, 0, 1, 0},
        {"KovalinDb", "DATABASE", "CREATE VIEW", 1, 0, 1, 0},
        {"KovalinDb", "DATABASE", "ALTER", 1, 0, 1, 0},
        {"KovalinDb", "DATABASE", "ALTER ANY LOGIN", 1, 0, 0, 1},
        {"", "SERVER", "ALTER ANY LOGIN", 1, 0, 0, 1},
        {"", "SERVER", "CONTROL SERVER", 1, 0, 0, 0},
        {"dbo.OPV_R", "OBJECT", "EXECUTE", 1, 1, 1, 1},
        {"dbo.OPV_R", "OBJECT", "ALTER", 1, 0, 1, 0},
        {"KovalinDb", "DATABASE", "ANY", 1, 1, 1, 1},
        {"KovalinDb", "DATABASE", "FLY TO THE MOON", -1, -1, -1, -1},
        {"KovalinDb", "DATABASE", "x'; --", -1, -1, -1, -1},
        {"KovalinDb", "GALAXY", "CONNECT", -1, -1, -1, -1},
        {"OtherDb", "DATABASE", "CONNECT", -1, -1, -1, -1},
    };
    auto admin = openAdmin();
    auto user1 = user();
    auto mesh = meshAdmin();
    auto sec = secAdmin();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.securableClass) + " " + c.permission);
        const QString securable = QString::fromLatin1(c.securable);
        const QString securableClass = QString::fromLatin1(c.securableClass);
        const QString permission = QString::fromLatin1(c.permission);
        EXPECT_EQ(admin->hasPermsByName(securable, securableClass, permission), c.admin);
        EXPECT_EQ(user1->hasPermsByName(securable, securableClass, permission), c.user);
        EXPECT_EQ(mesh->hasPermsByName(securable, securableClass, permission), c.meshAdmin);
        EXPECT_EQ(sec->hasPermsByName(securable, securableClass, permission), c.secAdmin);
    }
}

}  // namespace
