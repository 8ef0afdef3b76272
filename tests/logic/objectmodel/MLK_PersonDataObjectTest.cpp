// The person's login account on the embedded store (real logins and users, the person's values
// in the values double) and its second-factor secret.
#include "DataObjectTestSupport.h"

#include "MLK_PersonDataObject.h"

#include "FaultInjector.h"

#include <QRegularExpression>
#include "Principals.h"
#include "SealedSecrets.h"

namespace kvtest {
namespace {

const TskObjectKey PersonKey = TskObjectKey::Create(7, 300);
const TskObjectKey OtherPersonKey = TskObjectKey::Create(7, 301);
const TskObjectKey Writer = TskObjectKey::Create(7, 999);

class PersonTest : public DataObjectTest {
protected:
    void SetUp() override
    {
        DataObjectTest::SetUp();
        StorePerson(PersonKey, QString());
        StorePerson(OtherPersonKey, QStringLiteral("taken"));
        AddLogin(QStringLiteral("taken"), QStringLiteral("Taken-pw1"), false);
    }

    std::unique_ptr<TlkPersonDataObject> ReadPerson(TlkMeshvault& ASession, const TskObjectKey& AKey = PersonKey)
    {
        auto person = std::make_unique<TlkPersonDataObject>(&ASession);
        EXPECT_EQ(person->ReadByKey(AKey), 1) << person->Messages().toStdString();
        return person;
    }

    bool LoginExists(const QString& AName) { return kves::Principals(OpenStoreSession()->db(), 0).findLogin(AName).has_value(); }
    bool UserExists(const QString& AName) { return kves::Principals(OpenStoreSession()->db(), 0).findUser(AName).has_value(); }
    bool CanLogIn(const QString& AName, const QString& APassword)
    {
        try {
            OpenStoreSession(AName, APassword);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
};

TEST_F(PersonTest, SetLoginAccountMakesALoginAndUserThatLogInWithTheExactNameAndPassword)
{
    TlkMeshvault& s = LoggedInSession();
    auto person = ReadPerson(s);
    const QString name = QStringLiteral("a]b"), password = QStringLiteral("p'w]X9z!");
    ASSERT_EQ(person->SetLoginAccount(Writer, name, password, false), 1) << person->Messages().toStdString();
    EXPECT_EQ(person->GetUsername(), name);
    EXPECT_EQ(values.Text(PersonKey, PersonUsernamePropertyKey), name);
    EXPECT_TRUE(UserExists(name));
    EXPECT_TRUE(CanLogIn(name, password));
    EXPECT_EQ(person->LoginAccountAvailable(), 1);
}

TEST_F(PersonTest, NamesAndPasswordsWithQuotesBracketsSemicolonsLineBreaksAndGoLinesStayLiteral)
{
    const char* names[] = {"o'brien", "x]; DROP LOGIN [taken]; --", "line\nbreak", "go\nGO\nline", "[b]r]"};
    TlkMeshvault& s = LoggedInSession();
    int32_t next = 400;
    for (const char* raw : names) {
        SCOPED_TRACE(raw);
        const QString name = QString::fromUtf8(raw);
        const QString password = name + QStringLiteral("'Aa1;\nGO\n]");
        const TskObjectKey key = TskObjectKey::Create(7, next++);
        StorePerson(key, QString());
        auto person = ReadPerson(s, key);
        ASSERT_EQ(person->SetLoginAccount(Writer, name, password, false), 1) << person->Messages().toStdString();
        EXPECT_TRUE(CanLogIn(name, password));
    }
    EXPECT_TRUE(CanLogIn(QStringLiteral("taken"), QStringLiteral("Taken-pw1"))) << "no other login was touched";
}

TEST_F(PersonTest, SetLoginAccountRefusals)
{
    struct Case {
        const char* name;
        QString login, password;
        bool setPassword;
        int32_t expected;
        const char* message;
    };
    const Case cases[] = {
        {"weak password", QStringLiteral("weak"), QStringLiteral("qwertyuiop"), false, 200,
         "SQL Login Password is not Complex Enough"},
        {"short password", QStringLiteral("short"), QStringLiteral("Aa1!"), false, 200,
         "SQL Login Password is not Complex Enough"},
        {"name of another person", QStringLiteral("TAKEN"), QStringLiteral("New-pw-99"), true, 53234,
         "Username already in use by another Person"},
        {"empty name", QString(), QStringLiteral("New-pw-99"), true, 1505, "Username not available"},
    };
    TlkMeshvault& s = LoggedInSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto person = ReadPerson(s);
        person->ClearMessages();
        EXPECT_EQ(person->SetLoginAccount(Writer, c.login, c.password, c.setPassword), c.expected);
        EXPECT_TRUE(person->Messages().contains(QString::fromUtf8(c.message))) << person->Messages().toStdString();
        EXPECT_FALSE(person->Messages().contains(c.password));
        EXPECT_EQ(person->GetUsername(), QString());
        if (c.expected == 200) {
            EXPECT_FALSE(LoginExists(c.login));
            EXPECT_FALSE(UserExists(c.login));
        }
    }
    EXPECT_TRUE(CanLogIn(QStringLiteral("taken"), QStringLiteral("Taken-pw1"))) << "another person's login untouched";
    const QByteArray logs = DebugFilesContent();
    for (const char* secret : {"qwertyuiop", "New-pw-99"}) {
        EXPECT_FALSE(logs.contains(secret));
        EXPECT_FALSE(logs.contains(QByteArray::fromRawData(reinterpret_cast<const char*>(QString::fromLatin1(secret).utf16()),
                                                           qsizetype(strlen(secret) * 2))));
    }
}

TEST_F(PersonTest, ANotReadPersonIsNotInSync)
{
    TlkMeshvault& s = LoggedInSession();
    TlkPersonDataObject person(&s);
    EXPECT_EQ(person.SetLoginAccount(Writer, QStringLiteral("x"), QStringLiteral("Xx-pw-123"), false), 53236);
    EXPECT_EQ(person.SetLoginAccount(Writer, QStringLiteral("x")), 53236);
    EXPECT_EQ(person.ClearLoginAccount(Writer), 53235);
    EXPECT_EQ(person.ChangeUserName(QStringLiteral("y")), 53233);
    EXPECT_EQ(person.ChangePassword(QStringLiteral("Xx-pw-123")), 53237);
    EXPECT_FALSE(LoginExists(QStringLiteral("x")));
}

TEST_F(PersonTest, ANameOnlyThisPersonHoldsIsFree)
{
    values.SetText(PersonKey, PersonUsernamePropertyKey, QStringLiteral("mine"));
    AddLogin(QStringLiteral("mine"), QStringLiteral("Mine-pw-01"), false);
    TlkMeshvault& s = LoggedInSession();
    auto person = ReadPerson(s);
    ASSERT_EQ(person->SetLoginAccount(Writer, QStringLiteral("MINE"), QStringLiteral("Mine-pw-02"), true), 1)
        << person->Messages().toStdString();
    EXPECT_TRUE(CanLogIn(QStringLiteral("mine"), QStringLiteral("Mine-pw-02")));
    ASSERT_EQ(person->ChangeUserName(QStringLiteral("Mine")), 1) << person->Messages().toStdString();
}

TEST_F(PersonTest, WhatTheCallCreatedIsDroppedWhenALaterStepFails)
{
    TlkMeshvault& s = LoggedInSession();
    auto person = ReadPerson(s);
    kves::FaultInjector::armFault(QStringLiteral("CREATE USER"), kves::FaultKind::Deadlock);
    EXPECT_NE(person->SetLoginAccount(Writer, QStringLiteral("undo"), QStringLiteral("Undo-pw-01"), false), 1);
    kves::FaultInjector::clear();
    EXPECT_FALSE(LoginExists(QStringLiteral("undo")));
    EXPECT_EQ(person->GetUsername(), QString());
    // An existing login keeps living when only its user could not be made.
    kves::FaultInjector::armFault(QStringLiteral("CREATE USER"), kves::FaultKind::Deadlock);
    EXPECT_NE(person->SetLoginAccount(Writer, QStringLiteral("taken")), 1);
    kves::FaultInjector::clear();
}

TEST_F(PersonTest, AttachingAnExistingLoginMakesItsUser)
{
    AddLogin(QStringLiteral("loose"), QStringLiteral("Loose-pw-1"), false);
    OpenStoreSession()->dropUser(QStringLiteral("loose"));
    TlkMeshvault& s = LoggedInSession();
    auto person = ReadPerson(s);
    EXPECT_EQ(person->SetLoginAccount(Writer, QStringLiteral("nologin")), 1503);
    ASSERT_EQ(person->SetLoginAccount(Writer, QStringLiteral("loose")), 1) << person->Messages().toStdString();
    EXPECT_TRUE(UserExists(QStringLiteral("loose")));
    EXPECT_TRUE(CanLogIn(QStringLiteral("loose"), QStringLiteral("Loose-pw-1")));
    EXPECT_EQ(person->SetLoginAccount(Writer, QStringLiteral("taken")), 53234);
}

TEST_F(PersonTest, ARenameMovesLoginAndUser)
{
    TlkMeshvault& s = LoggedInSession();
    auto person = ReadPerson(s);
    ASSERT_EQ(person->SetLoginAccount(Writer, QStringLiteral("old;n"), QStringLiteral("Old-pw-123"), false), 1);
    const QString renamed = QStringLiteral("new]\nGO\nname");
    EXPECT_EQ(person->ChangeUserName(QStringLiteral("old;n")), 1) << "the same name runs nothing";
    EXPECT_EQ(person->ChangeUserName(QStringLiteral("taken")), 53234);
    ASSERT_EQ(person->ChangeUserName(renamed), 1) << person->Messages().toStdString();
    EXPECT_FALSE(LoginExists(QStringLiteral("old;n")));
    EXPECT_FALSE(UserExists(QStringLiteral("old;n")));
    EXPECT_TRUE(UserExists(renamed));
    EXPECT_TRUE(CanLogIn(renamed, QStringLiteral("Old-pw-123")));
    EXPECT_EQ(person->GetUsername(), renamed);
}

TEST_F(PersonTest, ClearLoginAccountDropsTheUserAndKeepsTheLogin)
{
    TlkMeshvault& s = LoggedInSession();
    auto person = ReadPerson(s);
    EXPECT_EQ(person->ClearLoginAccount(Writer), 1505);
    ASSERT_EQ(person->SetLoginAccount(Writer, QStringLiteral("leaver"), QStringLiteral("Leave-pw-1"), false), 1);
    ASSERT_EQ(person->ClearLoginAccount(Writer), 1) << person->Messages().toStdString();
    EXPECT_TRUE(LoginExists(QStringLiteral("leaver")));
    EXPECT_FALSE(UserExists(QStringLiteral("leaver")));
    EXPECT_EQ(person->GetUsername(), QString());
    EXPECT_EQ(person->UsernameAvailable(), 1505);
}

TEST_F(PersonTest, OnesOwnPasswordChangeLogsInAgain)
{
    values.SetText(PersonKey, PersonUsernamePropertyKey, QStringLiteral("self"));
    AddLogin(QStringLiteral("self"), QStringLiteral("Self-pw-01"), true);
    TlkMeshvault& s = LoggedInSession(QStringLiteral("self"), QStringLiteral("Self-pw-01"));
    auto person = ReadPerson(s);
    EXPECT_NE(person->ChangePassword(QStringLiteral("wrong-Old-1"), QStringLiteral("Self-pw-02")), 1);
    EXPECT_EQ(person->ChangePassword(QStringLiteral("Self-pw-01"), QStringLiteral("weak")), 200);
    ASSERT_EQ(person->ChangePassword(QStringLiteral("Self-pw-01"), QStringLiteral("Self-pw-02")), 1)
        << person->Messages().toStdString();
    EXPECT_TRUE(s.Connection()->LoggedIn());
    EXPECT_TRUE(CanLogIn(QStringLiteral("self"), QStringLiteral("Self-pw-02")));
    EXPECT_FALSE(CanLogIn(QStringLiteral("self"), QStringLiteral("Self-pw-01")));
    const QString everything = s.Messages() + s.AllMessages().join(u'\n') + person->Messages();
    for (const char* secret : {"wrong-Old-1", "Self-pw-01", "Self-pw-02"})
        EXPECT_FALSE(everything.contains(QString::fromLatin1(secret))) << secret;
}

TEST_F(PersonTest, AnAdministratorResetsAnotherPersonsPassword)
{
    TlkMeshvault& s = LoggedInSession();
    auto other = ReadPerson(s, OtherPersonKey);
    EXPECT_EQ(other->ChangePassword(QStringLiteral("short")), 200);
    ASSERT_EQ(other->ChangePassword(QStringLiteral("Reset-pw-1")), 1) << other->Messages().toStdString();
    EXPECT_TRUE(CanLogIn(QStringLiteral("taken"), QStringLiteral("Reset-pw-1")));
    EXPECT_TRUE(s.Connection()->LoggedIn());
}

// ---- second factor

class TwoFactorDouble : public IlkTwoFactorAuthentication {
public:
    QString GeneratePrivateKey(int32_t ALength) override { return QString(ALength, u'A'); }
    bool ValidateToken(const QString& APrivateKey, int32_t AToken, int32_t AWindow, bool, TskTrustedDeviceInfo&) override
    {
        Secrets << APrivateKey;
        Windows << AWindow;
        return AToken == 123456;
    }
    QStringList Secrets;
    QList<int32_t> Windows;
};

TEST_F(PersonTest, TheSecondFactorSecretIsSealedAtRest)
{
    kvp::SealedSecrets::ensureConfiguredKey();
    TlkMeshvault& s = LoggedInSession();
    TwoFactorDouble service;
    s.SetTwoFactorAuthentication(&service);
    auto person = ReadPerson(s);
    TskTrustedDeviceInfo device;
    EXPECT_FALSE(person->HasTOTPPrivateKey());
    EXPECT_EQ(person->ValidateTOTP(123456, false, device), 49002);
    EXPECT_TRUE(service.Windows.isEmpty()) << "no secret: the service is not asked";
    const QString secret = person->GenerateTOTPPrivateKey();
    EXPECT_EQ(secret.size(), 32);
    ASSERT_EQ(person->SetTOTPPrivateKey(secret), 1);
    const QString stored = values.Text(PersonKey, PersonPrivateKeyPropertyKey);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("kvs1:")));
    EXPECT_FALSE(stored.contains(secret));
    EXPECT_EQ(person->SetTOTPPrivateKey(QStringLiteral("   ")), 1);
    EXPECT_EQ(values.Text(PersonKey, PersonPrivateKeyPropertyKey), stored) << "a blank secret keeps the stored one";
    EXPECT_EQ(person->ValidateTOTP(123456, true, device), 1);
    EXPECT_EQ(person->ValidateTOTP(654321, true, device), 49003);
    EXPECT_EQ(service.Secrets, (QStringList{secret, secret}));
    EXPECT_EQ(service.Windows, (QList<int32_t>{2, 2}));
    // A secret stored before sealing began reads as it is.
    values.SetText(PersonKey, PersonPrivateKeyPropertyKey, QStringLiteral("PLAINSECRET"));
    EXPECT_EQ(person->ValidateTOTP(123456, false, device), 1);
    EXPECT_EQ(service.Secrets.last(), QStringLiteral("PLAINSECRET"));
    person->ResetPrivateKey();
    EXPECT_FALSE(person->HasTOTPPrivateKey());
}

TEST_F(PersonTest, TheSessionsOwnServiceMakesBase32SecretsAndRefusesWrongTokens)
{
    kvp::SealedSecrets::ensureConfiguredKey();
    TlkMeshvault& s = LoggedInSession();
    auto person = ReadPerson(s);
    const QString secret = person->GenerateTOTPPrivateKey();
    EXPECT_EQ(secret.size(), 32);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z2-7]+$")).match(secret).hasMatch()) << secret.toStdString();
    ASSERT_EQ(person->SetTOTPPrivateKey(secret), 1);
    TskTrustedDeviceInfo device;
    EXPECT_EQ(person->ValidateTOTP(-1, false, device), 49003);
}

TEST_F(PersonTest, WithoutADeploymentKeyNothingIsSealedOrOpened)
{
    TlkMeshvault& s = LoggedInSession();
    TwoFactorDouble service;
    s.SetTwoFactorAuthentication(&service);
    auto person = ReadPerson(s);
    EXPECT_EQ(person->SetTOTPPrivateKey(QStringLiteral("SECRETSECRET")), 53291);
    EXPECT_TRUE(person->Messages().contains(QStringLiteral("No secret sealing key is configured")));
    EXPECT_FALSE(person->HasTOTPPrivateKey());
    values.SetText(PersonKey, PersonPrivateKeyPropertyKey,
                   kvp::SealedSecrets::seal(QStringLiteral("SECRET"), kvp::SealedSecrets::newKey()));
    TskTrustedDeviceInfo device;
    EXPECT_EQ(person->ValidateTOTP(123456, false, device), 53291);
    EXPECT_TRUE(service.Secrets.isEmpty());
}

TEST(DataObjectGuards, OriginsOfObjectTypes)
{
    const std::pair<int32_t, std::pair<bool, bool>> cases[] = {
        {0, {false, false}}, {1, {false, true}}, {999999, {false, true}}, {1000000, {true, false}}};
    for (const auto& [birthbase, expected] : cases) {
        const TskObjectTypeKey key{0, birthbase, 5};
        EXPECT_EQ(IsCustomObjectTypeKey(key), expected.first) << birthbase;
        EXPECT_EQ(IsManufacturerObjectTypeKey(key), expected.second) << birthbase;
    }
}

}  // namespace
}  // namespace kvtest
