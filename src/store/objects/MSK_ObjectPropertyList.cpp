#include "MSK_ObjectPropertyList.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_Object.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeAnswers.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_PropertyValue.h"
#include "MSK_RecordMachinery.h"

#include <cmath>

namespace {

// Seconds the store may take for all values of an object.
constexpr int32_t PropertyReadTimeout = 120;

// The property whose date-time says nothing about the object's values.
constexpr TskObjectTypePropertyKey ExcludedFromLatestValue{0, 281};

void AddKey(TdbParameterList& AParameters, const char* ABB, const char* AID, const TskObjectKey& AKey)
{
    AParameters.Integer(QString::fromLatin1(ABB), AKey.Birthbase).Largeint(QString::fromLatin1(AID), AKey.Identifier);
}

}  // namespace

TskObjectPropertyList::TskObjectPropertyList(TskMeshvaultConnection* AMeshvaultConnection, TskObject* AParentObject)
    : TdbBaseList(AMeshvaultConnection), FParentObject(AParentObject)
{
    Populate(AParentObject->ObjectType());
}

void TskObjectPropertyList::Populate(TskObjectType* AObjectType)
{
    if (!AObjectType || !AObjectType->Properties())
        return;
    TskObjectTypePropertyList* definitions = AObjectType->Properties();
    // A virtual type shows the properties of its normal type.
    const TskObjectType* owner = AObjectType;
    if (AObjectType->IsVirtual() && AObjectType->ObjectTypeList())
        owner = AObjectType->ObjectTypeList()->ItemsByKey(AObjectType->NormalKey());
    for (int32_t i = 0; i < definitions->Count(); ++i) {
        TskObjectTypeProperty* definition = definitions->ItemsByIndex(i);
        if (!owner || !IsOwnObjectTypeProperty(*definition, *owner))
            continue;
        auto* property = new TskObjectProperty(FMeshvaultConnection, FParentObject, definition);
        Add(property);
        TskFixedPropertyValue fixed;
        if (AObjectType->IsVirtual() && ObjectPropertyFixedValue(*AObjectType, definition->BB, definition->ID, fixed))
            TakeFixedValue(*property, fixed);
    }
}

void TskObjectPropertyList::TakeFixedValue(TskObjectProperty& AProperty, const TskFixedPropertyValue& AFixed)
{
    // A fixed choice is kept as its identifier in the number; one below 0 is no choice, and
    // the value stays without one rather than taking a choice of -1.
    TskObjectPropertyValue& value = *AProperty.PropertyValue();
    switch (AProperty.Kind()) {
    case PropertyKindNumber: value.SetValueNumber(AFixed.VFLT); break;
    case PropertyKindChoice:
        if (AFixed.VFLT >= 0)
            value.SetValueChoice(int64_t(AFixed.VFLT));
        break;
    case PropertyKindDateTime: value.SetValueDateTime(AFixed.VDAT); break;
    case PropertyKindCounter: value.SetValueCounter(int64_t(std::trunc(AFixed.VFLT))); break;
    default: break;
    }
}

void TskObjectPropertyList::Clear()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->Clear();
}

void TskObjectPropertyList::Assign(const TskObjectPropertyList& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i) {
        const TskObjectProperty* source = Source.ItemsByIndex(i);
        if (TskObjectProperty* own = ItemsByTypeKey(source->ObjectTypePropertyKey()))
            own->Assign(*source);
    }
}

TskObjectProperty* TskObjectPropertyList::ItemsByKey(const TskObjectPropertyKey& AKey) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->BB == AKey.Birthbase && ItemsByIndex(i)->ID == AKey.Identifier)
            return ItemsByIndex(i);
    return nullptr;
}

TskObjectProperty* TskObjectPropertyList::ItemsByTypeKey(const TskObjectTypePropertyKey& AKey) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->OTPBB == AKey.Birthbase && ItemsByIndex(i)->OTPID == AKey.Identifier)
            return ItemsByIndex(i);
    return nullptr;
}

int32_t TskObjectPropertyList::GetValue(const TskObjectTypePropertyKey& AKey, TskPlainValue& AValue) const
{
    const int64_t choice = AValue.Choice;
    AValue = TskPlainValue();
    AValue.Choice = choice;
    const TskObjectProperty* property = ItemsByTypeKey(AKey);
    if (!property)
        return ObjectTypePropertyNotAvailable;
    const TskObjectPropertyValue& value = *property->PropertyValue();
    if (value.STAT != 1)
        return ObjectPropertyValueNotAvailable;
    switch (property->Kind()) {
    case PropertyKindNumber: AValue.Number = value.ValueNumber(); break;
    case PropertyKindDateTime: AValue.DateTime = value.ValueDateTime(); break;
    case PropertyKindChoice:
    case PropertyKindChoiceAlternative: AValue.Choice = value.ValueChoice(); break;
    case PropertyKindMultiChoice: AValue.BitRange = value.ValueBitRange(); break;
    case PropertyKindCounter: AValue.Counter = value.ValueCounter(); break;
    default: break;
    }
    return 1;
}

int32_t TskObjectPropertyList::SetValue(const TskObjectTypePropertyKey& AKey, const TskPlainValue& AValue)
{
    if (FParentObject->HasFixedValue(AKey))
        return ObjectPropertyValueVirtualValue;
    TskObjectProperty* property = ItemsByTypeKey(AKey);
    if (!property)
        return ObjectTypePropertyNotAvailable;
    TskObjectPropertyValue& value = *property->PropertyValue();
    switch (property->Kind()) {
    case PropertyKindNumber: value.SetValueNumber(AValue.Number); break;
    case PropertyKindDateTime: value.SetValueDateTime(AValue.DateTime); break;
    case PropertyKindChoice:
    case PropertyKindChoiceAlternative: value.SetValueChoice(AValue.Choice); break;
    case PropertyKindMultiChoice: value.SetValueBitRange(AValue.BitRange); break;
    case PropertyKindCounter: value.SetValueCounter(AValue.Counter); break;
    default: break;
    }
    return 1;
}

int32_t TskObjectPropertyList::GetNoValue(const TskObjectTypePropertyKey& AKey, bool& ANoValue) const
{
    const TskObjectProperty* property = ItemsByTypeKey(AKey);
    if (!property)
        return ObjectTypePropertyNotAvailable;
    ANoValue = property->IsNoValue();
    return 1;
}

int32_t TskObjectPropertyList::SetNoValue(const TskObjectTypePropertyKey& AKey)
{
    TskObjectProperty* property = ItemsByTypeKey(AKey);
    if (!property)
        return ObjectTypePropertyNotAvailable;
    property->SetNoValue();
    return 1;
}

TskObjectPropertyValueDateTime TskObjectPropertyList::LatestValue() const
{
    TskObjectPropertyValueDateTime latest = UndefinedObjectPropertyValueDateTime;
    for (int32_t i = 0; i < Count(); ++i) {
        const TskObjectProperty* property = ItemsByIndex(i);
        if (property->OTPBB == ExcludedFromLatestValue.Birthbase && property->OTPID == ExcludedFromLatestValue.Identifier)
            continue;
        const TskObjectPropertyValueDateTime at = property->PropertyValue()->DateTime();
        if (CompareOPVDateTime(at, latest) > 0)
            latest = at;
    }
    return latest;
}

int32_t TskObjectPropertyList::Read(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AObjectKey)
{
    TskMeshvaultConnection& c = *FMeshvaultConnection;
    if (!c.LoggedIn())
        return MeshvaultNotConnected;
    if (MatchKeys(AObjectKey, FParentObject->GetKey()))
        Clear();
    try {
        TdbParameterList p;
        AddKey(p, "HOBB", "HOID", c.HomeOrganizationKey);
        AddKey(p, "ABB", "AID", FParentObject->GetAppKey());
        AddKey(p, "UOBB", "UOID", c.CurrentAssociateKey);
        AddKey(p, "EBB", "EID", c.CurrentAssociateEmployerKey);
        AddKey(p, "OBB", "OID", AObjectKey);
        p.Integer(QStringLiteral("DAT"), ADateTime.Date)
            .Integer(QStringLiteral("TIM"), ADateTime.Time)
            .Integer(QStringLiteral("LANG"), c.GetLanguage())
            .Integer(QStringLiteral("FBLANG"), c.GetFallbackLanguage())
            .Boolean(QStringLiteral("IS"), FParentObject->CanOverrideSecurity());
        const std::unique_ptr<TskMeshvaultADOStoredProc> procedure =
            PreparedProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKOP_READ"), p);
        procedure->Command().setCommandTimeout(PropertyReadTimeout);
        procedure->Open();
        procedure->Dataset().first();
        int32_t result = ReadFromDataSet(procedure->Dataset(), AObjectKey);
        procedure->Close();
        if (result == 1 && HasReadableReverseLinkProperty())
            result = ReadReverseLinks(ADateTime, AObjectKey);
        return result;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R"));
    }
}

bool TskObjectPropertyList::HasReadableReverseLinkProperty() const
{
    TskObjectType* type = FParentObject->ObjectType();
    for (int32_t i = 0; i < Count(); ++i) {
        const TskObjectProperty* property = ItemsByIndex(i);
        if (property->Kind() != PropertyKindReverseLink || !property->ObjectTypeProperty())
            continue;
        const uint8_t state = property->ObjectTypeProperty()->_GetState(type);
        if (state == 1 || state == 2)
            return true;
    }
    return false;
}

QString TskObjectPropertyList::GetReverseLinkPropertyKeys() const
{
    QString keys;
    for (int32_t i = 0; i < Count(); ++i) {
        const TskObjectProperty* property = ItemsByIndex(i);
        if (property->Kind() != PropertyKindReverseLink)
            continue;
        const TskObjectTypePropertyKey linked = property->LinkedPropertyKey();
        keys += QStringLiteral("%1;%2;").arg(linked.Birthbase).arg(linked.Identifier);
    }
    return keys;
}

int32_t TskObjectPropertyList::ReadReverseLinks(const TskObjectPropertyValueDateTime& ADateTime,
                                                const TskObjectKey& AObjectKey)
{
    TskMeshvaultConnection& c = *FMeshvaultConnection;
    if (!c.LoggedIn())
        return MeshvaultNotConnected;
    if (MatchKeys(AObjectKey, FParentObject->GetKey()))
        for (int32_t i = 0; i < Count(); ++i)
            if (ItemsByIndex(i)->Kind() == PropertyKindReverseLink)
                ItemsByIndex(i)->Clear();
    try {
        const QString keys = GetReverseLinkPropertyKeys();
        TdbParameterList p;
        AddKey(p, "OBB", "OID", AObjectKey);
        AddKey(p, "HOBB", "HOID", c.HomeOrganizationKey);
        p.String(QStringLiteral("OTPKEYS"), keys, int32_t(keys.size()))
            .Integer(QStringLiteral("DAT"), ADateTime.Date)
            .Integer(QStringLiteral("TIM"), ADateTime.Time);
        const std::unique_ptr<TskMeshvaultADOStoredProc> procedure =
            PreparedProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKO_ROL_GVDTCS_ALL"), p);
        procedure->Open();
        procedure->Dataset().first();
        const int32_t result = ReadReverseLinksFromDataSet(procedure->Dataset());
        procedure->Close();
        return result;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R"));
    }
}

int32_t TskObjectPropertyList::ReadReverseLinksFromDataSet(kvp::db::Dataset& ADataSet)
{
    TskObjectType* type = FParentObject->ObjectType();
    int32_t result = 1;
    const QString bbColumn = QStringLiteral("OP_OTPBB");
    const QString idColumn = QStringLiteral("OP_OTPID");
    while (ADataSet.hasCurrentRecord() && !ADataSet.eof() && result == 1) {
        const TdbRowReader R(ADataSet);
        const TskObjectTypePropertyKey linked = TskObjectTypePropertyKey::Create(R.Integer(bbColumn), R.Integer(idColumn));
        for (int32_t i = 0; i < Count(); ++i) {
            TskObjectProperty* property = ItemsByIndex(i);
            if (property->Kind() != PropertyKindReverseLink || !MatchKeys(property->LinkedPropertyKey(), linked))
                continue;
            const uint8_t state = property->ObjectTypeProperty()->_GetState(type);
            if (state != 1 && state != 2)
                continue;
            result = property->ReadReverseLinksFromDataset(ADataSet);
            if (result == 1)
                property->PropertyValue()->FOriginalSTAT = property->PropertyValue()->STAT;
            break;
        }
        while (!ADataSet.eof() && R.Integer(bbColumn) == linked.Birthbase && R.Integer(idColumn) == linked.Identifier)
            ADataSet.next();
    }
    for (int32_t i = 0; i < Count(); ++i) {
        TskObjectProperty* property = ItemsByIndex(i);
        if (property->Kind() != PropertyKindReverseLink || property->RecordState() == drsSync)
            continue;
        property->SetNoValue();
        property->SetRecordSync();
        property->PropertyValue()->FOriginalSTAT = property->PropertyValue()->STAT;
    }
    return result;
}

int32_t TskObjectPropertyList::ReadFromDataSet(kvp::db::Dataset& ADataSet, const TskObjectKey& AObjectKey)
{
    int32_t result = 1;
    const QString bbColumn = QStringLiteral("OP_OTPBB");
    const QString idColumn = QStringLiteral("OP_OTPID");
    while (ADataSet.hasCurrentRecord() && !ADataSet.eof() && result == 1) {
        const TdbRowReader R(ADataSet);
        if (R.Integer(QStringLiteral("OP_OBB")) != AObjectKey.Birthbase ||
            R.Largeint(QStringLiteral("OP_OID")) != AObjectKey.Identifier)
            break;
        const TskObjectTypePropertyKey typeKey = TskObjectTypePropertyKey::Create(R.Integer(bbColumn), R.Integer(idColumn));
        if (TskObjectProperty* property = ItemsByTypeKey(typeKey))
            result = property->ReadFromDataset(ADataSet);
        // A value may span several rows; the next property starts at the next other key.
        while (!ADataSet.eof() && R.Integer(bbColumn) == typeKey.Birthbase && R.Integer(idColumn) == typeKey.Identifier)
            ADataSet.next();
    }
    for (int32_t i = 0; i < Count(); ++i) {
        TskObjectProperty* property = ItemsByIndex(i);
        if (property->RecordState() != drsSync) {
            property->SetNoValue();
            property->SetRecordSync();
            property->PropertyValue()->MarkReverseLinksUnread();
        }
    }
    return result;
}

void TskObjectPropertyList::ReadSucceeded()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->ReadSucceeded();
}

int32_t TskObjectPropertyList::Write(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                                     TskMeshvaultScript* AScript)
{
    const bool comments = AScript && FMeshvaultConnection->DebugMessagesOn();
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i) {
        TskObjectProperty* property = ItemsByIndex(i);
        const TdbRecordState state = property->RecordState();
        if (comments && (state == drsNew || state == drsChanged))
            AScript->append(QStringLiteral("\r\n   /* Property (%1) */")
                                .arg(ScriptCommentText(property->ObjectTypeProperty() ? property->ObjectTypeProperty()->GetNameText() : QString())));
        result = property->Write(ADateTime, AWriterKey, AScript);
    }
    return result;
}

int32_t TskObjectPropertyList::DoBeforeWrite(const TskObjectPropertyValueDateTime&, const TskObjectKey&, QStringList&)
{
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i)
        result = ItemsByIndex(i)->PropertyValue()->DoBeforeWrite();
    return result;
}

int32_t TskObjectPropertyList::DoAfterWrite(const TskObjectPropertyValueDateTime&, const TskObjectKey&, QStringList&)
{
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i)
        result = ItemsByIndex(i)->PropertyValue()->DoAfterWrite();
    return result;
}

void TskObjectPropertyList::WriteSucceeded()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->WriteSucceeded();
}

void TskObjectPropertyList::WriteFailed()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->WriteFailed();
}

void TskObjectPropertyList::SetRecordDelete()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->SetRecordDelete();
}

void TskObjectPropertyList::CountNewIDs(TskObjectIDs& ACounts) const
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->CountNewIDs(ACounts);
}

void TskObjectPropertyList::SetNewIDs(TskObjectIDs& ANextIDs)
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->SetNewIDs(ANextIDs);
}

void TskObjectPropertyList::ClearNewIDs()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->ClearNewIDs();
}

void TskObjectPropertyList::SetState(int8_t AState)
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->SetState(AState);
}

void TskObjectPropertyList::ResetOwnerKeys(const TskObjectKey& AOwnerKey)
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->ResetOwnerKey(AOwnerKey);
}

bool TskObjectPropertyList::GetVersionDateTimes(QList<TskObjectPropertyValueDateTime>& AMutationDateTimes) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (!ItemsByIndex(i)->GetVersionDateTimes(AMutationDateTimes))
            return false;
    return true;
}

int32_t TskObjectPropertyList::TakeOverPropertyKeys(kvp::db::Dataset& ADataSet)
{
    for (int32_t i = 0; i < Count(); ++i) {
        TskObjectProperty* property = ItemsByIndex(i);
        if (property->TdbBaseObject::RecordState() != drsNew)
            continue;
        ADataSet.setFiltered(false);
        ADataSet.setFilter(QStringLiteral("OTPBB=%1 AND OTPID=%2").arg(property->OTPBB).arg(property->OTPID));
        ADataSet.setFiltered(true);
        ADataSet.first();
        if (ADataSet.hasCurrentRecord()) {
            const TdbRowReader R(ADataSet);
            property->TakeOverKey(R.Integer(QStringLiteral("BB")), R.Largeint(QStringLiteral("ID")));
        }
        ADataSet.setFiltered(false);
    }
    return 1;
}
