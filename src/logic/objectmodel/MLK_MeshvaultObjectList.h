#pragma once
// The base of every list of logic-layer objects (filters, fields, paths, roles, app actions,
// templates ...): it passes the write pipeline's questions to each of its objects in index
// order and fills itself from a link value, one object read per linked object. Subclasses say
// which object class an item is (CreateAndAddObject).
#include "MLK_MeshvaultObject.h"

#include "MSK_BaseClasses.h"

#include <optional>

inline constexpr int32_t ObjectListNoObjectLinks = 53220;
inline constexpr int32_t ObjectListObjectNotCreated = 53221;

class TlkMeshvaultObjectList : public TdbBaseList {
public:
    using TdbBaseList::TdbBaseList;

    virtual void CountNewIDs(TskObjectIDs& ACounts) const;
    virtual void SetNewIDs(TskObjectIDs& ANextIDs);
    virtual void ClearNewIDs();
    // CheckWrite of each item until one refuses; 1 for an empty list.
    virtual int32_t CanWrite();
    // Delete of each item until one fails.
    virtual int32_t Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript);
    using TdbBaseList::Delete;
    // A new object of the list's item class, added; none here.
    virtual TlkMeshvaultObject* CreateAndAddObject() { return nullptr; }

    // Empties the list and reads one object per link of ALinks (nullopt: the property has no
    // link value) at ADateTime, from ADataSet when given. A failed read leaves the list empty
    // with the failing object's messages.
    int32_t ReadFromObjectLinks(const std::optional<TskObjectKeys>& ALinks,
                                const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet = nullptr);

    TlkMeshvaultObject* _GetItemsByIndex(int32_t AIndex) const;
    // The first item of the key; none else.
    TlkMeshvaultObject* _GetItemsByKey(const TskObjectKey& AKey) const;
};
