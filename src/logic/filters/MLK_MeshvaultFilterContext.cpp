#include "MLK_MeshvaultFilterContext.h"

#include "MLK_AppSecurity.h"
#include "MLK_DefinitionSecurity.h"
#include "MLK_Meshvault.h"
#include "MLK_SessionLists.h"

#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_PropertySettings.h"
#include "MSK_PropertySql.h"
#include "MSK_PropertyTypes.h"

#include "DateTimeUtils.h"

TlkMeshvaultFilterContext::TlkMeshvaultFilterContext(TlkMeshvault* AMeshvault, TlkAppSecurityLookup ALookup)
    : FMeshvault(AMeshvault), FLookup(std::move(ALookup)), FRuleValueSource(CreateMeshvaultRuleValueSource(AMeshvault))
{
}

TskObjectType* TlkMeshvaultFilterContext::TypeOf(const TskObjectTypeKey& AKey) const
{
    if (!FMeshvault || !FMeshvault->ObjectTypeList() || AKey.IsUndefinedKey())
        return nullptr;
    return FMeshvault->ObjectTypeList()->ItemsByKey(AKey);
}

bool TlkMeshvaultFilterContext::RuleProperty(const TskObjectTypeKey& AResultOTKey, const TskObjectTypePropertyKey& APropertyKey,
                                             TlkRulePropertyInfo& AInfo)
{
    TskObjectType* type = TypeOf(AResultOTKey);
    TskObjectTypeProperty* property = type ? type->Properties()->ItemsByKey(APropertyKey) : nullptr;
    if (!property || !property->PropertyType())
        return false;
    AInfo.Kind = property->PropertyType()->_GetType();
    AInfo.PropertyClass = property->CLSS;
    AInfo.IndexedViewName =
        GetIndexedViewName(QStringLiteral("OPV"), APropertyKey, FMeshvault->CurrentHomeOrganizationKey(), false);
    QVariant precision;
    AInfo.PrecisionResult = TskObjectTypePropertySettings(*property).Get(psPrecision, precision, type);
    AInfo.Precision = precision.toInt();
    AInfo.InCaption = property->IsPartOfCaption(type);
    AInfo.Generated = property->PropertyType()->IsGeneratedType();
    return true;
}

double TlkMeshvaultFilterContext::LocalTimeOffset()
{
    const double now = kvp::NowUTC();
    return kvp::UTCToLocal(now) - now;
}

int32_t TlkMeshvaultFilterContext::CanViewObjectTypeProperty(const TskObjectKey& AAppKey, const TskObjectTypeKey& AResultOTKey,
                                                             const TskObjectTypePropertyKey& APropertyKey)
{
    const TlkAppSecurityPtr security = FLookup ? FLookup(FMeshvault, AAppKey) : nullptr;
    return security ? security->ActiveMode().Definitions().CanViewObjectTypeProperty(AResultOTKey, APropertyKey)
                    : AccessDenied;
}

int32_t TlkMeshvaultFilterContext::CanViewObjectType(const TskObjectKey& AAppKey, const TskObjectTypeKey& AType)
{
    const TlkAppSecurityPtr security = FLookup ? FLookup(FMeshvault, AAppKey) : nullptr;
    return security ? security->ActiveMode().Definitions().CanViewObjectType(AType) : AccessDenied;
}

TlkFieldTypeInfo TlkMeshvaultFilterContext::ObjectTypeInfo(const TskObjectTypeKey& AKey)
{
    TlkFieldTypeInfo info;
    TskObjectType* type = TypeOf(AKey);
    if (!type)
        return info;
    info.Known = true;
    info.State = type->STAT;
    TskObjectTypePropertyList* properties = type->Properties();
    for (int32_t i = 0; i < properties->Count(); ++i) {
        TskObjectTypeProperty* property = properties->ItemsByIndex(i);
        if (!property->PropertyType())
            continue;
        if (property->IsCaption() && !info.HasCaptionProperty) {
            info.HasCaptionProperty = true;
            info.CaptionProperty = property->Key();
        }
        if (property->IsPartOfCaption(type) && property->PropertyType()->IsGeneratedType())
            info.GeneratedCaptionProperties << property->Key();
    }
    return info;
}

TlkFieldPropertyInfo TlkMeshvaultFilterContext::PropertyInfo(const TskObjectTypeKey& AType, const TskObjectTypePropertyKey& AKey)
{
    TlkFieldPropertyInfo info;
    TskObjectType* type = TypeOf(AType);
    TskObjectTypeProperty* property = type ? type->Properties()->ItemsByKey(AKey) : nullptr;
    if (!property)
        return info;
    info.Found = true;
    info.State = property->_GetState(type);
    info.Generated = property->PropertyType() && property->PropertyType()->IsGeneratedType();
    return info;
}
