#pragma once
// Full-qualified property paths: a set groups paths under one store key, a path is an ordered
// list of steps through link properties, and the property of the last step is the one the
// path means. Rule groups, matching rules and export models own sets; the store keeps only
// the steps, one row each, so a set and a path exist there only as key columns of the steps.

#include "MSK_PropertyPathSteps.h"

#include <functional>
#include <memory>

class TskFullQualifiedObjectTypePropertySet;

// One path.
class TskFullQualifiedObjectTypeProperty : public TdbFullQualifiedObjectTypeProperty,
                                           public IskFullQualifiedObjectTypeProperty {
public:
    TskFullQualifiedObjectTypeProperty(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                                       const QUuid& AObjectTypeGuid, TskFullQualifiedObjectTypePropertySet* ASet);
    ~TskFullQualifiedObjectTypeProperty() override;

    // Record state, identifier, GUID and steps.
    void Assign(const TskFullQualifiedObjectTypeProperty& Source);
    // Only the record state, the object-type GUID and the identifier.
    void ShallowCopy(const TskFullQualifiedObjectTypeProperty& ASource);
    TskFullQualifiedObjectTypePropertyItems* PropertyItems() const { return FPropertyItems.get(); }
    TskFullQualifiedObjectTypePropertySet* FQOTPSet() const { return FSet; }
    QUuid ObjectTypeGuid() const { return FObjectTypeGuid; }
    int32_t Identifier() const { return ID; }
    // The owning set's key; undefined without a set.
    TskFullQualifiedObjectTypePropertySetKey SetKey() const;
    // The caption generator's way of appending a step.
    IskFullQualifiedObjectTypePropertyItem* AddItem(IskCaptionObjectTypeProperty* AProperty,
                                                    IskCaptionObjectType* AObjectType) override;

    // The live steps' captions joined by " ▪ ".
    QString GetCaption();
    // The first (last) live step's property that resolves; nullptr without one.
    TskObjectTypeProperty* GetFirstProperty();
    TskObjectTypeProperty* GetLastProperty();
    // The last property's kind (255 without) and sub-kind (-1 without).
    uint8_t GetPropertyType();
    int16_t GetPropertySubType();
    bool IsMultiValued();
    // The last property is the object itself (-2, -5) or the property itself (-2, -6).
    bool IsSelfOTP();
    bool IsThisPropertyOTP();
    // 6502 without a live step, else the first failing step's answer.
    int32_t IsValid();
    // The same number of steps, the same step at every position (deleted ones included).
    bool IsSamePath(const TskFullQualifiedObjectTypeProperty& AFQOTP) const;
    bool IsObjectTypeUsed(const TskObjectType* AObjectType) const;
    bool IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const;

    // The path number from the current row, then its steps.
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet);
    int32_t Write(TskMeshvaultScript* AScript) override;
    // The steps' store deletes in order, then the path is marked delete.
    int32_t Delete(TskMeshvaultScript* AScript) override;
    void WriteSucceeded() override;
    // The own state unless sync; then the steps'.
    TdbRecordState RecordState() const override;
    void Reset() override;
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const;

private:
    TskObjectTypeList* FObjectTypeList;
    QUuid FObjectTypeGuid;
    TskFullQualifiedObjectTypePropertySet* FSet;
    std::unique_ptr<TskFullQualifiedObjectTypePropertyItems> FPropertyItems;
};

// The paths of a set.
class TskFullQualifiedObjectTypePropertyList : public TdbBaseList, public IskFullQualifiedObjectTypePropertyList {
public:
    TskFullQualifiedObjectTypePropertyList(TskMeshvaultConnection* AMeshvaultConnection,
                                           TskFullQualifiedObjectTypePropertySet* ASet);
    QString GetMessageClassCode() const override { return QStringLiteral("SK_FQOTPL"); }

    TskFullQualifiedObjectTypeProperty* ItemsByIndex(int32_t AIndex) const
    {
        return static_cast<TskFullQualifiedObjectTypeProperty*>(Items(AIndex));
    }
    // A new path numbered one above the set's seed and every path already there.
    TskFullQualifiedObjectTypeProperty* Add() override;
    void Assign(const TskFullQualifiedObjectTypePropertyList& Source);
    // The path's steps leave from the last (stored ones marked delete), then the path.
    int32_t Delete(TskFullQualifiedObjectTypeProperty* APath);
    using TdbBaseList::Delete;
    void DeleteAll(bool AForced) override;
    // One path per path number of the data set's rows, in order of first appearance.
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet);
    int32_t Write(TskMeshvaultScript* AScript) { return TdbBaseList::Write(DbListWriteAll, AScript); }
    using TdbBaseList::Write;
    void Reset();
    QString GetCaption();
    bool IsMultiValued();
    bool IsObjectTypeUsed(const TskObjectType* AObjectType) const;
    bool IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const;

private:
    TskFullQualifiedObjectTypePropertySet* FSet;
};

class TskFullQualifiedObjectTypePropertySet : public TdbFullQualifiedObjectTypePropertySet {
public:
    // APathSeed: the lower bound of the numbers of new paths.
    TskFullQualifiedObjectTypePropertySet(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                                          const QUuid& AObjectTypeGuid, int32_t APathSeed = 0);
    // Tells OnFreeNotification first.
    ~TskFullQualifiedObjectTypePropertySet() override;

    // Record state, key, GUID and the paths; not the seed nor the notification.
    void Assign(const TskFullQualifiedObjectTypePropertySet& Source);
    TskFullQualifiedObjectTypePropertySetKey SetKey() const { return {SBB, SID}; }
    TskFullQualifiedObjectTypePropertyList* Properties() const { return FProperties.get(); }
    TskObjectTypeList* ObjectTypeList() const { return FObjectTypeList; }
    QUuid ObjectTypeGuid() const { return FObjectTypeGuid; }
    int32_t PropertyIDSeed = 0;
    std::function<void(TskFullQualifiedObjectTypePropertySet*)> OnFreeNotification;

    // The key from the current row, then the paths of all rows the data set shows.
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet);
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet) override;
    // The paths, the steps, in order; the first failure stops.
    int32_t Write(TskMeshvaultScript* AScript) override;
    int32_t Delete(TskMeshvaultScript* AScript) override;
    void WriteSucceeded() override;
    TdbRecordState RecordState() const override;
    void Reset() override;
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const;

    // The set key is reserved in the model write: only a set without key whose paths changed.
    void CountNewIDs(int32_t& ANewFQOTPSSIDCount) const;
    void SetNewIDs(int32_t& ANewFQOTPSSID);
    void ClearNewIDs();

    int32_t IsValid();
    bool IsSamePath(const TskFullQualifiedObjectTypePropertySet& AFQOTPS) const;
    bool IsObjectTypeUsed(const TskObjectType* AObjectType) const { return FProperties->IsObjectTypeUsed(AObjectType); }
    bool IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const
    {
        return FProperties->IsObjectTypePropertyUsed(AProperty);
    }
    TskObjectTypeProperty* GetFirstProperty();
    TskObjectTypeProperty* GetLastProperty();
    // Steps of all paths, whatever their state; steps of the first path.
    int32_t Count() const;
    int32_t PathCount() const;
    // Appends the expanded form of every path to ATarget: reverse-link steps become the link
    // walked the other way, and every level of inclusion gets its include step. 1 only for a
    // complete expansion; 6500 with a message when something on the way is missing or a
    // chain of inclusions runs in a circle.
    int32_t GetExpandedPath(TskFullQualifiedObjectTypePropertySet& ATarget);

private:
    bool KeyReservable() const;
    int32_t ExpandPath(TskFullQualifiedObjectTypeProperty& APath, TskFullQualifiedObjectTypeProperty& ATarget);
    int32_t ExpansionFailed(const QString& AText);

    TskObjectTypeList* FObjectTypeList;
    QUuid FObjectTypeGuid;
    std::unique_ptr<TskFullQualifiedObjectTypePropertyList> FProperties;
};
