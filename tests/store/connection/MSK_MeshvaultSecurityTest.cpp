// Login, user and role questions, role changes, permissions, password change and the server's
// address, through the store connection on the embedded store.
#include "MeshvaultSessionTestSupport.h"

#include "MSK_GlobalRoutines.h"

#include "SystemInfo.h"

namespace {

using kvtest::MeshvaultSessionTest;

class MeshvaultSecurityTest : public MeshvaultSessionTest {};

TEST(SQLQuoting, LiteralsAndIdentifiersDoubleTheirClosingCharacter)
{
    EXPECT_EQ(QuotedSQLString(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    EXPECT_EQ(QuotedSQLString(QStringLiteral("'); DROP TABLE O; --")), QStringLiteral("'''); DROP TABLE O; --'"));
    EXPECT_EQ(QuotedSQLString(QString()), QStringLiteral("''"));
    EXPECT_EQ(QuotedSQLIdentifier(QStringLiteral("a]b")), QStringLiteral("[a]]b]"));
    EXPECT_EQ(QuotedSQLIdentifier(QStringLiteral("[x]")), QStringLiteral("[[x]]]"));
}

TEST_F(MeshvaultSecurityTest, ExistenceAndMembershipQuestions)
{
    TskMeshvaultConnection& c = LoggedInUser();
    struct Case {
        const char* Name;
        std::function<int32_t()> Ask;
        int32_t Code;
    };
    const Case cases[] = {
        {"login exists", [&] { return c.SQLLoginExists(kvtest::StoreUser); }, 1},
        {"login missing", [&] { return c.SQLLoginExists(QStringLiteral("nobody")); }, 1503},
        {"user exists", [&] { return c.SQLUserExists(kvtest::StoreUser); }, 1},
        {"user missing", [&] { return c.SQLUserExists(QStringLiteral("nobody")); }, 1504},
        {"user in database role", [&] { return c.SQLUserIsMeshvaultRoleMember(kvtest::StoreUser, "MeshvaultUser"); }, 1},
        {"user not in database role", [&] { return c.SQLUserIsMeshvaultRoleMember(kvtest::StoreUser, "MeshvaultAdmin"); },
         1501},
        {"login in server role", [&] { return c.SQLUserIsServerRoleMember(kvtest::StoreAdmin, "sysadmin"); }, 1},
        {"login not in server role", [&] { return c.SQLUserIsServerRoleMember(kvtest::StoreUser, "sysadmin"); }, 1502},
        {"own login not sysadmin", [&] { return c.SQLLoginIsServerRoleMember(QStringLiteral("sysadmin")); }, 1502},
        {"unknown role", [&] { return c.SQLLoginIsServerRoleMember(QStringLiteral("galaxyadmin")); }, 1502},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(k.Ask(), k.Code);
    }
    EXPECT_TRUE(c.MessageList().isEmpty());
    c.Logout();
    for (const Case& k : cases)
        EXPECT_EQ(k.Ask(), 12) << k.Name;
}

TEST_F(MeshvaultSecurityTest, RoleChangesShowInTheMembershipQuestions)
{
    TskMeshvaultConnection& c = LoggedInUser(kvtest::StoreAdmin, kvtest::StoreAdminPassword);
    EXPECT_EQ(c.SQLLoginIsServerRoleMember(QStringLiteral("sysadmin")), 1);
    EXPECT_EQ(c.AddMeshvaultRoleMember(kvtest::StoreUser, QStringLiteral("MeshvaultAdmin")), 1);
    EXPECT_EQ(c.SQLUserIsMeshvaultRoleMember(kvtest::StoreUser, QStringLiteral("MeshvaultAdmin")), 1);
    EXPECT_EQ(c.RemoveMeshvaultRoleMember(kvtest::StoreUser, QStringLiteral("MeshvaultAdmin")), 1);
    EXPECT_EQ(c.SQLUserIsMeshvaultRoleMember(kvtest::StoreUser, QStringLiteral("MeshvaultAdmin")), 1501);
    EXPECT_EQ(c.AddServerRoleMember(kvtest::StoreUser, QStringLiteral("securityadmin")), 1);
    EXPECT_EQ(c.SQLUserIsServerRoleMember(kvtest::StoreUser, QStringLiteral("securityadmin")), 1);
    EXPECT_EQ(c.RemoveServerRoleMember(kvtest::StoreUser, QStringLiteral("securityadmin")), 1);
    EXPECT_EQ(c.SQLUserIsServerRoleMember(kvtest::StoreUser, QStringLiteral("securityadmin")), 1502);
    EXPECT_TRUE(c.MessageList().isEmpty()) << c.MessageList().join(u'\n').toStdString();

    const int32_t code = c.AddMeshvaultRoleMember(kvtest::StoreUser, QStringLiteral("NoSuchRole"));
    EXPECT_NE(code, 1);
    ASSERT_EQ(c.MessageList().size(), 1);
    EXPECT_TRUE(c.MessageList().first().startsWith(" [SK_MC.AMRM] \t")) << c.MessageList().first().toStdString();
}

TEST_F(MeshvaultSecurityTest, AnOrdinaryUserMayNotChangeRoles)
{
    TskMeshvaultConnection& c = LoggedInUser();
    EXPECT_NE(c.AddServerRoleMember(kvtest::StoreUser, QStringLiteral("sysadmin")), 1);
    EXPECT_EQ(c.SQLUserIsServerRoleMember(kvtest::StoreUser, QStringLiteral("sysadmin")), 1502);
    ASSERT_FALSE(c.MessageList().isEmpty());
    EXPECT_TRUE(c.MessageList().last().startsWith(" [SK_MC.ASRM] \t"));
}

TEST_F(MeshvaultSecurityTest, PermissionsByName)
{
    TskMeshvaultConnection& admin = LoggedInUser(kvtest::StoreAdmin, kvtest::StoreAdminPassword);
    EXPECT_EQ(admin.HasPermissionByName(QStringLiteral("CREATE VIEW")), 1);
    EXPECT_EQ(admin.HasPermissionByName(QStringLiteral("ALTER")), 1);
    EXPECT_EQ(admin.HasPermissionByName(QStringLiteral("FLY TO THE MOON")), 53006) << "unknown to the server";
    // A quote inside the name stays inside the literal: the statement still parses, the name
    // is simply not a permission, and nothing after the quote runs.
    EXPECT_EQ(admin.HasPermissionByName(QStringLiteral("ALTER') AS [P]; DROP TABLE KVSC; --")), 53006);
    EXPECT_EQ(admin.HasPermissionByName(QStringLiteral("it's")), 53006);
    EXPECT_NO_THROW(OpenStoreSession()->query(QStringLiteral("SELECT COUNT(*) FROM KVSC")));
    EXPECT_TRUE(admin.MessageList().isEmpty()) << admin.MessageList().join(u'\n').toStdString();

    TskMeshvaultConnection& user = LoggedInUser();
    EXPECT_EQ(user.HasPermissionByName(QStringLiteral("CREATE VIEW")), 1500);
    user.Logout();
    EXPECT_EQ(user.HasPermissionByName(QStringLiteral("CREATE VIEW")), 12);
}

TEST_F(MeshvaultSecurityTest, ChangePasswordLogsInAgainWithTheNewPassword)
{
    // A login whose name and password need their closing characters doubled in T-SQL.
    const QString login = QStringLiteral("o]brien");
    const QString oldPassword = QStringLiteral("Old'pass]1");
    const QString newPassword = QStringLiteral("N3w'pass'2");
    AddLogin(login, oldPassword, true);
    TskMeshvaultConnection& c = LoggedInUser(login, oldPassword);
    TskMeshvaultADOQuery alter(c.GetADOConnection());
    alter.SetSQL(QStringLiteral("ALTER LOGIN %1 WITH PASSWORD = %2 OLD_PASSWORD = %3")
                     .arg(QuotedSQLIdentifier(login), QuotedSQLString(newPassword), QuotedSQLString(oldPassword)));
    ASSERT_NO_THROW(alter.ExecSQL());

    EXPECT_EQ(c.ChangePassword(newPassword), 1) << c.MessageList().join(u'\n').toStdString();
    EXPECT_TRUE(c.LoggedIn());
    EXPECT_EQ(c.Username(), login);
    EXPECT_EQ(c.ChangePassword(oldPassword), 10) << "the old password is gone";
    EXPECT_FALSE(c.LoggedIn());
    EXPECT_FALSE(Leaked(c, newPassword));
    EXPECT_FALSE(Leaked(c, oldPassword));
}

TEST_F(MeshvaultSecurityTest, TheServersAddress)
{
    TskMeshvaultConnection& c = LoggedInUser();
    QString address = QStringLiteral("unchanged");
    EXPECT_EQ(c.GetMACAddress(address), 1);
    EXPECT_EQ(address, kvp::primaryMacAddress());
    c.Logout();
    address = QStringLiteral("unchanged");
    EXPECT_EQ(c.GetMACAddress(address), 12);
    EXPECT_EQ(address, QStringLiteral("unchanged"));
}

}  // namespace
