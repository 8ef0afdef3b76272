#pragma once
// All right nodes of one security role, owned by the role. The parent-child tree is rebuilt from
// the nodes' parent links (a loaded parent object first, else the parent key) whenever the role
// needs it; a node is removed only when the role says no assignment uses it.
#include "MLK_RightsObjectList.h"
#include "MLK_SecurityRightNode.h"

// What the list asks its role: whether an assignment uses a node (4027 in use, 4028 not in use,
// 4029 the check failed) and the role's key.
class IlkSecurityRightNodesOwner {
public:
    virtual ~IlkSecurityRightNodesOwner() = default;
    virtual int32_t IsSecurityRightNodeUsedInAssignments(const TskObjectKey& ANodeKey) = 0;
    virtual TskObjectKey OwnerRoleKey() const = 0;
    // The roles above in the read or walk that reached the role, and the role itself.
    virtual TskObjectKeys RolesOnTheWay() const = 0;
};

// One step of a branch: the node, whether a sub-role is plugged in there, the role whose tree
// holds the node. A branch runs from the root down to one node.
struct TlkSecurityTreeNode {
    TskObjectKey Key;
    bool IsSubRoleConnectionPoint = false;
    TskObjectKey RoleKey;
};
using TlkSecurityTreeBranch = QList<TlkSecurityTreeNode>;
using TlkSecurityTreeBranches = QList<TlkSecurityTreeBranch>;
// The indexes of the branches that end at nodes of one information type.
struct TlkSecurityTreeBranchGroup {
    TskObjectTypeKey InformationTypeKey;
    QList<int32_t> BranchIndexes;
};
using TlkSecurityTreeBranchGroups = QList<TlkSecurityTreeBranchGroup>;

inline constexpr int32_t InvalidSecurityRightNodeBranch = 4002;
inline constexpr int32_t InvalidSecurityRoleOfBranch = 4005;

// A walk through sub-roles that meets a role already on its way.
inline constexpr int32_t SecurityRoleWalkBelowItself = 53318;

inline constexpr int32_t SecurityRightNodeInUse = 4027;
inline constexpr int32_t SecurityRightNodeNotInUse = 4028;
inline constexpr int32_t SecurityRightNodeInUseCheckError = 4029;

class TlkSecurityRightNodes : public TlkRightsObjectList<TlkSecurityRightNode> {
public:
    TlkSecurityRightNodes(TlkMeshvault* AMeshvault, IlkSecurityRightNodesOwner* ARole);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_SRNL"); }
    TlkSecurityRightNode* Root() const { return FRoot; }
    IlkSecurityRightNodesOwner* Role() const { return FRole; }

    // Emptied, one node per source node taking its values, then the tree rebuilt.
    void Assign(const TlkSecurityRightNodes& ASource);
    // One node per link read at the date-time (the first failure ends it); then the tree.
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKeys& ALinks);
    // Links the new nodes from the owner's value, unlinks the nodes to be deleted, then queues
    // every node (its property rights before it).
    int32_t AddToObjectWriteQueue(TskObjectPropertyValueObjectLinks* ALinks, IlkRightsWriteQueue& AQueue);

    // Children of every active node from the parent links; a parentless active node is the root
    // (a later one replaces an earlier one). The first failing parent read.
    int32_t ReConstructTree();
    // The loaded parent object, else the node of this list with the parent key.
    int32_t GetParent(const TlkSecurityRightNode* ANode, TlkSecurityRightNode*& AParent) const;
    // Only when the role says "not in use": a new node is dropped, a stored one marked.
    int32_t Remove(TlkSecurityRightNode* ANode);
    // The children first, from the last to the first, each with its own; then the node; then the
    // tree. 140 for none; the first failure stops it.
    int32_t RemoveNodeAndChildren(TlkSecurityRightNode* ANode);

    // The child of the parent whose path starts with the link property of the property right
    // (property and type); none when no such node. The key read's code, else 1.
    int32_t GetNode(TlkPropertyRight* ARight, TlkSecurityRightNode* AParent, TlkSecurityRightNode*& ANode) const;
    TlkSecurityRightNode* GetNode(TlkPropertyRight* ARight, TlkSecurityRightNode* AParent) const;

    // One branch per active node reached from the root. Following sub-roles, a node that offers
    // roles is a connection point: the walk goes on in each offered role's tree (read when not
    // loaded) instead of the node's children; a role met again on its own way ends the walk
    // with 53318. 4001 for a missing root.
    int32_t GetAllBranches(TlkSecurityTreeBranches& ABranches, bool AFollowSubRoles);
    // The branches grouped by the information type of their last node, looked up in the role
    // that holds it (through the roles plugged in on the way). 4002 for an empty branch, 4001 for
    // a node not found, 4005 for a role not found.
    int32_t GetBranchGroups(const TlkSecurityTreeBranches& ABranches, TlkSecurityTreeBranchGroups& AGroups) const;

    bool IsAnyNodeAdded() const { return RecordStateCount(drsNew) > 0; }
    bool IsAnyNodeRemoved() const { return RecordStateCount(drsDelete) > 0; }
    // A node's property right added, to be deleted or changed.
    bool IsAnyPropertyRightChanged() const;
    bool IsAnyGenericRightsChanged() const;
    void GetDeletedKeys(TskObjectKeys& AKeys) const;

protected:
    // A node of this list.
    TlkSecurityRightNode* NewItem() override;

private:
    int32_t BranchInformationType(const TlkSecurityTreeBranch& ABranch, TskObjectTypeKey& AKey) const;
    int32_t WalkBranches(TlkSecurityRightNode* ANode, const TlkSecurityTreeBranch& ABranch, const TskObjectKey& ARoleKey,
                         const TskObjectKeys& ARolesOnTheWay, bool AFollowSubRoles, TlkSecurityTreeBranches& ABranches);
    int32_t RemoveSubtree(TlkSecurityRightNode* ANode);

    TlkSecurityRightNode* FRoot = nullptr;
    IlkSecurityRightNodesOwner* FRole;
};
