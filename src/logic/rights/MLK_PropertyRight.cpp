#include "MLK_PropertyRight.h"

#include "MLK_DefinitionLinks.h"
#include "MLK_Meshvault.h"
#include "MLK_SessionLists.h"

#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypes.h"

namespace {

constexpr int32_t RightCount = 8;

}  // namespace

TlkPropertyRight::TlkPropertyRight(TlkMeshvault* AMeshvault)
    : TlkMeshvaultObject(AMeshvault, PropertyRightObjectTypeKey)
{
}

int32_t TlkPropertyRight::SetProperty(const TskObjectTypePropertyKey& APropertyKey, const TskObjectTypeKey& AObjectTypeKey)
{
    const int32_t result = ReplaceObjectTypePropertyLinks(*this, PropertyRightPropertyKey, APropertyKey);
    return result == 1 ? ReplaceObjectTypeLinks(*this, PropertyRightObjectTypeKeyProperty, AObjectTypeKey) : result;
}

int32_t TlkPropertyRight::GetPropertyKey(TskObjectTypePropertyKey& APropertyKey, TskObjectTypeKey& AObjectTypeKey) const
{
    APropertyKey = TskObjectTypePropertyKey::Create(-1, -1);
    AObjectTypeKey = UndefinedObjectTypeKey;
    const std::optional<TskObjectTypePropertyKey> property = FirstObjectTypePropertyLink(*this, PropertyRightPropertyKey);
    const std::optional<TskObjectTypeKey> type = FirstObjectTypeLink(*this, PropertyRightObjectTypeKeyProperty);
    if (!property || !type)
        return PropertyValueNotAvailable;
    APropertyKey = *property;
    AObjectTypeKey = *type;
    return 1;
}

TskObjectTypeProperty* TlkPropertyRight::GetProperty() const
{
    TskObjectTypePropertyKey propertyKey;
    TskObjectTypeKey typeKey;
    if (GetPropertyKey(propertyKey, typeKey) != 1)
        return nullptr;
    TskObjectType* type = FMeshvault->ObjectTypeList()->ItemsByKey(typeKey);
    return type ? type->Properties()->ItemsByKey(propertyKey) : nullptr;
}

int32_t TlkPropertyRight::GetRights(TlkPropertyRightRights& ARights)
{
    ARights = {};
    TskBitRange value;
    const int32_t result = GetValueMultiChoice(PropertyRightRightsKey, value);
    if (result == PropertyValueNotAvailable)
        return 1;
    if (result != 1)
        return result;
    for (int32_t r = 0; r < RightCount; ++r)
        if (value.Bits0 & (int64_t(1) << r))
            ARights.Include(TlkPropertyRightRight(r));
    return 1;
}

int32_t TlkPropertyRight::SetRights(TlkPropertyRightRights ARights)
{
    // The store keeps the chosen choices as one bit set, choice n as bit n; the whole set is one
    // write, and no right chosen is no value.
    TskBitRange value;
    for (int32_t r = 0; r < RightCount; ++r)
        if (ARights.Contains(TlkPropertyRightRight(r)))
            value.Bits0 |= int64_t(1) << r;
    return SetValueMultiChoice(PropertyRightRightsKey, value);
}

int32_t TlkPropertyRight::ChangeRight(TlkPropertyRightRight ARight, bool AInclude)
{
    TlkPropertyRightRights rights;
    const int32_t result = GetRights(rights);
    if (result != 1)
        return result;
    if (uint32_t(ARight) < uint32_t(RightCount))
        AInclude ? rights.Include(ARight) : rights.Exclude(ARight);
    return SetRights(rights);
}

int32_t TlkPropertyRight::AddRight(TlkPropertyRightRight ARight)
{
    return ChangeRight(ARight, true);
}

int32_t TlkPropertyRight::RemoveRight(TlkPropertyRightRight ARight)
{
    return ChangeRight(ARight, false);
}

int32_t TlkPropertyRight::IsRightsEmpty(bool& AEmpty)
{
    TlkPropertyRightRights rights;
    const int32_t result = GetRights(rights);
    if (result == 1)
        AEmpty = rights.IsEmpty();
    return result;
}

int32_t TlkPropertyRight::IsObjectLinkType(bool& AIsLink) const
{
    const TskObjectTypeProperty* property = GetProperty();
    if (!property || !property->PropertyType())
        return PropertyRightPropertyNotAvailable;
    const int8_t kind = property->PropertyType()->TYP;
    AIsLink = kind == int8_t(PropertyKindObjectLink) || kind == int8_t(PropertyKindReverseLink);
    return 1;
}

int32_t TlkPropertyRight::IsCaptionProperty(bool& AIsCaption) const
{
    TskObjectTypePropertyKey propertyKey;
    TskObjectTypeKey typeKey;
    const int32_t result = GetPropertyKey(propertyKey, typeKey);
    if (result != 1)
        return result;
    TskObjectType* type = FMeshvault->ObjectTypeList()->ItemsByKey(typeKey);
    if (!type)
        return PropertyRightObjectTypeNotAvailable;
    const TskObjectTypeProperty* property = type->Properties()->ItemsByKey(propertyKey);
    if (!property)
        return PropertyRightPropertyNotAvailable;
    AIsCaption = property->IsPartOfCaption(type);
    return 1;
}

int32_t TlkPropertyRight::IsFixedProperty(const TskObjectTypeKey& AType, const TskObjectTypePropertyKey& AProperty,
                                          bool& AIs) const
{
    TskObjectTypePropertyKey propertyKey;
    TskObjectTypeKey typeKey;
    const int32_t result = GetPropertyKey(propertyKey, typeKey);
    AIs = result == 1 && MatchKeys(typeKey, AType) && MatchKeys(propertyKey, AProperty);
    return result;
}

int32_t TlkPropertyRight::IsFileSourceProperty(bool& AIs) const
{
    return IsFixedProperty(FileObjectTypeKey, FileSourcePropertyKey, AIs);
}

int32_t TlkPropertyRight::IsOrganizationLogoProperty(bool& AIs) const
{
    return IsFixedProperty(OrganizationObjectTypeKey, OrganizationLogoPropertyKey, AIs);
}
