#pragma once
// Saved states of link values of other objects that a write changes, so that a failed write
// can put the partners' forward links back; and the owning list of an object's owned objects.
#include "MSK_Globals.h"

#include "Guid.h"
#include <memory>
#include <vector>

class TlkMeshvaultObject;

// One saved link value of a partner object.
class IlkObjectLinkState {
public:
    virtual ~IlkObjectLinkState() = default;
    virtual void StoreState() = 0;
    virtual void RestoreState() = 0;
};

class TlkObjectLinkStates {
public:
    void Add(std::unique_ptr<IlkObjectLinkState> AState) { FItems.push_back(std::move(AState)); }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    void Clear() { FItems.clear(); }
    // First to last.
    void Store();
    // Last to first, so that a value changed twice ends as it was before the first change.
    void Restore();

private:
    std::vector<std::unique_ptr<IlkObjectLinkState>> FItems;
};

class TlkMeshvaultObjectOwnedObjectList {
public:
    TlkMeshvaultObjectOwnedObjectList();
    ~TlkMeshvaultObjectOwnedObjectList();
    void Add(std::unique_ptr<TlkMeshvaultObject> AObject);
    // Takes the object out of the list and frees it; nothing for an object not in the list.
    void Remove(TlkMeshvaultObject* AObject);
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    TlkMeshvaultObject* ItemsByIndex(int32_t AIndex) const;
    // The first owned object whose GUID is AGuid; none else.
    TlkMeshvaultObject* _GetItemsByGuid(const kvp::Guid& AGuid) const;

private:
    std::vector<std::unique_ptr<TlkMeshvaultObject>> FItems;
};
