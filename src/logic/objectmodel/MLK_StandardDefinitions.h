#pragma once
// The standard objects every type of an instance class is given: its All filter, for the
// organization and associate types a Current filter, its All limitation and its default
// template named like the type. They are written by the system user and found again by fixed
// names beginning with "__FIXED_"; the decisions search each time, so running the creations
// again creates nothing new. The filter, limitation and template objects come with their own
// subsystems and are reached through IlkStandardObjects.

#include "MLK_AssociateDataObject.h"
#include "MLK_FileDataObject.h"
#include "MLK_OrganizationDataObject.h"
#include "MLK_PersonDataObject.h"

#include "MSK_Globals.h"

#include <QMap>
#include <QString>
#include <map>

class TlkMeshvault;
class TlkObjectType;
class TlkObjectTypeList;

// The person, organization, associate and file type keys come with their data objects.
inline constexpr TskObjectTypeKey TemplateObjectTypeKey{0, 0, 66};
inline constexpr TskObjectTypeKey MailObjectTypeKey{0, 0, 87};
// The property of the template type without which no default template is made.
inline constexpr TskObjectTypePropertyKey DefaultTemplatePropertyKey{0, 586};
// The All limitation's filter was not found (ours: the limitation is not written without it).
inline constexpr int32_t AllFilterMissing = 53270;
// The language of the standard objects' names.
inline constexpr int32_t StandardObjectLanguage = 1033;

inline constexpr char16_t FixedFilterNameAll[] = u"__FIXED_FILTERNAME_ALL";
inline constexpr char16_t FixedFilterNameMyOrganization[] = u"__FIXED_FILTERNAME_MY_ORGANIZATION";
inline constexpr char16_t FixedFilterNameMe[] = u"__FIXED_FILTERNAME_ME";
inline constexpr char16_t FixedDomainNameAll[] = u"__FIXED_DOMAINNAME_ALL";
inline constexpr char16_t FixedDomainDescriptionAll[] = u"__FIXED_DOMAINDESCRIPTION_ALL";

// A filter as the standard definitions make it.
struct TlkStandardFilter {
    TskObjectTypeKey ObjectTypeKey;
    int32_t FilterType = 0;
    QString Name;
    int32_t FixedFilterChoice = 1;
    int32_t Scope = 7;
    TskObjectKey Owner{-2, -2};
    int32_t Publication = 0;
    int32_t Language = StandardObjectLanguage;
    // The fixed object keys (IDs) of the filter.
    QList<TskObjectKey> IDs;
};

struct TlkStandardLimitation {
    TskObjectTypeKey ResultTypeKey;
    int32_t Class = 1;
    int32_t Language = StandardObjectLanguage;
    QString Name;
    QString Description;
    TskObjectKey AllFilterKey;
};

struct TlkStandardTemplate {
    TskObjectKey Key = UndefinedObjectKey;  // undefined for a new template
    TskObjectTypeKey ObjectTypeKey;
    int32_t TemplateClass = 1;
    int32_t SourceLanguage = StandardObjectLanguage;
    // The name: the translation of each language.
    QMap<int32_t, QString> Names;
    int32_t ActionType = 0;
    int32_t Status = 0;
    int32_t AppWide = 1;
    int32_t SelectionType = 0;
    // The document template's purpose (1 for the file and mail types), -1 when not set.
    int32_t DocumentPurpose = -1;
};

class IlkStandardObjects {
public:
    virtual ~IlkStandardObjects() = default;
    // The All filter of the type (its fixed choice, result type and name); AKey undefined when
    // the row gives no key.
    virtual int32_t FindAllFilter(const TskObjectTypeKey& AType, bool& AExists, TskObjectKey& AKey) = 0;
    // Some object is the fixed ID of a fixed filter of the type.
    virtual int32_t CurrentFilterExists(const TskObjectTypeKey& AType, bool& AExists) = 0;
    virtual int32_t AllLimitationExists(const TskObjectTypeKey& AType, bool& AExists) = 0;
    virtual int32_t ReadDefaultTemplateKey(const TskObjectTypeKey& AType, bool& AExists, TskObjectKey& AKey) = 0;
    // Each written alone by the system user with the app key 0/0.
    virtual int32_t WriteFilter(const TlkStandardFilter& AFilter) = 0;
    virtual int32_t WriteLimitation(const TlkStandardLimitation& ALimitation) = 0;
    virtual int32_t WriteTemplate(const TlkStandardTemplate& ATemplate) = 0;
    // Reads the template at the store's current date-time.
    virtual int32_t ReadTemplate(const TskObjectKey& AKey, TlkStandardTemplate& ATemplate) = 0;
};

// What the decisions need of a type.
struct TlkStandardType {
    TskObjectTypeKey Key = UndefinedObjectTypeKey;
    int8_t Class = 0;
    bool IsCopy = false;
    QString NameText;
    // The name's translation of each language that has one.
    QMap<int32_t, QString> NameTranslations;
};

// The decisions, creations and lookups for the types of one session, with the keys each type
// caches. Messages go to the session's list with the sites "CAL1" to "CAL3" and "SDT1" to
// "SDT3".
class TlkStandardDefinitions {
public:
    TlkStandardDefinitions(TlkMeshvault& ASession, IlkStandardObjects& AObjects) : FSession(ASession), FObjects(AObjects) {}

    // Whether the template type has the property default templates need.
    void SetTemplateTypeReady(bool AReady) { FTemplateTypeReady = AReady; }
    // The languages of the home organization, in order.
    void SetHomeOrganizationLanguages(const TskLanguageCodes& ALanguages) { FLanguages = ALanguages; }

    int32_t CanCreateAllFilter(const TlkStandardType& AType, bool& ACreate);
    int32_t CanCreateCurrentFilter(const TlkStandardType& AType, bool& ACreate);
    int32_t CanCreateAllLimitation(const TlkStandardType& AType, bool& ACreate);
    int32_t CanCreateDefaultTemplate(const TlkStandardType& AType, bool& ACreate);

    int32_t CreateAllFilter(const TlkStandardType& AType);
    int32_t CreateCurrentFilter(const TlkStandardType& AType);
    int32_t CreateAllLimitation(const TlkStandardType& AType);
    int32_t CreateDefaultTemplate(const TlkStandardType& AType);
    int32_t SyncDefaultTemplate(const TlkStandardType& AType);

    // Cached per type after the first lookup (an undefined key is searched again next time).
    int32_t GetAllFilterKey(const TlkStandardType& AType, TskObjectKey& AKey);
    int32_t GetDefaultTemplateKey(const TlkStandardType& AType, TskObjectKey& AKey);

    // Sets the template's translation of every home-organization language in which the type's
    // name has one that differs, ignoring case; true when any was set.
    bool SyncNames(const TlkStandardType& AType, TlkStandardTemplate& ATemplate) const;

private:
    static bool IsSpecialKey(const TskObjectTypeKey& AKey);
    struct TCachedKeys {
        TskObjectKey AllFilterKey = UndefinedObjectKey;
        TskObjectKey DefaultTemplateKey = UndefinedObjectKey;
    };
    TCachedKeys& Cached(const TskObjectTypeKey& AKey);

    TlkMeshvault& FSession;
    IlkStandardObjects& FObjects;
    bool FTemplateTypeReady = false;
    TskLanguageCodes FLanguages;
    std::map<std::tuple<int8_t, int32_t, int32_t>, TCachedKeys> FCached;
};

// The loops over the session's object types, in list order, stopping at the first result
// other than 1: filters of every instance-class type; limitations and templates of those with a
// defined key other than the person type; default templates of the given keys found in the list.
class TlkStandardDefinitionLoops {
public:
    explicit TlkStandardDefinitionLoops(TlkStandardDefinitions& ADefinitions) : FDefinitions(ADefinitions) {}

    int32_t CreateFilters(const QList<TlkStandardType>& ATypes);
    int32_t CreateLimitations(const QList<TlkStandardType>& ATypes);
    int32_t CreateTemplates(const QList<TlkStandardType>& ATypes);
    int32_t SyncDefaultTemplates(const QList<TlkStandardType>& ATypes, const TskObjectTypeKeys& AKeys);

    // The types of the list as the decisions see them; ALanguages are asked for the names.
    static QList<TlkStandardType> DescribeTypes(TlkObjectTypeList& AList, const TskLanguageCodes& ALanguages);
    // Whether the list's template type has the property default templates need.
    static bool TemplateTypeReady(TlkObjectTypeList& AList);

private:
    TlkStandardDefinitions& FDefinitions;
};

// The default template of a type in the session's current home organization, through
// dbo.LKMV_GDTK: 1 with AExists and AKey; 12 logged out; an exception gives its code with the
// site "LKMV_GDTK".
int32_t ReadDefaultTemplateKeyFromStore(TlkMeshvault& ASession, const TskObjectTypeKey& AType, bool& AExists,
                                        TskObjectKey& AKey);
