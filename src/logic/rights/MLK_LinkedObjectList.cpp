#include "MLK_LinkedObjectList.h"

#include "MLK_Meshvault.h"
#include "MLK_RightsWriteQueue.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectPropertyValueObjectLinkList.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_PropertyValue.h"

namespace {

constexpr int32_t NeutralLinkLanguage = 0;
constexpr TskObjectPropertyValueDateTime LinkDateTimeOfWrite{-1, -1};
constexpr int32_t ValueNotAvailable = 20;

}  // namespace

TlkLinkedObjectList::TlkLinkedObjectList(TlkMeshvault* AMeshvault, TskObject* AOwner, const TskObjectTypePropertyKey& AProperty)
    : TlkMeshvaultObjectList(AMeshvault->Connection()), FMeshvault(AMeshvault), FOwner(AOwner), FProperty(AProperty)
{
}

TskObjectPropertyValueObjectLinks* TlkLinkedObjectList::Value() const
{
    TskObjectProperty* property = FOwner->PropertyByTypeKey(FProperty);
    return property && property->PropertyValue() ? property->PropertyValue()->ObjectLinks() : nullptr;
}

int32_t TlkLinkedObjectList::ValueCount() const
{
    TskObjectPropertyValueObjectLinks* value = Value();
    return value ? value->GetCount() : -1;
}

int32_t TlkLinkedObjectList::AddKey(const TskObjectKey& AKey)
{
    TskObjectPropertyValueObjectLinks* value = Value();
    return value ? value->AddLink(AKey, NeutralLinkLanguage, LinkDateTimeOfWrite) : ValueNotAvailable;
}

int32_t TlkLinkedObjectList::AddObject(TlkMeshvaultObject* AObject)
{
    TskObjectPropertyValueObjectLinks* value = Value();
    return value ? value->AddLink(AObject, NeutralLinkLanguage, LinkDateTimeOfWrite) : ValueNotAvailable;
}

int32_t TlkLinkedObjectList::RemoveLink(const TskObjectKey& AKey)
{
    TskObjectPropertyValueObjectLinks* value = Value();
    return value ? value->DeleteLink(AKey, NeutralLinkLanguage) : ValueNotAvailable;
}

int32_t TlkLinkedObjectList::GetKeys(TskObjectKeys& AKeys) const
{
    AKeys.clear();
    TskObjectPropertyValueObjectLinks* value = Value();
    if (!value)
        return ValueNotAvailable;
    TskObjectPropertyValueObjectLinkList links(value->MeshvaultConnection(), value->ParentObjectPropertyValue());
    if (const int32_t result = value->GetList(links); result != 1)
        return result;
    links.SortByLinkOrder();
    for (int32_t i = 0; i < links.Count(); ++i)
        AKeys.append(links.ItemsByIndex(i)->GetLinkedObjectKey());
    return 1;
}

int32_t TlkLinkedObjectList::Exists(const TskObjectKey& AKey, bool& AFound) const
{
    TskObjectKeys keys;
    const int32_t result = GetKeys(keys);
    AFound = false;
    for (const TskObjectKey& key : keys)
        AFound = AFound || MatchKeys(key, AKey);
    return result;
}

int32_t TlkLinkedObjectList::ReadItem(TlkMeshvaultObject& AItem, const TskObjectPropertyValueDateTime& ADateTime)
{
    return AItem.Read(ADateTime, nullptr, {});
}

int32_t TlkLinkedObjectList::ReadLinked(const TskObjectPropertyValueDateTime& ADateTime)
{
    Clear();
    TskObjectKeys keys;
    int32_t result = GetKeys(keys);
    for (qsizetype i = 0; i < keys.size() && result == 1; ++i) {
        TlkMeshvaultObject* item = CreateAndAddObject();
        item->SetKey(keys[i]);
        result = ReadItem(*item, ADateTime);
        if (result != 1)
            TdbBaseList::Delete(item, true);
    }
    return result;
}

int32_t TlkLinkedObjectList::ReadWhenNotLoaded()
{
    return ValueCount() == Count() ? 1 : ReadLinked(UnsetObjectPropertyValueDateTime);
}

int32_t TlkLinkedObjectList::AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue)
{
    return LinkAndQueue(*this, Value(), AQueue);
}
