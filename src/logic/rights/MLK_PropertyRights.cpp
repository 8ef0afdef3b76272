#include "MLK_PropertyRights.h"

#include "MLK_Meshvault.h"
#include "MLK_RightsWriteQueue.h"

#include "MSK_MeshvaultConnection.h"

TlkPropertyRights::TlkPropertyRights(TlkMeshvault* AMeshvault)
    : TlkRightsObjectList(AMeshvault, AMeshvault->Connection())
{
}

void TlkPropertyRights::Assign(const TlkPropertyRights& ASource)
{
    Clear();
    for (int32_t i = 0; i < ASource.Count(); ++i)
        Add()->Assign(*ASource._GetItemsByIndex(i));
}

int32_t TlkPropertyRights::AddToObjectWriteQueue(TskObjectPropertyValueObjectLinks* ALinks, IlkRightsWriteQueue& AQueue)
{
    return LinkAndQueue(*this, ALinks, AQueue);
}

int32_t TlkPropertyRights::RemoveAll()
{
    int32_t result = 1;
    for (int32_t i = Count() - 1; i >= 0 && result == 1; --i)
        result = Remove(_GetItemsByIndex(i));
    return result;
}

bool TlkPropertyRights::Exists(const TskObjectTypePropertyKey& AProperty, const TskObjectTypeKey& AObjectType) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        TlkPropertyRight* item = _GetItemsByIndex(i);
        TskObjectTypePropertyKey property;
        TskObjectTypeKey type;
        if (item->GetIsActive() && item->GetPropertyKey(property, type) == 1 && MatchKeys(property, AProperty) &&
            MatchKeys(type, AObjectType))
            return true;
    }
    return false;
}

int32_t TlkPropertyRights::GetPropertyKeys(QList<TskObjectTypePropertyKey>& AKeys) const
{
    AKeys.clear();
    for (int32_t i = 0; i < Count(); ++i) {
        TlkPropertyRight* item = _GetItemsByIndex(i);
        if (!item->GetIsActive())
            continue;
        TskObjectTypePropertyKey property;
        TskObjectTypeKey type;
        if (const int32_t result = item->GetPropertyKey(property, type); result != 1)
            return result;
        AKeys.append(property);
    }
    return 1;
}

int32_t TlkPropertyRights::RemoveRight(TlkPropertyRightRight ARight)
{
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i)
        result = _GetItemsByIndex(i)->RemoveRight(ARight);
    return result;
}
