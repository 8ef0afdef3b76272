#pragma once
// One property of an object type: its row, the three texts that name and describe it, its
// property type, its rule groups and resource connectors. It belongs to one object type, its
// parent, which it finds by GUID in the model; what differs per object type (options,
// positions, states, settings) lives in the object types' option and position lists.

#include "MSK_ModelInterfaces.h"
#include "MSK_PropertyRecords.h"
#include "MSK_PropertyTypes.h"

#include <QUuid>
#include <memory>

class TskObjectType;

// Codes of the property.
inline constexpr int32_t ObjectTypePropertyKindMismatch = 130;
inline constexpr int32_t ObjectTypePropertyLanguageMissing = 134;
inline constexpr int32_t ObjectTypePropertyNameNotFound = 53046;
inline constexpr int32_t ObjectTypePropertyReadFromDataSetsFailed = 53047;

// The rule groups of a property; filled by the rule-group model.
class TskObjectTypePropertyRuleGroupList : public TskObjectTypePartList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPRGL"); }
};

class TskObjectTypeProperty : public TdbObjectTypeProperty, public IskObjectTypeProperty {
public:
    TskObjectTypeProperty(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                          const QUuid& AParentObjectTypeGuid);
    ~TskObjectTypeProperty() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTP"); }
    void GetMessageList(QStringList& AList) const override;
    void ClearMessages() override;
    // Record (state included), GUIDs, texts, property type, resource connectors; not the rule
    // groups, which AssignRuleGroups copies once every property of the copy exists.
    void Assign(const TskObjectTypeProperty& Source);
    void AssignRuleGroups(const TskObjectTypeProperty& Source);

    // --- identity and keys
    QUuid Guid() const { return FGuid; }
    TskObjectTypePropertyKey Key() const { return TskObjectTypePropertyKey::Create(BB, ID); }
    TskObjectTypePropertyKey GetKey() override { return Key(); }
    // Resets every column, then sets the key; the record state becomes undefined.
    void SetKey(const TskObjectTypePropertyKey& AKey);
    TskObjectKey OwnerKey() const { return TskObjectKey::Create(HOBB, HOID); }
    TskObjectTypeKey ObjectTypeKey() const { return TskObjectTypeKey::Create(0, OTBB, OTID); }
    TskTextKey NameKey() const { return {TBB, TID}; }
    TskTextKey SecondaryNameKey() const { return {STBB, STID}; }
    TskTextKey DescriptionKey() const { return {DTBB, DTID}; }
    TskObjectTypePropertyTypeKey PropertyTypeKey() const { return {OTPTBB, OTPTID}; }
    // Each marks the record changed when the key differs.
    void SetNameKey(const TskTextKey& AKey);
    void SetSecondaryNameKey(const TskTextKey& AKey);
    void SetDescriptionKey(const TskTextKey& AKey);
    void SetPropertyTypeKey(const TskObjectTypePropertyTypeKey& AKey);

    TskText* Name() const { return FName.get(); }
    TskText* SecondaryName() const { return FSecondaryName.get(); }
    TskText* Description() const { return FDescription.get(); }
    TskObjectTypePropertyType* PropertyType() const { return FPropertyType.get(); }
    TskObjectTypePropertyRuleGroupList* RuleGroups() const { return FRuleGroups.get(); }
    TskResourceConnectorList* ResourceConnectorList() const { return FResourceConnectorList.get(); }
    bool IsAutoCreateChanged() const { return FAutoCreateChanged; }
    // By GUID in the model, else by key; nullptr when neither is there.
    TskObjectType* ParentObjectType() const;
    IskObjectType* GetParentObjectType() override;
    QString GetNameText() override { return FName->Text(); }

    // --- what the property is
    bool IsCaption() const { return FPropertyType->IsCaptionPropertyType(); }
    bool IsCreationState() const;
    bool IsEvent() const;
    bool IsInclude() const;
    bool IsMailAddressUserAuthentication() const;
    // 1 when the type's kind is AType, else 130.
    int32_t IsType(uint8_t AType) const;
    // 1 for text and long text; else 130, also written to the store error log.
    int32_t IsTextType();
    bool CanEditChoiceList() const;
    bool DescriptionIsMandatory() const;
    bool SecondaryNameIsMandatory() const;

    // --- icons of the name
    QImage Icon(int16_t ASize) { return FName->Icon(ASize); }
    bool SetIcon(const QImage& AImage, const QString& AIconName) { return FName->SetIcon(AImage, AIconName); }
    void ClearIcons() { FName->ClearIcons(); }
    bool HasIcons() const { return FName->HasIcons(); }
    bool ResetToOriginalIconsPossible() const { return FName->ResetToOriginalIconsPossible(OwnerKey()); }
    int32_t ResetToOriginalIcons() { return FName->ResetToOriginalIcons(OwnerKey(), true); }

    // --- reading: the current ObjectTypeProperties row, the texts, the property type
    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets);
    int32_t UpdateLanguage(TdbObjectTypeDataSets& ADataSets);

    // --- identifiers of the model write
    void CountNewIDs(TskObjectTypeIDs& ACounts) const;
    void SetNewIDs(TskObjectTypeIDs& ANextIDs);
    void ClearNewIDs();

    // --- writing: texts, property type, then the row; a property marked delete is deleted
    using TdbObjectTypeProperty::Write;
    virtual int32_t Write(TskMeshvaultScript* AScript, int32_t AWriteStep);
    int32_t WriteRuleGroups(TskMeshvaultScript* AScript);
    int32_t WriteResourceConnectors(TskMeshvaultScript* AScript);
    void WriteSucceeded() override;
    // dbo.SKOTP_D, then marked delete; 12 when not logged in.
    int32_t Delete(TskMeshvaultScript* AScript) override;
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const;
    // The record's own state when not sync; else the first of the texts (new or changed give
    // changed), the property type, rule groups and resource connectors that is not sync.
    TdbRecordState RecordState() const override;
    virtual bool IsChanged(TskObjectType* AObjectType = nullptr) const;

    // --- checks
    int32_t CheckFallbackLanguages(const TskObjectTypeKey& AObjectTypeKey, const QList<int32_t>& ALanguageCodes,
                                   bool AIncludePropertyType);
    int32_t IsValid(const TskObjectTypeKey& AObjectTypeKey, const QList<int32_t>& ALanguageCodes);

    // --- store queries
    // dbo.SKOTP_IIU: whether values of the property exist.
    int32_t IsInUse(bool& AInUse);
    // dbo.SKOTP_GREF into ADataSet: what refers to the property. AExecuteMode 1 asks for an
    // asynchronous run, which this store answers at once.
    int32_t GetReferences(TskMeshvaultADOStoredProc& ADataSet, uint8_t AExecuteMode);

private:
    // The classes whose texts and type the checks look at, while the property is alive.
    bool IsChecked() const;
    int32_t ReadText(TdbObjectTypeDataSets& ADataSets, TskText& AText, const TskTextKey& AKey, bool ARequired,
                     bool AUpdate);
    // A text with translations is written and its key taken; one without gets no key.
    int32_t WriteOptionalText(TskMeshvaultScript* AScript, TskText& AText, void (TskObjectTypeProperty::*ASetKey)(const TskTextKey&));

    TskObjectTypeList* FObjectTypeList;
    QUuid FParentObjectTypeGuid;
    QUuid FGuid;
    std::unique_ptr<TskText> FName;
    std::unique_ptr<TskText> FSecondaryName;
    std::unique_ptr<TskText> FDescription;
    std::unique_ptr<TskObjectTypePropertyType> FPropertyType;
    std::unique_ptr<TskObjectTypePropertyRuleGroupList> FRuleGroups;
    std::unique_ptr<TskResourceConnectorList> FResourceConnectorList;
    bool FAutoCreateChanged = false;
};
