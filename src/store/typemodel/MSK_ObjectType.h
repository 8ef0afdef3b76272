#pragma once
// One object type of the in-memory model: the row of a normal (OT) or virtual (VOT) type with
// its name and description texts and everything else that hangs on it. A virtual type is a
// normal type narrowed by fixed property values; it uses the properties of its normal type.
// Edit copies of a type live in its copy list and stand in for it in index access.

#include "MSK_CaptionObjectType.h"
#include "MSK_InformationReferenceLists.h"
#include "MSK_ModelInterfaces.h"
#include "MSK_ObjectTypeParts.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_ObjectTypeRecords.h"
#include "MSK_PropertyOptions.h"
#include "MSK_PropertyPositions.h"
#include "MSK_Texts.h"
#include "MSK_VirtualObjectTypePropertyValues.h"

#include <QUuid>
#include <functional>
#include <memory>
#include <vector>

class TdbObjectTypeDataSets;
class TskObjectTypeList;

// Codes of the object type.
inline constexpr int32_t ObjectTypeNoIcon = 171;
inline constexpr int32_t ObjectTypeNoVisibleMandatoryIconDetail = 172;
inline constexpr int32_t ObjectTypeFallbackLanguageMissing = 173;
inline constexpr int32_t ObjectTypePropertyNotAvailable = 131;
inline constexpr int32_t ObjectTypeDeleteUnknownKind = 53038;
inline constexpr int32_t ObjectTypeTextNotFound = 53039;
inline constexpr int32_t ObjectTypeReadFromDataSetsFailed = 53040;
inline constexpr int32_t VirtualObjectTypeAlreadyExists = 53041;
inline constexpr int32_t ObjectTypeUndefinedRecordState = 53042;

// The class codes of object types.
inline constexpr int8_t ObjectTypeClassPredefined = 4;
inline constexpr int8_t ObjectTypeClassCustom = 5;

class TskObjectType : public TdbObjectType, public IskObjectType {
public:
    // A normal type.
    TskObjectType(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList);
    // A virtual type built on the normal type AObjectTypeKey. Raises kvp::Exception (after the
    // message) for a virtual key (C2) or a normal type the list does not hold (C1).
    TskObjectType(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                  const TskObjectTypeKey& AObjectTypeKey);
    ~TskObjectType() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OT"); }
    void GetMessageList(QStringList& AList) const override;
    void ClearMessages() override;
    // Record, GUID, texts and lists; not the copy flag nor the copies.
    void Assign(const TskObjectType& Source);

    // --- keys and parts
    TskObjectTypeKey GetKey() override;
    TskObjectTypeKey Key() const;
    // Sets the key; the record state becomes undefined.
    void SetKey(const TskObjectTypeKey& AKey);
    // A normal type's own key, a virtual type's normal type's (its current key when the type
    // is known, so that a virtual type over a type not yet stored follows its identifiers);
    // else the undefined key.
    TskObjectTypeKey NormalKey() const;
    // A virtual type's normal type (by GUID when known, else by key); a normal type itself.
    TskObjectType* NormalObjectType() const;
    // A virtual type narrows ANormal, also one not yet stored.
    void SetNormalObjectType(TskObjectType* ANormal);
    TskObjectKey OwnerKey() const { return TskObjectKey::Create(HOBB, HOID); }
    TskTextKey NameKey() const { return {TBB, TID}; }
    void SetNameKey(const TskTextKey& AKey);
    TskTextKey DescriptionKey() const { return {DTBB, DTID}; }
    void SetDescriptionKey(const TskTextKey& AKey);
    bool IsVirtual() const { return FType == ObjectTypeKindVirtual; }
    QUuid Guid() const { return FGuid; }
    TskText* Name() const { return FName.get(); }
    TskText* Description() const { return FDescription.get(); }
    QString GetNameText() override { return FName->Text(); }
    // A normal type's properties; a virtual type's those of its normal type (raises, after the
    // message GP, when the list lacks it).
    TskObjectTypePropertyList* Properties();
    IskObjectTypePropertyList* GetProperties() override { return Properties(); }
    // The active property named as the include property, and the type it links to; nullptr
    // without one or when its link type is not in the model.
    TskObjectTypeProperty* IncludeProperty();
    TskObjectType* IncludedObjectType();
    // The type as the caption generator sees it.
    TskCaptionObjectType& CaptionType() { return FCaptionType; }
    TskObjectTypePropertyOptionList* Options() const { return FOptions.get(); }
    TskObjectTypePropertyPositionList* Positions() const { return FPositions.get(); }
    TskObjectTypeExportModels* ExportModels() const { return FExportModels.get(); }
    TskIRFilterList* IRFilterList() const { return FIRFilterList.get(); }
    TskConditionList* ConditionList() const { return FConditionList.get(); }
    TskGeneratedValueSetList* GeneratedValueSetList() const { return FGeneratedValueSetList.get(); }
    TskVirtualObjectTypePropertyValueList* PropertyValues() const { return FPropertyValues.get(); }
    TskObjectTypeList* ObjectTypeList() const { return FObjectTypeList; }
    int8_t Class() const { return CLSS; }
    int8_t State() const { return STAT; }
    int8_t History() const { return HIST; }
    int8_t Category() const { return CAT; }

    // --- icons, through the name text
    QImage Icon(int16_t ASize) { return FName->Icon(ASize); }
    bool SetIcon(const QImage& AImage, const QString& AIconName) { return FName->SetIcon(AImage, AIconName); }
    void ClearIcons() { FName->ClearIcons(); }
    // 1 with an available icon; otherwise 171, recorded in the store error log.
    int32_t HasIcons();
    bool ResetToOriginalIconsPossible();
    int32_t ResetToOriginalIcons();

    // --- checks
    bool UseOnlyLinkBasedGenerators() const;
    bool DescriptionIsMandatory() const;
    int32_t CheckFallbackLanguages(const QList<int32_t>& ALanguageCodes, bool AIncludeProperties);
    int32_t IsValid(const QList<int32_t>& ALanguageCodes);
    // 1 when visible, mandatory properties give the icon view its icon and its detail line;
    // otherwise 172.
    int32_t HasVisibleMandatoryIconDetailProperty();
    // dbo.SKOT_IIU: whether objects of the type exist.
    int32_t IsInUse(bool& AInUse);
    bool VirtualObjectTypeExists();

    // --- fixed values of a virtual type, per property: 131 without the property or value
    int32_t GetValueNumberFloat(const TskObjectTypePropertyKey& AKey, double& AValue) const;
    // Truncated toward zero.
    int32_t GetValueNumberInteger(const TskObjectTypePropertyKey& AKey, int64_t& AValue) const;
    int32_t GetValueChoice(const TskObjectTypePropertyKey& AKey, int64_t& AValue) const
    {
        return GetValueNumberInteger(AKey, AValue);
    }
    // A value marked delete comes back with the new number.
    int32_t SetValueNumberFloat(const TskObjectTypePropertyKey& AKey, double AValue);
    // The same for a property given itself, also one not yet stored.
    int32_t SetValueNumberFloat(const TskObjectTypeProperty* AProperty, double AValue);
    int32_t SetValueNumberInteger(const TskObjectTypePropertyKey& AKey, int64_t AValue)
    {
        return SetValueNumberFloat(AKey, double(AValue));
    }
    int32_t SetValueChoice(const TskObjectTypePropertyKey& AKey, int64_t AValue) { return SetValueNumberInteger(AKey, AValue); }
    bool IsNoValue(const TskObjectTypePropertyKey& AKey) const;
    int32_t SetNoValue(const TskObjectTypePropertyKey& AKey);

    // --- setters: 1, or 0 with a message when the type may not change so
    int32_t SetCategory(int8_t ACategory);
    int32_t SetHistory(int8_t AHistory);
    int32_t SetState(int8_t AState);
    void SetCaptionChanged(bool AChanged) { FCaptionProperiesChanged = AChanged; }
    bool IsCaptionProperiesChanged() const { return FCaptionProperiesChanged; }

    // --- copies
    bool IsCopy() const { return FIsCopy; }
    bool HasCopies() const { return FUseCopies && !FCopies.empty(); }
    void SetUseCopies(bool AUse) { FUseCopies = AUse; }
    // Takes ACopy as the newest edit copy of this type.
    void AddCopy(std::unique_ptr<TskObjectType> ACopy);
    TskObjectType* LastCopy() const { return FCopies.empty() ? nullptr : FCopies.back().get(); }
    // Frees ACopy when it is one of this type's copies.
    bool RemoveCopy(const TskObjectType* ACopy);
    TskObjectType* OriginalObjectType() const;

    // --- reading
    // The row of the kind's data set, then the name and description texts.
    virtual int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets);
    int32_t UpdateLanguage(TdbObjectTypeDataSets& ADataSets);
    virtual int32_t ReadObjectMatchingRulesFromDataSets(TdbObjectTypeDataSets& ADataSets) { return 1; }
    virtual void UpdateIncludedProperties() {}
    bool HOPropertiesSynced() const { return FHOPropertiesSynced; }
    void SetHOPropertiesSynced(bool ASynced) { FHOPropertiesSynced = ASynced; }

    // --- writing
    using TdbObjectType::Write;
    // Writes the part of the type that AWriteStep (0 to 8) names into AScript.
    virtual int32_t Write(TskMeshvaultScript* AScript, int32_t AWriteStep);
    int32_t Delete(TskMeshvaultScript* AScript) override;
    void WriteSucceeded() override;
    TdbRecordState RecordState() const override;
    void Reset() override;
    bool IsChanged() const { return RecordState() == drsChanged; }
    virtual void CountNewIDs(TskObjectTypeIDs& ACounts) const;
    virtual void SetNewIDs(TskObjectTypeIDs& ANextIDs);
    virtual void ClearNewIDs();
    virtual void AddDeletedLogEntries() const;

private:
    TskCaptionObjectType FCaptionType{*this};
    void CreateParts(bool AVirtual);
    // The parts in the order they share a step of every walk.
    std::vector<TskObjectTypePartList*> Parts() const;
    // Runs AStep (told whether the text has rows) with the Texts data set filtered to AKey; the
    // data set's filter and position are restored afterwards.
    int32_t WithTextRows(TdbObjectTypeDataSets& ADataSets, const TskTextKey& AKey,
                         const std::function<int32_t(bool)>& AStep);
    int32_t ReadText(TdbObjectTypeDataSets& ADataSets, TskText& AText, const TskTextKey& AKey, bool ARequired);
    int32_t WriteNameAndDescription(TskMeshvaultScript* AScript);
    int32_t WriteStepPart(TskMeshvaultScript* AScript, int32_t AWriteStep);
    int32_t RefuseChange(bool ANormalOnly, const QString& AWhat, const QString& ASite);

    TskObjectTypeList* FObjectTypeList;
    QUuid FNormalGuid;  // a virtual type's normal type
    std::unique_ptr<TskText> FName;
    std::unique_ptr<TskText> FDescription;
    std::unique_ptr<TskObjectTypePropertyOptionList> FOptions;
    std::unique_ptr<TskObjectTypePropertyPositionList> FPositions;
    std::unique_ptr<TskIRFilterList> FIRFilterList;
    std::unique_ptr<TskConditionList> FConditionList;
    std::unique_ptr<TskGeneratedValueSetList> FGeneratedValueSetList;
    std::unique_ptr<TskObjectTypeExportModels> FExportModels;
    std::unique_ptr<TskObjectTypePropertyList> FProperties;
    std::unique_ptr<TskVirtualObjectTypePropertyValueList> FPropertyValues;
    bool FIsCopy = false;
    QUuid FGuid;
    std::vector<std::unique_ptr<TskObjectType>> FCopies;
    bool FUseCopies = true;
    bool FCaptionProperiesChanged = false;
    bool FHOPropertiesSynced = false;
};
