#pragma once
// The typed base of the rights model's owned lists (property rights, right nodes, applied
// sub-roles, inner limitations): items of one class, made by the list, found by index or key,
// and read one per link of the owner's value.
#include "MLK_MeshvaultObjectList.h"

#include "MSK_MeshvaultConnection.h"

#include <memory>

class TlkMeshvault;

template <typename T>
class TlkRightsObjectList : public TlkMeshvaultObjectList {
public:
    explicit TlkRightsObjectList(TlkMeshvault* AMeshvault, TskMeshvaultConnection* AConnection)
        : TlkMeshvaultObjectList(AConnection), FMeshvault(AMeshvault)
    {
    }

    TlkMeshvaultObject* CreateAndAddObject() override { return Add(); }
    // A new item, appended.
    T* Add()
    {
        T* item = NewItem();
        TdbBaseList::Add(item);
        return item;
    }
    T* _GetItemsByIndex(int32_t AIndex) const { return static_cast<T*>(TlkMeshvaultObjectList::_GetItemsByIndex(AIndex)); }
    T* _GetItemsByKey(const TskObjectKey& AKey) const { return static_cast<T*>(TlkMeshvaultObjectList::_GetItemsByKey(AKey)); }

    // One item per link, read at the date-time; a failing one is dropped and ends it with its
    // code. The list is not emptied first.
    int32_t ReadLinks(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKeys& ALinks)
    {
        for (const TskObjectKey& key : ALinks) {
            std::unique_ptr<T> item(NewItem());
            item->SetKey(key);
            if (const int32_t result = item->Read(ADateTime, nullptr, {}); result != 1)
                return result;
            TdbBaseList::Add(item.release());
        }
        return 1;
    }

protected:
    virtual T* NewItem() { return new T(FMeshvault); }

    TlkMeshvault* FMeshvault;
};
