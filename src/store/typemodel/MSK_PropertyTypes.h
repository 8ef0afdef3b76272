#pragma once
// Property types: what kind of value a property holds (text, number, date-time, choice, object
// links ...), its sub-kind, class, name, choices, named settings, the object type (and for
// reverse links the property) its links point to, and the generated value that computes its
// values. A property owns its type; the property-type list holds the model's named standard
// types, read from the property-type data sets and looked up by key, on demand when the store
// cache instantiates definitions on demand.

#include "MSK_CaptionModel.h"
#include "MSK_InformationReferenceLists.h"
#include "MSK_PropertyTypeChoices.h"
#include "MSK_PropertyTypeProp.h"
#include "MSK_ValueRecords.h"

#include <QUuid>
#include <mutex>

class TdbObjectTypeDataSets;
class TdbObjectTypePropertyTypeDataSets;
class TskMeshvaultCache;
class TskObjectType;
class TskObjectTypeList;
class TskObjectTypeProperty;

// Kinds (TYP) besides those of the value records: a type not yet given a kind.
inline constexpr uint8_t PropertyKindNone = 255;
// The custom class, the only one the list deletes.
inline constexpr int8_t PropertyTypeClassCustom = 5;
// Name texts of the system's special property types.
inline constexpr TskTextKey CaptionNameTextKey{0, 1355};
inline constexpr TskTextKey IncludeNameTextKey{0, 26};

// Codes of property types and their list.
inline constexpr int32_t PropertyTypeNotDefined = 121;
inline constexpr int32_t PropertyTypeDeleteNotSupported = 53072;
inline constexpr int32_t PropertyTypeReadFromObjectTypeDataSetsFailed = 53073;
inline constexpr int32_t PropertyTypeReadFromPropertyTypeDataSetsFailed = 53074;
inline constexpr int32_t PropertyTypeReverseLinkRefused = 53075;
inline constexpr int32_t PropertyTypeListDeleteRefused = 53082;
inline constexpr int32_t PropertyTypeListReadFailed = 53083;
inline constexpr int32_t PropertyTypeListUpdateLanguageFailed = 53084;
inline constexpr int32_t PropertyTypeListWriteFailed = 53085;

// Whether kind AType has a choice list (choice, event, multi-choice).
bool PropertyKindHasChoices(uint8_t AType);

class TskObjectTypePropertyType : public TdbObjectTypePropertyType, public IskCaptionPropertyType {
public:
    // AObjectTypeList: where linked types are looked up (nullptr for a listed type made by
    // New); AParentObjectTypeGuid: the type whose property owns this one (null when listed).
    TskObjectTypePropertyType(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                              const QUuid& AParentObjectTypeGuid);
    ~TskObjectTypePropertyType() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPT"); }
    void GetMessageList(QStringList& AList) const override;
    void ClearMessages() override;
    // Record (state included), parent GUID, name, choices, link GUIDs, settings and the
    // value-type-changed flag; not the object-type list nor the generated values.
    void Assign(const TskObjectTypePropertyType& Source);

    // --- keys and columns
    TskObjectTypePropertyTypeKey Key() const { return {BB, ID}; }
    // Sets the key; the record state becomes undefined.
    void SetKey(const TskObjectTypePropertyTypeKey& AKey);
    TskObjectKey OwnerKey() const { return TskObjectKey::Create(HOBB, HOID); }
    uint8_t _GetType() const override { return uint8_t(TYP); }
    int16_t _GetSubType() const { return STYP; }
    int8_t _GetClass() const { return CLSS; }
    uint8_t _GetValueType() const { return uint8_t(VTYP); }
    void _SetClass(int8_t AClass);
    TskText* Name() const { return FName.get(); }
    TskObjectTypePropertyTypeChoiceList* Choices() const { return FChoices.get(); }
    TskObjectTypePropertyTypeProp& PropertyTypeProp() { return FPropertyTypeProp; }
    TskGeneratedValueList* GeneratedValueList() const { return FGeneratedValueList.get(); }
    QUuid ParentObjectTypeGuid() const { return FParentObjectTypeGuid; }
    TskObjectTypeList* ObjectTypeList() const { return FObjectTypeList; }
    // Marks the record changed when the key differs.
    void SetGeneratedValueKey(int32_t AGVBB, int32_t AGVID);

    // --- kind
    // Sets kind and sub-kind when the kind table accepts the pair; a refused pair adds its
    // message, leaves the record undefined and answers false.
    bool SetType(uint8_t AType, int16_t ASubType);

    // --- name
    void SetName(const QString& AText, int32_t ALanguage);
    void SetNameKey(const TskTextKey& AKey);
    void ClearName();
    bool IsCaptionPropertyType() const;
    // Written with its property: unnamed types, the include and the caption property type.
    bool CanWrite() const;
    bool WriteSystemClassOTPT() override { return IsCaptionPropertyType(); }

    // --- links
    // Links of kind 4 to AObjectType (nullptr: none). A virtual type raises after the message.
    bool SetObjectLinkType(TskObjectType* AObjectType);
    // Reverse links of the object-link property ALinkedProperty of ALinkedObjectType, which
    // must point back to AOwningObjectType; 1 or 53075.
    int32_t SetReverseObjectLinkType(TskObjectType* AOwningObjectType, TskObjectType* ALinkedObjectType,
                                     TskObjectTypeProperty* ALinkedProperty);
    TskObjectType* LinkObjectType() const;
    void GetLinkObjectTypeKey(TskObjectTypeKey& AKey) const override { AKey = LinkObjectTypeKey(); }
    TskObjectTypeKey LinkObjectTypeKey() const;
    IskCaptionObjectType* GetLinkObjectType() override;
    TskObjectTypeProperty* LinkObjectTypeProperty() const;
    TskObjectTypePropertyKey LinkObjectTypePropertyKey() const { return TskObjectTypePropertyKey::Create(OTPBB, OTPID); }

    bool IsGeneratedType() const { return VTYP == 1; }
    bool IsValueTypeChanged() const { return FVTYPChanged; }
    bool IsInUse() const { return true; }
    // The indexed view of the kind for that home organization; empty for kinds without one.
    QString IndexedViewName(const TskObjectKey& AHomeOrganizationKey) const;

    // --- icons of the name
    bool HasIcons() const { return FName && FName->HasIcons(); }
    QImage Icon(int16_t ASize) { return FName ? FName->Icon(ASize) : QImage(); }
    bool SetIcon(const QImage& AImage, const QString& AIconName) { return FName && FName->SetIcon(AImage, AIconName); }
    bool ClearIconsPossible() const;
    void ClearIcons();
    bool ResetToOriginalIconsPossible() const { return FName && FName->ResetToOriginalIconsPossible(OwnerKey()); }
    int32_t ResetToOriginalIcons() { return FName ? FName->ResetToOriginalIcons(OwnerKey()) : 1; }

    // --- languages
    bool HasLanguages(const QList<int32_t>& ALanguageCodes) const;
    int32_t CheckFallbackLanguages(const QList<int32_t>& ALanguageCodes);
    int32_t IsValid(const QList<int32_t>& ALanguageCodes);

    // --- identifiers of the model write
    void CountNewIDs(TskObjectTypeIDs& ACounts) const;
    void SetNewIDs(TskObjectTypeIDs& ANextIDs);
    void ClearNewIDs();

    // --- reading: the current row of the property's (or the listed types') data set, then
    // the name, the choices and the settings
    int32_t ReadFromObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets);
    int32_t ReadFromObjectTypePropertyTypeDataSets(TdbObjectTypePropertyTypeDataSets& ADataSets);
    int32_t ReadGeneratedValuesFromDataSets(TdbObjectTypeDataSets& ADataSets);
    int32_t UpdateLanguageFromDataSets(TdbDefinitionDataSets& ADataSets);
    // The settings from PROP, change marks cleared.
    void _LoadPropertyTypeProp() { FPropertyTypeProp.SetText(PROP); }

    // --- writing
    using TdbObjectTypePropertyType::Write;
    // The name, the generated value (step 5), the row, then the choices' deletions and their
    // new and changed rows (steps 0 to 4).
    int32_t Write(TskMeshvaultScript* AScript, int32_t AWriteStep);
    // A property type is never deleted row by row: 53072.
    int32_t Delete(TskMeshvaultScript* AScript) override;
    void WriteSucceeded() override;
    TdbRecordState RecordState() const override;
    void Reset() override;
    bool IsChanged() const { return RecordState() == drsChanged; }
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const;

private:
    int32_t ReadFromDataSets(TdbDefinitionDataSets& ADataSets, TskMeshvaultADOStoredProc& ARows,
                             bool AFromPropertyTypeDataSets);
    TskText& ProvideName();
    void SettingsChanged();

    std::unique_ptr<TskText> FName;
    std::unique_ptr<TskObjectTypePropertyTypeChoiceList> FChoices;
    TskObjectTypePropertyTypeProp FPropertyTypeProp;
    QUuid FLinkObjectTypeGuid;
    QUuid FLinkObjectTypePropertyGuid;
    TskObjectTypeList* FObjectTypeList;
    QUuid FParentObjectTypeGuid;
    std::unique_ptr<TskGeneratedValueList> FGeneratedValueList;
    bool FVTYPChanged = false;
};

class TskObjectTypePropertyTypeList : public TdbBaseList {
public:
    // ACache: where the data sets come from and whether types come on demand (nullptr: all at
    // once, from the store).
    TskObjectTypePropertyTypeList(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                                  TskMeshvaultCache* ACache = nullptr);
    ~TskObjectTypePropertyTypeList() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPTL"); }
    bool IsChanged() const { return TdbBaseList::RecordState() == drsChanged; }

    int32_t Read();
    TskObjectTypePropertyType* ItemsByIndex(int32_t Index) const
    {
        return static_cast<TskObjectTypePropertyType*>(Items(Index));
    }
    // The listed type with that key; one the data sets hold but the list not yet is read now.
    TskObjectTypePropertyType* ItemsByKey(const TskObjectTypePropertyTypeKey& AKey);
    // The first listed type whose name text has that key; no loading.
    TskObjectTypePropertyType* ItemsByName(const TskTextKey& ANameKey) const;
    TskObjectTypePropertyType* New();
    // Only custom types that are not in use: 53082 otherwise (and since every type counts as
    // in use, for every stored custom type).
    int32_t Delete(const TskObjectTypePropertyTypeKey& AKey);
    // The rows of new and changed types in a transaction of its own, unless the caller's is
    // open; a failure rolls back only a transaction begun here.
    int32_t Write();
    int32_t UpdateLanguage();
    void ClearHomeOrganizationTypePropertyTypes();
    void DiscardNewPropertyTypes();
    // The current ObjectTypePropertyTypes row: into the listed type with its key, or a new one.
    int32_t AddFromDataSet(TdbObjectTypePropertyTypeDataSets& ADataSets);

private:
    TskObjectTypePropertyType* FindByKey(const TskObjectTypePropertyTypeKey& AKey) const;
    // A new type read from the current row and added; nullptr (messages kept) on failure.
    TskObjectTypePropertyType* AddRead(TdbObjectTypePropertyTypeDataSets& ADataSets);
    void RemoveWhere(const std::function<bool(TskObjectTypePropertyType&)>& ACondition);

    TskObjectTypeList* FObjectTypeList;
    TskMeshvaultCache* FCache;
    std::unique_ptr<TdbObjectTypePropertyTypeDataSets> FObjectTypePropertyTypeDataSets;
    mutable std::recursive_mutex FLock;
};
