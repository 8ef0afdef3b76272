#pragma once
// The generator target actions of a property option: which generated-value set decides the
// property's visibility (type 1), mandatory state (2) or lock state (4), or computes its value
// (0), whether a command may override what the action sets and whether a rule keeps a state
// it has set. A property's value-edit generators are actions of the same form whose parent
// property is the property itself.

#include "MSK_CaptionModel.h"
#include "MSK_ObjectTypeParts.h"
#include "MSK_ReferenceRecords.h"

#include <QUuid>

// Target action types besides the value (0): the states an action decides.
inline constexpr uint8_t GeneratorTargetActionVisible = 1;
inline constexpr uint8_t GeneratorTargetActionMandatory = 2;
inline constexpr uint8_t GeneratorTargetActionLock = 4;

// Code of an action whose generated-value set is not in its parent type.
inline constexpr int32_t GeneratorTargetActionSetNotFound = 19024;

class TskGeneratedValueSet;

class TskGeneratorTargetAction : public TdbGeneratorTargetAction, public IskGeneratorTargetAction {
public:
    TskGeneratorTargetAction(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                             const QUuid& AParentObjectTypeGuid);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_GTA"); }
    // The record (state included) and the GUIDs.
    void Assign(const TskGeneratorTargetAction& Source);

    uint8_t GetTA() const { return uint8_t(TA); }
    void SetTA(uint8_t ATargetAction) override;
    // The parent type as the caption generator sees it.
    IskCaptionObjectType* ParentObjectType() override;
    // Sets come with the generated-value model; until then the action finds none.
    IskGeneratedValueSet* GetGeneratedValueSet() override { return nullptr; }
    void SetGeneratedValueSetGuid(const QUuid& AGuid) override { FGeneratedValueSetGuid = AGuid; }
    QUuid GeneratedValueSetGuid() const { return FGeneratedValueSetGuid; }
    // 1: a command may override the state the action sets.
    uint8_t GetOVRD() const { return uint8_t(OVRD); }
    // 1: a rule does not take back a state it has set.
    uint8_t GetPRSST() const { return uint8_t(PRSST); }
    // The property the action targets, in the parent type; the null GUID when unknown.
    QUuid TargetGuid() const { return FTargetGuid; }
    void SetTargetGuid(const QUuid& AGuid) { FTargetGuid = AGuid; }

    // The current row of GeneratorTargetAction; the set and the target property found by key.
    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets);
    // The action's set in the parent type; nullptr when there is none.
    TskGeneratedValueSet* GeneratedValueSet() const;
    // 19024 when the set is not in the parent type.
    int32_t IsValid();
    // The set's key, then the record (dbo.GTA_W); 19024 without the set.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.SKGTA_D by the full row key; 12 when not logged in.
    int32_t Delete(TskMeshvaultScript* AScript) override;
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const;

private:
    TskObjectTypeList* FObjectTypeList;
    QUuid FParentObjectTypeGuid;
    QUuid FTargetGuid;
    QUuid FGeneratedValueSetGuid;
};

class TskGeneratorTargetActionList : public TskObjectTypePartList, public IskGeneratorTargetActionList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_GTAL"); }

    TskGeneratorTargetAction* ItemsByIndex(int32_t AIndex) const
    {
        return static_cast<TskGeneratorTargetAction*>(Items(AIndex));
    }
    // The first live action of that type, or nullptr.
    TskGeneratorTargetAction* ItemsByTargetActionType(uint8_t ATargetAction) const;
    TskGeneratorTargetAction* _GetItemsByTargetActionType(uint8_t ATargetAction) override
    {
        return ItemsByTargetActionType(ATargetAction);
    }
    TskGeneratorTargetAction* AddItem() override;

    // The rows the GeneratorTargetAction data set is filtered to; with at least one row they
    // replace the items, without any the list keeps what it has.
    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets) override;
    void Assign(const TskObjectTypePartList& Source) override;
    // Every action of that type is marked delete (an unstored one leaves at once); 1.
    int32_t DeleteByType(uint8_t ATargetAction);
    // The first action's failure of IsValid, else 1.
    int32_t IsValid();
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const override;
};
