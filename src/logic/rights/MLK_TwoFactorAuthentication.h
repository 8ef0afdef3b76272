#pragma once
// The second factor of the login. The store decides whether a person needs one on a device,
// sends or generates one-time codes, validates them and keeps trusted devices (procedures of the
// schema LKMV_SHM_KS); time-based one-time passwords (HMAC-SHA1, 30-second steps, 6 digits) are
// computed here against the secret the person data object passes in.
//
// Time-based codes are guarded against reuse and guessing in this process: each time step of a
// person's secret in an organization is accepted once, and after five failed validations in a row
// that person is refused for fifteen minutes without a check.
//
// Codes and secrets never reach a log, a dump or a message.

#include "MLK_SessionInterfaces.h"

#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

class TskMeshvaultADODataset;

// Result codes of the second factor.
inline constexpr int32_t TwoFactorCodeGenerateError = 49001;
inline constexpr int32_t TwoFactorCodeValidationFailed = 49003;
inline constexpr int32_t TwoFactorCodeValidationFailedMultiple = 49004;
inline constexpr int32_t TwoFactorUnexpectedValidationAnswer = 53333;

// Failed time-based validations in a row after which a person is refused, and for how long.
inline constexpr int32_t TotpFailureLimit = 5;
inline constexpr int64_t TotpLockSeconds = 15 * 60;

struct TlkLanguageKeyCode {
    TskObjectKey Key;  // a language object
    int32_t Code = 0;  // its code in the interface texts' numbering, for example 1033
};
using TlkLanguageKeyCodes = QList<TlkLanguageKeyCode>;

class Base32 {
public:
    // The bytes of a Base32 secret, one character (0..255) per byte. Case does not matter; a
    // character outside the alphabet counts as five zero bits; a trailing partial byte is dropped.
    static QString Decode(const QString& inString);
    // The same as bytes.
    static QByteArray DecodeBytes(const QString& inString);
};

class TlkTwoFactorAuthentication : public TKernObject, public IlkTwoFactorAuthentication {
public:
    using TKernObject::TKernObject;

    // What a person's second factor asks of the service.
    QString GeneratePrivateKey(int32_t ALength) override { return GenerateTOTPPrivateKey(ALength); }
    bool ValidateToken(const QString& APrivateKey, int32_t AToken, int32_t AWindow, bool ATrustDevice,
                       TskTrustedDeviceInfo& ADevice) override
    {
        return ValidateTOTP(APrivateKey, AToken, ATrustDevice, ADevice, AWindow);
    }

    // The store's answer for a person entering an organization on a device. The outputs are set
    // only on success; a NULL type answers 255.
    int32_t RequiresAuthentication(const TskObjectKey& APersonKey, const TskObjectKey& AHomeOrganizationKey,
                                   uint8_t AApplicationType, const QString& ADeviceID, bool& ARequired,
                                   uint8_t& AAuthenticationType, uint8_t& AOTPType);
    int32_t RequestCode(const QString& AUserName, const TskObjectKey& APersonKey,
                        const TskObjectKey& AHomeOrganizationKey, int32_t AApplicationID);
    // 49001 when the store makes no code.
    int32_t GenerateCode(const QString& AUserName, const TskObjectKey& AHomeOrganizationKey, int32_t AApplicationID,
                         QString& ACode);
    // 1 valid, 49003 wrong, 49004 wrong too often, 53333 another answer. Codes are cut to 6
    // characters.
    int32_t ValidateCode(const QString& AUserName, const TskObjectKey& AHomeOrganizationKey, int32_t AApplicationID,
                         const QString& ACode, bool ATrustDevice, const TskTrustedDeviceInfo& ATrustedDeviceInfo);
    // True when the token matches a step within WindowSize steps of now; the device is then
    // trusted or no longer trusted as asked.
    bool ValidateTOTP(const QString& ASecret, int32_t Token, bool ATrustDevice,
                      const TskTrustedDeviceInfo& ATrustedDeviceInfo, int32_t WindowSize);
    // A new secret of len characters (32 when len < 1) from the operating system's generator.
    static QString GenerateTOTPPrivateKey(int32_t len);
    int32_t WasDeviceTrusted(const TskObjectKey& APersonKey, const TskObjectKey& AHomeOrganizationKey,
                             const QString& ADeviceID, bool& AWasTrusted);
    int32_t GetTrustedDevices(const TskObjectKey& APersonKey, const TskObjectKey& AHomeOrganizationKey,
                              TskMeshvaultADODataset* ADataSet);
    int32_t RemoveTrustedDevice(const TskTrustedDeviceInfo& ATrustedDeviceInfo);
    int32_t RemoveAllTrustedDevices(const TskObjectKey& APersonKey, const TskObjectKey& AHomeOrganizationKey);
    int32_t GetRequests(const TskObjectKey& AHomeOrganizationKey, TskMeshvaultADODataset* ADataSet);
    // Language and fallback language (-1 without a row) and the two language lists.
    int32_t GetUserLanguageSettings(const TskObjectKey& APersonKey, const TskObjectKey& AHomeOrganizationKey,
                                    int32_t& ALanguage, int32_t& AFallbackLanguage, TlkLanguageKeyCodes& ALanguages,
                                    TlkLanguageKeyCodes& AFallbackLanguages);

    // The 6-digit value of a step (-1: the current one).
    static int32_t ComputeTotpCode(const QString& ASecret, int64_t AStep);
    // The current step: Unix seconds in UTC divided by 30. Tests may fix the clock.
    static int64_t CurrentStep();
    static void SetClockForTests(int64_t AUnixSeconds);  // -1: the real clock
    // Forgets the used steps and failure counts (tests).
    static void ResetGuardForTests();

private:
    int32_t AddTrustedDevice(const TskTrustedDeviceInfo& ATrustedDeviceInfo);
};
