#pragma once
// The properties of one object: exactly one per own property of the object type, created with
// the object and kept for its life. It reads all values of the object in one call, in one
// forward pass over the rows, and drives the write and the identifiers of its properties.
#include "MSK_BaseClasses.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectType.h"

namespace kvp::db {
class Dataset;
}

class TskObject;
class TskObjectType;
struct TskFixedPropertyValue;

inline constexpr int32_t ObjectPropertyValueNotAvailable = 20;
inline constexpr int32_t ObjectPropertyValueVirtualValue = 24;
inline constexpr int32_t ObjectTypePropertyMismatch = 130;

// The typed parts of a plain value, in and out of the list's GetValue and SetValue.
struct TskPlainValue {
    double Number = -1.0;
    int64_t Choice = -1;
    double DateTime = -1.0;
    TskBitRange BitRange;
    int64_t Counter = -1;
};

class TskObjectPropertyList : public TdbBaseList {
public:
    TskObjectPropertyList(TskMeshvaultConnection* AMeshvaultConnection, TskObject* AParentObject);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPL"); }
    // Keeps every property and only clears it.
    void Clear() override;
    void WriteSucceeded() override;
    void WriteFailed() override;
    void SetRecordDelete() override;
    void Populate(TskObjectType* AObjectType);
    void Assign(const TskObjectPropertyList& Source);

    TskObjectProperty* ItemsByIndex(int32_t Index) const { return static_cast<TskObjectProperty*>(Items(Index)); }
    TskObjectProperty* ItemsByKey(const TskObjectPropertyKey& AKey) const;
    TskObjectProperty* ItemsByTypeKey(const TskObjectTypePropertyKey& AKey) const;

    // 131 without the property, 20 without a value, else 1 with the kind's part filled.
    int32_t GetValue(const TskObjectTypePropertyKey& AKey, TskPlainValue& AValue) const;
    // 24 on a fixed value of a virtual object type, 131 without the property, else 1.
    int32_t SetValue(const TskObjectTypePropertyKey& AKey, const TskPlainValue& AValue);
    int32_t GetNoValue(const TskObjectTypePropertyKey& AKey, bool& ANoValue) const;
    int32_t SetNoValue(const TskObjectTypePropertyKey& AKey);
    // The latest value date-time of all properties but the built-in (0, 281); undefined when
    // none is later.
    TskObjectPropertyValueDateTime LatestValue() const;

    // Reads the values of AObjectKey at ADateTime through dbo.SKOP_READ; the parent's own key
    // clears the properties first.
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AObjectKey);
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet, const TskObjectKey& AObjectKey);
    void ReadSucceeded();
    // Reverse links: whether a reverse-link property of the parent's type is visible to reads
    // (state 1 or 2 in the type); the forward properties they follow as "BB;ID;" each; their
    // state and date-time checksum as of ADateTime through dbo.SKO_ROL_GVDTCS_ALL, the rows
    // distributed in one pass (the parent's own key clears the reverse-link properties first).
    bool HasReadableReverseLinkProperty() const;
    QString GetReverseLinkPropertyKeys() const;
    int32_t ReadReverseLinks(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AObjectKey);
    int32_t ReadReverseLinksFromDataSet(kvp::db::Dataset& ADataSet);
    int32_t Write(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                  TskMeshvaultScript* AScript);
    // Each property's before- or after-write step while each succeeds.
    int32_t DoBeforeWrite(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey, QStringList& ASQL);
    int32_t DoAfterWrite(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey, QStringList& ASQL);
    void CountNewIDs(TskObjectIDs& ACounts) const;
    void SetNewIDs(TskObjectIDs& ANextIDs);
    void ClearNewIDs();
    void SetState(int8_t AState);
    void ResetOwnerKeys(const TskObjectKey& AOwnerKey);
    bool GetVersionDateTimes(QList<TskObjectPropertyValueDateTime>& AMutationDateTimes) const;
    // Every new property takes the key of the row the store holds for its object-type
    // property (rows BB, ID, OTPBB, OTPID); always 1.
    int32_t TakeOverPropertyKeys(kvp::db::Dataset& ADataSet);

private:
    // A new property of a virtual type takes the type's fixed value of its kind.
    static void TakeFixedValue(TskObjectProperty& AProperty, const TskFixedPropertyValue& AFixed);

    TskObject* FParentObject = nullptr;
};
