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

namespace {

struct StoredHash {
    QByteArray salt;
    int64_t iterations = 0;
    int64_t format = 0;
};

StoredHash storedHashOf(kves::Session& session, const QString& login) {
    kves::Statement read(session.db(), QStringLiteral("SELECT password_salt, password_iterations, password_format "
                                                      "FROM kvsys_logins WHERE name = ?"));
    read.bind(1, login);
    if (!read.next()) return {};
    return {read.blob(0), read.integer(1), read.integer(2)};
}

}  // namespace

TEST_F(LoginTest, AHashOfTheFirstVersionStillLogsInAndIsMadeAgainUnderTheCurrentRules) {
    const QString password = QStringLiteral("Old-Pässword");
    const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    {
        // The administrator's login as the first version stored it: no column for what the hash
        // read, a hash of the password's UTF-8 with 100,000 iterations (computed independently).
        auto session = openAdmin();
        exec(*session, "ALTER TABLE kvsys_logins DROP COLUMN password_format; PRAGMA user_version = 1;");
        kves::Statement(session->db(), QStringLiteral("UPDATE kvsys_logins SET password_salt = ?, password_hash = ?, "
                                                      "password_iterations = 100000"))
            .bindAll({salt, QByteArray::fromHex("fc79504db0fa5ee2cd3208ce75c9f44f01d8c497d35039e31188b97216c45497")})
            .run();
    }
    expectLoginFailed(dbErrorOf([&] { open(kvtest::kAdmin, kvtest::kAdminPassword); }));
    expectLoginFailed(dbErrorOf([&] { open(kvtest::kAdmin, password + kvtest::utf16({0xDC00})); }));

    auto session = open(kvtest::kAdmin, password);
    const StoredHash upgraded = storedHashOf(*session, kvtest::kAdmin);
    EXPECT_EQ(upgraded.format, int(kves::PasswordHash::Input::Utf16LE));
    EXPECT_EQ(upgraded.iterations, kves::PasswordHash::currentIterations());
    EXPECT_NE(upgraded.salt, salt) << "made again with a fresh salt";

    open(kvtest::kAdmin, password);
    EXPECT_EQ(storedHashOf(*session, kvtest::kAdmin).salt, upgraded.salt) << "a current hash is left as it is";
    expectLoginFailed(dbErrorOf([&] { open(kvtest::kAdmin, QStringLiteral("Old-Password")); }));
}

TEST_F(LoginTest, PasswordsThatDifferOnlyInUnpairedSurrogatesAreFourPasswords) {
    const QString passwords[] = {QStringLiteral("pw?x"), QStringLiteral("pw") + kvtest::utf16({0xD800, u'x'}),
                                 QStringLiteral("pw") + kvtest::utf16({0xDC00, u'x'}), QStringLiteral("pw") + kvtest::utf16({0xDFFF, u'x'})};
    for (int i = 0; i < 4; ++i) addPerson(QStringLiteral("person%1").arg(i), passwords[i]);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const QString login = QStringLiteral("person%1").arg(i);
            if (i == j)
                EXPECT_NO_THROW(open(login, passwords[j]));
            else
                expectLoginFailed(dbErrorOf([&] { open(login, passwords[j]); }));
        }
    }
}
