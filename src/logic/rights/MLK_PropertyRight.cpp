#include "MLK_PropertyRight.h"

#include "MLK_Meshvault.h"
#include "MLK_SessionLists.h"

#include "MSK_ObjectProperty.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeLinkValue.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyLinkValue.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"

namespace {

constexpr int32_t RightCount = 8;

bool IsActiveLink(const TdbBaseObject* ALink)
{
    const TdbRecordState state = ALink->RecordState();
    return state == drsNew || state == drsSync || state == drsChanged;
}

TskObjectPropertyValue* ValueOf(const TskObject& AObject, const TskObjectTypePropertyKey& AKey)
{
    TskObjectProperty* property = AObject.PropertyByTypeKey(AKey);
    return property ? property->PropertyValue() : nullptr;
}

// Every other active link deleted, then the key added unless it is there already.
int32_t ReplaceTypeLink(TskObjectPropertyValueObjectTypeLinkList* ALinks, const TskObjectTypeKey& AKey)
{
    if (!ALinks)
        return PropertyValueNotAvailable;
    for (int32_t i = ALinks->Count() - 1; i >= 0; --i) {
        TskObjectPropertyValueObjectTypeLink* link = ALinks->_GetItemsByIndex(i);
        if (IsActiveLink(link) && !MatchKeys(link->GetObjectTypeKey(), AKey))
            if (const int32_t result = ALinks->DeleteLink(link->GetObjectTypeKey()); result != 1)
                return result;
    }
    return ALinks->AddLink(AKey);
}

int32_t ReplacePropertyLink(TskObjectPropertyValueObjectTypePropertyLinkList* ALinks,
                            const TskObjectTypePropertyKey& AKey)
{
    if (!ALinks)
        return PropertyValueNotAvailable;
    const int64_t packed = PackObjectTypePropertyKey(AKey);
    for (int32_t i = ALinks->Count() - 1; i >= 0; --i) {
        TskObjectPropertyValueObjectTypePropertyLink* link = ALinks->_GetItemsByIndex(i);
        if (IsActiveLink(link) && link->GetObjectTypePropertyKey() != packed)
            if (const int32_t result = ALinks->DeleteLink(link->GetObjectTypePropertyKey()); result != 1)
                return result;
    }
    return ALinks->AddLink(packed);
}

template <typename List>
auto FirstActiveLink(List* ALinks) -> decltype(ALinks->_GetItemsByIndex(0))
{
    for (int32_t i = 0; ALinks && i < ALinks->Count(); ++i)
        if (IsActiveLink(ALinks->_GetItemsByIndex(i)))
            return ALinks->_GetItemsByIndex(i);
    return nullptr;
}

}  // namespace

TlkPropertyRight::TlkPropertyRight(TlkMeshvault* AMeshvault)
    : TlkMeshvaultObject(AMeshvault, PropertyRightObjectTypeKey)
{
}

int32_t TlkPropertyRight::SetProperty(const TskObjectTypePropertyKey& APropertyKey, const TskObjectTypeKey& AObjectTypeKey)
{
    TskObjectPropertyValue* property = ValueOf(*this, PropertyRightPropertyKey);
    int32_t result = ReplacePropertyLink(property ? property->ObjectTypePropertyLinks() : nullptr, APropertyKey);
    if (result != 1)
        return result;
    TskObjectPropertyValue* type = ValueOf(*this, PropertyRightObjectTypeKeyProperty);
    return ReplaceTypeLink(type ? type->ObjectTypeLinks() : nullptr, AObjectTypeKey);
}

int32_t TlkPropertyRight::GetPropertyKey(TskObjectTypePropertyKey& APropertyKey, TskObjectTypeKey& AObjectTypeKey) const
{
    APropertyKey = TskObjectTypePropertyKey::Create(-1, -1);
    AObjectTypeKey = UndefinedObjectTypeKey;
    TskObjectPropertyValue* property = ValueOf(*this, PropertyRightPropertyKey);
    TskObjectPropertyValue* type = ValueOf(*this, PropertyRightObjectTypeKeyProperty);
    const auto* propertyLink = FirstActiveLink(property ? property->ObjectTypePropertyLinks() : nullptr);
    const auto* typeLink = FirstActiveLink(type ? type->ObjectTypeLinks() : nullptr);
    if (!propertyLink || !typeLink)
        return PropertyValueNotAvailable;
    APropertyKey = UnpackObjectTypePropertyKey(propertyLink->GetObjectTypePropertyKey());
    AObjectTypeKey = typeLink->GetObjectTypeKey();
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
    if (int32_t(ARight) >= 0 && int32_t(ARight) < RightCount)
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
