#pragma once
// The list of links that a link value and a reverse-link value keep twice, as the links the
// store holds and as the changes made since: finding a link by its object and language,
// merging one list into another, and the counts of active and deleted linked objects.
#include "MSK_ObjectLinkItem.h"

template <class TLink>
class TskObjectLinkListOf : public TdbBaseList {
public:
    TskObjectLinkListOf(TskMeshvaultConnection* AMeshvaultConnection, TskObjectPropertyValue* AParentObjectPropertyValue)
        : TdbBaseList(AMeshvaultConnection), FParentObjectPropertyValue(AParentObjectPropertyValue)
    {
    }

    TLink* ItemsByIndex(int32_t AIndex) const { return static_cast<TLink*>(Items(AIndex)); }
    // None for the undefined key; else the first link of the key and language.
    TLink* ItemsByLinkedObjectKey(const TskObjectKey& AKey, int32_t ALanguage) const
    {
        if (AKey.IsUndefinedKey())
            return nullptr;
        for (int32_t i = 0; i < Count(); ++i) {
            TLink* link = ItemsByIndex(i);
            if (MatchKeys(link->GetLinkedObjectKey(), AKey) && link->GetLanguage() == ALanguage)
                return link;
        }
        return nullptr;
    }
    // The link to that very object, else the link to the object's key.
    TLink* ItemsByLinkedObject(TskObject* AObject, int32_t ALanguage) const
    {
        if (!AObject)
            return nullptr;
        for (int32_t i = 0; i < Count(); ++i)
            if (ItemsByIndex(i)->LinkedObject() == AObject && ItemsByIndex(i)->GetLanguage() == ALanguage)
                return ItemsByIndex(i);
        return ItemsByLinkedObjectKey(AObject->Key(), ALanguage);
    }
    // By the object when one is given, else by the key.
    TLink* Find(const TskObjectKey& AKey, TskObject* AObject, int32_t ALanguage) const
    {
        return AObject ? ItemsByLinkedObject(AObject, ALanguage) : ItemsByLinkedObjectKey(AKey, ALanguage);
    }

    void Assign(const TskObjectLinkListOf& Source)
    {
        Clear();
        for (int32_t i = 0; i < Source.Count(); ++i) {
            TLink* link = NewLink();
            link->AssignLink(*Source.ItemsByIndex(i));
            Add(link);
        }
    }
    // Each link of AList over the link of the same key and language, else appended.
    void Merge(const TskObjectLinkListOf& AList)
    {
        for (int32_t i = 0; i < AList.Count(); ++i) {
            const TLink* source = AList.ItemsByIndex(i);
            TLink* link = ItemsByLinkedObjectKey(source->GetLinkedObjectKey(), source->GetLanguage());
            if (!link) {
                link = NewLink();
                Add(link);
            }
            link->AssignLink(*source);
        }
    }
    void RemoveDeletedLinks()
    {
        for (int32_t i = Count() - 1; i >= 0; --i)
            if (ItemsByIndex(i)->RecordState() == drsDelete || ItemsByIndex(i)->RecordState() == drsDeleted)
                FreeItem(i);
    }
    int32_t GetActiveObjectCount() const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < Count(); ++i)
            if (ItemsByIndex(i)->IsActive() && ItemsByIndex(i)->FLinkedObjectState == LinkedObjectActive)
                ++count;
        return count;
    }
    int32_t GetDeletedObjectCount() const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < Count(); ++i) {
            const TdbRecordState state = ItemsByIndex(i)->RecordState();
            if (state != drsDelete && state != drsDeleted && ItemsByIndex(i)->FLinkedObjectState == LinkedObjectDeleted)
                ++count;
        }
        return count;
    }
    bool IsLinkedObjectActive(const TskObjectKey& ALinkedObjectKey, int32_t ALanguage) const
    {
        const TLink* link = ItemsByLinkedObjectKey(ALinkedObjectKey, ALanguage);
        return link && link->FLinkedObjectState == LinkedObjectActive;
    }
    int32_t RecordStateCountOf(std::initializer_list<TdbRecordState> AStates) const
    {
        int32_t count = 0;
        for (TdbRecordState state : AStates)
            count += RecordStateCount(state);
        return count;
    }
    TLink* NewLink() const { return new TLink(FMeshvaultConnection, FParentObjectPropertyValue); }
    TskObjectPropertyValue* ParentObjectPropertyValue() const { return FParentObjectPropertyValue; }

protected:
    TskObjectPropertyValue* FParentObjectPropertyValue = nullptr;
};
