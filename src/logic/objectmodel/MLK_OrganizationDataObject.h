#pragma once
// An organization: the employer of associates; with its home-organization choice set, a home
// organization, which owns itself and holds its languages, mail configuration, logo display
// preference and the validity of trusted devices. The mail account's password is kept sealed;
// SMTPPassword gives and takes it plain.
#include "MLK_DataObject.h"
#include "MLK_DataObjectTexts.h"

#include <QSet>

inline constexpr TskObjectTypeKey OrganizationObjectTypeKey{0, 0, 3};
inline constexpr TskObjectTypePropertyKey OrganizationIsHomeOrganizationPropertyKey{0, 213};
inline constexpr TskObjectTypePropertyKey OrganizationPredefinedDefinitionsPropertyKey{0, 317};
inline constexpr TskObjectTypePropertyKey OrganizationLanguagesPropertyKey{0, 36};
inline constexpr TskObjectTypePropertyKey OrganizationFallbackLanguagesPropertyKey{0, 37};
inline constexpr TskObjectTypePropertyKey OrganizationDefaultLanguagePropertyKey{0, 676};
inline constexpr TskObjectTypePropertyKey OrganizationLogoDisplayPreferencePropertyKey{0, 413};
inline constexpr TskObjectTypePropertyKey OrganizationTrustedDeviceHoursPropertyKey{0, 708};
inline constexpr TskObjectTypePropertyKey OrganizationMailDomainPropertyKey{0, 606};
inline constexpr TskObjectTypePropertyKey OrganizationSMTPEmailIdPropertyKey{0, 683};
inline constexpr TskObjectTypePropertyKey OrganizationSMTPEmailIdCaptionPropertyKey{0, 684};
inline constexpr TskObjectTypePropertyKey OrganizationSMTPUserIdPropertyKey{0, 685};
inline constexpr TskObjectTypePropertyKey OrganizationSMTPPasswordPropertyKey{0, 686};

inline constexpr int32_t OrganizationNotHomeOrganization = 143;

enum TlkLogoDisplayPreferenceValue { ldpMainOrganizationLogo, ldpMyOrganizationLogo };
using TlkLogoDisplayPreference = QSet<TlkLogoDisplayPreferenceValue>;

class TlkAssociateDataObjectList;
class TskMeshvaultADODataset;

class TlkOrganizationDataObject : public TlkDataObject {
public:
    TlkOrganizationDataObject(TlkMeshvault* AMeshvault, TskObject* ABasedOnObject = nullptr,
                              const TskObjectKey& AAppKey = UndefinedAppKey, bool AIsHomeOrganization = false);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_ODO"); }
    bool NeedsUpdatedInstanceTimeStamp() const override { return true; }
    // A home organization owns itself; after the inherited step its row of home organizations.
    int32_t WriteWithScript(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                            TskMeshvaultScript* AScript, int32_t AMode) override;

    bool IsHomeOrganization() { return ChoiceOr(OrganizationIsHomeOrganizationPropertyKey, 0) == 1; }
    bool IsPredefinedDefinitionsInstalled() { return ChoiceOr(OrganizationPredefinedDefinitionsPropertyKey, 0) == 1; }
    int32_t SetPredefinedDefinitionsInstalled(bool AValue);
    int32_t DefaultLanguage() { return IntegerOr(OrganizationDefaultLanguagePropertyKey, -1); }
    int32_t SetDefaultLanguage(int32_t ACode) { return SetValueNumberInteger(OrganizationDefaultLanguagePropertyKey, ACode); }
    int32_t TwoFactorTrustedDeviceValidityPeriodHours() { return IntegerOr(OrganizationTrustedDeviceHoursPropertyKey, 1); }
    int32_t SetTwoFactorTrustedDeviceValidityPeriodHours(int32_t AHours)
    {
        return SetValueNumberInteger(OrganizationTrustedDeviceHoursPropertyKey, AHours);
    }
    TlkLogoDisplayPreference LogoDisplayPreference();
    int32_t SetLogoDisplayPreference(const TlkLogoDisplayPreference& AValue);

    int32_t AddLanguage(int32_t ACode);
    int32_t AddFallbackLanguage(int32_t ACode);
    int32_t DeleteLanguage(int32_t ACode);
    int32_t DeleteFallbackLanguage(int32_t ACode);
    int32_t GetFallbackLanguages(TskLanguageCodes& ACodes);
    // Writes the organization and, when it is the current home organization, its fallback
    // languages become the connection's.
    int32_t WriteLanguages(const TskObjectKey& AWriterKey);
    // 143 for an organization that is not a home organization.
    int32_t GetStartDate(double& AStartDate);

    // Reads the organization's associates (those employed by it, found through the session's
    // filters) into the list; false for an organization that is not a home organization, when
    // the filter fails or when an associate cannot be read.
    bool GetHomeOrganizationAdmins(TlkAssociateDataObjectList& AList);
    // Open ADataset on the spelling-dictionary information: of this home organization (143
    // otherwise), of all languages, of the languages no organization uses.
    int32_t GetHOLanguageDictionaryInfo(TskMeshvaultADODataset* ADataset);
    int32_t GetLanguageDictionaryInfo(TskMeshvaultADODataset* ADataset);
    int32_t GetUnusedLanguageDictionaryInfo(TskMeshvaultADODataset* ADataset);

    // The translation lists of the mail texts; nullptr without the property. The password's
    // list holds the sealed text: GetSMTPPassword gives it plain.
    TlkObjectPropertyValueTextTranslationList* MailDomain() const { return TextTranslationsOf(*this, OrganizationMailDomainPropertyKey); }
    TlkObjectPropertyValueTextTranslationList* SMTPEmailId() const { return TextTranslationsOf(*this, OrganizationSMTPEmailIdPropertyKey); }
    TlkObjectPropertyValueTextTranslationList* SMTPEmailIdCaption() const
    {
        return TextTranslationsOf(*this, OrganizationSMTPEmailIdCaptionPropertyKey);
    }
    TlkObjectPropertyValueTextTranslationList* SMTPUserId() const { return TextTranslationsOf(*this, OrganizationSMTPUserIdPropertyKey); }
    TlkObjectPropertyValueTextTranslationList* SMTPPassword() const { return TextTranslationsOf(*this, OrganizationSMTPPasswordPropertyKey); }

    // The mail account's password, plain; kept sealed (53291 without a deployment key).
    int32_t GetSMTPPassword(QString& APassword);
    int32_t SetSMTPPassword(const QString& APassword);

private:
    int32_t OpenDictionaryInfo(TskMeshvaultADODataset* ADataset, const QString& AProcedure, const QString& ASite,
                               bool AOfThisOrganization);
    int32_t ChangeLanguageLink(const TskObjectTypePropertyKey& AKey, int32_t ACode, bool AAdd, const QString& ASite);
};
