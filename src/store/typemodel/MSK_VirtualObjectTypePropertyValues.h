#pragma once
// The fixed values of a virtual object type: every object of the virtual type carries them in
// the named properties of its normal type. Numbers, counters and choices keep their value in
// VFLT, date-times in VDAT. The values are stored with their type (its first write step), so
// that a written virtual type and its values never part.

#include "MSK_ObjectTypeParts.h"
#include "MSK_ValueRecords.h"

class TskObjectType;
class TskObjectTypeProperty;

inline constexpr int32_t VirtualObjectTypePropertyValueReadFromDataSetsFailed = 53083;

class TskVirtualObjectTypePropertyValue : public TdbVirtualObjectTypePropertyValue {
public:
    TskVirtualObjectTypePropertyValue(TskMeshvaultConnection* AMeshvaultConnection, TskObjectType* AParentObjectType,
                                      const TskObjectTypePropertyKey& AObjectTypePropertyKey);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_VOTPV"); }
    TskObjectType* ParentObjectType() const { return FParentObjectType; }
    TskVirtualObjectTypePropertyValueKey Key() const;
    // Resets the record and stores the four key columns; the record state becomes undefined.
    void SetKey(const TskVirtualObjectTypePropertyValueKey& AKey);
    TskObjectTypePropertyKey ObjectTypePropertyKey() const { return TskObjectTypePropertyKey::Create(OTPBB, OTPID); }
    // The property the value fixes, also one not yet stored: the write takes its key then.
    void SetObjectTypeProperty(const TskObjectTypeProperty* AProperty);
    QUuid ObjectTypePropertyGuid() const { return FObjectTypePropertyGuid; }

    // Each setter marks the record changed only when the value differs.
    double ValueNumber() const { return VFLT; }
    void SetValueNumber(double AValue);
    double ValueDateTime() const { return VDAT; }
    void SetValueDateTime(double AValue);
    // Truncated toward zero.
    int64_t ValueCounter() const { return int64_t(VFLT); }
    void SetValueCounter(int64_t AValue) { SetValueNumber(double(AValue)); }
    // A choice is its identifier, kept as the number.
    int64_t ValueChoice() const { return int64_t(VFLT); }
    void SetValueChoice(int64_t AValue) { SetValueNumber(double(AValue)); }

    // The current VirtualObjectTypePropertyValues row.
    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets);
    // Marked delete: Delete. Otherwise the parent type's key, then dbo.VOTPV_W.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.SKVOTPV_D, then marked delete; 12 when not logged in.
    int32_t Delete(TskMeshvaultScript* AScript) override;

private:
    TskObjectType* FParentObjectType;
    QUuid FObjectTypePropertyGuid;
};

class TskVirtualObjectTypePropertyValueList : public TskObjectTypePartList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_VOTPVL"); }

    void SetParentObjectType(TskObjectType* AObjectType) { FParentObjectType = AObjectType; }
    TskObjectType* ParentObjectType() const { return FParentObjectType; }
    TskVirtualObjectTypePropertyValue* ItemsByIndex(int32_t AIndex) const
    {
        return static_cast<TskVirtualObjectTypePropertyValue*>(Items(AIndex));
    }
    TskVirtualObjectTypePropertyValue* ItemsByKey(const TskVirtualObjectTypePropertyValueKey& AKey) const;
    TskVirtualObjectTypePropertyValue* ItemsByObjectTypeProperty(const TskObjectTypePropertyKey& AKey) const;
    // By the property's GUID, else by its key.
    TskVirtualObjectTypePropertyValue* ItemsByObjectTypeProperty(const TskObjectTypeProperty* AProperty) const;
    // A new value of the property, appended.
    TskVirtualObjectTypePropertyValue* New(const TskObjectTypePropertyKey& AKey);
    // A value not yet stored goes at once, a stored one is marked delete; 51 when not there.
    int32_t Delete(const TskVirtualObjectTypePropertyValueKey& AKey);
    using TdbBaseList::Delete;
    void Assign(const TskObjectTypePartList& Source) override;
    // The current VirtualObjectTypePropertyValues row: into the value of its key, else a new
    // one. 53083 for an exception.
    int32_t ReadValueFromDataSets(TdbObjectTypeDataSets& ADataSets);
    // The same live values for the same properties: numbers and choices by their number,
    // date-times by their date-time; any other kind never matches.
    bool IsMatch(const TskVirtualObjectTypePropertyValueList& AOther) const;

private:
    bool ValueMatches(const TskVirtualObjectTypePropertyValue& AValue, const TskVirtualObjectTypePropertyValueList& AOther) const;

    TskObjectType* FParentObjectType = nullptr;
};
