#pragma once
// A person: the system's record of a human being, owned by the whole store (the system home
// organization), with its SQL login account (a login and a database user of the name its
// user-name property holds) and its second-factor secret (sealed at rest).
//
// Login-account operations check everything first (logged in, in sync, the name held by no
// other person, then login and user) and only then run statements, so another person's login
// is never touched; a login or user that the call itself created is dropped again when a later
// step fails. The person is written at once after the statements succeeded.
#include "MLK_DataObject.h"

#include <QStringList>

class TlkAssociateDataObjectList;
class TlkOrganizationDataObjectList;

inline constexpr TskObjectTypeKey PersonObjectTypeKey{0, 0, 1};
inline constexpr TskObjectTypePropertyKey PersonUsernamePropertyKey{0, 13};
inline constexpr TskObjectTypePropertyKey PersonPrivateKeyPropertyKey{0, 688};

// Result codes of the person.
inline constexpr int32_t PasswordNotComplexEnough = 200;
inline constexpr int32_t UsernameNotAvailable = 1505;
inline constexpr int32_t PrivateKeyNotAvailable = 49002;
inline constexpr int32_t TokenDoesNotMatch = 49003;
inline constexpr int32_t ChangeUserNameNotInSync = 53233;
inline constexpr int32_t UsernameInUseByAnotherPerson = 53234;
inline constexpr int32_t ClearLoginAccountNotInSync = 53235;
inline constexpr int32_t SetLoginAccountNotInSync = 53236;
inline constexpr int32_t ChangePasswordNotInSync = 53237;

// The window of time steps before and after the current one that a token may come from.
inline constexpr int32_t TOTPValidationWindow = 2;
inline constexpr int32_t TOTPPrivateKeyLength = 32;

class TlkPersonDataObject : public TlkDataObject {
public:
    // A person of the person type, the undefined app key, owned by the system home organization.
    explicit TlkPersonDataObject(TlkMeshvault* AMeshvault, TskObject* ABasedOnObject = nullptr);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_PDO"); }
    bool NeedsUpdatedInstanceTimeStamp() const override { return true; }
    bool SupportsChangeTracking() const override { return true; }
    // The owner keys go back to the system home organization, then the caption, then the write.
    int32_t WriteWithScript(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                            TskMeshvaultScript* AScript, int32_t AMode) override;

    // The source text of the user name; "<!>" without the property.
    QString GetUsername() const;
    void SetUsername(const QString& AName);
    int32_t UsernameAvailable() const;
    int32_t LoginAccountAvailable();

    // Attaches an existing login (its user made when missing).
    int32_t SetLoginAccount(const TskObjectKey& AWriterKey, const QString& ALoginName);
    // Makes the login when missing (else sets its password when ASetPasswordIfExists), its user
    // when missing, and attaches it.
    int32_t SetLoginAccount(const TskObjectKey& AWriterKey, const QString& ALoginName, const QString& APassword,
                            bool ASetPasswordIfExists);
    // Drops the database user (the login stays) and clears the user name.
    int32_t ClearLoginAccount(const TskObjectKey& AWriterKey);
    int32_t ChangeUserName(const QString& ANewName);
    // An administrator's reset.
    int32_t ChangePassword(const QString& ANewPassword);
    // The user's own change, proving the old password.
    int32_t ChangePassword(const QString& AOldPassword, const QString& ANewPassword);

    int32_t GetAssociateKeys(const TskObjectKey& AHomeOrganizationKey, TskObjectKeys& AKeys);
    // Reads the person's associates in the organization into the list; a read that fails is
    // left out (its messages kept); the last read's result (1 without associates).
    int32_t GetAssociates(TlkAssociateDataObjectList& AList, const TskObjectKey& AHomeOrganizationKey);
    int32_t GetHomeOrganizationKeys(TskObjectKeys& AKeys);
    // Reads the person's home organizations into the list, stopping at the first failed read.
    int32_t GetHomeOrganizations(TlkOrganizationDataObjectList& AList);
    int32_t GetNumberOfAssociates(int32_t& ACount);

    // ---- second factor
    QString GenerateTOTPPrivateKey();
    // Seals and keeps the secret (a blank one changes nothing); the caller writes the person.
    // 1; 53291 without a deployment key (nothing kept).
    int32_t SetTOTPPrivateKey(const QString& APrivateKey);
    bool HasTOTPPrivateKey() const;
    void ResetPrivateKey();
    int32_t ValidateTOTP(const QString& APrivateKey, int32_t AToken, bool ATrustDevice, TskTrustedDeviceInfo& ADevice);
    // Against the stored secret: 49002 without one, 53291 when it cannot be opened.
    int32_t ValidateTOTP(int32_t AToken, bool ATrustDevice, TskTrustedDeviceInfo& ADevice);

    int32_t UpdatePersonCaption(TskMeshvaultScript* AScript);

private:
    // 1 with AHeld: a person other than this one holds the name (the administrative login name
    // always counts as held).
    int32_t NameHeldByAnotherPerson(const QString& AName, bool& AHeld);
    // The checks of a name a login operation gives the person: the person in sync (ANotInSyncCode),
    // a name at all, no other person holding it; sites ASitePrefix + 1, 1, 2, 3.
    int32_t CheckNewLoginName(const QString& AName, int32_t ANotInSyncCode, const QString& ASitePrefix);
    // Runs a login statement; its failure becomes a code (site ASite; 200 with
    // AComplexitySite for a refused password of a statement that sets one).
    int32_t RunStatement(const QString& AStatement, const QStringList& ASecrets, const QString& ASite,
                         const QString& AComplexitySite = QString());
    // Drops again what this call created (best effort, its failures only logged).
    void UndoCreated(const QString& AName, bool ALogin, bool AUser);
    int32_t Failed(int32_t ACode, const QString& AText, const QString& ASite);
    int32_t AfterPasswordChange(const QString& ANewPassword);

    QString FWrittenCaption;
};
