#include "MLK_StandardDefinitions.h"

#include "MLK_Meshvault.h"
#include "MLK_ObjectType.h"
#include "MLK_SessionLists.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_Texts.h"

namespace {

const QString SiteGDTK = QStringLiteral("LKMV_GDTK");

bool IsInstanceClass(int8_t AClass)
{
    return AClass == 1 || AClass == 3 || AClass == 4 || AClass == 5;
}

// The limitations and templates skip what the filters do not: keys without a type and persons.
bool TakesLimitationsAndTemplates(const TlkStandardType& AType)
{
    return IsInstanceClass(AType.Class) && !AType.Key.IsUndefinedKey() && !MatchKeys(AType.Key, PersonObjectTypeKey);
}

// The template name's translation in its source language: the type's translation there, else
// the type's name text.
QString SourceName(const TlkStandardType& AType, int32_t ASourceLanguage)
{
    return AType.NameTranslations.value(ASourceLanguage, AType.NameText);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Decisions

bool TlkStandardDefinitions::IsSpecialKey(const TskObjectTypeKey& AKey)
{
    return MatchKeys(AKey, UndefinedObjectTypeKey) || MatchKeys(AKey, AllObjectTypesKey);
}

int32_t TlkStandardDefinitions::CanCreateAllFilter(const TlkStandardType& AType, bool& ACreate)
{
    ACreate = false;
    if (AType.IsCopy || IsSpecialKey(AType.Key))
        return 1;
    bool exists = false;
    TskObjectKey key;
    const int32_t result = FObjects.FindAllFilter(AType.Key, exists, key);
    ACreate = result == 1 && !exists;
    return result;
}

int32_t TlkStandardDefinitions::CanCreateCurrentFilter(const TlkStandardType& AType, bool& ACreate)
{
    ACreate = false;
    if (AType.IsCopy ||
        !(MatchKeys(AType.Key, OrganizationObjectTypeKey) || MatchKeys(AType.Key, AssociateObjectTypeKey)))
        return 1;
    bool exists = false;
    const int32_t result = FObjects.CurrentFilterExists(AType.Key, exists);
    ACreate = result == 1 && !exists;
    return result;
}

int32_t TlkStandardDefinitions::CanCreateAllLimitation(const TlkStandardType& AType, bool& ACreate)
{
    ACreate = false;
    if (AType.IsCopy || IsSpecialKey(AType.Key) || MatchKeys(AType.Key, PersonObjectTypeKey))
        return 1;
    bool exists = false;
    const int32_t result = FObjects.AllLimitationExists(AType.Key, exists);
    ACreate = result == 1 && !exists;
    return result;
}

int32_t TlkStandardDefinitions::CanCreateDefaultTemplate(const TlkStandardType& AType, bool& ACreate)
{
    ACreate = false;
    if (AType.IsCopy || !FTemplateTypeReady || IsSpecialKey(AType.Key) || MatchKeys(AType.Key, PersonObjectTypeKey))
        return 1;
    bool exists = false;
    TskObjectKey key;
    const int32_t result = FObjects.ReadDefaultTemplateKey(AType.Key, exists, key);
    ACreate = result == 1 && !exists;
    return result;
}

// ---------------------------------------------------------------------------------------
// Creations

int32_t TlkStandardDefinitions::CreateAllFilter(const TlkStandardType& AType)
{
    bool create = false;
    const int32_t result = CanCreateAllFilter(AType, create);
    if (result != 1 || !create)
        return result;
    TlkStandardFilter filter;
    filter.ObjectTypeKey = AType.Key;
    filter.Name = QString::fromUtf16(FixedFilterNameAll);
    return FObjects.WriteFilter(filter);
}

int32_t TlkStandardDefinitions::CreateCurrentFilter(const TlkStandardType& AType)
{
    bool create = false;
    const int32_t result = CanCreateCurrentFilter(AType, create);
    if (result != 1 || !create)
        return result;
    TlkStandardFilter filter;
    filter.ObjectTypeKey = AType.Key;
    filter.FilterType = 2;
    filter.Name = QString::fromUtf16(MatchKeys(AType.Key, OrganizationObjectTypeKey) ? FixedFilterNameMyOrganization
                                                                                     : FixedFilterNameMe);
    filter.IDs = {SystemUserKey};
    return FObjects.WriteFilter(filter);
}

int32_t TlkStandardDefinitions::CreateAllLimitation(const TlkStandardType& AType)
{
    bool create = false;
    int32_t result = CanCreateAllLimitation(AType, create);
    if (result != 1) {
        FSession.AddMessage(QStringLiteral("Validating All Limitation Creation failed"), QStringLiteral("CAL1"));
        return result;
    }
    if (!create)
        return 1;
    TlkStandardLimitation limitation;
    limitation.ResultTypeKey = AType.Key;
    limitation.Name = QString::fromUtf16(FixedDomainNameAll);
    limitation.Description = QString::fromUtf16(FixedDomainDescriptionAll);
    result = GetAllFilterKey(AType, limitation.AllFilterKey);
    // A limitation without its All filter would let every object through the type's rights
    // unlimited by nothing: it is not written.
    if (result != 1 || limitation.AllFilterKey.IsUndefinedKey()) {
        FSession.AddMessage(QStringLiteral("All Filter is not available"), QStringLiteral("CAL2"));
        return result != 1 ? result : AllFilterMissing;
    }
    result = FObjects.WriteLimitation(limitation);
    if (result != 1)
        FSession.AddMessage(QStringLiteral("Saving All Domain failed"), QStringLiteral("CAL3"));
    return result;
}

bool TlkStandardDefinitions::SyncNames(const TlkStandardType& AType, TlkStandardTemplate& ATemplate) const
{
    bool changed = false;
    for (int32_t language : FLanguages) {
        const auto translation = AType.NameTranslations.constFind(language);
        if (translation == AType.NameTranslations.constEnd())
            continue;
        if (translation->compare(ATemplate.Names.value(language), Qt::CaseInsensitive) == 0)
            continue;
        ATemplate.Names.insert(language, *translation);
        changed = true;
    }
    return changed;
}

int32_t TlkStandardDefinitions::CreateDefaultTemplate(const TlkStandardType& AType)
{
    bool create = false;
    const int32_t result = CanCreateDefaultTemplate(AType, create);
    if (result != 1 || !create)
        return result;
    TlkStandardTemplate standard;
    standard.Names.insert(standard.SourceLanguage, SourceName(AType, standard.SourceLanguage));
    SyncNames(AType, standard);
    standard.ObjectTypeKey = AType.Key;
    if (MatchKeys(AType.Key, FileObjectTypeKey) || MatchKeys(AType.Key, MailObjectTypeKey))
        standard.DocumentPurpose = 1;
    return FObjects.WriteTemplate(standard);
}

int32_t TlkStandardDefinitions::SyncDefaultTemplate(const TlkStandardType& AType)
{
    TskObjectKey key;
    int32_t result = GetDefaultTemplateKey(AType, key);
    if (result != 1) {
        FSession.AddMessage(QStringLiteral("Default template key not available!"), QStringLiteral("SDT1"));
        return result;
    }
    if (key.IsUndefinedKey())
        return 1;
    TlkStandardTemplate standard;
    result = FObjects.ReadTemplate(key, standard);
    if (result != 1) {
        FSession.AddMessage(QStringLiteral("Default template read failed!"), QStringLiteral("SDT2"));
        return result;
    }
    if (!SyncNames(AType, standard))
        return 1;
    result = FObjects.WriteTemplate(standard);
    if (result != 1)
        FSession.AddMessage(QStringLiteral("Default template write failed!"), QStringLiteral("SDT3"));
    return result;
}

// ---------------------------------------------------------------------------------------
// Cached keys

TlkStandardDefinitions::TCachedKeys& TlkStandardDefinitions::Cached(const TskObjectTypeKey& AKey)
{
    return FCached[{AKey.Typ, AKey.Birthbase, AKey.Identifier}];
}

int32_t TlkStandardDefinitions::GetAllFilterKey(const TlkStandardType& AType, TskObjectKey& AKey)
{
    TCachedKeys& cached = Cached(AType.Key);
    if (cached.AllFilterKey.IsUndefinedKey()) {
        bool exists = false;
        if (const int32_t result = FObjects.FindAllFilter(AType.Key, exists, cached.AllFilterKey); result != 1)
            return result;
    }
    AKey = cached.AllFilterKey;
    return 1;
}

int32_t TlkStandardDefinitions::GetDefaultTemplateKey(const TlkStandardType& AType, TskObjectKey& AKey)
{
    TCachedKeys& cached = Cached(AType.Key);
    if (cached.DefaultTemplateKey.IsUndefinedKey()) {
        bool exists = false;
        if (const int32_t result = FObjects.ReadDefaultTemplateKey(AType.Key, exists, cached.DefaultTemplateKey);
            result != 1)
            return result;
    }
    AKey = cached.DefaultTemplateKey;
    return 1;
}

// ---------------------------------------------------------------------------------------
// Loops

int32_t TlkStandardDefinitionLoops::CreateFilters(const QList<TlkStandardType>& ATypes)
{
    for (const TlkStandardType& type : ATypes) {
        if (!IsInstanceClass(type.Class))
            continue;
        if (const int32_t result = FDefinitions.CreateAllFilter(type); result != 1)
            return result;
        if (const int32_t result = FDefinitions.CreateCurrentFilter(type); result != 1)
            return result;
    }
    return 1;
}

int32_t TlkStandardDefinitionLoops::CreateLimitations(const QList<TlkStandardType>& ATypes)
{
    for (const TlkStandardType& type : ATypes)
        if (TakesLimitationsAndTemplates(type))
            if (const int32_t result = FDefinitions.CreateAllLimitation(type); result != 1)
                return result;
    return 1;
}

int32_t TlkStandardDefinitionLoops::CreateTemplates(const QList<TlkStandardType>& ATypes)
{
    for (const TlkStandardType& type : ATypes)
        if (TakesLimitationsAndTemplates(type))
            if (const int32_t result = FDefinitions.CreateDefaultTemplate(type); result != 1)
                return result;
    return 1;
}

int32_t TlkStandardDefinitionLoops::SyncDefaultTemplates(const QList<TlkStandardType>& ATypes,
                                                         const TskObjectTypeKeys& AKeys)
{
    for (const TskObjectTypeKey& key : AKeys) {
        const auto type = std::find_if(ATypes.begin(), ATypes.end(),
                                       [&](const TlkStandardType& AType) { return MatchKeys(AType.Key, key); });
        if (type == ATypes.end())
            continue;
        if (const int32_t result = FDefinitions.SyncDefaultTemplate(*type); result != 1)
            return result;
    }
    return 1;
}

QList<TlkStandardType> TlkStandardDefinitionLoops::DescribeTypes(TlkObjectTypeList& AList,
                                                                  const TskLanguageCodes& ALanguages)
{
    QList<TlkStandardType> types;
    for (int32_t i = 0; i < AList.Count(); ++i) {
        TlkObjectType* item = AList.ItemsByIndex(i);
        TlkStandardType type;
        type.Key = item->Key();
        type.Class = item->Class();
        type.IsCopy = item->IsCopy();
        type.NameText = item->GetNameText();
        for (int32_t language : ALanguages + TskLanguageCodes{StandardObjectLanguage}) {
            QString translation;
            if (item->Name()->GetTranslation(language, translation, false) == 1)
                type.NameTranslations.insert(language, translation);
        }
        types.append(type);
    }
    return types;
}

bool TlkStandardDefinitionLoops::TemplateTypeReady(TlkObjectTypeList& AList)
{
    TlkObjectType* type = AList.ItemsByKey(TemplateObjectTypeKey);
    return type && type->Properties() && type->Properties()->ItemsByKey(DefaultTemplatePropertyKey);
}

// ---------------------------------------------------------------------------------------
// The store's default template

int32_t ReadDefaultTemplateKeyFromStore(TlkMeshvault& ASession, const TskObjectTypeKey& AType, bool& AExists,
                                        TskObjectKey& AKey)
{
    if (!ASession.Connection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        const TskObjectKey home = ASession.Connection()->HomeOrganizationKey;
        TskMeshvaultADOStoredProc proc(ASession.Connection()->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GDTK"));
        proc.CreateParameter(QStringLiteral("HOBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, home.Birthbase);
        proc.CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(home.Identifier));
        proc.CreateParameter(QStringLiteral("OTBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, AType.Birthbase);
        proc.CreateParameter(QStringLiteral("OTID"), kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(AType.Identifier));
        proc.Open();
        kvp::db::Dataset& rows = proc.Dataset();
        AExists = rows.active() && !rows.eof();
        AKey = AExists ? TskObjectKey::Create(rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                              rows.fieldByName(QStringLiteral("ID")).asLargeInt())
                       : UndefinedObjectKey;
        return 1;
    } catch (const std::exception& E) {
        return ASession.HandleException(E, SiteGDTK);
    }
}
