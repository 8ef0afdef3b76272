#include "MSK_VirtualObjectTypePropertyValues.h"

#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectType.h"

// ---------------------------------------------------------------------------------------
// TskVirtualObjectTypePropertyValue

TskVirtualObjectTypePropertyValue::TskVirtualObjectTypePropertyValue(TskMeshvaultConnection* AMeshvaultConnection,
                                                                     TskObjectType* AParentObjectType,
                                                                     const TskObjectTypePropertyKey& AObjectTypePropertyKey)
    : TdbVirtualObjectTypePropertyValue(AMeshvaultConnection), FParentObjectType(AParentObjectType)
{
    OTPBB = AObjectTypePropertyKey.Birthbase;
    OTPID = AObjectTypePropertyKey.Identifier;
}

TskVirtualObjectTypePropertyValueKey TskVirtualObjectTypePropertyValue::Key() const
{
    TskVirtualObjectTypePropertyValueKey key;
    key.VirtualObjectTypeKey = TskObjectTypeKey::Create(ObjectTypeKindVirtual, VOTBB, VOTID);
    key.ObjectTypePropertyKey = ObjectTypePropertyKey();
    return key;
}

void TskVirtualObjectTypePropertyValue::SetKey(const TskVirtualObjectTypePropertyValueKey& AKey)
{
    Reset();
    VOTBB = AKey.VirtualObjectTypeKey.Birthbase;
    VOTID = AKey.VirtualObjectTypeKey.Identifier;
    OTPBB = AKey.ObjectTypePropertyKey.Birthbase;
    OTPID = AKey.ObjectTypePropertyKey.Identifier;
    SetRecordUndefined();
}

void TskVirtualObjectTypePropertyValue::SetObjectTypeProperty(const TskObjectTypeProperty* AProperty)
{
    FObjectTypePropertyGuid = AProperty ? AProperty->Guid() : QUuid();
    if (AProperty) {
        OTPBB = AProperty->BB;
        OTPID = AProperty->ID;
    }
}

void TskVirtualObjectTypePropertyValue::SetValueNumber(double AValue)
{
    if (VFLT == AValue)
        return;
    VFLT = AValue;
    SetRecordChanged();
}

void TskVirtualObjectTypePropertyValue::SetValueDateTime(double AValue)
{
    if (VDAT == AValue)
        return;
    VDAT = AValue;
    SetRecordChanged();
}

int32_t TskVirtualObjectTypePropertyValue::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    return ReadFromDataSet(ADataSets.VirtualObjectTypePropertyValues.Dataset());
}

int32_t TskVirtualObjectTypePropertyValue::Write(TskMeshvaultScript* AScript)
{
    if (RecordState() == drsDelete)
        return Delete(AScript);
    if (FParentObjectType) {
        VOTBB = FParentObjectType->Key().Birthbase;
        VOTID = FParentObjectType->Key().Identifier;
    }
    TskObjectType* normal = FParentObjectType ? FParentObjectType->NormalObjectType() : nullptr;
    if (const TskObjectTypeProperty* property =
            normal && !FObjectTypePropertyGuid.isNull() ? normal->Properties()->ItemsByGuid(FObjectTypePropertyGuid) : nullptr) {
        OTPBB = property->BB;
        OTPID = property->ID;
    }
    return TdbVirtualObjectTypePropertyValue::Write(AScript);
}

int32_t TskVirtualObjectTypePropertyValue::Delete(TskMeshvaultScript* AScript)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TdbParameterList p;
        p.Integer(QStringLiteral("VOTBB"), VOTBB)
            .Integer(QStringLiteral("VOTID"), VOTID)
            .Integer(QStringLiteral("OTPBB"), OTPBB)
            .Integer(QStringLiteral("OTPID"), OTPID);
        RunOrAppendProcedure(MeshvaultConnection(), QStringLiteral("dbo.SKVOTPV_D"), p, AScript);
        SetRecordDelete();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("D"));
    }
}

// ---------------------------------------------------------------------------------------
// TskVirtualObjectTypePropertyValueList

TskVirtualObjectTypePropertyValue* TskVirtualObjectTypePropertyValueList::ItemsByKey(
    const TskVirtualObjectTypePropertyValueKey& AKey) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        const TskVirtualObjectTypePropertyValueKey key = ItemsByIndex(i)->Key();
        if (MatchKeys(key.VirtualObjectTypeKey, AKey.VirtualObjectTypeKey) &&
            key.VirtualObjectTypeKey.Typ == AKey.VirtualObjectTypeKey.Typ &&
            MatchKeys(key.ObjectTypePropertyKey, AKey.ObjectTypePropertyKey))
            return ItemsByIndex(i);
    }
    return nullptr;
}

TskVirtualObjectTypePropertyValue* TskVirtualObjectTypePropertyValueList::ItemsByObjectTypeProperty(
    const TskObjectTypePropertyKey& AKey) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (MatchKeys(ItemsByIndex(i)->ObjectTypePropertyKey(), AKey))
            return ItemsByIndex(i);
    return nullptr;
}

TskVirtualObjectTypePropertyValue* TskVirtualObjectTypePropertyValueList::ItemsByObjectTypeProperty(
    const TskObjectTypeProperty* AProperty) const
{
    if (!AProperty)
        return nullptr;
    // A value that knows its property by GUID is never taken for another one by key: unsaved
    // properties all have the undefined key.
    for (int32_t i = 0; i < Count(); ++i) {
        const TskVirtualObjectTypePropertyValue* value = ItemsByIndex(i);
        if (value->ObjectTypePropertyGuid() == AProperty->Guid() ||
            (value->ObjectTypePropertyGuid().isNull() && MatchKeys(value->ObjectTypePropertyKey(), AProperty->Key())))
            return ItemsByIndex(i);
    }
    return nullptr;
}

TskVirtualObjectTypePropertyValue* TskVirtualObjectTypePropertyValueList::New(const TskObjectTypePropertyKey& AKey)
{
    auto* value = new TskVirtualObjectTypePropertyValue(MeshvaultConnection(), FParentObjectType, AKey);
    Add(value);
    return value;
}

int32_t TskVirtualObjectTypePropertyValueList::Delete(const TskVirtualObjectTypePropertyValueKey& AKey)
{
    TskVirtualObjectTypePropertyValue* value = ItemsByKey(AKey);
    if (!value) {
        AddMessage(QStringLiteral("Item to delete not found"), QStringLiteral("BL.D"));
        return KernListItemNotFound;
    }
    return TdbBaseList::Delete(value, false);
}

void TskVirtualObjectTypePropertyValueList::Assign(const TskObjectTypePartList& Source)
{
    Clear();
    const auto& source = static_cast<const TskVirtualObjectTypePropertyValueList&>(Source);
    for (int32_t i = 0; i < source.Count(); ++i)
        New(source.ItemsByIndex(i)->ObjectTypePropertyKey())->Assign(*source.ItemsByIndex(i));
}

int32_t TskVirtualObjectTypePropertyValueList::ReadValueFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    try {
        const TdbRowReader R(ADataSets.VirtualObjectTypePropertyValues.Dataset());
        TskVirtualObjectTypePropertyValueKey key;
        key.VirtualObjectTypeKey = TskObjectTypeKey::Create(ObjectTypeKindVirtual, R.Integer(QStringLiteral("VOTPV_VOTBB")),
                                                            R.Integer(QStringLiteral("VOTPV_VOTID")));
        key.ObjectTypePropertyKey =
            TskObjectTypePropertyKey::Create(R.Integer(QStringLiteral("VOTPV_OTPBB")), R.Integer(QStringLiteral("VOTPV_OTPID")));
        if (TskVirtualObjectTypePropertyValue* existing = ItemsByKey(key))
            return existing->ReadFromDataSets(ADataSets);
        auto value = std::make_unique<TskVirtualObjectTypePropertyValue>(MeshvaultConnection(), FParentObjectType,
                                                                         key.ObjectTypePropertyKey);
        const int32_t result = value->ReadFromDataSets(ADataSets);
        if (result == 1)
            Add(value.release());
        else
            value->GetMessageList(FInternalMessageList);
        return result;
    } catch (const std::exception&) {
        return VirtualObjectTypePropertyValueReadFromDataSetsFailed;
    }
}

bool TskVirtualObjectTypePropertyValueList::ValueMatches(const TskVirtualObjectTypePropertyValue& AValue,
                                                         const TskVirtualObjectTypePropertyValueList& AOther) const
{
    const TskObjectTypePropertyKey key = AValue.ObjectTypePropertyKey();
    const TskVirtualObjectTypePropertyValue* partner = AOther.ItemsByObjectTypeProperty(key);
    TskObjectTypePropertyList* properties = FParentObjectType ? FParentObjectType->Properties() : nullptr;
    const TskObjectTypeProperty* property = properties ? properties->ItemsByKey(key) : nullptr;
    if (!partner || !partner->IsActive() || !property)
        return false;
    switch (property->PropertyType()->_GetType()) {
    case 1:  // number
    case 3:  // choice: the choice's identifier
        return AValue.ValueNumber() == partner->ValueNumber();
    case 2:  // date-time
        return AValue.ValueDateTime() == partner->ValueDateTime();
    default: return false;
    }
}

bool TskVirtualObjectTypePropertyValueList::IsMatch(const TskVirtualObjectTypePropertyValueList& AOther) const
{
    if (GetActiveCount() != AOther.GetActiveCount())
        return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->IsActive() && !ValueMatches(*ItemsByIndex(i), AOther))
            return false;
    return true;
}
