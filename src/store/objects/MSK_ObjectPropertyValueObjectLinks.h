#pragma once
// The value of a link property for one version of one object property value: the objects the
// owning object links to. The value keeps the links as the store has them (read lazily, once)
// and the changes made since (added, marked for deletion, reordered); every question about the
// current links combines the two. A link of an object to itself on a property with a
// reverse-link partner on the same type keeps that reverse-link value in step.
#include "MSK_ObjectLinkValueOf.h"
#include "MSK_ObjectPropertyValueObjectLinkList.h"

class TskObjectPropertyValueReverseObjectLinks;

namespace kvp::db {
class Dataset;
}

inline constexpr int32_t ObjectLinksLinkNotFound = 191;
inline constexpr int32_t ObjectLinksKeyNotFound = 193;
inline constexpr int32_t ObjectLinksNoNeighbour = 196;
inline constexpr int32_t ObjectLinksLinkLost = 53015;
inline constexpr int32_t ObjectLinksCountMissing = 53016;
inline constexpr int32_t ObjectLinksCountUnknown = 53017;
inline constexpr int32_t ObjectLinksReflexiveUndefined = 53018;
inline constexpr int32_t ObjectLinksReflexiveDeleted = 53019;
// A write whose previous date-time is not earlier than the new one: nothing written, the
// changes kept for a later write.
inline constexpr int32_t ObjectLinksPreviousDateTimeNotEarlier = 53024;

class TskObjectPropertyValueObjectLinks : public TskObjectLinkValueOf<TskObjectPropertyValueObjectLinkList> {
public:
    TskObjectPropertyValueObjectLinks(TskMeshvaultConnection* AMeshvaultConnection,
                                      TskObjectPropertyValue* AParentObjectPropertyValue);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPVOLS"); }
    void WriteSucceeded() override;
    void WriteFailed() override;
    TdbRecordState RecordState() const override;
    void Assign(const TskObjectPropertyValueObjectLinks& Source);
    void Reset();

    // ---- reading the links
    int32_t GetLinkOrder(const TskObjectKey& AObjectKey, int32_t& AOrder);
    int32_t GetLinkOrder(TskObject* AObject, int32_t& AOrder);
    int32_t LinksExistInMeshvault(const std::vector<TskObjectKey>& AObjectKeys, bool& AExists);

    // ---- changing the links
    int32_t AddLink(const TskObjectKey& AObjectKey, int32_t ALanguage, const TskObjectPropertyValueDateTime& ADateTime);
    int32_t AddLink(TskObject* AObject, int32_t ALanguage, const TskObjectPropertyValueDateTime& ADateTime);
    int32_t DeleteLink(const TskObjectKey& AObjectKey, int32_t ALanguage);
    int32_t DeleteLink(TskObject* AObject, int32_t ALanguage);
    int32_t SetLinkOrder(int16_t AOrder, const TskObjectKey& AObjectKey, int32_t ALanguage);
    int32_t SetLinkOrder(int16_t AOrder, TskObject* AObject, int32_t ALanguage);
    int32_t MoveInList(const TskObjectKey& ALinkedObjectKey, int32_t ALinkedObjectLanguage, TskObjectLinkMoveDirection ADirection);
    bool CanMoveInList(const TskObjectKey& ALinkedObjectKey, int32_t ALinkedObjectLanguage, TskObjectLinkMoveDirection ADirection);
    // The value becomes just the links added afterwards; the stored ones go with the write.
    void Clear();
    int32_t DeleteSubObjects(TskMeshvaultScript* AScript) { return FChangedObjectLinkList.DeleteSubObjects(AScript); }

    // ---- the store
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet);
    int32_t ReadMeshvaultCount() override;
    int32_t ReadMaxLinkOrder();
    // The changes as a new version (with history) or in place (without), after the value got
    // its new date-time; APreviousDateTime is the value's date-time before.
    int32_t Write(const TskObjectPropertyValueDateTime& APreviousDateTime, TskMeshvaultScript* AScript);

    // ---- used by the reverse-link value for links of an object to itself
    int32_t InternalAddLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage,
                            const TskObjectPropertyValueDateTime& ADateTime);
    int32_t InternalDeleteLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage);

    bool GetOnlyOrderChanged() const { return !IsOrderChangeVersioned() && FOnlyOrderChanged; }
    virtual bool IsOrderChangeVersioned() const { return true; }
    int32_t MaxLinkOrder() const { return FMaxLinkOrder; }
    TskObjectTypePropertyKey GetObjectTypePropertyKey() const;

    int32_t AddLinkTo(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage,
                      const TskObjectPropertyValueDateTime& ADateTime) override;
    int32_t DeleteLinkFrom(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage) override;

protected:
    int32_t CopyOrders(const TskObjectPropertyValueObjectLinkList& ALinks) override;
    int32_t ReadStoreList() override;
    int32_t AskStoreLinkExists(const TskObjectKey& AObjectKey, int32_t ALanguage, bool& AExists) override;

private:
    // The maximum allows one more active link (133, no maximum, allows any).
    bool RoomForAnother();
    int32_t InternalSetLinkOrder(int16_t AOrder, const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage);
    bool IsParentObject(const TskObjectKey& AObjectKey, TskObject* AObject) const;
    int32_t AddReflexiveReverseLink(int32_t ALanguage);
    int32_t DeleteReflexiveReverseLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage);
    TskObjectPropertyValueReverseObjectLinks* GetReflexiveReverseLinks() const;
    // The write option for the object's type (300 without a type, 131 without a property).
    int32_t GetWriteOption(uint8_t& AOption) const;
    bool HistoryMayBeWritten() const;
    int32_t RunVersionProcedure(const QString& AProcedure, const TskObjectPropertyValueDateTime& ADateTime,
                                const TskObjectPropertyValueDateTime* AOldDateTime, TskMeshvaultScript* AScript);
    int32_t WriteLinks(const TskObjectPropertyValueDateTime& APreviousDateTime, TskMeshvaultScript* AScript, bool& AOptionSet);
    int32_t CleanUp(TskMeshvaultScript* AScript);

    bool FOnlyOrderChanged = true;
    bool FChangedObjectLinkListIsRead = false;
    int32_t FMaxLinkOrder = -1;
    bool FMaxLinkOrderRead = false;
};
