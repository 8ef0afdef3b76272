#include "MLK_Limitations.h"

#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_PropertyValue.h"

TlkLimitations::TlkLimitations(TlkMeshvault* AMeshvault, TskObject* AOwner, const TskObjectTypePropertyKey& AProperty)
    : TlkLinkedObjectListOf(AMeshvault, AOwner, AProperty)
{
}

int32_t TlkLimitations::Remove(const TskObjectKey& AKey)
{
    const int32_t result = RemoveLink(AKey);
    if (result == 1)
        if (TlkLimitation* loaded = _GetItemsByKey(AKey))
            TdbBaseList::Delete(loaded, true);
    return result;
}

int32_t TlkLimitations::RemoveAll()
{
    if (TskObjectPropertyValueObjectLinks* value = Value())
        value->ParentObjectPropertyValue()->DeleteAllLinks();
    Clear();
    return ValueCount() == 0 ? 1 : ObjectLinksFound;
}

void TlkLimitations::Assign(const TlkLimitations& ASource)
{
    Clear();
    for (int32_t i = 0; i < ASource.Count(); ++i)
        static_cast<TlkLimitation*>(CreateAndAddObject())->Assign(*ASource._GetItemsByIndex(i));
}
