#include "MLK_TwoFactorAuthentication.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

using namespace kvp::db;

namespace {

const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
constexpr int32_t kStepSeconds = 30;
constexpr int32_t kCodeLength = 6;

std::atomic<int64_t> TestClock{-1};

// The reuse and guessing guard of time-based codes, per person and organization.
struct TotpState {
    int64_t LastAcceptedStep = INT64_MIN;
    int32_t Failures = 0;
    int64_t LockedUntil = 0;  // Unix seconds
};

std::mutex GuardLock;
std::map<std::tuple<int32_t, int64_t, int32_t, int64_t>, TotpState> Guard;

int64_t NowSeconds()
{
    const int64_t fixed = TestClock.load();
    return fixed >= 0 ? fixed : QDateTime::currentSecsSinceEpoch();
}

std::tuple<int32_t, int64_t, int32_t, int64_t> GuardKey(const TskTrustedDeviceInfo& AInfo)
{
    return {AInfo.PersonKey.Birthbase, AInfo.PersonKey.Identifier, AInfo.HomeOrganizationKey.Birthbase,
            AInfo.HomeOrganizationKey.Identifier};
}

void Key(TskMeshvaultADODataset& AProc, const char* ABB, const char* AID, const TskObjectKey& AKey)
{
    AProc.CreateParameter(QLatin1String(ABB), ftInteger, pdInput, 0, AKey.Birthbase);
    AProc.CreateParameter(QLatin1String(AID), ftLargeint, pdInput, 0, qint64(AKey.Identifier));
}

void Text(TskMeshvaultADODataset& AProc, const char* AName, int32_t ASize, const QString& AValue)
{
    AProc.CreateParameter(QLatin1String(AName), ftWideString, pdInput, ASize, AValue.left(ASize));
}

void Int(TskMeshvaultADODataset& AProc, const char* AName, int32_t AValue)
{
    AProc.CreateParameter(QLatin1String(AName), ftInteger, pdInput, 0, AValue);
}

uint8_t ByteOrUnset(const Parameter& AParameter)
{
    return AParameter.value.isNull() ? uint8_t(255) : uint8_t(AParameter.value.toInt());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Base32 and time-based codes

QString Base32::Decode(const QString& inString)
{
    const QString text = inString.toUpper();
    QString output;
    uint32_t accumulator = 0;
    int32_t bits = 0;
    for (const QChar c : text) {
        accumulator = ((accumulator << 5) | uint32_t(std::max<qsizetype>(kAlphabet.indexOf(c), 0))) & 0x1FFF;
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            output += QChar(char16_t((accumulator >> bits) & 0xFF));
        }
    }
    return output;
}

QByteArray Base32::DecodeBytes(const QString& inString)
{
    QByteArray bytes;
    for (const QChar c : Decode(inString))
        bytes += char(c.unicode() & 0xFF);
    return bytes;
}

int64_t TlkTwoFactorAuthentication::CurrentStep()
{
    return NowSeconds() / kStepSeconds;
}

void TlkTwoFactorAuthentication::SetClockForTests(int64_t AUnixSeconds)
{
    TestClock = AUnixSeconds;
}

void TlkTwoFactorAuthentication::ResetGuardForTests()
{
    std::lock_guard lock(GuardLock);
    Guard.clear();
}

int32_t TlkTwoFactorAuthentication::ComputeTotpCode(const QString& ASecret, int64_t AStep)
{
    const int64_t step = AStep == -1 ? CurrentStep() : AStep;
    QByteArray message(8, '\0');
    qToBigEndian<qint64>(step, message.data());
    const QByteArray h = QMessageAuthenticationCode::hash(message, Base32::DecodeBytes(ASecret), QCryptographicHash::Sha1);
    const int offset = uint8_t(h[19]) & 15;
    const uint32_t value = (uint32_t(uint8_t(h[offset]) & 127) << 24) | (uint32_t(uint8_t(h[offset + 1])) << 16) |
                           (uint32_t(uint8_t(h[offset + 2])) << 8) | uint32_t(uint8_t(h[offset + 3]));
    return int32_t(value % 1000000);
}

bool TlkTwoFactorAuthentication::ValidateTOTP(const QString& ASecret, int32_t Token, bool ATrustDevice,
                                              const TskTrustedDeviceInfo& ATrustedDeviceInfo, int32_t WindowSize)
{
    const int64_t now = CurrentStep();
    {
        std::lock_guard lock(GuardLock);
        TotpState& state = Guard[GuardKey(ATrustedDeviceInfo)];
        if (state.LockedUntil > NowSeconds())
            return false;
        int64_t matched = INT64_MIN;
        for (int64_t step = now - WindowSize; step <= now + WindowSize; ++step) {
            if (ComputeTotpCode(ASecret, step) == Token) {
                matched = step;
                break;
            }
        }
        if (matched == INT64_MIN || matched <= state.LastAcceptedStep) {
            if (++state.Failures >= TotpFailureLimit) {
                state.LockedUntil = NowSeconds() + TotpLockSeconds;
                state.Failures = 0;
            }
            return false;
        }
        state.LastAcceptedStep = matched;
        state.Failures = 0;
    }
    if (ATrustDevice)
        AddTrustedDevice(ATrustedDeviceInfo);
    else
        RemoveTrustedDevice(ATrustedDeviceInfo);
    return true;
}

QString TlkTwoFactorAuthentication::GenerateTOTPPrivateKey(int32_t len)
{
    const int32_t count = len < 1 ? 32 : len;
    QString secret;
    secret.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        secret += kAlphabet[int(QRandomGenerator::system()->bounded(uint32_t(kAlphabet.size())))];
    return secret;
}

// ---------------------------------------------------------------------------------------
// Store calls

namespace {

// Connection check, the procedure on the calling thread's connection with its parameters,
// executed (or opened), then the outputs; an exception's code with the site.
int32_t CallProcedure(TKernObject& AOwner, const QString& AName, const QString& ASite, bool AOpen,
                      const std::function<void(TskMeshvaultADOStoredProc&)>& AParameters,
                      const std::function<int32_t(TskMeshvaultADOStoredProc&)>& AOutputs = nullptr)
{
    TskMeshvaultConnection* connection = AOwner.MeshvaultConnection();
    const int32_t connected = connection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc procedure(connection->GetADOConnection());
        procedure.SetProcedureName(AName);
        procedure.ClearParameters();
        AParameters(procedure);
        if (AOpen)
            procedure.Open();
        else
            procedure.ExecProc();
        return AOutputs ? AOutputs(procedure) : 1;
    } catch (const std::exception& E) {
        return AOwner.HandleException(E, ASite);
    }
}

// Opens a caller's data set on a procedure of the schema.
int32_t OpenOnDataSet(TKernObject& AOwner, TskMeshvaultADODataset* ADataSet, const QString& AName, const QString& ASite,
                      const std::function<void(TskMeshvaultADODataset&)>& AParameters)
{
    TskMeshvaultConnection* connection = AOwner.MeshvaultConnection();
    const int32_t connected = connection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        ADataSet->Close();
        ADataSet->SetConnection(connection->GetADOConnection());
        ADataSet->Command().setCommandType(cmdStoredProc);
        ADataSet->SetCommandTimeout(180);
        ADataSet->Command().setCommandText(AName);
        ADataSet->ClearParameters();
        AParameters(*ADataSet);
        ADataSet->Open();
        return 1;
    } catch (const std::exception& E) {
        return AOwner.HandleException(E, ASite);
    }
}

TlkLanguageKeyCodes LanguageList(const RecordSetPtr& ARows)
{
    TlkLanguageKeyCodes list;
    if (!ARows)
        return list;
    Dataset rows({ARows});
    for (rows.first(); !rows.eof(); rows.next())
        list.append(TlkLanguageKeyCode{TskObjectKey::Create(rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                                            rows.fieldByName(QStringLiteral("ID")).asLargeInt()),
                                       rows.fieldByName(QStringLiteral("LANG")).asInteger()});
    return list;
}

}  // namespace

int32_t TlkTwoFactorAuthentication::RequiresAuthentication(const TskObjectKey& APersonKey,
                                                           const TskObjectKey& AHomeOrganizationKey,
                                                           uint8_t AApplicationType, const QString& ADeviceID,
                                                           bool& ARequired, uint8_t& AAuthenticationType,
                                                           uint8_t& AOTPType)
{
    return CallProcedure(
        *this, QStringLiteral("LKMV_SHM_KS.LKMV_NTFA"), QStringLiteral("NTFA"), false,
        [&](TskMeshvaultADOStoredProc& p) {
            Key(p, "PBB", "PID", APersonKey);
            Key(p, "HOBB", "HOID", AHomeOrganizationKey);
            Int(p, "APPTYP", AApplicationType);
            Text(p, "DEVID", 255, ADeviceID);
            for (const char* name : {"RS", "AT", "AOTPT"})
                p.CreateParameter(QLatin1String(name), ftSmallint, pdInputOutput, 0, 0);
        },
        [&](TskMeshvaultADOStoredProc& p) {
            ARequired = p.ParamByName(QStringLiteral("RS")).value.toInt() == 1;
            AAuthenticationType = ByteOrUnset(p.ParamByName(QStringLiteral("AT")));
            AOTPType = ByteOrUnset(p.ParamByName(QStringLiteral("AOTPT")));
            return 1;
        });
}

int32_t TlkTwoFactorAuthentication::RequestCode(const QString& AUserName, const TskObjectKey& APersonKey,
                                                const TskObjectKey& AHomeOrganizationKey, int32_t AApplicationID)
{
    return CallProcedure(*this, QStringLiteral("LKMV_SHM_KS.LKMV_RTFA"), QStringLiteral("RTFA"), false,
                         [&](TskMeshvaultADOStoredProc& p) {
                             Text(p, "EML", 254, AUserName);
                             Key(p, "PBB", "PID", APersonKey);
                             Key(p, "HOBB", "HOID", AHomeOrganizationKey);
                             Int(p, "AID", AApplicationID);
                         });
}

int32_t TlkTwoFactorAuthentication::GenerateCode(const QString& AUserName, const TskObjectKey& AHomeOrganizationKey,
                                                 int32_t AApplicationID, QString& ACode)
{
    return CallProcedure(
        *this, QStringLiteral("LKMV_SHM_KS.LKMV_GTFA"), QStringLiteral("GTFA"), false,
        [&](TskMeshvaultADOStoredProc& p) {
            Text(p, "EML", 254, AUserName);
            Key(p, "HOBB", "HOID", AHomeOrganizationKey);
            Int(p, "AID", AApplicationID);
            p.CreateParameter(QStringLiteral("TFAC"), ftWideString, pdInputOutput, kCodeLength, QString());
        },
        [&](TskMeshvaultADOStoredProc& p) {
            const QVariant code = p.ParamByName(QStringLiteral("TFAC")).value;
            // The store answers 0 for no code; NULL is not an answer it gives.
            if (code.isNull() || code.toString() == QStringLiteral("0"))
                return TwoFactorCodeGenerateError;
            ACode = code.toString().left(kCodeLength);
            return 1;
        });
}

int32_t TlkTwoFactorAuthentication::ValidateCode(const QString& AUserName, const TskObjectKey& AHomeOrganizationKey,
                                                 int32_t AApplicationID, const QString& ACode, bool ATrustDevice,
                                                 const TskTrustedDeviceInfo& ATrustedDeviceInfo)
{
    return CallProcedure(
        *this, QStringLiteral("LKMV_SHM_KS.LKMV_VTFA"), QStringLiteral("VTFA"), false,
        [&](TskMeshvaultADOStoredProc& p) {
            Text(p, "EML", 254, AUserName);
            Key(p, "UBB", "UID", ATrustedDeviceInfo.PersonKey);
            Key(p, "HOBB", "HOID", AHomeOrganizationKey);
            Int(p, "AID", AApplicationID);
            Text(p, "TFAC", kCodeLength, ACode);
            p.CreateParameter(QStringLiteral("TD"), ftBoolean, pdInput, 0, ATrustDevice);
            Text(p, "DEVID", 255, ATrustedDeviceInfo.DeviceID);
            Text(p, "DEVNAM", 255, ATrustedDeviceInfo.Name);
            p.CreateParameter(QStringLiteral("RS"), ftSmallint, pdInputOutput, 0, 0);
        },
        [&](TskMeshvaultADOStoredProc& p) {
            switch (p.ParamByName(QStringLiteral("RS")).value.toInt()) {
            case 1: return 1;
            case 0: return TwoFactorCodeValidationFailed;
            case 2: return TwoFactorCodeValidationFailedMultiple;
            default: return TwoFactorUnexpectedValidationAnswer;
            }
        });
}

int32_t TlkTwoFactorAuthentication::AddTrustedDevice(const TskTrustedDeviceInfo& ATrustedDeviceInfo)
{
    return CallProcedure(*this, QStringLiteral("LKMV_SHM_KS.LKMV_ATD"), QStringLiteral("ATD"), false,
                         [&](TskMeshvaultADOStoredProc& p) {
                             Key(p, "UBB", "UID", ATrustedDeviceInfo.PersonKey);
                             Key(p, "HOBB", "HOID", ATrustedDeviceInfo.HomeOrganizationKey);
                             Text(p, "DEVID", 255, ATrustedDeviceInfo.DeviceID);
                             Text(p, "DEVNAM", 255, ATrustedDeviceInfo.Name);
                         });
}

int32_t TlkTwoFactorAuthentication::RemoveTrustedDevice(const TskTrustedDeviceInfo& ATrustedDeviceInfo)
{
    return CallProcedure(*this, QStringLiteral("LKMV_SHM_KS.LKMV_RTD"), QStringLiteral("RTD"), false,
                         [&](TskMeshvaultADOStoredProc& p) {
                             Key(p, "UBB", "UID", ATrustedDeviceInfo.PersonKey);
                             Key(p, "HOBB", "HOID", ATrustedDeviceInfo.HomeOrganizationKey);
                             Text(p, "DEVID", 255, ATrustedDeviceInfo.DeviceID);
                         });
}

int32_t TlkTwoFactorAuthentication::RemoveAllTrustedDevices(const TskObjectKey& APersonKey,
                                                            const TskObjectKey& AHomeOrganizationKey)
{
    return CallProcedure(*this, QStringLiteral("LKMV_SHM_KS.LKMV_RATD"), QStringLiteral("RATD"), false,
                         [&](TskMeshvaultADOStoredProc& p) {
                             Key(p, "UBB", "UID", APersonKey);
                             Key(p, "HOBB", "HOID", AHomeOrganizationKey);
                         });
}

int32_t TlkTwoFactorAuthentication::WasDeviceTrusted(const TskObjectKey& APersonKey,
                                                     const TskObjectKey& AHomeOrganizationKey, const QString& ADeviceID,
                                                     bool& AWasTrusted)
{
    return CallProcedure(
        *this, QStringLiteral("LKMV_SHM_KS.LKMV_WDT"), QStringLiteral("WDT"), false,
        [&](TskMeshvaultADOStoredProc& p) {
            Key(p, "UBB", "UID", APersonKey);
            Key(p, "HOBB", "HOID", AHomeOrganizationKey);
            Text(p, "DEVID", 255, ADeviceID);
            p.CreateParameter(QStringLiteral("RES"), ftBoolean, pdInputOutput, 0, false);
        },
        [&](TskMeshvaultADOStoredProc& p) {
            AWasTrusted = p.ParamByName(QStringLiteral("RES")).value.toBool();
            return 1;
        });
}

int32_t TlkTwoFactorAuthentication::GetTrustedDevices(const TskObjectKey& APersonKey,
                                                      const TskObjectKey& AHomeOrganizationKey,
                                                      TskMeshvaultADODataset* ADataSet)
{
    return OpenOnDataSet(*this, ADataSet, QStringLiteral("LKMV_SHM_KS.LKMV_GTD"), QStringLiteral("GTD"),
                         [&](TskMeshvaultADODataset& p) {
                             Key(p, "UBB", "UID", APersonKey);
                             Key(p, "HOBB", "HOID", AHomeOrganizationKey);
                         });
}

int32_t TlkTwoFactorAuthentication::GetRequests(const TskObjectKey& AHomeOrganizationKey, TskMeshvaultADODataset* ADataSet)
{
    return OpenOnDataSet(*this, ADataSet, QStringLiteral("LKMV_SHM_KS.LKMV_RTFQ"), QStringLiteral("RTFQ"),
                         [&](TskMeshvaultADODataset& p) { Key(p, "HOBB", "HOID", AHomeOrganizationKey); });
}

int32_t TlkTwoFactorAuthentication::GetUserLanguageSettings(const TskObjectKey& APersonKey,
                                                            const TskObjectKey& AHomeOrganizationKey,
                                                            int32_t& ALanguage, int32_t& AFallbackLanguage,
                                                            TlkLanguageKeyCodes& ALanguages,
                                                            TlkLanguageKeyCodes& AFallbackLanguages)
{
    return CallProcedure(
        *this, QStringLiteral("dbo.LKMV_GELS"), QStringLiteral("GELS"), true,
        [&](TskMeshvaultADOStoredProc& p) {
            Key(p, "BB", "ID", APersonKey);
            Key(p, "HOBB", "HOID", AHomeOrganizationKey);
        },
        [&](TskMeshvaultADOStoredProc& p) {
            Dataset& first = p.Dataset();
            first.first();
            const bool row = first.recordCount() > 0;
            ALanguage = row ? first.fieldByName(QStringLiteral("LANG")).asInteger() : -1;
            AFallbackLanguage = row ? first.fieldByName(QStringLiteral("FALLBACKLANG")).asInteger() : -1;
            const std::vector<RecordSetPtr>& sets = first.recordSets();
            ALanguages = LanguageList(sets.size() > 1 ? sets[1] : nullptr);
            AFallbackLanguages = LanguageList(sets.size() > 2 ? sets[2] : nullptr);
            return 1;
        });
}
