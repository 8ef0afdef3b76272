#include "MLK_ObjectLinkStates.h"

#include "MLK_MeshvaultObject.h"

void TlkObjectLinkStates::Store()
{
    for (const auto& state : FItems)
        state->StoreState();
}

void TlkObjectLinkStates::Restore()
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        (*it)->RestoreState();
}

TlkMeshvaultObjectOwnedObjectList::TlkMeshvaultObjectOwnedObjectList() = default;
TlkMeshvaultObjectOwnedObjectList::~TlkMeshvaultObjectOwnedObjectList() = default;

void TlkMeshvaultObjectOwnedObjectList::Add(std::unique_ptr<TlkMeshvaultObject> AObject)
{
    FItems.push_back(std::move(AObject));
}

void TlkMeshvaultObjectOwnedObjectList::Remove(TlkMeshvaultObject* AObject)
{
    for (auto it = FItems.begin(); it != FItems.end(); ++it)
        if (it->get() == AObject) {
            FItems.erase(it);
            return;
        }
}

TlkMeshvaultObject* TlkMeshvaultObjectOwnedObjectList::ItemsByIndex(int32_t AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)].get() : nullptr;
}

TlkMeshvaultObject* TlkMeshvaultObjectOwnedObjectList::_GetItemsByGuid(const kvp::Guid& AGuid) const
{
    for (const auto& object : FItems)
        if (object->GetGuid() == AGuid)
            return object.get();
    return nullptr;
}
