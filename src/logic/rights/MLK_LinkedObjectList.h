#pragma once
// A list of objects standing over one object-links value of its owner (the limitations a role,
// node or domain links, the roles a node offers): the links are the truth, the loaded objects
// are read on demand. Adding or removing by key changes the links only; the loaded objects follow
// at the next read. The value is looked up on the owner at each use, since a read of the owner
// may replace its values.
#include "MLK_MeshvaultObjectList.h"

class IlkRightsWriteQueue;
class TskObjectPropertyValueObjectLinks;

class TlkLinkedObjectList : public TlkMeshvaultObjectList {
public:
    TlkLinkedObjectList(TlkMeshvault* AMeshvault, TskObject* AOwner, const TskObjectTypePropertyKey& AProperty);

    // The owner's link value; none when the owner has no such property.
    TskObjectPropertyValueObjectLinks* Value() const;
    // The current link count (stored links and unsaved changes); -1 when it cannot be read.
    int32_t ValueCount() const;
    // A link to the key, or to the loaded object (its key comes with the write).
    int32_t AddKey(const TskObjectKey& AKey);
    int32_t AddObject(TlkMeshvaultObject* AObject);
    int32_t RemoveLink(const TskObjectKey& AKey);
    // The keys of the current links in link order.
    int32_t GetKeys(TskObjectKeys& AKeys) const;
    int32_t Exists(const TskObjectKey& AKey, bool& AFound) const;
    // Emptied, then one object per current link read at the date-time; a failing one ends it.
    int32_t ReadLinked(const TskObjectPropertyValueDateTime& ADateTime);
    // ReadLinked at the unset date-time only when the loaded count differs from ValueCount.
    int32_t ReadWhenNotLoaded();
    // New items linked, items to be deleted unlinked, then every loaded item queued.
    int32_t AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue);

protected:
    // Reads one linked object; a role reads with the roles on the way, others plainly.
    virtual int32_t ReadItem(TlkMeshvaultObject& AItem, const TskObjectPropertyValueDateTime& ADateTime);

    TlkMeshvault* FMeshvault;
    TskObject* FOwner;
    TskObjectTypePropertyKey FProperty;
};

// The list of one item class: made by the list, found by index or key.
template <typename T>
class TlkLinkedObjectListOf : public TlkLinkedObjectList {
public:
    using TlkLinkedObjectList::TlkLinkedObjectList;

    TlkMeshvaultObject* CreateAndAddObject() override
    {
        T* item = new T(FMeshvault);
        TdbBaseList::Add(item);
        return item;
    }
    T* _GetItemsByIndex(int32_t AIndex) const { return static_cast<T*>(TlkMeshvaultObjectList::_GetItemsByIndex(AIndex)); }
    T* _GetItemsByKey(const TskObjectKey& AKey) const { return static_cast<T*>(TlkMeshvaultObjectList::_GetItemsByKey(AKey)); }
};
