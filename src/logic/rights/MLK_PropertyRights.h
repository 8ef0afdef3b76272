#pragma once
// The property rights of one right node, owned by the node and read from and queued against the
// node's links to them.
#include "MLK_PropertyRight.h"
#include "MLK_RightsObjectList.h"

class IlkRightsWriteQueue;
class TskObjectPropertyValueObjectLinks;

class TlkPropertyRights : public TlkRightsObjectList<TlkPropertyRight> {
public:
    explicit TlkPropertyRights(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_PRL"); }

    // Emptied, then one new property right per source item taking the item's values.
    void Assign(const TlkPropertyRights& ASource);
    // One property right per link, read at the date-time; the first failure ends it (that item
    // is dropped). The list is not emptied first.
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKeys& ALinks) { return ReadLinks(ADateTime, ALinks); }
    // Links the new items from the owner's value, unlinks the items to be deleted, then queues
    // every item.
    int32_t AddToObjectWriteQueue(TskObjectPropertyValueObjectLinks* ALinks, IlkRightsWriteQueue& AQueue);
    // A new item is dropped, a stored one marked to be deleted.
    int32_t Remove(TlkPropertyRight* AItem) { return TdbBaseList::Delete(AItem, false); }
    // Remove of every item from the last to the first, until one fails.
    int32_t RemoveAll();
    // An active item on that property of that type.
    bool Exists(const TskObjectTypePropertyKey& AProperty, const TskObjectTypeKey& AObjectType) const;
    // The property keys of the active items in list order.
    int32_t GetPropertyKeys(QList<TskObjectTypePropertyKey>& AKeys) const;
    // RemoveRight on every item until one fails.
    int32_t RemoveRight(TlkPropertyRightRight ARight);

    bool IsAnyPropertyRightAdded() const { return RecordStateCount(drsNew) > 0; }
    bool IsAnyPropertyRightChanged() const { return RecordStateCount(drsChanged) > 0; }
    bool IsAnyPropertyRightRemoved() const { return RecordStateCount(drsDelete) > 0; }
};
