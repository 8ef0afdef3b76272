#include "MLK_InnerLimitations.h"

#include "MLK_Meshvault.h"
#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityRole.h"

#include "MSK_MeshvaultConnection.h"

namespace {

bool IsSyncOrChanged(const TlkSecurityRightNode* ANode)
{
    const TdbRecordState state = ANode->RecordState();
    return state == drsSync || state == drsChanged;
}

}  // namespace

TlkInnerLimitations::TlkInnerLimitations(TlkMeshvault* AMeshvault)
    : TlkRightsObjectList(AMeshvault, AMeshvault->Connection())
{
}

int32_t TlkInnerLimitations::AddToObjectWriteQueue(TskObjectPropertyValueObjectLinks* ALinks, IlkRightsWriteQueue& AQueue)
{
    return LinkAndQueue(*this, ALinks, AQueue, [&AQueue](TlkMeshvaultObject& AItem) {
        return static_cast<TlkInnerLimitation&>(AItem).AddToObjectWriteQueue(AQueue);
    });
}

void TlkInnerLimitations::Assign(const TlkInnerLimitations& ASource)
{
    Clear();
    for (int32_t i = 0; i < ASource.Count(); ++i)
        Add()->Assign(ASource._GetItemsByIndex(i));
}

int32_t TlkInnerLimitations::Remove(const TskObjectKey& AKey)
{
    TlkInnerLimitation* item = _GetItemsByKey(AKey);
    return item ? Remove(item) : SecurityObjectNotAvailable;
}

TlkInnerLimitation* TlkInnerLimitations::_GetItemsByNodeKey(const TskObjectKey& ANodeKey) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        TskObjectKey key;
        if (_GetItemsByIndex(i)->GetAvailabilityNodeKey(key) != 1)
            return nullptr;
        if (MatchKeys(key, ANodeKey))
            return _GetItemsByIndex(i);
    }
    return nullptr;
}

TlkLimitations* TlkInnerLimitations::_GetLimitationsByNodeKey(const TskObjectKey& ANodeKey) const
{
    TlkInnerLimitation* item = _GetItemsByNodeKey(ANodeKey);
    return item ? item->AppliedLimitations() : nullptr;
}

TlkAppliedSubRoles* TlkInnerLimitations::_GetAppliedSubRolesByNodeKey(const TskObjectKey& ANodeKey) const
{
    TlkInnerLimitation* item = _GetItemsByNodeKey(ANodeKey);
    return item ? item->AppliedSubRoles() : nullptr;
}

int32_t TlkInnerLimitations::IsSubRoleInAppliedSubRoles(const TskObjectKey& ARoleKey, bool& AFound) const
{
    AFound = false;
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && !AFound && result == 1; ++i)
        if (_GetItemsByIndex(i)->GetIsActive())
            result = _GetItemsByIndex(i)->IsSubRoleInAppliedSubRoles(ARoleKey, AFound);
    return result;
}

int32_t TlkInnerLimitations::SubroleExists(const TskObjectKey& ANodeKey, const TskObjectKey& ARoleKey, bool& AFound) const
{
    AFound = false;
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && !AFound && result == 1; ++i) {
        TskObjectKey node;
        if (_GetItemsByIndex(i)->GetAvailabilityNodeKey(node) == 1 && MatchKeys(node, ANodeKey))
            result = _GetItemsByIndex(i)->AppliedSubRoles()->Exists(ARoleKey, AFound);
    }
    return result;
}

TlkInnerLimitation* TlkInnerLimitations::ActiveItemOfNode(const TskObjectKey& ANodeKey) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        TskObjectKey key;
        if (_GetItemsByIndex(i)->GetIsActive() && _GetItemsByIndex(i)->GetAvailabilityNodeKey(key) == 1 &&
            MatchKeys(key, ANodeKey))
            return _GetItemsByIndex(i);
    }
    return nullptr;
}

int32_t TlkInnerLimitations::SyncExisting(TlkSecurityRightNode* ANode)
{
    if (!IsSyncOrChanged(ANode))
        return 1;
    int32_t result = 1;
    if (TlkInnerLimitation* item = ActiveItemOfNode(ANode->Key()))
        result = item->SyncWithNode(ANode);
    for (qsizetype i = 0; i < ANode->Items().size() && result == 1; ++i)
        result = SyncExisting(ANode->Items()[i]);
    return result;
}

int32_t TlkInnerLimitations::AddMissing(TlkSecurityRightNode* ANode)
{
    if (!IsSyncOrChanged(ANode))
        return 1;
    int32_t result = 1;
    if (!ActiveItemOfNode(ANode->Key())) {
        auto item = std::make_unique<TlkInnerLimitation>(FMeshvault);
        result = item->SetAvailabilityNodeKey(ANode->Key());
        if (result == 1)
            result = item->SyncWithNode(ANode);
        if (result == 1)
            TdbBaseList::Add(item.release());
    }
    for (qsizetype i = 0; i < ANode->Items().size() && result == 1; ++i)
        result = AddMissing(ANode->Items()[i]);
    return result;
}

int32_t TlkInnerLimitations::RemoveOrphans(TlkSecurityRole* ARole)
{
    for (int32_t i = Count() - 1; i >= 0; --i) {
        TskObjectKey key;
        if (_GetItemsByIndex(i)->GetAvailabilityNodeKey(key) != 1)
            continue;
        TlkSecurityRightNode* node = ARole->SecurityRightNodes()->_GetItemsByKey(key);
        if (!node || !node->GetIsActive())
            Remove(_GetItemsByIndex(i));
    }
    return 1;
}

int32_t TlkInnerLimitations::SyncWithSecurityRightNodes(TlkSecurityRole* ARole)
{
    TlkSecurityRightNode* root = ARole->SecurityRightNodes()->Root();
    if (!root)
        return InvalidSecurityRightNode;
    int32_t result = SyncExisting(root);
    if (result == 1)
        result = AddMissing(root);
    return result == 1 ? RemoveOrphans(ARole) : result;
}
