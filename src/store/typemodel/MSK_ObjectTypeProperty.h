#pragma once
// One property of an object type: its row, the three texts that name and describe it, its
// property type, its rule groups and resource connectors. It belongs to one object type, its
// parent, which it finds by GUID in the model; what differs per object type (options,
// positions, states, settings) lives in the object types' option and position lists.

#include "MSK_CaptionObjectType.h"
#include "MSK_GeneratorTargetActions.h"
#include "MSK_ModelInterfaces.h"
#include "MSK_PropertySql.h"
#include "MSK_PropertyRecords.h"
#include "MSK_PropertyRuleGroups.h"
#include "MSK_PropertyTypes.h"

#include <QUuid>
#include <memory>

class TskObjectType;
class TskObjectTypePropertyOption;
class TskObjectTypePropertyPosition;

// Codes of the property.
inline constexpr int32_t ObjectTypePropertyKindMismatch = 130;
inline constexpr int32_t ObjectTypePropertyLanguageMissing = 134;
inline constexpr int32_t ObjectTypePropertyNameNotFound = 53046;
inline constexpr int32_t ObjectTypePropertyUniqueWithUseInBasedOn = 53044;
inline constexpr int32_t ObjectTypePropertyUseInBasedOnWithUnique = 53045;
inline constexpr int32_t ObjectTypePropertyNoHomeOrganizationOption = 53048;
inline constexpr int32_t ObjectTypePropertyNoSettingsToChange = 53049;
inline constexpr int32_t ObjectTypePropertyNoSettingsToRead = 53050;
inline constexpr int32_t ObjectTypePropertyNoObjectType = 53051;
inline constexpr int32_t ObjectTypePropertyReadFromDataSetsFailed = 53047;

// Text properties show 1 to this many lines and hold at most this many characters.
inline constexpr int32_t TextPropertyMaxLines = 5;
inline constexpr int32_t TextPropertyMaxLength = 450;

class TskObjectTypeProperty;

class TskObjectTypeProperty : public TdbObjectTypeProperty,
                              public IskObjectTypeProperty,
                              public IskCaptionObjectTypeProperty {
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
    QUuid ParentObjectTypeGuid() const { return FParentObjectTypeGuid; }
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
    // After a change of the link's "AutoCreate", until the next successful write.
    void SetAutoCreateChanged() { FAutoCreateChanged = true; }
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

    // --- behaviour per object type T (the parent type or one that includes the property)
    // T is the property's own type: the parent itself, or a type with the parent's defined key.
    bool IsOwnObjectType(const TskObjectType* T) const;
    TskObjectTypePropertyOption* GetDefaultOption(TskObjectType* T) const;
    // The session's home-organization option that changes go to; a missing one is made as a
    // new copy of the default option (or a fresh option). nullptr without T, and for classes
    // 0 and 2 except the caption and the mail-address authentication property.
    TskObjectTypePropertyOption* ProvideHomeOrganizationOption(TskObjectType* T) const;
    // The option reads go to: the default option for classes 0 and 2, else the provided one.
    TskObjectTypePropertyOption* GetOption(TskObjectType* T) const;
    TskObjectTypePropertyPosition* GetDefaultPosition(TskObjectType* T) const;
    TskObjectTypePropertyPosition* ProvideHomeOrganizationPosition(TskObjectType* T) const;
    // nullptr for classes 0 and 2, else the provided position.
    TskObjectTypePropertyPosition* _GetPosition(TskObjectType* T) const;
    // Without T 255; without option 1 for classes 0 and 2 (else 255), 1, 0, 0, 0, -1, 255.
    uint8_t _GetState(TskObjectType* T) const;
    uint8_t _GetVisibleState(TskObjectType* T) const;
    uint8_t _GetMandatoryState(TskObjectType* T) const;
    uint8_t _GetLockState(TskObjectType* T) const;
    uint8_t _GetListState(TskObjectType* T) const;
    int32_t _GetSourceLanguage(TskObjectType* T) const;
    uint8_t _GetValueType(TskObjectType* T) const;
    // 1 for events; else the option's, with 255 standing for the parent type's history state.
    uint8_t _GetHistoryState(TskObjectType* T) const;
    bool IsPartOfCaption(TskObjectType* T) const;
    // Long texts never show in lists.
    bool CanChangeShowInList() const { return FPropertyType->_GetType() != PropertyKindLongText; }
    // Only the type that owns the property decides its value type.
    bool CanChangeValueType(TskObjectType* T) const;
    // Classes 1, 3, 4 and 5 only; a value the property's kind does not allow changes nothing.
    void SetListState(uint8_t AValue, TskObjectType* T);
    void SetState(uint8_t AValue, TskObjectType* T);
    void SetHistoryState(uint8_t AValue, TskObjectType* T);
    void SetSourceLanguage(int32_t AValue, TskObjectType* T);
    // Always on the parent type's home-organization option; 53048 without it.
    int32_t SetValueType(uint8_t AValue, TskObjectType* T);

    // --- as the caption generator sees the property
    uint8_t _GetState(IskCaptionObjectType* AObjectType) override { return _GetState(TskCaptionObjectType::TypeOf(AObjectType)); }
    bool IsPartOfCaption(IskCaptionObjectType* AObjectType) override
    {
        return IsPartOfCaption(TskCaptionObjectType::TypeOf(AObjectType));
    }
    int32_t SetValueType(uint8_t AValueType, IskCaptionObjectType* AObjectType) override
    {
        return SetValueType(AValueType, TskCaptionObjectType::TypeOf(AObjectType));
    }
    // The actions of the option the parent type reads; an empty list without one.
    IskGeneratorTargetActionList& GetGeneratorTargetActionList() override;
    IskCaptionPropertyType* GetPropertyType() override { return FPropertyType.get(); }
    // The order in T (home position, else default; none made): -1 without.
    int16_t _GetOrder(TskObjectType* T) const;
    // Classes 1, 3, 4 and 5 only; a caption property's change marks T's caption changed.
    void _SetOrder(TskObjectType* T, int16_t AValue);
    // Moves to AOrder; the properties in between shift by one, then T's list renumbers.
    void ChangeOrderTo(int16_t AOrder, TskObjectType* T);
    // Classes 1, 3, 4 and 5 may move within T's orders, but not past a property whose rules
    // use this one or which this one's rules use.
    bool OrderAllowed(int16_t AOrder, TskObjectType* T) const;
    // The parent property in T (home position, else default; none made); nullptr without.
    TskObjectTypeProperty* _GetParent(TskObjectType* T) const;
    // A live property of class 1, 3, 4 or 5 other than this one, whose neighbouring order the
    // property may take: right after the parent when the parent stands before it, else the
    // parent's own order.
    bool ParentAllowed(TskObjectTypeProperty* AParent, TskObjectType* T) const;
    // Classes 1, 3, 4 and 5: the parent goes to the property's position in T and the property
    // moves next to it.
    void _SetParent(TskObjectType* T, TskObjectTypeProperty* AParent);
    // The home organization's option (position) of the property in T leaves T's list: 1 also
    // when there is none.
    int32_t DeleteOption(TskObjectType* T, bool AForce);
    int32_t DeletePosition(TskObjectType* T, bool AForce);

    // Classes 1, 3, 4 and 5: the state goes to the home-organization option; 53048 without.
    // In the property's own type a state that no longer asks for rules drops the root rule
    // group of its class (visibility 0, mandatory 1), and one that no longer asks for
    // generator target actions drops the option's actions of its type (visibility 1,
    // mandatory 2, lock 4).
    int32_t SetVisibleState(uint8_t AValue, TskObjectType* T);
    int32_t SetMandatoryState(uint8_t AValue, TskObjectType* T);
    int32_t SetLockState(uint8_t AValue, TskObjectType* T);

    // --- named settings per object type
    TskObjectTypePropertyTypeProp* GetHomeOrganizationSettings(TskObjectType* T) const;
    TskObjectTypePropertyTypeProp* GetDefaultSettings(TskObjectType* T) const;
    // Where AName is read: what the property type fixes, else the home organization's, else
    // the default option's; an included property looks in its own type too.
    TskObjectTypePropertyTypeProp* FindSettings(const QString& AName, TskObjectType* T) const;
    // Reads: 53050 without settings, else the settings' answer (1, 133, 132).
    int32_t GetPropInteger(const QString& AName, int64_t& AValue, TskObjectType* T) const;
    int32_t GetPropFloat(const QString& AName, double& AValue, TskObjectType* T) const;
    int32_t GetPropBoolean(const QString& AName, bool& AValue, TskObjectType* T) const;
    int32_t GetPropString(const QString& AName, QString& AValue, TskObjectType* T) const;
    // Changes go to the home organization's settings: 53051 without T, 53049 without them.
    int32_t SetPropInteger(const QString& AName, int64_t AValue, TskObjectType* T);
    int32_t SetPropFloat(const QString& AName, double AValue, TskObjectType* T);
    int32_t SetPropBoolean(const QString& AName, bool AValue, TskObjectType* T);
    int32_t SetPropString(const QString& AName, const QString& AValue, TskObjectType* T);
    int32_t ClearProp(const QString& AName, TskObjectType* T);
    bool CanChangeProp(const QString& AName, TskObjectType* T) const;
    int32_t IsPropValueChanged(const QString& AName, bool& AChanged, TskObjectType* T) const;

    // --- typed settings
    // "Lines" of text properties: 1 to 5.
    int32_t GetLines(int32_t& AValue, TskObjectType* T) const;
    int32_t SetLines(int32_t AValue, TskObjectType* T);
    // "Max"/"Min" length of text properties: at most 450, the maximum not below the minimum;
    // a value below 1 removes the bound.
    int32_t GetMaxLength(int32_t& AValue, TskObjectType* T) const;
    int32_t SetMaxLength(int32_t AValue, TskObjectType* T);
    int32_t GetMinLength(int32_t& AValue, TskObjectType* T) const;
    int32_t SetMinLength(int32_t AValue, TskObjectType* T);
    // "Unique": 0 not, 1 or 2 unique; never together with "UseInBasedOn" (53044, 53045). A
    // link's reverse link (and a reverse link's link) allows one link exactly while unique.
    int32_t GetUnique(uint8_t& AValue, TskObjectType* T) const;
    int32_t SetUnique(uint8_t AValue, TskObjectType* T);
    int32_t GetUseInBasedOn(bool& AValue, TskObjectType* T) const;
    int32_t SetUseInBasedOn(bool AValue, TskObjectType* T);
    // Bounds of number properties: the maximum never below the minimum (132); a bound not
    // set allows any value.
    int32_t GetMax(double& AValue, TskObjectType* T) const;
    int32_t GetMin(double& AValue, TskObjectType* T) const;
    int32_t SetMax(double AValue, TskObjectType* T);
    int32_t SetMin(double AValue, TskObjectType* T);
    int32_t ClearMax(TskObjectType* T);
    int32_t ClearMin(TskObjectType* T);
    // The default choice of a choice property: stored when the type has the choice, else cleared.
    int32_t GetDefaultSelection(int64_t& AValue, TskObjectType* T) const;
    int32_t SetDefaultSelection(int64_t AValue, TskObjectType* T);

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
    // The combined state is changed, or (given a type) the property's option or position there.
    virtual bool IsChanged(TskObjectType* AObjectType = nullptr) const;

    // --- checks
    int32_t CheckFallbackLanguages(const TskObjectTypeKey& AObjectTypeKey, const QList<int32_t>& ALanguageCodes,
                                   bool AIncludePropertyType);
    int32_t IsValid(const TskObjectTypeKey& AObjectTypeKey, const QList<int32_t>& ALanguageCodes);

    // --- the query fragment that reads the property's values; empty for kinds without one
    QString GetSQL(const TskPropertySqlRequest& ARequest) { return GetPropertySQL(*this, ARequest); }

    // --- store queries
    // dbo.SKOTP_IIU: whether values of the property exist.
    int32_t IsInUse(bool& AInUse);
    // dbo.SKOTP_GREF into ADataSet: what refers to the property. AExecuteMode 1 asks for an
    // asynchronous run, which this store answers at once.
    int32_t GetReferences(TskMeshvaultADOStoredProc& ADataSet, uint8_t AExecuteMode);

private:
    // Classes 0 and 2 are the system's own properties: no options of their own, no position.
    bool IsSystemClass() const { return CLSS == 0 || CLSS == 2; }
    // How a state setter treats the option's generator target actions: the states that keep
    // the actions of its type, the others deleting them in the property's own type.
    struct TskStateChange {
        QString Message;  // no option to change
        QString Site;
        uint8_t TargetAction;
        QList<uint8_t> KeepsActions;
        int8_t RuleGroupClass;  // -1: the state has no rule group
        QList<uint8_t> KeepsRuleGroup;
    };
    // The order a property takes under AParent in T.
    int16_t OrderUnder(const TskObjectTypeProperty& AParent, TskObjectType* T) const;
    // The state change of SetVisibleState and its kin: the option, or 53048 with the message.
    int32_t SetOptionState(TskObjectType* T, void (TskObjectTypePropertyOption::*ASetter)(int8_t), uint8_t AValue,
                           const TskStateChange& AChange);
    // The settings of the home-organization option, nullptr without T or when missing (53051,
    // 53049 through AResult).
    TskObjectTypePropertyTypeProp* SettingsToChange(TskObjectType* T, int32_t& AResult) const;
    // A number bound: AName stored unless it crosses the other bound (AOther) the wrong way.
    int32_t SetNumberBound(const QString& AName, const QString& AOther, double AValue, TskObjectType* T);
    // A text property's length bound AName, capped at 450.
    int32_t SetLength(const QString& AName, int32_t AValue, TskObjectType* T);
    // A state column of the option reads go to; 255 without T, ANoOption without option.
    uint8_t OptionState(TskObjectType* T, int8_t (TskObjectTypePropertyOption::*AColumn)() const, uint8_t ANoOption) const;
    // The home-organization option for a change of a class 1, 3, 4 or 5 property; nullptr else.
    TskObjectTypePropertyOption* ChangeableOption(TskObjectType* T) const;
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
    // What GetGeneratorTargetActionList gives without an option.
    std::unique_ptr<TskGeneratorTargetActionList> FNoActions;
};
