#pragma once
// An associate: a person's account inside one home organization, employed by an organization,
// with its login and administrator switches. The switches write their choice at once and then
// change the login's memberships: "MeshvaultAdmin" and "securityadmin" for the administrator,
// "MeshvaultUser" and a personal security group for the login. A membership that the person
// still needs for another of its associates stays.
#include "MLK_DataObject.h"
#include "MLK_PersonDataObject.h"

#include <memory>

inline constexpr TskObjectTypeKey AssociateObjectTypeKey{0, 0, 6};
inline constexpr TskObjectTypePropertyKey AssociateLoginEnabledPropertyKey{0, 212};
inline constexpr TskObjectTypePropertyKey AssociateIsAdministratorPropertyKey{0, 214};
inline constexpr TskObjectTypePropertyKey AssociateLanguagePropertyKey{0, 12};
inline constexpr TskObjectTypePropertyKey AssociateFallbackLanguagePropertyKey{0, 9};
inline constexpr TskObjectTypePropertyKey AssociatePersonalDefaultAppPropertyKey{0, 243};
inline constexpr TskObjectTypePropertyKey AssociateEmployerPropertyKey{0, 279};
// The link to the included person.
inline constexpr TskObjectTypePropertyKey AssociatePersonPropertyKey{0, 26};

inline constexpr int32_t AssociateNoPersonalSecurityGroup = 140;
inline constexpr int32_t AssociateNoObjectTypeList = 175;
inline constexpr int32_t AssociateSecurityViewsIncomplete = 1009;
inline constexpr int32_t AssociatePersonNotIncluded = 53228;
inline constexpr int32_t AssociateEmployerKeyUndefined = 53241;
inline constexpr int32_t AssociateLoginEnabledMissing = 53242;

class TlkAssociateDataObject : public TlkDataObject {
public:
    // Raises "Supplied Employer Organization is not valid" when a defined employer cannot be
    // linked.
    TlkAssociateDataObject(TlkMeshvault* AMeshvault, const TskObjectKey& AEmployerOrganizationKey,
                           TskObject* ABasedOnObject = nullptr, const TskObjectKey& AAppKey = UndefinedAppKey);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_ADO"); }
    // The read, then the included person is read again on demand.
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime) override;

    bool LoginEnabled() { return ChoiceOr(AssociateLoginEnabledPropertyKey, 0) == 1; }
    bool IsAdministrator() { return ChoiceOr(AssociateIsAdministratorPropertyKey, 0) == 1; }
    TskObjectKey EmployerOrganizationKey() const { return SingleLink(AssociateEmployerPropertyKey); }
    TskObjectKey PersonalDefaultAppKey() const { return SingleLink(AssociatePersonalDefaultAppPropertyKey); }
    // The person the associate includes (read on first use); nullptr when it has none.
    TlkPersonDataObject* IncludedObject();

    int32_t SetLoginEnabled(const TskObjectKey& AWriterKey, bool AValue);
    int32_t SetIsAdministrator(const TskObjectKey& AWriterKey, bool AValue);
    int32_t CanChangeLoginSettings();
    int32_t SetPersonalDefaultAppKey(const TskObjectKey& AAppKey);
    int32_t SetEmployerOrganizationKey(const TskObjectKey& AKey);
    void SetAsSystemUser();
    // Registers a use of the app: an empty query through the query handler for the app, whose
    // store call receives the session's keys and the app key. Reports nothing.
    void RegisterClick(const TskObjectKey& AAppKey);
    TskObjectKey GetPersonalSecurityGroupKey();

    // The language codes of the language links; 1033 (and the link written) when none results.
    int32_t Language();
    int32_t FallbackLanguage();
    void SetLanguage(int32_t ACode);
    void SetFallbackLanguage(int32_t ACode);
    void WriteLanguage(int32_t ACode);
    void WriteFallbackLanguage(int32_t ACode);

private:
    // 1 with AStillNeeded: another associate of the person has AChoice set to 1.
    int32_t OtherAssociateHas(const TskObjectTypePropertyKey& AChoice, bool& AStillNeeded);
    int32_t WriteChoice(const TskObjectTypePropertyKey& AKey, bool AValue, const TskObjectKey& AWriterKey);
    int32_t DeletePersonalSecurityGroup();
    int32_t LanguageOf(const TskObjectTypePropertyKey& AKey, void (TlkAssociateDataObject::*AWrite)(int32_t));
    void WriteLanguageLink(const TskObjectTypePropertyKey& AKey, int32_t ACode, const QString& AMessage,
                           const QString& ASite);
    int32_t Failed(int32_t ACode, const QString& AText, const QString& ASite);

    TskObjectKey FPersonalSecurityGroupKey = UndefinedObjectKey;
    std::unique_ptr<TlkPersonDataObject> FIncludedObject;
};
