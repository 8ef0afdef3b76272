#include "MLK_TwoFactorAuthentication.h"

#include "../../store/MeshvaultSessionTestSupport.h"
#include "../../store/TypeModelTestSupport.h"

#include "MSK_MeshvaultDatasets.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

// The RFC 6238 key for SHA-1, "12345678901234567890", in Base32.
const QString kRfcSecret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
const TskObjectKey kPerson{1, 42};
const TskObjectKey kOrganization{1, 5};

TskTrustedDeviceInfo Device(const QString& AId = QStringLiteral("device-1"))
{
    return TskTrustedDeviceInfo{AId, QStringLiteral("Laptop"), kPerson, kOrganization};
}

class TwoFactorTest : public MeshvaultSessionTest {
protected:
    void TearDown() override
    {
        TlkTwoFactorAuthentication::SetClockForTests(-1);
        TlkTwoFactorAuthentication::ResetGuardForTests();
        MeshvaultSessionTest::TearDown();
    }

    void Settings(int AAuthenticationType, int AOtpType, int ATrustDays = 30, int AMaxFailures = 3)
    {
        OpenStoreSession()->query(QStringLiteral("INSERT INTO TFAS (TFAS_HOBB, TFAS_HOID, TFAS_AT, TFAS_AOTPT, TFAS_TRUSTDAYS, "
                                                 "TFAS_MAXFAIL, TFAS_CODESEC) VALUES (1, 5, ?, ?, ?, ?, 600)"),
                                  {AAuthenticationType, AOtpType, ATrustDays, AMaxFailures});
    }

    // The newest code the store put into its outbox.
    QString OutboxCode()
    {
        const auto rows = OpenStoreSession()->query(QStringLiteral("SELECT TFAO_CODE FROM TFAO ORDER BY TFAO_ID DESC LIMIT 1"));
        return rows->rows.empty() ? QString() : rows->rows.at(0).at(0).toString();
    }

    // Fixes the clock at the start of a step.
    static void AtStep(int64_t AStep) { TlkTwoFactorAuthentication::SetClockForTests(AStep * 30); }
};

TEST(Base32Test, DecodesAsTheAlphabetSaysWhateverTheCase)
{
    EXPECT_EQ(Base32::DecodeBytes(kRfcSecret), QByteArray("12345678901234567890"));
    EXPECT_EQ(Base32::DecodeBytes(kRfcSecret.toLower()), QByteArray("12345678901234567890"));
    EXPECT_EQ(Base32::DecodeBytes(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567")).size(), 20);
    EXPECT_EQ(Base32::DecodeBytes(QStringLiteral("MZXW6")).size(), 3) << "25 bits: the partial byte is dropped";
    EXPECT_EQ(Base32::DecodeBytes(QStringLiteral("MZXW6")), QByteArray("foo"));
    EXPECT_EQ(Base32::DecodeBytes(QStringLiteral("MZ=W6")), Base32::DecodeBytes(QStringLiteral("MZAW6")))
        << "a character outside the alphabet counts as zero bits";
    EXPECT_TRUE(Base32::Decode(QString()).isEmpty());
}

TEST(TotpTest, TheRfcVectorsReducedToSixDigits)
{
    const std::pair<int64_t, int32_t> vectors[] = {{59, 287082},         {1111111109, 81804}, {1111111111, 50471},
                                                   {1234567890, 5924},   {2000000000, 279037}, {20000000000, 353130}};
    for (const auto& [seconds, code] : vectors) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(TlkTwoFactorAuthentication::ComputeTotpCode(kRfcSecret, seconds / 30), code);
    }
}

TEST(TotpTest, NewSecretsHaveTheirLengthAndOnlyAlphabetCharacters)
{
    for (const auto& [length, expected] : {std::pair{0, 32}, {-1, 32}, {16, 16}, {1, 1}}) {
        const QString secret = TlkTwoFactorAuthentication::GenerateTOTPPrivateKey(length);
        EXPECT_EQ(secret.size(), expected);
        for (const QChar c : secret)
            EXPECT_TRUE(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567").contains(c));
    }
    EXPECT_NE(TlkTwoFactorAuthentication::GenerateTOTPPrivateKey(32), TlkTwoFactorAuthentication::GenerateTOTPPrivateKey(32));
}

TEST_F(TwoFactorTest, AWindowOfTwoTakesTwoStepsEitherSideAndNotThree)
{
    TlkTwoFactorAuthentication tfa(&LoggedInUser());
    const int64_t now = 56000000;
    for (const auto& [offset, accepted] : {std::pair{-3, false}, {-2, true}, {0, true}, {2, true}, {3, false}}) {
        SCOPED_TRACE(offset);
        TlkTwoFactorAuthentication::ResetGuardForTests();
        AtStep(now);
        const int32_t token = TlkTwoFactorAuthentication::ComputeTotpCode(kRfcSecret, now + offset);
        EXPECT_EQ(tfa.ValidateTOTP(kRfcSecret, token, false, Device(), 2), accepted);
    }
    AtStep(now);
    EXPECT_FALSE(tfa.ValidateTOTP(kRfcSecret, TlkTwoFactorAuthentication::ComputeTotpCode(kRfcSecret, now), false, Device(), -1))
        << "a negative window checks no step";
}

TEST_F(TwoFactorTest, AStepIsAcceptedOnceAndFiveFailuresInARowLockForFifteenMinutes)
{
    TlkTwoFactorAuthentication tfa(&LoggedInUser());
    const int64_t now = 56000000;
    AtStep(now);
    const int32_t token = TlkTwoFactorAuthentication::ComputeTotpCode(kRfcSecret, now);
    EXPECT_TRUE(tfa.ValidateTOTP(kRfcSecret, token, false, Device(), 2));
    EXPECT_FALSE(tfa.ValidateTOTP(kRfcSecret, token, false, Device(), 2)) << "a replayed step";
    AtStep(now + 1);
    EXPECT_FALSE(tfa.ValidateTOTP(kRfcSecret, TlkTwoFactorAuthentication::ComputeTotpCode(kRfcSecret, now - 1), false, Device(), 2))
        << "an earlier step than one accepted";
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(tfa.ValidateTOTP(kRfcSecret, (token + 1) % 1000000, false, Device(), 2));
    const int32_t next = TlkTwoFactorAuthentication::ComputeTotpCode(kRfcSecret, now + 1);
    EXPECT_FALSE(tfa.ValidateTOTP(kRfcSecret, next, false, Device(), 2)) << "the sixth try fails even when right";
    TskTrustedDeviceInfo other = Device();
    other.PersonKey = {1, 43};
    EXPECT_TRUE(tfa.ValidateTOTP(kRfcSecret, next, false, other, 2)) << "another person is not locked";
    TlkTwoFactorAuthentication::SetClockForTests((now + 1) * 30 + TotpLockSeconds + 1);
    const int64_t later = ((now + 1) * 30 + TotpLockSeconds + 1) / 30;
    EXPECT_TRUE(tfa.ValidateTOTP(kRfcSecret, TlkTwoFactorAuthentication::ComputeTotpCode(kRfcSecret, later), false, Device(), 2))
        << "after fifteen minutes";
}

TEST_F(TwoFactorTest, AMatchTrustsOrDistrustsTheDeviceAsAsked)
{
    Settings(2, 1);
    TlkTwoFactorAuthentication tfa(&LoggedInUser());
    const int64_t now = 56000000;
    AtStep(now);
    bool trusted = false;
    ASSERT_TRUE(tfa.ValidateTOTP(kRfcSecret, TlkTwoFactorAuthentication::ComputeTotpCode(kRfcSecret, now), true, Device(), 2));
    ASSERT_EQ(tfa.WasDeviceTrusted(kPerson, kOrganization, QStringLiteral("device-1"), trusted), 1);
    EXPECT_TRUE(trusted);
    AtStep(now + 1);
    ASSERT_TRUE(tfa.ValidateTOTP(kRfcSecret, TlkTwoFactorAuthentication::ComputeTotpCode(kRfcSecret, now + 1), false, Device(), 2));
    ASSERT_EQ(tfa.WasDeviceTrusted(kPerson, kOrganization, QStringLiteral("device-1"), trusted), 1);
    EXPECT_FALSE(trusted);
}

TEST_F(TwoFactorTest, WhetherASecondFactorIsRequired)
{
    TlkTwoFactorAuthentication tfa(&LoggedInUser());
    bool required = true;
    uint8_t type = 0, otp = 0;
    ASSERT_EQ(tfa.RequiresAuthentication(kPerson, kOrganization, 1, QStringLiteral("device-1"), required, type, otp), 1);
    EXPECT_FALSE(required);
    EXPECT_EQ(type, 255) << "no settings: NULL";
    EXPECT_EQ(otp, 255);
    Settings(2, 1);
    ASSERT_EQ(tfa.RequiresAuthentication(kPerson, kOrganization, 1, QStringLiteral("device-1"), required, type, otp), 1);
    EXPECT_TRUE(required);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(otp, 1);
    TskTrustedDeviceInfo device = Device();
    OpenStoreSession()->query(QStringLiteral("INSERT INTO TFAD (TFAD_UBB, TFAD_UID, TFAD_HOBB, TFAD_HOID, TFAD_DEVID, "
                                             "TFAD_DEVNAM, TFAD_DAT) VALUES (1, 42, 1, 5, 'device-1', 'Laptop', ?)"),
                              {QDateTime::currentSecsSinceEpoch()});
    ASSERT_EQ(tfa.RequiresAuthentication(kPerson, kOrganization, 1, QStringLiteral("device-1"), required, type, otp), 1);
    EXPECT_FALSE(required) << "a trusted device";
    TskMeshvaultADODataset devices;
    ASSERT_EQ(tfa.GetTrustedDevices(kPerson, kOrganization, &devices), 1);
    EXPECT_EQ(devices.Dataset().recordCount(), 1);
    ASSERT_EQ(tfa.RemoveAllTrustedDevices(kPerson, kOrganization), 1);
    ASSERT_EQ(tfa.GetTrustedDevices(kPerson, kOrganization, &devices), 1) << "reopened on the new rows";
    EXPECT_EQ(devices.Dataset().recordCount(), 0);
}

TEST_F(TwoFactorTest, StoreSentCodesAreValidatedOnceAndRefusedAfterTooManyFailures)
{
    Settings(2, 0, 30, 3);
    TskMeshvaultConnection& c = LoggedInUser();
    TlkTwoFactorAuthentication tfa(&c);
    ASSERT_EQ(tfa.RequestCode(QStringLiteral("Anna@Example.org"), kPerson, kOrganization, 1), 1);
    const QString code = OutboxCode();
    ASSERT_EQ(code.size(), 6);
    TskMeshvaultADODataset requests;
    ASSERT_EQ(tfa.GetRequests(kOrganization, &requests), 1);
    EXPECT_EQ(requests.Dataset().recordCount(), 1);
    EXPECT_FALSE(Leaked(c, code));
    const QString wrong = code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    EXPECT_EQ(tfa.ValidateCode(QStringLiteral("anna@example.org"), kOrganization, 1, wrong, false, Device()), 49003);
    EXPECT_EQ(tfa.ValidateCode(QStringLiteral("anna@example.org"), kOrganization, 1, code + QStringLiteral("9"), true, Device()), 1)
        << "seven characters are sent as six";
    EXPECT_EQ(tfa.ValidateCode(QStringLiteral("anna@example.org"), kOrganization, 1, code, true, Device()), 49003)
        << "used up";
    bool trusted = false;
    ASSERT_EQ(tfa.WasDeviceTrusted(kPerson, kOrganization, QStringLiteral("device-1"), trusted), 1);
    EXPECT_TRUE(trusted);

    ASSERT_EQ(tfa.RequestCode(QStringLiteral("anna@example.org"), kPerson, kOrganization, 1), 1);
    const QString second = OutboxCode();
    const QString miss = second == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    EXPECT_EQ(tfa.ValidateCode(QStringLiteral("anna@example.org"), kOrganization, 1, miss, false, Device()), 49003);
    EXPECT_EQ(tfa.ValidateCode(QStringLiteral("anna@example.org"), kOrganization, 1, miss, false, Device()), 49003);
    EXPECT_EQ(tfa.ValidateCode(QStringLiteral("anna@example.org"), kOrganization, 1, miss, false, Device()), 49004);
    EXPECT_EQ(tfa.ValidateCode(QStringLiteral("anna@example.org"), kOrganization, 1, second, false, Device()), 49004)
        << "refused once the code failed too often";
    EXPECT_FALSE(Leaked(c, second));
}

TEST_F(TwoFactorTest, TheValidationAnswersAndAGeneratedCode)
{
    TlkTwoFactorAuthentication tfa(&LoggedInUser());
    for (const auto& [answer, code] : {std::pair{1, 1}, {0, 49003}, {2, 49004}, {7, 53333}}) {
        SCOPED_TRACE(answer);
        ProcedureOverride validate(QStringLiteral("LKMV_SHM_KS.LKMV_VTFA"),
                                   [answer = answer](kves::ProcedureCall& call) { call.setOutput(10, qint32(answer)); });
        EXPECT_EQ(tfa.ValidateCode(QStringLiteral("x"), kOrganization, 1, QStringLiteral("123456"), false, Device()), code);
    }
    QString generated = QStringLiteral("untouched");
    EXPECT_EQ(tfa.GenerateCode(QStringLiteral("anna@example.org"), kOrganization, 1, generated), 49001)
        << "the organization asks for no second factor";
    EXPECT_EQ(generated, QStringLiteral("untouched"));
    Settings(2, 0);
    ASSERT_EQ(tfa.GenerateCode(QStringLiteral("anna@example.org"), kOrganization, 1, generated), 1);
    EXPECT_EQ(generated.size(), 6);
    EXPECT_EQ(tfa.ValidateCode(QStringLiteral("anna@example.org"), kOrganization, 1, generated, false, Device()), 1);
}

TEST_F(TwoFactorTest, LoggedOutNothingIsCalledAndOutputsStay)
{
    TskMeshvaultConnection& c = LoggedInUser();
    c.Logout();
    TlkTwoFactorAuthentication tfa(&c);
    bool required = true;
    uint8_t type = 9, otp = 9;
    EXPECT_EQ(tfa.RequiresAuthentication(kPerson, kOrganization, 1, QStringLiteral("d"), required, type, otp), 12);
    EXPECT_TRUE(required);
    EXPECT_EQ(type, 9);
    EXPECT_EQ(tfa.RequestCode(QStringLiteral("x"), kPerson, kOrganization, 1), 12);
    EXPECT_EQ(tfa.RemoveTrustedDevice(Device()), 12);
}

}  // namespace
