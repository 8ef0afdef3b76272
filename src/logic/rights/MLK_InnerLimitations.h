#pragma once
// The inner limitations of one domain, one per right node of the domain's role.
#include "MLK_InnerLimitation.h"
#include "MLK_RightsObjectList.h"

class TlkSecurityRole;

class TlkInnerLimitations : public TlkRightsObjectList<TlkInnerLimitation> {
public:
    explicit TlkInnerLimitations(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_ILL"); }

    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKeys& ALinks) { return ReadLinks(ADateTime, ALinks); }
    int32_t AddToObjectWriteQueue(TskObjectPropertyValueObjectLinks* ALinks, IlkRightsWriteQueue& AQueue);
    void Assign(const TlkInnerLimitations& ASource);
    int32_t Remove(TlkInnerLimitation* AItem) { return TdbBaseList::Delete(AItem, false); }
    // 140 for a key no item has.
    int32_t Remove(const TskObjectKey& AKey);

    // The first item whose availability node reads and is the key (active or not).
    TlkInnerLimitation* _GetItemsByNodeKey(const TskObjectKey& ANodeKey) const;
    TlkLimitations* _GetLimitationsByNodeKey(const TskObjectKey& ANodeKey) const;
    TlkAppliedSubRoles* _GetAppliedSubRolesByNodeKey(const TskObjectKey& ANodeKey) const;
    int32_t IsSubRoleInAppliedSubRoles(const TskObjectKey& ARoleKey, bool& AFound) const;
    bool NodeExists(const TskObjectKey& ANodeKey) const { return _GetItemsByNodeKey(ANodeKey) != nullptr; }
    int32_t SubroleExists(const TskObjectKey& ANodeKey, const TskObjectKey& ARoleKey, bool& AFound) const;

    // Existing records follow their nodes, stored nodes without one get one, records of nodes
    // gone or inactive are removed; new, unwritten nodes get none yet. 4001 without a root.
    int32_t SyncWithSecurityRightNodes(TlkSecurityRole* ARole);

private:
    TlkInnerLimitation* ActiveItemOfNode(const TskObjectKey& ANodeKey) const;
    int32_t SyncExisting(TlkSecurityRightNode* ANode);
    int32_t AddMissing(TlkSecurityRightNode* ANode);
    int32_t RemoveOrphans(TlkSecurityRole* ARole);
};
