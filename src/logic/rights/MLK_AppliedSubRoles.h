#pragma once
// The applied sub-roles of one inner limitation.
#include "MLK_AppliedSubRole.h"
#include "MLK_RightsObjectList.h"

class TlkSecurityRightNode;

class TlkAppliedSubRoles : public TlkRightsObjectList<TlkAppliedSubRole> {
public:
    explicit TlkAppliedSubRoles(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_ASRL"); }
    // The first item whose role key reads and is the key.
    TlkAppliedSubRole* _GetItemsByRoleKey(const TskObjectKey& ARoleKey) const;
    // Some item, active or not, with the role key; the first failing key read.
    int32_t Exists(const TskObjectKey& ARoleKey, bool& AFound) const;

    // One applied sub-role per link read at the date-time; not emptied first.
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKeys& ALinks) { return ReadLinks(ADateTime, ALinks); }
    int32_t AddToObjectWriteQueue(TskObjectPropertyValueObjectLinks* ALinks, IlkRightsWriteQueue& AQueue);
    void Assign(const TlkAppliedSubRoles& ASource);
    // A new item is dropped, a stored one marked; 140 for a key no item has.
    int32_t Remove(TlkAppliedSubRole* AItem) { return TdbBaseList::Delete(AItem, false); }
    int32_t Remove(const TskObjectKey& AKey);
    // Items whose role the node no longer offers go, the others follow their role's
    // limitations; with no active item left, the node's default role is plugged in.
    int32_t SyncWithNode(TlkSecurityRightNode* ANode);
};
