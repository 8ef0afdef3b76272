#pragma once
// How a property behaves within one object type for one home organization: its state,
// visibility, mandatory and lock states, list state, value type, source language, history
// state and named settings, with the generated values and generator target actions that
// decide states and values. A shared row never overrides the type owner's default option; a
// row of the session's home organization refines it in an option of its own.

#include "MSK_GeneratorTargetActions.h"
#include "MSK_InformationReferenceLists.h"
#include "MSK_PropertyParts.h"
#include "MSK_PropertyRecords.h"
#include "MSK_PropertyTypeProp.h"

// Codes of options.
inline constexpr int32_t PropertyOptionsReadFailed = 53061;
inline constexpr int32_t PropertyOptionPropertyNotAssigned = 53062;

class TskObjectTypePropertyOption : public TdbObjectTypePropertyOptions, public TskPropertyPart {
public:
    // Raises (after the message, site "C") when the parent type is a virtual one.
    TskObjectTypePropertyOption(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                                const QUuid& AParentObjectTypeGuid, const QUuid& AObjectTypePropertyGuid);
    ~TskObjectTypePropertyOption() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPO"); }
    void GetMessageList(QStringList& AList) const override;
    // The record (state included), both GUIDs, settings, generated values and actions.
    void Assign(const TskObjectTypePropertyOption& Source);

    TskObjectKey OwnerKey() const override { return TskObjectKey::Create(HOBB, HOID); }
    TdbBaseObject& Record() override { return *this; }
    void SetHomeBase(int32_t AHomeBase) override { HB = AHomeBase; }
    TskObjectTypePropertyTypeProp* PropertyTypeProp() const { return FPropertyTypeProp.get(); }
    TskGeneratedValueList* GeneratedValueList() const { return FGeneratedValueList.get(); }
    TskGeneratorTargetActionList* GeneratorTargetActionList() const { return FGeneratorTargetActionList.get(); }
    TskGeneratorTargetActionList* ValueEditGenerators() const { return FValueEditGenerators.get(); }

    // Column accessors; a setter marks the record changed only when the value differs.
    int8_t _GetState() const { return STAT; }
    void _SetState(int8_t AValue) { SetColumn(STAT, AValue); }
    int8_t _GetVisibleState() const { return VSBL; }
    void _SetVisibleState(int8_t AValue) { SetColumn(VSBL, AValue); }
    int8_t _GetMandatoryState() const { return MAND; }
    void _SetMandatoryState(int8_t AValue) { SetColumn(MAND, AValue); }
    int8_t _GetLockState() const { return LCK; }
    void _SetLockState(int8_t AValue) { SetColumn(LCK, AValue); }
    int8_t _GetListState() const { return LST; }
    void _SetListState(int8_t AValue) { SetColumn(LST, AValue); }
    int8_t _GetHistoryState() const { return HIST; }
    void _SetHistoryState(int8_t AValue) { SetColumn(HIST, AValue); }
    int32_t GetSourceLanguage() const { return LANG; }
    void SetSourceLanguage(int32_t AValue) { SetColumn(LANG, AValue); }
    int8_t _GetValueType() const { return VTYP; }
    // A change also marks the value type changed until the next successful write.
    void _SetValueType(int8_t AValue);
    bool IsGeneratedType() const { return VTYP == 1; }
    bool IsValueTypeChanged() const { return FVTYPChanged; }
    // Something computes the value or a state: generated value, visibility 4, mandatory 5, lock 2.
    bool HasGenerators() const { return VTYP == 1 || VSBL == 4 || MAND == 5 || LCK == 2; }

    // The current option row; the property (own or included) by key; the settings.
    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets);
    // Keys from the parent type and the property, then the record and its actions.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.SKOTPO_D, then the generated values' and actions' deletes.
    int32_t Delete(TskMeshvaultScript* AScript) override;
    void WriteSucceeded() override;
    TdbRecordState RecordState() const override;
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const;
    // The option has no identifiers of its own: its generated values and action lists count
    // theirs (an action takes its set's key when it is written).
    void CountNewIDs(TskObjectTypeIDs& ACounts) const;
    void SetNewIDs(TskObjectTypeIDs& ANextIDs);
    void ClearNewIDs();
    void _LoadPropertyTypeProp() { FPropertyTypeProp->SetText(PROP); }
    // The settings text becomes the column (the record changed) when it differs.
    void PropertyTypePropChanged();

private:
    template <class T>
    void SetColumn(T& AColumn, T AValue)
    {
        if (AColumn == AValue)
            return;
        AColumn = AValue;
        SetRecordChanged();
    }
    // The actions of the rows AList's data set is filtered to; a failure leaves AList empty.
    int32_t ReadActions(TskGeneratorTargetActionList& AList, TdbObjectTypeDataSets& ADataSets);
    // The option's row key as the action's option key.
    void TakeOptionKey(TskGeneratorTargetAction& AAction) const;
    // The generated values, then both action lists.
    std::vector<TskObjectTypePartList*> Lists() const;

    std::unique_ptr<TskObjectTypePropertyTypeProp> FPropertyTypeProp;
    std::unique_ptr<TskGeneratedValueList> FGeneratedValueList;
    std::unique_ptr<TskGeneratorTargetActionList> FGeneratorTargetActionList;
    std::unique_ptr<TskGeneratorTargetActionList> FValueEditGenerators;
    bool FVTYPChanged = false;
};

class TskObjectTypePropertyOptionList : public TskPropertyPartListOf<TskObjectTypePropertyOption> {
public:
    using TskPropertyPartListOf::TskPropertyPartListOf;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPOL"); }

    // The first option of the property owned by the session's home organization, by the
    // shared owner (0, 0), by the parent type's owner; nullptr when none.
    TskObjectTypePropertyOption* GetHomeOrganizationOption(const TskObjectTypeProperty* AProperty) const
    {
        return static_cast<TskObjectTypePropertyOption*>(HomeOrganizationPart(AProperty));
    }
    TskObjectTypePropertyOption* GetWorldOrganizationOption(const TskObjectTypeProperty* AProperty) const
    {
        return static_cast<TskObjectTypePropertyOption*>(FirstOwnedBy(AProperty, TskObjectKey::Create(0, 0)));
    }
    TskObjectTypePropertyOption* GetDefaultOption(const TskObjectTypeProperty* AProperty) const
    {
        return static_cast<TskObjectTypePropertyOption*>(DefaultPart(AProperty));
    }

    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets) override;
    void CountNewIDs(TskObjectTypeIDs& ACounts) const override;
    void SetNewIDs(TskObjectTypeIDs& ANextIDs) override;
    void ClearNewIDs() override;
};
