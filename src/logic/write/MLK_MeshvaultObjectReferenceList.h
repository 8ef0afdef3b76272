#pragma once
// The objects of one write, in the order they were added; the list never owns or frees them.
// An object is written once: the same instance is not added again, nor a second object with
// the same defined key (the first one stays).
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <cstdint>
#include <memory>
#include <vector>

class TskObject;
class TlkMeshvaultObject;

class TlkMeshvaultObjectReferenceList;

// Hears when an object of the list is freed, so that it leaves the list.
class TlkMeshvaultObjectReferenceHandler : public TKernObject {
public:
    TlkMeshvaultObjectReferenceHandler(TskMeshvaultConnection* AConnection, TlkMeshvaultObjectReferenceList* AList)
        : TKernObject(AConnection), FList(AList) {}
    void ObjectFreeNotification(TKernObject* AObject) override;

private:
    TlkMeshvaultObjectReferenceList* FList;
};

class TlkMeshvaultObjectReferenceList {
public:
    explicit TlkMeshvaultObjectReferenceList(TskMeshvaultConnection* AConnection);
    // Stops hearing about the objects still in the list.
    ~TlkMeshvaultObjectReferenceList();
    TlkMeshvaultObjectReferenceList(const TlkMeshvaultObjectReferenceList&) = delete;
    TlkMeshvaultObjectReferenceList& operator=(const TlkMeshvaultObjectReferenceList&) = delete;

    // True when the object was appended.
    bool AddItem(TskObject* AObject);
    // The first object whose key equals AKey, or nullptr.
    TskObject* _GetItemsByKey(const TskObjectKey& AKey) const;
    bool Contains(const TskObject* AObject) const;
    // An object that is freed while the write runs leaves the list through here.
    void Remove(const TKernObject* AObject);

    int32_t Count() const { return int32_t(FItems.size()); }
    TskObject* Items(int32_t AIndex) const { return FItems[size_t(AIndex)]; }
    // The logic-layer object at AIndex, or nullptr for a store-level one.
    TlkMeshvaultObject* LogicItems(int32_t AIndex) const;
    std::vector<TskObject*>::const_iterator begin() const { return FItems.begin(); }
    std::vector<TskObject*>::const_iterator end() const { return FItems.end(); }

private:
    std::vector<TskObject*> FItems;
    std::unique_ptr<TlkMeshvaultObjectReferenceHandler> FMeshvaultObjectReferenceHandler;
};
