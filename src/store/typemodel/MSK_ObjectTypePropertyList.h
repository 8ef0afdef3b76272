#pragma once
// The properties of an object type, read from the definition data sets in row order and
// written in the type's write steps 1 (the properties) and 5 (their generated values).

#include "MSK_ModelInterfaces.h"
#include "MSK_ObjectTypeProperty.h"

class TskObjectType;

class TskObjectTypePropertyList : public TskObjectTypePartList, public IskObjectTypePropertyList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPL"); }

    // The type that owns the list; its key selects the rows the list reads.
    void SetParentObjectType(TskObjectType* AObjectType) { FParentObjectType = AObjectType; }
    TskObjectType* ParentObjectType() const { return FParentObjectType; }

    TskObjectTypeProperty* ItemsByIndex(int32_t Index) const { return static_cast<TskObjectTypeProperty*>(Items(Index)); }
    TskObjectTypeProperty* ItemsByKey(const TskObjectTypePropertyKey& AKey) const;
    TskObjectTypeProperty* ItemsByGuid(const QUuid& AGuid) const;
    IskObjectTypeProperty* GetItemsByKey(const TskObjectTypePropertyKey& AKey) override { return ItemsByKey(AKey); }
    // A new property of the owning type, appended.
    TskObjectTypeProperty* New();

    // The owning type's rows of ObjectTypeProperties, each with its texts and property type.
    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets) override;
    void Assign(const TskObjectTypePartList& Source) override;
    // Properties not yet stored leave the list.
    void RemoveNewProperties();
    int32_t ReadRuleGroupsFromDataSets(TdbObjectTypeDataSets&) { return 1; }
    int32_t ReadResourceConnectorsFromDataSets(TdbObjectTypeDataSets&) { return 1; }
    int32_t ReadObjectTypePropertyTypeGeneratedValuesFromDataSets(TdbObjectTypeDataSets& ADataSets);
    int32_t UpdateLanguage(TdbObjectTypeDataSets& ADataSets);
    // The properties that belong to the home organization being left.
    void ClearHomeOrganizationTypeProperties() {}
    void OptionCheck() {}
    void OrderSort() {}
    int32_t CheckFallbackLanguages(const TskObjectTypeKey& AObjectTypeKey, const QList<int32_t>& ALanguageCodes);
    int32_t IsValid(const TskObjectTypeKey& AObjectTypeKey, const QList<int32_t>& ALanguageCodes);

    void CountNewIDs(TskObjectTypeIDs& ACounts) const override;
    void SetNewIDs(TskObjectTypeIDs& ANextIDs) override;
    void ClearNewIDs() override;
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const override;
    // Mode 0 and 1 write new and changed properties, modes 0 and 2 delete those marked delete,
    // each with the object type's write step.
    int32_t Write(int32_t AMode, TskMeshvaultScript* AScript, int32_t AWriteStep);
    using TskObjectTypePartList::Write;
    int32_t WriteStep(int32_t AWriteStep, TskMeshvaultScript* AScript) { return Write(DbListWriteAll, AScript, AWriteStep); }
    int32_t WriteRuleGroups(TskMeshvaultScript* AScript);
    int32_t WriteResourceConnectors(TskMeshvaultScript* AScript);

private:
    // Runs AStep on every property in index order while it gives 1.
    int32_t ForEach(const std::function<int32_t(TskObjectTypeProperty&)>& AStep) const;

    TskObjectType* FParentObjectType = nullptr;
};
