#pragma once
// One property of one object: the property row of the store and the property's value. The
// object's property list holds one per own property of the object type and drives reading
// and writing; a property decides what its write sends, how its identifiers are counted and
// assigned, and how it is deleted.
#include "MSK_ModelInterfaces.h"
#include "MSK_ObjectRecords.h"

#include <memory>

class TskObject;
class TskObjectPropertyStates;
class TskObjectPropertyValue;
class TskObjectTypeProperty;

// The identifiers a write needs, counted before the write and handed out from reserved blocks,
// one counter per kind. The store's objects use the first five; the kinds after them belong to
// the objects of the logic layer (commands, templates, matching rules).
struct TskObjectIDs {
    int64_t Object = 0;
    int64_t ObjectProperty = 0;
    int64_t ShortText = 0;
    int64_t LongText = 0;
    int64_t File = 0;
    int64_t AssignCommand = 0;
    int64_t GeneratedValue = 0;
    int64_t Set = 0;
    int64_t FQOTPSSet = 0;
    int64_t Text = 0;
    int64_t LockCommand = 0;
};

inline constexpr int32_t ObjectPropertyIDReservationMismatch = 92;
inline constexpr int32_t ObjectPropertyIDReservationFailed = 93;
inline constexpr int32_t ObjectPropertySingleWriteRefused = 91;
inline constexpr int32_t ObjectPropertyNotReverseLink = 90;

class TskObjectProperty : public TdbObjectProperty, public IskObjectProperty {
public:
    TskObjectProperty(TskMeshvaultConnection* AMeshvaultConnection, TskObject* AParentObject,
                      TskObjectTypeProperty* ATypeProperty);
    ~TskObjectProperty() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OP"); }
    void GetMessageList(QStringList& AList) const override;
    void ClearMessages() override;
    TdbRecordState RecordState() const override;
    void SetRecordChanged(bool Forced = false) override;
    void SetRecordNew() override;
    void SetRecordSync() override;
    void SetRecordDelete() override;
    void WriteSucceeded() override;
    void WriteFailed() override;
    using TdbObjectProperty::Write;

    // Back to a fresh property of the parent object (no key, state 1, no value), new.
    void Clear();
    void Assign(const TskObjectProperty& Source);

    TskObjectPropertyKey Key() const { return TskObjectPropertyKey{BB, ID}; }
    TskObjectTypePropertyKey ObjectTypePropertyKey() const { return TskObjectTypePropertyKey::Create(OTPBB, OTPID); }
    TskObjectKey OwnerKey() const { return TskObjectKey::Create(HOBB, HOID); }
    TskObjectTypeProperty* ObjectTypeProperty() const { return FObjectTypeProperty; }
    TskObject* Parent() const { return FParentObject; }
    TskObjectPropertyValue* PropertyValue() const { return FPropertyValue.get(); }
    uint8_t Kind() const;
    int8_t GetHistoryState() const;

    // IskObjectProperty
    IskObject& ParentObject() override;
    TskObjectTypePropertyKey GetObjectTypePropertyKey() override { return ObjectTypePropertyKey(); }

    void SetState(int8_t AState);
    void SetIsGenerated(bool AValue);
    void SetIsOverriden(bool AValue);
    // Takes the key of a row that the store holds already (marks the property changed).
    void TakeOverKey(int32_t ABirthbase, int64_t AIdentifier);
    void ResetOwnerKey(const TskObjectKey& AOwnerKey);

    bool IsNoValue() const;
    bool HasValue() const { return !IsNoValue(); }
    void SetNoValue();
    // The per-object state overrides (none for objects that track no changes).
    TskObjectPropertyStates* States() const { return FStates.get(); }
    bool GetIsMandatory() const;
    bool GetIsVisible() const;
    bool GetIsLocked() const;
    bool IsOpenToMutateValue() const;
    // A command's state of AStateType for this property.
    int32_t SetStateByCommand(uint8_t AStateType, int8_t AState);
    int32_t ClearOverride(uint8_t AStateType);

    int32_t ReadFromDataset(kvp::db::Dataset& ADataSet);
    // A reverse-link property from a row of dbo.SKO_ROL_GVDTCS_ALL (90 for another kind).
    int32_t ReadReverseLinksFromDataset(const kvp::db::Dataset& ADataSet);
    // The forward link property whose links a reverse-link property shows (from its property
    // type); the undefined key for other properties.
    TskObjectTypePropertyKey LinkedPropertyKey() const;
    void ReadSucceeded();
    // The value's date-time added to AMutationDateTimes; false when it has none.
    bool GetVersionDateTimes(QList<TskObjectPropertyValueDateTime>& AMutationDateTimes) const;

    int32_t Write(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                  TskMeshvaultScript* AScript);
    void CountNewIDs(TskObjectIDs& ACounts) const;
    void SetNewIDs(TskObjectIDs& ANextIDs);
    void ClearNewIDs();
    int32_t ReserveAndSetNewIDs();
    int32_t WriteSingleProperty(const TskObjectKey& AWriterKey);
    int32_t Delete(TskMeshvaultScript* AScript) override;
    int32_t DeleteAllValues(TskMeshvaultScript* AScript);

    // At creation: the value of the parent's based-on object, where the type uses the property
    // in based-on objects.
    void SetBasedOnValue();
    // The default value when the property becomes visible in a new or changed object without
    // a value of its own (once per becoming visible; ASetAsVisible false: it is hidden again).
    void SetDefaultValueBasedOnVisibility(bool ASetAsVisible);
    bool IsVisibleForDefault() const { return bIsVisible; }

private:
    // The generated and overridden flags of a generated or automatically created property
    // follow the source of its value's last change.
    void TakeFlagsFromLastChange();
    bool NeedsNewID() const;
    bool IsDeletable() const;
    // The kind's default value (date-time, choice); links take theirs with the link values.
    void SetDefaultValue();

    TskObject* FParentObject = nullptr;
    TskObjectTypeProperty* FObjectTypeProperty = nullptr;
    std::unique_ptr<TskObjectPropertyStates> FStates;
    std::unique_ptr<TskObjectPropertyValue> FPropertyValue;
    bool bIsVisible = false;
};
