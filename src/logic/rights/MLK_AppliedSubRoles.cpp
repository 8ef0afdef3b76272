#include "MLK_AppliedSubRoles.h"

#include "MLK_Meshvault.h"
#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityRightNode.h"
#include "MLK_SecurityRole.h"
#include "MLK_SecurityRoles.h"

#include "MSK_MeshvaultConnection.h"

TlkAppliedSubRoles::TlkAppliedSubRoles(TlkMeshvault* AMeshvault)
    : TlkRightsObjectList(AMeshvault, AMeshvault->Connection())
{
}

TlkAppliedSubRole* TlkAppliedSubRoles::_GetItemsByRoleKey(const TskObjectKey& ARoleKey) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        TskObjectKey key;
        if (_GetItemsByIndex(i)->GetRoleKey(key) != 1)
            return nullptr;
        if (MatchKeys(key, ARoleKey))
            return _GetItemsByIndex(i);
    }
    return nullptr;
}

int32_t TlkAppliedSubRoles::Exists(const TskObjectKey& ARoleKey, bool& AFound) const
{
    AFound = false;
    for (int32_t i = 0; i < Count() && !AFound; ++i) {
        TskObjectKey key;
        if (const int32_t result = _GetItemsByIndex(i)->GetRoleKey(key); result != 1)
            return result;
        AFound = MatchKeys(key, ARoleKey);
    }
    return 1;
}

int32_t TlkAppliedSubRoles::AddToObjectWriteQueue(TskObjectPropertyValueObjectLinks* ALinks, IlkRightsWriteQueue& AQueue)
{
    return LinkAndQueue(*this, ALinks, AQueue, [&AQueue](TlkMeshvaultObject& AItem) {
        return static_cast<TlkAppliedSubRole&>(AItem).AddToObjectWriteQueue(AQueue);
    });
}

void TlkAppliedSubRoles::Assign(const TlkAppliedSubRoles& ASource)
{
    Clear();
    for (int32_t i = 0; i < ASource.Count(); ++i)
        Add()->Assign(ASource._GetItemsByIndex(i));
}

int32_t TlkAppliedSubRoles::Remove(const TskObjectKey& AKey)
{
    TlkAppliedSubRole* item = _GetItemsByKey(AKey);
    return item ? Remove(item) : SecurityObjectNotAvailable;
}

int32_t TlkAppliedSubRoles::SyncWithNode(TlkSecurityRightNode* ANode)
{
    TskObjectKeys offered;
    int32_t result = ANode->AvailableRoles()->GetKeys(offered);
    for (int32_t i = Count() - 1; i >= 0 && result == 1; --i) {
        TlkAppliedSubRole* item = _GetItemsByIndex(i);
        TskObjectKey role;
        result = item->GetRoleKey(role);
        if (result != 1)
            break;
        bool stillOffered = false;
        for (const TskObjectKey& key : offered)
            stillOffered = stillOffered || MatchKeys(key, role);
        result = stillOffered ? item->SyncWithRole(ANode->AvailableRoles()->_GetItemsByKey(role)) : Remove(item);
    }
    if (result != 1 || GetActiveCount() > 0)
        return result;
    TskObjectKey defaultRole;
    result = ANode->GetDefaultRoleKey(defaultRole);
    if (result == PropertyValueNotAvailable)
        return 1;
    if (result == 1 && !defaultRole.IsUndefinedKey())
        result = Add()->SetRoleKey(defaultRole);
    return result;
}
