#pragma once
// The properties of an object type, read from the definition data sets in row order and
// written in the type's write steps 1 (the properties) and 5 (their generated values). Own
// properties belong to the list; included ones belong to the type they come from and are only
// referred to. Orders run in two ranges: counters from 10000, all others from 0.

#include "MSK_ModelInterfaces.h"
#include "MSK_ObjectTypeProperty.h"

#include <QSet>

class TskObjectType;

inline constexpr int32_t ObjectTypePropertyNotFound = 53043;

class TskObjectTypePropertyList : public TskObjectTypePartList, public IskObjectTypePropertyList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    // Included properties belong to their own type's list.
    ~TskObjectTypePropertyList() override { RemoveIncludedProperties(); }
    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPL"); }

    // The type that owns the list; its key selects the rows the list reads.
    void SetParentObjectType(TskObjectType* AObjectType) { FParentObjectType = AObjectType; }
    TskObjectType* ParentObjectType() const { return FParentObjectType; }

    TskObjectTypeProperty* ItemsByIndex(int32_t Index) const { return static_cast<TskObjectTypeProperty*>(Items(Index)); }
    TskObjectTypeProperty* ItemsByKey(const TskObjectTypePropertyKey& AKey) const;
    TskObjectTypeProperty* ItemsByGuid(const QUuid& AGuid) const;
    IskObjectTypeProperty* GetItemsByKey(const TskObjectTypePropertyKey& AKey) override { return ItemsByKey(AKey); }
    // A new property of the owning type after the last one, then the list renumbers.
    TskObjectTypeProperty* New();
    // A new counter (kind 12) after max(the last order, 10000), then the list renumbers.
    TskObjectTypeProperty* NewCounterProperty();
    // A new class 0 property owned by AOwnerKey, not sorted in.
    TskObjectTypeProperty* NewSystemProperty(const TskObjectKey& AOwnerKey);
    // Included properties leave, own ones are freed.
    void Clear() override;
    // The parent type owns AProperty (else it is included).
    bool IsOwnProperty(const TskObjectTypeProperty* AProperty) const;
    TskObjectTypeProperty* ItemsByName(const QString& AName) const;
    TskObjectTypeProperty* ItemsByNameKey(const TskTextKey& ANameKey) const;

    // The owning type's rows of ObjectTypeProperties, each with its texts and property type. A
    // property already in the list reads its row again; a new one that fails to read leaves.
    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets) override;
    void Assign(const TskObjectTypePartList& Source) override;
    // Properties not yet stored leave the list.
    void RemoveNewProperties();
    // Every own property's tree of rule groups.
    int32_t ReadRuleGroupsFromDataSets(TdbObjectTypeDataSets& ADataSets);
    int32_t ReadResourceConnectorsFromDataSets(TdbObjectTypeDataSets&) { return 1; }
    int32_t ReadObjectTypePropertyTypeGeneratedValuesFromDataSets(TdbObjectTypeDataSets& ADataSets);
    int32_t UpdateLanguage(TdbObjectTypeDataSets& ADataSets);
    // The properties that belong to the home organization being left (owned by another than
    // the shared owner, birthbase above 999999), with their options and positions in the type.
    void ClearHomeOrganizationTypeProperties();
    // Included properties of that kind lose their option and position and leave the list.
    void ClearHomeOrganizationIncludeProperties();
    void RemoveIncludedProperties();
    // Each included property's home-organization option (position) in the parent type goes,
    // while that gives 1.
    int32_t DeleteIncludePropertiesOptions();
    int32_t DeleteIncludePropertiesPositions();
    // Every property's option in the parent type, made where missing.
    void OptionCheck();
    // Gives the properties their orders in AObjectType (the parent type when null) in sorted
    // sequence: -1 for classes 0 and 2 and those marked delete, 10000 on for counters, 0 on
    // for the rest. The type is an argument, so that lists can be sorted on several threads.
    void OrderSort(TskObjectType* AObjectType = nullptr);
    // The properties in their order in AObjectType: marked delete last, classes 0 and 2 before
    // the others, then by order with no order (-1) last.
    std::vector<TskObjectTypeProperty*> SortedByOrder(TskObjectType* AObjectType) const;
    // From the end (start) of the sorted list, the first live property not of class 0 or 2
    // gives its order; -1 when none.
    int16_t _GetMaxOrder(TskObjectType* AObjectType) const;
    int16_t _GetMinOrder(TskObjectType* AObjectType) const;
    // The keys of the caption properties in order; a link's part is its target type's caption
    // keys. AVisited stops a cycle of caption links.
    void GetCaptionOTPKeysByOrder(TskObjectTypePropertyKeys& AOTPKeys, QSet<QUuid>* AVisited = nullptr) const;
    // Drops the property's home-organization option and position in AObjectType, then the
    // property (marked delete when stored); 53043 without the property.
    int32_t Delete(TskObjectType* AObjectType, TskObjectTypeProperty* AProperty);
    int32_t Delete(TskObjectType* AObjectType, const TskObjectTypePropertyKey& AKey)
    {
        return Delete(AObjectType, ItemsByKey(AKey));
    }
    using TskObjectTypePartList::Delete;
    void WriteSucceeded() override;
    int32_t CheckFallbackLanguages(const TskObjectTypeKey& AObjectTypeKey, const QList<int32_t>& ALanguageCodes);
    int32_t IsValid(const TskObjectTypeKey& AObjectTypeKey, const QList<int32_t>& ALanguageCodes);

    void CountNewIDs(TskObjectTypeIDs& ACounts) const override;
    void SetNewIDs(TskObjectTypeIDs& ANextIDs) override;
    void ClearNewIDs() override;
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const override;
    // Mode 0 and 1 write new and changed own properties, modes 0 and 2 delete own ones marked
    // delete, each with the object type's write step; included ones are never written here.
    int32_t Write(int32_t AMode, TskMeshvaultScript* AScript, int32_t AWriteStep);
    using TskObjectTypePartList::Write;
    int32_t WriteStep(int32_t AWriteStep, TskMeshvaultScript* AScript) { return Write(DbListWriteAll, AScript, AWriteStep); }
    int32_t WriteRuleGroups(TskMeshvaultScript* AScript);
    int32_t WriteResourceConnectors(TskMeshvaultScript* AScript);

private:
    // A new property of the owning type, appended with no order.
    TskObjectTypeProperty* Append();
    // Takes the property out of the list; frees it when own.
    void Release(TskObjectTypeProperty* AProperty);
    // The current ObjectTypeProperties row into the property of its key, else a new one.
    int32_t ReadRow(TdbObjectTypeDataSets& ADataSets);
    // Runs AStep on every property in index order while it gives 1.
    int32_t ForEach(const std::function<int32_t(TskObjectTypeProperty&)>& AStep) const;

    TskObjectType* FParentObjectType = nullptr;
};
