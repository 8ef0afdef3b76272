#include "MLK_ObjectType.h"

#include "MLK_AppSecurity.h"
#include "MLK_DefinitionSecurity.h"
#include "MLK_Globals.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_ObjectTypeProperty.h"

#include "MSK_CaptionGenerator.h"
#include "MSK_DefinitionQueries.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_PropertyLinks.h"

#include <algorithm>

namespace {

// The result columns of the security-rights function, with no rows.
constexpr char16_t PlaceholderSelect[] =
    u"  SELECT NULL AS [O_BB], NULL AS [O_ID], NULL AS [O_STAT], NULL AS [N_BB], NULL AS [N_ID], NULL AS [AVAIL],"
    u" NULL AS [OT_BB], NULL AS [OT_ID], NULL AS [R_BB], NULL AS [R_ID], NULL AS [A_BB], NULL AS [A_ID]"
    u" WHERE 1 = 2  ";

}  // namespace

TlkObjectType::TlkObjectType(TlkMeshvault* AMeshvault, TskMeshvaultConnection* AMeshvaultConnection,
                             TskObjectTypeList* AObjectTypeList)
    : TskObjectType(AMeshvaultConnection, AObjectTypeList)
    , FMeshvault(AMeshvault)
{
}

TlkObjectType::TlkObjectType(TlkMeshvault* AMeshvault, TskMeshvaultConnection* AMeshvaultConnection,
                             TskObjectTypeList* AObjectTypeList, const TskObjectTypeKey& AObjectTypeKey)
    : TskObjectType(AMeshvaultConnection, AObjectTypeList, AObjectTypeKey)
    , FMeshvault(AMeshvault)
{
}

bool TlkObjectType::IsInstanceClass() const
{
    const int8_t kind = Class();
    return kind == 1 || kind == 3 || kind == 4 || kind == 5;
}

bool TlkObjectType::NeedsSecurityRightsFunction() const
{
    return !Key().IsUndefinedKey() && IsInstanceClass();
}

int32_t TlkObjectType::GenerateCaption()
{
    TskCaptionGenerator generator(MeshvaultConnection(), ObjectTypeList());
    const int32_t result = generator.GenerateCaption(&CaptionType());
    if (result != 1) {
        QStringList messages;
        generator.GetMessageList(messages);
        for (const QString& message : messages)
            FInternalMessageList.append(message);
    }
    return result;
}

int32_t TlkObjectType::HasInstances(bool& AExists)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        const TskObjectTypeKey key = Key();
        TdbParameterList p;
        p.Integer(QStringLiteral("OTBB"), key.Birthbase).Integer(QStringLiteral("OTID"), key.Identifier);
        AExists = StoredInUse(MeshvaultConnection(), QStringLiteral("dbo.LKMV_HINST"), p, QStringLiteral("Exists"));
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("HINST"));
    }
}

bool TlkObjectType::HasSecurityRightsFunction() const
{
    const TskObjectTypeKey key = Key();
    return !key.IsUndefinedKey() && !MatchKeys(key, AllObjectTypesKey);
}

QString TlkObjectType::SecurityRightsFunctionName(const TskObjectKey& AUserKey) const
{
    if (!HasSecurityRightsFunction())
        return {};
    const TskObjectTypeKey key = Key();
    return QStringLiteral("dbo.[FR_%1_%2_%3_%4]")
        .arg(key.Birthbase)
        .arg(key.Identifier)
        .arg(AUserKey.Birthbase)
        .arg(qint64(AUserKey.Identifier));
}

QString TlkObjectType::CreateSecurityRightsViewSQL(const TskObjectKey& AUserKey,
                                                   const TskObjectKey& /*AHomeOrganizationKey*/) const
{
    const QString name = SecurityRightsFunctionName(AUserKey);
    if (name.isEmpty())
        return {};
    // The name holds digits, brackets and a dot only, so it needs no doubling inside the literals.
    return QStringLiteral("IF OBJECT_ID('%1') IS NULL\r\n"
                          "BEGIN\r\n"
                          "  EXEC('CREATE FUNCTION %1 (@EBB INT, @EID BIGINT) RETURNS TABLE AS RETURN (%2)')\r\n"
                          "END\r\n"
                          "GO\r\n")
        .arg(name, QString::fromUtf16(PlaceholderSelect));
}

QString TlkObjectType::DropSecurityRightsFunctionSQL(const TskObjectKey& AUserKey,
                                                     const TskObjectKey& /*AHomeOrganizationKey*/) const
{
    const QString name = SecurityRightsFunctionName(AUserKey);
    if (name.isEmpty())
        return {};
    return QStringLiteral("  IF OBJECT_ID('%1') IS NOT NULL\r\n    DROP FUNCTION %1\r\nGO\r\n").arg(name);
}

QString TlkObjectType::GetSecurityRightsViewExistsSQL(const TskObjectKey& AUserKey,
                                                      const TskObjectKey& /*AHomeOrganizationKey*/) const
{
    const QString name = SecurityRightsFunctionName(AUserKey);
    if (name.isEmpty())
        return {};
    return QStringLiteral(" ( OBJECT_ID('%1') IS NULL ) ").arg(name);
}

QString TlkObjectType::AvailabilityViewName(const TskObjectKey& /*AUserKey*/) const
{
    const TskObjectTypeKey key = Key();
    return QStringLiteral("[K_%1_%2]").arg(key.Birthbase).arg(key.Identifier);
}

// ---------------------------------------------------------------------------------------
// System properties

namespace {

bool IsInstancePropertyClass(const TskObjectTypeProperty& AProperty)
{
    return AProperty.CLSS == 1 || AProperty.CLSS == 3 || AProperty.CLSS == 4 || AProperty.CLSS == 5;
}

bool IsLinkKind(const TskObjectTypeProperty& AProperty, bool AWithReverseLinks)
{
    const uint8_t kind = AProperty.PropertyType()->_GetType();
    return kind == PropertyKindObjectLink || (AWithReverseLinks && kind == PropertyKindReverseLink);
}

bool LinksTo(const TskObjectTypeProperty& AProperty, const TskObjectTypeKey& AKey)
{
    const TskObjectTypeKey target = AProperty.PropertyType()->LinkObjectTypeKey();
    return target.Birthbase == AKey.Birthbase && target.Identifier == AKey.Identifier;
}

}  // namespace

TlkObjectTypeProperty* TlkObjectType::NewSystemProperty()
{
    return dynamic_cast<TlkObjectTypeProperty*>(Properties()->NewSystemProperty(MeshvaultConnection()->HomeOrganizationKey));
}

int32_t TlkObjectType::CreateSystemProperty(int32_t (TlkObjectTypeProperty::*ASetAs)(TlkMeshvault*))
{
    TlkObjectTypeProperty* property = NewSystemProperty();
    if (!property) {
        AddMessage(QStringLiteral("Creating new object type property failed"), QStringLiteral("CSP"));
        return ObjectTypeSystemPropertyNotCreated;
    }
    const int32_t result = (property->*ASetAs)(FMeshvault);
    if (result != 1) {
        QStringList messages;
        property->GetMessageList(messages);
        FInternalMessageList.append(messages);
        // A half-made system property would fail the model's write: it leaves the type.
        Properties()->Delete(this, property);
    }
    return result;
}

int32_t TlkObjectType::CreateEventProperty() { return CreateSystemProperty(&TlkObjectTypeProperty::SetAsEvent); }

int32_t TlkObjectType::CreateCreationStateProperty()
{
    return CreateSystemProperty(&TlkObjectTypeProperty::SetAsObjectIsInCreationState);
}

int32_t TlkObjectType::CreateCaptionProperty()
{
    const int32_t result = CreateSystemProperty(&TlkObjectTypeProperty::SetAsCaption);
    if (result != 1)
        return result;
    // A caption without its generated value could not be written either.
    const int32_t generated = GenerateCaption();
    if (generated != 1)
        Properties()->Delete(this, CaptionProperty());
    return generated;
}

TskObjectTypeProperty* TlkObjectType::FirstProperty(const std::function<bool(TskObjectTypeProperty&)>& AMatches)
{
    TskObjectTypePropertyList* properties = Properties();
    for (int32_t i = 0; i < properties->Count(); ++i)
        if (AMatches(*properties->ItemsByIndex(i)))
            return properties->ItemsByIndex(i);
    return nullptr;
}

TskObjectTypeProperty* TlkObjectType::EventProperty()
{
    TskObjectTypePropertyList* properties = Properties();
    return FirstProperty([&](TskObjectTypeProperty& P) { return properties->IsOwnProperty(&P) && P.IsEvent(); });
}

TskObjectTypeProperty* TlkObjectType::CaptionProperty()
{
    return FirstProperty([](TskObjectTypeProperty& P) { return P.IsCaption(); });
}

TskObjectTypeProperty* TlkObjectType::CreationStateProperty()
{
    return FirstProperty([](TskObjectTypeProperty& P) { return P.IsCreationState(); });
}

int32_t TlkObjectType::CreateSystemProperties()
{
    int32_t result = EventProperty() ? 1 : CreateEventProperty();
    if (result == 1 && !CaptionProperty())
        result = CreateCaptionProperty();
    if (result == 1 && !CreationStateProperty())
        result = CreateCreationStateProperty();
    return result;
}

// ---------------------------------------------------------------------------------------
// Save-time triggers, links and roles

void TlkObjectType::AddSaveTimeTriggerDefinitionKey(const TskObjectKey& ATriggerDefinitionKey, int32_t AJobExecutionType)
{
    FSaveTimeTriggerDefinitionKeys.append({ATriggerDefinitionKey, AJobExecutionType});
}

TskObjectTypeKey TlkObjectType::IncludedObjectTypeKey()
{
    TskObjectType* included = IncludedObjectType();
    return included ? included->Key() : UndefinedObjectTypeKey;
}

int32_t TlkObjectType::GetPropertiesUsedInRoles(TlkPropertiesUsedInRoles& AProperties)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        DelimitedTextList keys;
        QList<TskObjectType*> chain;
        for (TskObjectType* type = this; type && !chain.contains(type); type = type->IncludedObjectType()) {
            chain.append(type);
            keys.Strings.append(OTKeyToMeshvaultOTKey(type->Key()));
        }
        const QString text = keys.DelimitedText();
        TskMeshvaultADOStoredProc procedure(MeshvaultConnection()->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.SKOT_GOTPUIR"));
        procedure.ClearParameters();
        procedure.CreateParameter(QStringLiteral("OTKeys"), kvp::db::ftWideString, kvp::db::pdInput,
                                  int32_t(text.size()) + 1, text);
        procedure.Open();
        AProperties.clear();
        kvp::db::Dataset& rows = procedure.Dataset();
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString key = OTPKeyToMeshvaultOTPKey(
                TskObjectTypePropertyKey::Create(rows.fieldByName(QStringLiteral("OTPBB")).asInteger(),
                                                 rows.fieldByName(QStringLiteral("OTPID")).asInteger()));
            if (AProperties.contains(key))
                throw kvp::Exception(QStringLiteral("Duplicate property %1 among the properties used in roles").arg(key));
            AProperties.insert(key, rows.fieldByName(QStringLiteral("R")).asInteger());
        }
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GPUIR"));
    }
}

int32_t TlkObjectType::NumberOfLinks(const TskObjectTypeKey& ALinksToKey, bool AOnlyForwardLinks)
{
    int32_t count = 0;
    TskObjectTypePropertyList* properties = Properties();
    for (int32_t i = 0; i < properties->Count(); ++i) {
        const TskObjectTypeProperty& p = *properties->ItemsByIndex(i);
        if (p._GetState(this) == 1 && IsInstancePropertyClass(p) && IsLinkKind(p, AOnlyForwardLinks) &&
            LinksTo(p, ALinksToKey))
            ++count;
    }
    if (AOnlyForwardLinks)
        return count;
    TskObjectType* target = ObjectTypeList() ? ObjectTypeList()->ItemsByKey(ALinksToKey) : nullptr;
    if (!target)
        return count;
    TskObjectTypePropertyList* back = target->Properties();
    for (int32_t i = 0; i < back->Count(); ++i) {
        const TskObjectTypeProperty& p = *back->ItemsByIndex(i);
        if (p._GetState(target) == 1 && IsInstancePropertyClass(p) && IsLinkKind(p, false) && LinksTo(p, NormalKey()))
            ++count;
    }
    return count;
}

bool TlkObjectType::HasAnyLinkToObjectType(const TskObjectTypeKey& AToObjectTypeKey, int32_t ALevel)
{
    QList<TskObjectTypeKey> visited = {Key()};
    return HasLinkPathToObjectType(visited, AToObjectTypeKey, ALevel);
}

bool TlkObjectType::HasLinkPathToObjectType(QList<TskObjectTypeKey>& AVisited, const TskObjectTypeKey& ATarget,
                                            int32_t ALevel)
{
    if (ALevel < 1)
        return false;
    TskObjectTypePropertyList* properties = Properties();
    for (int32_t i = 0; i < properties->Count(); ++i) {
        const TskObjectTypeProperty& p = *properties->ItemsByIndex(i);
        if (p._GetState(this) != 1 || !IsInstancePropertyClass(p) || !IsLinkKind(p, true))
            continue;
        if (LinksTo(p, ATarget))
            return true;
        const TskObjectTypeKey next = p.PropertyType()->LinkObjectTypeKey();
        const bool seen = std::any_of(AVisited.cbegin(), AVisited.cend(),
                                      [&](const TskObjectTypeKey& K) { return MatchKeys(K, next); });
        auto* type = seen || !ObjectTypeList() ? nullptr : dynamic_cast<TlkObjectType*>(ObjectTypeList()->ItemsByKey(next));
        if (!type)
            continue;
        AVisited.append(next);
        if (type->HasLinkPathToObjectType(AVisited, ATarget, ALevel - 1))
            return true;
    }
    return false;
}

bool TlkObjectType::CanChangeState(int8_t ANewState, QList<TskObjectTypeProperty*>* AList)
{
    if (!AList || (Class() != 4 && Class() != 5))
        return false;
    if (ANewState == 1)
        return true;
    TskObjectTypeList* types = ObjectTypeList();
    for (int32_t i = 0; types && i < types->Count(); ++i) {
        TskObjectType* type = types->ItemsByIndex(i);
        if (type->State() != 1)
            continue;
        for (int32_t p = 0; p < type->Properties()->Count(); ++p) {
            TskObjectTypeProperty* property = type->Properties()->ItemsByIndex(p);
            const TdbRecordState state = property->RecordState();
            const bool live = state == drsNew || state == drsSync || state == drsChanged;
            if (live && IsLinkKind(*property, true) && property->_GetState(property->ParentObjectType()) == 1 &&
                LinksTo(*property, Key()) && !AList->contains(property))
                AList->append(property);
        }
    }
    return AList->isEmpty();
}

int32_t TlkObjectType::GetIncludePropertyUnique(bool& AUnique)
{
    AUnique = false;
    TskObjectTypeProperty* include = IncludeProperty();
    if (!include) {
        AddMessage(QStringLiteral("Include Property not available!"), QStringLiteral("GIPU1"));
        return ObjectTypeIncludePropertyMissing;
    }
    uint8_t unique = 0;
    const int32_t result = include->GetUnique(unique, this);
    AUnique = result == 1 && unique != 0;
    return result;
}

int32_t TlkObjectType::SetIncludePropertyUnique(bool AUnique)
{
    TskObjectTypeProperty* include = IncludeProperty();
    if (!include) {
        AddMessage(QStringLiteral("Include Property not available!"), QStringLiteral("SIPU1"));
        return ObjectTypeIncludePropertyMissing;
    }
    return include->SetUnique(AUnique ? 1 : 0, this);
}

void TlkObjectType::GetAutoDetailOTKeys(TlkAutoDetailOTKeys& AKeys)
{
    AKeys.clear();
    TskObjectTypePropertyList* properties = Properties();
    for (int32_t i = 0; i < properties->Count(); ++i) {
        TskObjectTypeProperty* p = properties->ItemsByIndex(i);
        const uint8_t state = p->_GetState(this);
        bool autoDetail = false;
        if (IsInstancePropertyClass(*p) && (state == 1 || state == 2) && IsLinkKind(*p, true) &&
            p->GetPropBoolean(QStringLiteral("AutoDetail"), autoDetail, this) == 1 && autoDetail)
            AKeys.append({p->Key(), p->PropertyType()->LinkObjectTypeKey(), 0});
    }
}

bool TlkObjectType::PreviewExists(const TskObjectKey& AAppKey)
{
    if (MatchKeys(Key(), FileObjectTypeKey))
        return true;
    const TlkAppSecurityPtr app = LookupAppSecurity(FMeshvault, AAppKey);
    const auto isPreviewLink = [&app](TskObjectType& AType, TskObjectTypeProperty& AProperty) {
        const uint8_t state = AProperty._GetState(&AType);
        bool useInPreview = false;
        return IsLinkKind(AProperty, true) && (state == 1 || state == 2) && app &&
               app->ActiveMode().Definitions().CanViewObjectTypeProperty(AType.Key(), AProperty.Key()) == 1 &&
               TskObjectTypePropertyLinks(AProperty).GetUseInPreview(useInPreview, &AType) == 1 && useInPreview;
    };
    TskObjectType* current = this;
    for (int32_t step = 0; step < 2 && current; ++step) {
        TskObjectTypeProperty* link = nullptr;
        for (int32_t i = 0; !link && i < current->Properties()->Count(); ++i)
            if (isPreviewLink(*current, *current->Properties()->ItemsByIndex(i)))
                link = current->Properties()->ItemsByIndex(i);
        if (!link)
            return false;
        const TskObjectTypeKey next = link->PropertyType()->LinkObjectTypeKey();
        if (MatchKeys(next, FileObjectTypeKey))
            return true;
        current = ObjectTypeList() ? ObjectTypeList()->ItemsByKey(next) : nullptr;
    }
    return false;
}

bool TlkObjectType::LinksInCaptionFields()
{
    TskObjectTypePropertyList* properties = Properties();
    for (int32_t i = 0; i < properties->Count(); ++i) {
        TskObjectTypeProperty& p = *properties->ItemsByIndex(i);
        const uint8_t listState = p._GetListState(this);
        if (p.CLSS >= 0 && p.CLSS <= 5 && IsLinkKind(p, true) && (listState == 1 || listState == 3))
            return true;
    }
    return false;
}
