#include "MLK_SecurityRightNodes.h"

#include "MLK_Meshvault.h"
#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityRole.h"
#include "MLK_SecurityRoles.h"

#include "MSK_MeshvaultConnection.h"

#include <algorithm>

TlkSecurityRightNodes::TlkSecurityRightNodes(TlkMeshvault* AMeshvault, IlkSecurityRightNodesOwner* ARole)
    : TlkRightsObjectList(AMeshvault, AMeshvault->Connection()), FRole(ARole)
{
}

TlkSecurityRightNode* TlkSecurityRightNodes::NewItem()
{
    return new TlkSecurityRightNode(FMeshvault, this);
}

void TlkSecurityRightNodes::Assign(const TlkSecurityRightNodes& ASource)
{
    FRoot = nullptr;
    Clear();
    for (int32_t i = 0; i < ASource.Count(); ++i)
        Add()->Assign(ASource._GetItemsByIndex(i));
    ReConstructTree();
}

int32_t TlkSecurityRightNodes::Read(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKeys& ALinks)
{
    const int32_t result = ReadLinks(ADateTime, ALinks);
    const int32_t tree = ReConstructTree();
    return result != 1 ? result : tree;
}

int32_t TlkSecurityRightNodes::AddToObjectWriteQueue(TskObjectPropertyValueObjectLinks* ALinks, IlkRightsWriteQueue& AQueue)
{
    return LinkAndQueue(*this, ALinks, AQueue, [&AQueue](TlkMeshvaultObject& ANode) {
        return static_cast<TlkSecurityRightNode&>(ANode).AddToObjectWriteQueue(AQueue);
    });
}

int32_t TlkSecurityRightNodes::ReConstructTree()
{
    FRoot = nullptr;
    for (int32_t i = 0; i < Count(); ++i)
        _GetItemsByIndex(i)->Items().clear();
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i) {
        TlkSecurityRightNode* node = _GetItemsByIndex(i);
        if (!node->GetIsActive())
            continue;
        TlkSecurityRightNode* parent = nullptr;
        result = GetParent(node, parent);
        if (result != 1)
            break;
        if (parent)
            parent->Items().append(node);
        else
            FRoot = node;
    }
    return result;
}

int32_t TlkSecurityRightNodes::GetParent(const TlkSecurityRightNode* ANode, TlkSecurityRightNode*& AParent) const
{
    AParent = ANode->GetParentNodeReference();
    if (AParent)
        return 1;
    TskObjectKey key;
    const int32_t result = ANode->GetParentNodeKey(key);
    if (result == 1 && !key.IsUndefinedKey())
        AParent = _GetItemsByKey(key);
    return result;
}

int32_t TlkSecurityRightNodes::Remove(TlkSecurityRightNode* ANode)
{
    const int32_t used = FRole ? FRole->IsSecurityRightNodeUsedInAssignments(ANode->Key()) : SecurityRightNodeNotInUse;
    if (used != SecurityRightNodeNotInUse)
        return used;
    return TdbBaseList::Delete(ANode, false);
}

int32_t TlkSecurityRightNodes::RemoveSubtree(TlkSecurityRightNode* ANode)
{
    if (!ANode)
        return SecurityObjectNotAvailable;
    int32_t result = 1;
    const QList<TlkSecurityRightNode*> children = ANode->Items();
    for (qsizetype i = children.size() - 1; i >= 0 && result == 1; --i)
        result = RemoveSubtree(children[i]);
    return result == 1 ? Remove(ANode) : result;
}

int32_t TlkSecurityRightNodes::RemoveNodeAndChildren(TlkSecurityRightNode* ANode)
{
    const int32_t result = RemoveSubtree(ANode);
    return result == 1 ? ReConstructTree() : result;
}

bool TlkSecurityRightNodes::IsAnyPropertyRightChanged() const
{
    for (int32_t i = 0; i < Count(); ++i) {
        const TlkPropertyRights* rights = _GetItemsByIndex(i)->PropertyRights();
        if (rights->IsAnyPropertyRightAdded() || rights->IsAnyPropertyRightRemoved() || rights->IsAnyPropertyRightChanged())
            return true;
    }
    return false;
}

bool TlkSecurityRightNodes::IsAnyGenericRightsChanged() const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (_GetItemsByIndex(i)->IsGenericRightsChanged())
            return true;
    return false;
}

void TlkSecurityRightNodes::GetDeletedKeys(TskObjectKeys& AKeys) const
{
    AKeys.clear();
    for (int32_t i = 0; i < Count(); ++i)
        if (_GetItemsByIndex(i)->RecordState() == drsDelete)
            AKeys.append(_GetItemsByIndex(i)->Key());
}

int32_t TlkSecurityRightNodes::GetNode(TlkPropertyRight* ARight, TlkSecurityRightNode* AParent,
                                       TlkSecurityRightNode*& ANode) const
{
    TskObjectTypePropertyKey property;
    TskObjectTypeKey type;
    const int32_t result = ARight->GetPropertyKey(property, type);
    if (result != 1)
        return result;
    ANode = nullptr;
    for (int32_t i = 0; i < Count() && !ANode; ++i) {
        TlkSecurityRightNode* node = _GetItemsByIndex(i);
        if (node->Path().isEmpty())
            continue;
        const TlkNodePathLink& first = node->Path().first();
        if (!MatchKeys(first.ObjectTypePropertyKey, property) || !MatchKeys(first.ObjectTypeKey, type))
            continue;
        TskObjectKey parentKey;
        if (node->GetParentNodeReference() == AParent ||
            (AParent && node->GetParentNodeKey(parentKey) == 1 && !parentKey.IsUndefinedKey() &&
             MatchKeys(parentKey, AParent->Key())))
            ANode = node;
    }
    return 1;
}

TlkSecurityRightNode* TlkSecurityRightNodes::GetNode(TlkPropertyRight* ARight, TlkSecurityRightNode* AParent) const
{
    TlkSecurityRightNode* node = nullptr;
    return GetNode(ARight, AParent, node) == 1 ? node : nullptr;
}

int32_t TlkSecurityRightNodes::GetAllBranches(TlkSecurityTreeBranches& ABranches, bool AFollowSubRoles)
{
    const int32_t result = ReConstructTree();
    if (result != 1)
        return result;
    ABranches.clear();
    const TskObjectKey role = FRole ? FRole->OwnerRoleKey() : UndefinedObjectKey;
    return WalkBranches(FRoot, {}, role, FRole ? FRole->RolesOnTheWay() : TskObjectKeys{}, AFollowSubRoles, ABranches);
}

int32_t TlkSecurityRightNodes::WalkBranches(TlkSecurityRightNode* ANode, const TlkSecurityTreeBranch& ABranch,
                                            const TskObjectKey& ARoleKey, const TskObjectKeys& ARolesOnTheWay,
                                            bool AFollowSubRoles, TlkSecurityTreeBranches& ABranches)
{
    if (!ANode)
        return InvalidSecurityRightNode;
    TlkSecurityTreeBranch branch = ABranch;
    if (!AFollowSubRoles || !ANode->HasSubRoles()) {
        branch.append({ANode->Key(), false, ARoleKey});
        ABranches.append(branch);
        int32_t result = 1;
        for (qsizetype i = 0; i < ANode->Items().size() && result == 1; ++i)
            result = WalkBranches(ANode->Items()[i], branch, ARoleKey, ARolesOnTheWay, AFollowSubRoles, ABranches);
        return result;
    }
    int32_t result = ANode->ReadAvailableRolesWhenNotLoaded();
    branch.append({ANode->Key(), true, ARoleKey});
    TlkSecurityRoles& roles = *ANode->AvailableRoles();
    for (int32_t i = 0; i < roles.Count() && result == 1; ++i) {
        TlkSecurityRole* subRole = roles._GetItemsByIndex(i);
        bool onTheWay = false;
        for (const TskObjectKey& key : ARolesOnTheWay)
            onTheWay = onTheWay || MatchKeys(key, subRole->Key());
        if (onTheWay)
            return SecurityRoleWalkBelowItself;
        TskObjectKeys below = ARolesOnTheWay;
        below.append(subRole->Key());
        TlkSecurityRightNodes& tree = *subRole->SecurityRightNodes();
        result = tree.ReConstructTree();
        if (result == 1)
            result = tree.WalkBranches(tree.Root(), branch, subRole->Key(), below, AFollowSubRoles, ABranches);
    }
    return result;
}

int32_t TlkSecurityRightNodes::BranchInformationType(const TlkSecurityTreeBranch& ABranch, TskObjectTypeKey& AKey) const
{
    if (ABranch.isEmpty())
        return InvalidSecurityRightNodeBranch;
    const TlkSecurityRole* current = dynamic_cast<const TlkSecurityRole*>(FRole);
    if (!current)
        return InvalidSecurityRoleOfBranch;
    const TlkSecurityRightNode* connection = nullptr;
    for (const TlkSecurityTreeNode& entry : ABranch) {
        if (connection) {
            current = connection->AvailableRoles()->_GetItemsByKey(entry.RoleKey);
            if (!current)
                return InvalidSecurityRoleOfBranch;
        }
        if (entry.IsSubRoleConnectionPoint) {
            connection = current->SecurityRightNodes()->_GetItemsByKey(entry.Key);
            if (!connection)
                return InvalidSecurityRightNode;
        }
    }
    const TlkSecurityRightNode* last = current->SecurityRightNodes()->_GetItemsByKey(ABranch.last().Key);
    if (!last)
        return InvalidSecurityRightNode;
    AKey = last->InformationTypeKey();
    return 1;
}

int32_t TlkSecurityRightNodes::GetBranchGroups(const TlkSecurityTreeBranches& ABranches,
                                               TlkSecurityTreeBranchGroups& AGroups) const
{
    AGroups.clear();
    for (qsizetype i = 0; i < ABranches.size(); ++i) {
        TskObjectTypeKey type;
        if (const int32_t result = BranchInformationType(ABranches[i], type); result != 1)
            return result;
        auto group = std::find_if(AGroups.begin(), AGroups.end(),
                                  [&](const TlkSecurityTreeBranchGroup& AGroup) { return MatchKeys(AGroup.InformationTypeKey, type); });
        if (group == AGroups.end())
            group = AGroups.insert(AGroups.end(), TlkSecurityTreeBranchGroup{type, {}});
        group->BranchIndexes.append(int32_t(i));
    }
    return 1;
}
