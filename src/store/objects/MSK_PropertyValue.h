#pragma once
// The value of one property of one object: the value row of the store together with the
// typed value it holds. Numbers, date-times, choices, events, multi-choices and counters live
// in the row itself; the other kinds keep their row here and their sub-values elsewhere.
//
// Every write of a changed value stores a new version under a new date-time. The date-time of
// a version never equals the one before it (Time + 1 on a repeat); a failed write gives the
// value its previous date-time back, so that the same value can be written again.
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueChanges.h"
#include "MSK_ValueRecords.h"

#include <QVariant>

#include <functional>
#include <memory>

class TskObject;
class TdbGeneratedValue;
class TskGeneratedValueList;
class TskMeshvaultADOStoredProc;
class TskObjectProperty;
class TskObjectPropertyValueObjectTypeLinkList;
class TskObjectPropertyValueObjectTypePropertyLinkList;
class TskObjectPropertyValueWindowsFile;
class TskObjectTypeProperty;
class TskObjectPropertyValueTextTranslationList;
class TskObjectPropertyValueObjectLinks;
class TskObjectPropertyValueReverseObjectLinks;

// Result codes of values.
inline constexpr int32_t ObjectPropertyValueNoNewCounterValue = 36;
inline constexpr int32_t ObjectPropertyValueSubValueMissing = 37;
inline constexpr int32_t ObjectPropertyValueUndefined = 38;
inline constexpr int32_t ObjectPropertyValueMismatch = 39;
inline constexpr int32_t ObjectPropertyValueNotReverseLink = 40;
inline constexpr int32_t ObjectPropertyValueLocked = 451;

// The classes the link and text values are made of. A higher layer registers subclasses that
// add operations of its own and no data; none registered (or a member left empty): the
// store's classes.
template <class T>
using TskPropertyValueFactory = std::function<std::unique_ptr<T>(TskMeshvaultConnection*, TskObjectPropertyValue*)>;
struct TskPropertyValueClasses {
    TskPropertyValueFactory<TskObjectPropertyValueObjectLinks> ObjectLinks;
    TskPropertyValueFactory<TskObjectPropertyValueReverseObjectLinks> ReverseObjectLinks;
    TskPropertyValueFactory<TskObjectPropertyValueObjectTypeLinkList> ObjectTypeLinks;
    TskPropertyValueFactory<TskObjectPropertyValueObjectTypePropertyLinkList> ObjectTypePropertyLinks;
    TskPropertyValueFactory<TskObjectPropertyValueTextTranslationList> TextTranslations;
};
void RegisterPropertyValueClasses(const TskPropertyValueClasses& AClasses);

class TskObjectPropertyValue : public TdbObjectPropertyValue {
public:
    TskObjectPropertyValue(TskMeshvaultConnection* AMeshvaultConnection, TskObjectProperty* AParentObjectProperty);
    ~TskObjectPropertyValue() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPV"); }
    void GetMessageList(QStringList& AList) const override;
    void ClearMessages() override;
    TdbRecordState RecordState() const override;
    void SetRecordChanged(bool Forced = false) override;
    void SetRecordSync() override;
    void SetRecordDelete() override;
    void WriteSucceeded() override;
    void WriteFailed() override;

    // The parent's key into the row, no value, then the row's reset.
    void Clear();
    void Assign(const TskObjectPropertyValue& Source);

    TskObjectProperty* ParentObjectProperty() const { return FParentObjectProperty; }
    // The file of a file value (kind 5); null for the other kinds.
    TskObjectPropertyValueWindowsFile* WindowsFile() const { return FWindowsFile.get(); }
    // The links of an object-type link value (kind 6) and of an object-type-property link
    // value (kind 7); null for the other kinds.
    TskObjectPropertyValueObjectTypeLinkList* ObjectTypeLinks() const { return FObjectTypeLinks.get(); }
    TskObjectPropertyValueObjectTypePropertyLinkList* ObjectTypePropertyLinks() const { return FObjectTypePropertyLinks.get(); }
    TskObjectTypeProperty* ObjectTypeProperty() const;
    // The kind of the value's property type; 255 without one.
    uint8_t Kind() const;
    // The sub-kind of the value's property type (a text's kind); -1 without one.
    int16_t SubKind() const;
    TskObject* ParentObject() const;
    // The property's source language for the object's type; -1 without them.
    int32_t PropertySourceLanguage() const;

    // The sub-value of the kind: texts (0, 11), object links (4), reverse links (10); null for
    // the other kinds.
    TskObjectPropertyValueTextTranslationList* TextTranslations() const { return FTextTranslations.get(); }
    TskObjectPropertyValueObjectLinks* ObjectLinks() const { return FObjectLinks.get(); }
    TskObjectPropertyValueReverseObjectLinks* ReverseObjectLinks() const { return FReverseObjectLinks.get(); }

    double ValueNumber() const { return VFLT; }
    void SetValueNumber(double AValue);
    double ValueDateTime() const { return VDAT; }
    void SetValueDateTime(double AValue);
    int64_t ValueChoice() const { return VCHC; }
    void SetValueChoice(int64_t AValue);
    TskBitRange ValueBitRange() const { return TskBitRange{VCHC == -1 ? 0 : VCHC}; }
    void SetValueBitRange(const TskBitRange& AValue);
    int64_t ValueCounter() const { return int64_t(VFLT); }
    void SetValueCounter(int64_t AValue);

    TskObjectPropertyValueDateTime DateTime() const { return {DAT, TIM}; }
    void SetDateTime(const TskObjectPropertyValueDateTime& AValue);
    double DateTimeUTC() const { return ObjectPropertyValueDateTimeToDateTime(DateTime()); }
    // False while the property has no key; otherwise whether the date-time is defined.
    bool KeyAvailable() const;
    bool IsNoValue() const { return STAT != 1; }
    // The kind's empty value and the state 0 (255 without a property type).
    void SetNoValue();
    TskObjectKey GetLastModifiedBy() const;
    int8_t GetHistoryState() const;

    // From a data set on a value row: the row, then the check that it belongs to the parent
    // property (39) and has a defined state (38).
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet);
    // A reverse-link value's state and links date-time checksum from a row of
    // dbo.SKO_ROL_GVDTCS_ALL (40 for another kind); its links are read later, when asked for.
    int32_t ReadReverseLinksFromDataset(const kvp::db::Dataset& ADataSet);
    // The checksum over the date-times of the reverse links as last read; the object compares
    // it with the store's to tell whether the links changed since.
    int32_t LinksDateTimeCheckSum() const;
    void ReadSucceeded();
    // The object read found no row of a reverse-link value (it never has one): its links are
    // read on their first use.
    void MarkReverseLinksUnread();

    // Writes the value as a new version at ADateTime (raised by one when it equals the current
    // one) on behalf of AWriterKey (the undefined key: nobody). AForce writes even an unchanged
    // value.
    int32_t Write(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                  TskMeshvaultScript* AScript, bool AForce);

    // The identifiers of the value's sub-rows (text rows of kinds 0 and 11, file rows of kind
    // 5) that a write needs, also of a stored property: counted, taken from reserved blocks,
    // given back. Plain values need none; a file value needs one for content loaded into memory.
    void CountNewIDs(TskObjectIDs& ACounts) const;
    void SetNewIDs(TskObjectIDs& ANextIDs);
    void ClearNewIDs();

    // The change records; none for objects that track no changes.
    TskObjectPropertyValueChanges* Changes() const { return FChanges.get(); }
    void ActivateChangeListener(bool AValue);
    bool IsChangedByUser() const { return FChanges && FChanges->Contains(ChangedByUser); }
    // A change of the value (recorded for properties of the tracked classes) and of one of its
    // property's states (always recorded), while change listening is on.
    void RecordChange();
    void RecordStateChange();
    // A link added (0), deleted (1) or reordered (2), and a text changed in a language: always
    // recorded while change listening is on.
    void RecordLinkChange(uint8_t ALinkAction, const TskObjectKey& ALinkedObjectKey, int32_t ALinkOrder);
    void RecordTextChange(int32_t ALanguage, uint8_t AFormat);

    // After the rows of a write batch are collected, and after the batch ran: the value's
    // dependents hear of the change (plain kinds after the write; before it only for removed
    // links, which come with the link values).
    int32_t DoBeforeWrite();
    int32_t DoAfterWrite();
    // Whether every change of the links is one of linked objects still being created.
    bool _ContainsOnlyCreationStateChanges() const;

    // Links (kinds 4 and 10): every link deleted, or the value emptied on a single-link
    // property; 130 for other kinds but 6, 131 without a property type.
    int32_t DeleteAllLinks();
    // Compares a comma list of 24-character object keys with the current links: flag 1 for a
    // link missing or too many, flag 2 for another order (object links only).
    int32_t CompareLinks(const QVariant& AValue, uint8_t& ADifferenceFlags);

    // Counters (kind 12; 130 for any other): the counter the store holds for the object, -1
    // when none; and a new counter value, taken in a transaction of its own when the caller
    // holds none (36 when the store gives none). Neither sets the value.
    int32_t GetCounterValue(int64_t& ACounter);
    int32_t GetNewCounterValue(int64_t& ACounter);

    // The versions of the value, opened on ADataSet by the history procedure of its kind (see
    // MSK_ValueHistory).
    int32_t ReadHistory(TskMeshvaultADOStoredProc* ADataSet);

    // The value's state, set by its sub-values too: a change is recorded and the value marked
    // changed; a property without a row yet becomes new.
    void _SetState(int8_t AState);

    // Custom generated values: definitions added to this one value (by a custom generator)
    // besides those of its property; the value counts as generated while it holds any.
    void AddCustomValueGenerator(const TdbGeneratedValue& ADefinition, const TskObjectKey& AContextObjectKey);
    void ClearCustomValueGenerators();
    TskGeneratedValueList* CustomValueGenerators() const { return FCustomGVDefinitions.get(); }
    bool IsGeneratedType() const;
    int32_t GeneratedValueErrorState() const { return 1; }

    TskObjectPropertyValueDateTime PreviousDateTime() const { return FPreviousDateTime; }
    bool CanRestorePreviousDateTime() const { return FCanRestorePreviousDateTime; }

private:
    int32_t _NotifyDependents();
    // The sub-value the kind needs, created or emptied.
    void ClearSubValue(uint8_t AKind);
    int32_t ReadSubValue(kvp::db::Dataset& ADataSet);
    int32_t WriteSubValue(TskMeshvaultScript* AScript);
    bool LinksRemoved() const;
    // The property's maximum number of links for the object's type; no maximum (133) is -1.
    int32_t GetMaxNumberOfLinks(int32_t& AMaximum) const;
    // The empty text row of a version without a value (history kept).
    int32_t WriteNoValueShortText(TskMeshvaultScript* AScript);

    // 130 for a property of another kind, else whether the connection is up.
    int32_t CounterUsable() const;
    void StoreChanged();
    // A value just stored by an edit: changed, recorded as a change, and the value is there.
    void TakeUserValue();

    // The empty file row of a file value that lost its content, for a property with history.
    int32_t WriteNoValueWindowsFile(TskMeshvaultScript* AScript);

    TskObjectProperty* FParentObjectProperty = nullptr;
    std::unique_ptr<TskObjectPropertyValueTextTranslationList> FTextTranslations;
    std::unique_ptr<TskObjectPropertyValueObjectLinks> FObjectLinks;
    std::unique_ptr<TskObjectPropertyValueReverseObjectLinks> FReverseObjectLinks;
    // The sub-value of the kind: its record state, messages, read and write.
    TdbRecordState SubValueState() const;
    void ForEachSubValue(const std::function<void(TdbBaseObject&)>& ARecord, const std::function<void(TdbBaseList&)>& AList) const;

    std::unique_ptr<TskObjectPropertyValueWindowsFile> FWindowsFile;
    std::unique_ptr<TskObjectPropertyValueObjectTypeLinkList> FObjectTypeLinks;
    std::unique_ptr<TskObjectPropertyValueObjectTypePropertyLinkList> FObjectTypePropertyLinks;
    std::unique_ptr<TskObjectPropertyValueChanges> FChanges;
    std::unique_ptr<TskGeneratedValueList> FCustomGVDefinitions;
    TskObjectPropertyValueDateTime FPreviousDateTime = UndefinedObjectPropertyValueDateTime;
    bool FCanRestorePreviousDateTime = false;
};
