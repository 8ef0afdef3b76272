#include "StoreTestSupport.h"

using kvtest::dbErrorOf;

namespace {

class LoginTest : public kvtest::StoreTest {};

void expectLoginFailed(const kvp::db::DatabaseError& error) {
    EXPECT_EQ(error.nativeError(), 18456);
    EXPECT_EQ(error.number(), kvp::db::kAuthenticationFailed);
}

TEST_F(LoginTest, RightPasswordOpensWrongOrUnknownFails) {
    EXPECT_NO_THROW(openAdmin());
    expectLoginFailed(dbErrorOf([&] { open(kvtest::kAdmin, QStringLiteral("wrong")); }));
    expectLoginFailed(dbErrorOf([&] { open(kvtest::kAdmin, QString()); }));
    expectLoginFailed(dbErrorOf([&] { open(kvtest::kAdmin, kvtest::kAdminPassword + QLatin1Char(' ')); }));
    expectLoginFailed(dbErrorOf([&] { open(QStringLiteral("nobody"), kvtest::kAdminPassword); }));
}

TEST_F(LoginTest, LoginNamesIgnoreCaseButPasswordsDoNot) {
    EXPECT_EQ(open(kvtest::kAdmin.toUpper(), kvtest::kAdminPassword)->loginName(), kvtest::kAdmin);
    expectLoginFailed(dbErrorOf([&] { open(kvtest::kAdmin, kvtest::kAdminPassword.toUpper()); }));
}

TEST_F(LoginTest, PasswordIsNeverStoredInTheClear) {
    auto session = openAdmin();
    const auto rows = session->query(QStringLiteral("SELECT * FROM kvsys_logins"));
    for (const auto& row : rows->rows) {
        for (const QVariant& value : row) {
            EXPECT_FALSE(value.toString().contains(kvtest::kAdminPassword));
            EXPECT_FALSE(value.toByteArray().contains(kvtest::kAdminPassword.toUtf8()));
        }
    }
}

TEST_F(LoginTest, DisabledLoginCannotLogIn) {
    addPerson(QStringLiteral("mia"), QStringLiteral("pw-mia"));
    openAdmin()->alterLoginEnabled(QStringLiteral("mia"), false);
    expectLoginFailed(dbErrorOf([&] { open(QStringLiteral("mia"), QStringLiteral("pw-mia")); }));
    openAdmin()->alterLoginEnabled(QStringLiteral("mia"), true);
    EXPECT_EQ(open(QStringLiteral("mia"), QStringLiteral("pw-mia"))->userName(), QStringLiteral("mia"));
}

TEST_F(LoginTest, LoginWithoutDatabaseUserCannotOpenTheDatabase) {
    openAdmin()->createLogin(QStringLiteral("loose"), QStringLiteral("pw"), QString());
    const auto error = dbErrorOf([&] { open(QStringLiteral("loose"), QStringLiteral("pw")); });
    EXPECT_EQ(error.nativeError(), 4060);
}

TEST_F(LoginTest, NamesWithQuotesAndBracketsAreTakenLiterally) {
    const QStringList names = {QStringLiteral("o']; DROP TABLE kvsys_logins; --"), QStringLiteral("[bracket]]"),
                               QStringLiteral("quote'\"both")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        addPerson(name, QStringLiteral("p'w]"));
        auto session = open(name, QStringLiteral("p'w]"));
        EXPECT_EQ(session->loginName(), name);
        EXPECT_EQ(session->userName(), name);
        EXPECT_TRUE(session->isMember(QStringLiteral("MeshvaultUser")));
    }
    EXPECT_EQ(kves::Store::info(folder.path(), kvtest::kDatabase).loginCount, 1 + names.size());
}

TEST_F(LoginTest, DuplicateLoginIsRefused) {
    auto admin = openAdmin();
    admin->createLogin(QStringLiteral("Anna"), QStringLiteral("pw"), QString());
    for (const QString& again : {QStringLiteral("Anna"), QStringLiteral("ANNA"), QStringLiteral("anna  ")}) {
        const auto error = dbErrorOf([&] { admin->createLogin(again, QStringLiteral("pw2"), QString()); });
        EXPECT_EQ(error.nativeError(), 15025);
        EXPECT_EQ(error.message(), QStringLiteral("The server principal '%1' already exists.").arg(again));
    }
    EXPECT_EQ(dbErrorOf([&] { admin->alterLoginName(QStringLiteral("Anna"), kvtest::kAdmin); }).nativeError(), 15025);
}

TEST_F(LoginTest, OwnPasswordChangeNeedsTheOldOne) {
    addPerson(QStringLiteral("ben"), QStringLiteral("old-pw"));
    auto ben = open(QStringLiteral("ben"), QStringLiteral("old-pw"));
    EXPECT_EQ(dbErrorOf([&] { ben->alterLoginPassword(QStringLiteral("ben"), QStringLiteral("new"), QString()); }).nativeError(), 15151);
    EXPECT_EQ(dbErrorOf([&] { ben->alterLoginPassword(QStringLiteral("ben"), QStringLiteral("new"), QStringLiteral("bad")); }).nativeError(), 15151);
    ben->alterLoginPassword(QStringLiteral("ben"), QStringLiteral("new-pw"), QStringLiteral("old-pw"));
    expectLoginFailed(dbErrorOf([&] { open(QStringLiteral("ben"), QStringLiteral("old-pw")); }));
    EXPECT_NO_THROW(open(QStringLiteral("ben"), QStringLiteral("new-pw")));
}

TEST_F(LoginTest, AdministratorSetsAndRenamesOtherLogins) {
    addPerson(QStringLiteral("cleo"), QStringLiteral("pw1"));
    auto admin = openAdmin();
    admin->alterLoginPassword(QStringLiteral("cleo"), QStringLiteral("pw2"), QString());
    admin->alterLoginName(QStringLiteral("cleo"), QStringLiteral("cleopatra"));
    expectLoginFailed(dbErrorOf([&] { open(QStringLiteral("cleo"), QStringLiteral("pw2")); }));
    EXPECT_EQ(open(QStringLiteral("cleopatra"), QStringLiteral("pw2"))->userName(), QStringLiteral("cleo"));
    EXPECT_EQ(dbErrorOf([&] { admin->alterLoginName(QStringLiteral("nobody"), QStringLiteral("x")); }).nativeError(), 15151);
}

}  // namespace
