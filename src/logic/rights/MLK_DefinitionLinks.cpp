#include "MLK_DefinitionLinks.h"

#include "MSK_Object.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectTypeLinkValue.h"
#include "MSK_ObjectTypePropertyLinkValue.h"
#include "MSK_PropertyValue.h"

namespace {

constexpr int32_t ValueNotAvailable = 20;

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

TskObjectPropertyValueObjectTypeLinkList* TypeLinksOf(const TskObject& AObject, const TskObjectTypePropertyKey& AKey)
{
    TskObjectPropertyValue* value = ValueOf(AObject, AKey);
    return value ? value->ObjectTypeLinks() : nullptr;
}

TskObjectPropertyValueObjectTypePropertyLinkList* PropertyLinksOf(const TskObject& AObject,
                                                                  const TskObjectTypePropertyKey& AKey)
{
    TskObjectPropertyValue* value = ValueOf(AObject, AKey);
    return value ? value->ObjectTypePropertyLinks() : nullptr;
}

// The list's links other than AKeep deleted, AKeep added; both lists speak in their own keys.
template <typename List, typename Key, typename KeyOf, typename Same>
int32_t Replace(List* ALinks, const Key& AKeep, KeyOf AKeyOf, Same ASame)
{
    if (!ALinks)
        return ValueNotAvailable;
    for (int32_t i = ALinks->Count() - 1; i >= 0; --i) {
        auto* link = ALinks->_GetItemsByIndex(i);
        if (IsActiveLink(link) && !ASame(AKeyOf(link), AKeep))
            if (const int32_t result = ALinks->DeleteLink(AKeyOf(link)); result != 1)
                return result;
    }
    return ALinks->AddLink(AKeep);
}

template <typename List>
auto FirstActive(List* ALinks) -> decltype(ALinks->_GetItemsByIndex(0))
{
    for (int32_t i = 0; ALinks && i < ALinks->Count(); ++i)
        if (IsActiveLink(ALinks->_GetItemsByIndex(i)))
            return ALinks->_GetItemsByIndex(i);
    return nullptr;
}

}  // namespace

std::optional<TskObjectTypeKey> FirstObjectTypeLink(const TskObject& AObject, const TskObjectTypePropertyKey& AProperty)
{
    const auto* link = FirstActive(TypeLinksOf(AObject, AProperty));
    return link ? std::optional(link->GetObjectTypeKey()) : std::nullopt;
}

int32_t ReplaceObjectTypeLinks(TskObject& AObject, const TskObjectTypePropertyKey& AProperty, const TskObjectTypeKey& AKey)
{
    return Replace(
        TypeLinksOf(AObject, AProperty), AKey, [](const auto* ALink) { return ALink->GetObjectTypeKey(); },
        [](const TskObjectTypeKey& A, const TskObjectTypeKey& B) { return MatchKeys(A, B); });
}

std::optional<TskObjectTypePropertyKey> FirstObjectTypePropertyLink(const TskObject& AObject,
                                                                    const TskObjectTypePropertyKey& AProperty)
{
    const auto* link = FirstActive(PropertyLinksOf(AObject, AProperty));
    return link ? std::optional(UnpackObjectTypePropertyKey(link->GetObjectTypePropertyKey())) : std::nullopt;
}

int32_t ReplaceObjectTypePropertyLinks(TskObject& AObject, const TskObjectTypePropertyKey& AProperty,
                                       const TskObjectTypePropertyKey& AKey)
{
    return Replace(
        PropertyLinksOf(AObject, AProperty), PackObjectTypePropertyKey(AKey),
        [](const auto* ALink) { return ALink->GetObjectTypePropertyKey(); },
        [](int64_t A, int64_t B) { return A == B; });
}
