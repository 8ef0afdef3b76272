#include "MLK_MeshvaultObjectReferenceList.h"

#include "MLK_MeshvaultObject.h"

#include <algorithm>

void TlkMeshvaultObjectReferenceHandler::ObjectFreeNotification(TKernObject* AObject)
{
    FList->Remove(AObject);
}

TlkMeshvaultObjectReferenceList::TlkMeshvaultObjectReferenceList(TskMeshvaultConnection* AConnection)
    : FMeshvaultObjectReferenceHandler(std::make_unique<TlkMeshvaultObjectReferenceHandler>(AConnection, this))
{
}

TlkMeshvaultObjectReferenceList::~TlkMeshvaultObjectReferenceList()
{
    for (TskObject* object : FItems)
        object->RemoveFreeNotification(FMeshvaultObjectReferenceHandler.get());
}

bool TlkMeshvaultObjectReferenceList::AddItem(TskObject* AObject)
{
    if (!AObject || Contains(AObject))
        return false;
    const TskObjectKey key = AObject->Key();
    if (!key.IsUndefinedKey() && _GetItemsByKey(key))
        return false;
    FItems.push_back(AObject);
    AObject->AddFreeNotification(FMeshvaultObjectReferenceHandler.get());
    return true;
}

TskObject* TlkMeshvaultObjectReferenceList::_GetItemsByKey(const TskObjectKey& AKey) const
{
    for (TskObject* object : FItems)
        if (MatchKeys(object->Key(), AKey))
            return object;
    return nullptr;
}

bool TlkMeshvaultObjectReferenceList::Contains(const TskObject* AObject) const
{
    return std::find(FItems.begin(), FItems.end(), AObject) != FItems.end();
}

void TlkMeshvaultObjectReferenceList::Remove(const TKernObject* AObject)
{
    // Told while the object is being freed: only its address is still to be trusted.
    FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                                [AObject](TskObject* AItem) { return static_cast<TKernObject*>(AItem) == AObject; }),
                 FItems.end());
}

TlkMeshvaultObject* TlkMeshvaultObjectReferenceList::LogicItems(int32_t AIndex) const
{
    return dynamic_cast<TlkMeshvaultObject*>(Items(AIndex));
}
