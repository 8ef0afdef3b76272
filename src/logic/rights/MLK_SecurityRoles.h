#pragma once
// The roles linked from one value of their owner: the roles a right node offers as sub-roles.
// A loaded role is a full role with its own tree, read with the roles on the way down to it.
#include "MLK_LinkedObjectList.h"
#include "MLK_SecurityRole.h"


class TlkSecurityRoles : public TlkLinkedObjectListOf<TlkSecurityRole> {
public:
    // AAbove: the role whose tree holds the owner (none: the roles are read on their own).
    TlkSecurityRoles(TlkMeshvault* AMeshvault, TskObject* AOwner, const TskObjectTypePropertyKey& AProperty,
                     const IlkSecurityRightNodesOwner* AAbove);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_SRL"); }

    int32_t Add(const TskObjectKey& AKey) { return AddKey(AKey); }
    // The link deleted; a loaded role stays.
    int32_t Remove(const TskObjectKey& AKey) { return RemoveLink(AKey); }
    int32_t Remove(TlkSecurityRole* ARole);
    // Every link deleted and every loaded role freed; 1.
    int32_t RemoveAll();
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime) { return ReadLinked(ADateTime); }
    // New roles linked, roles to be deleted unlinked, every loaded role queued with its parts.
    int32_t AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue);

protected:
    int32_t ReadItem(TlkMeshvaultObject& AItem, const TskObjectPropertyValueDateTime& ADateTime) override;

private:
    const IlkSecurityRightNodesOwner* FAbove;
};
