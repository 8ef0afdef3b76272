#include "MSK_ObjectProperty.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_Object.h"
#include "MSK_ObjectIDReservation.h"
#include "MSK_ObjectStates.h"
#include "MSK_ObjectTypeAnswers.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"
#include "MSK_RecordMachinery.h"

#include <cmath>

namespace {

// Seconds a delete of a property's rows may take.
constexpr int32_t PropertyDeleteTimeout = 120;

// The stored rows of a property's values, sub-values first, the value rows and states last.
const char16_t* const kValueDeletes[] = {u"dbo.SKOP_OPVWF_D",  u"dbo.SKOP_OPVTT_D", u"dbo.SKOP_OPVOTPL_D",
                                         u"dbo.SKOP_OPVVOTL_D", u"dbo.SKOP_OPVOTL_D", u"dbo.SKOP_OPVOL_D",
                                         u"dbo.SKOP_OPR_D",    u"dbo.SKOP_OPV_D",   u"dbo.SKOP_OPS_D"};

}  // namespace

TskObjectProperty::TskObjectProperty(TskMeshvaultConnection* AMeshvaultConnection, TskObject* AParentObject,
                                     TskObjectTypeProperty* ATypeProperty)
    : TdbObjectProperty(AMeshvaultConnection), FParentObject(AParentObject), FObjectTypeProperty(ATypeProperty)
{
    FPropertyValue = std::make_unique<TskObjectPropertyValue>(AMeshvaultConnection, this);
    FStates = std::make_unique<TskObjectPropertyStates>(AMeshvaultConnection);
    if (AParentObject && AParentObject->CanActivateChangeListener()) {
        FStates->Add(new TskObjectPropertyMandatoryState(AMeshvaultConnection, this));
        FStates->Add(new TskObjectPropertyVisibilityState(AMeshvaultConnection, this));
        FStates->Add(new TskObjectPropertyLockState(AMeshvaultConnection, this));
    }
    Clear();
    SetBasedOnValue();
    bIsVisible = false;
}

TskObjectProperty::~TskObjectProperty() = default;

void TskObjectProperty::GetMessageList(QStringList& AList) const
{
    TdbObjectProperty::GetMessageList(AList);
    FPropertyValue->GetMessageList(AList);
}

void TskObjectProperty::ClearMessages()
{
    TdbObjectProperty::ClearMessages();
    FPropertyValue->ClearMessages();
}

uint8_t TskObjectProperty::Kind() const
{
    return ObjectPropertyKind(FObjectTypeProperty);
}

int8_t TskObjectProperty::GetHistoryState() const
{
    if (!FObjectTypeProperty || !FParentObject || !FParentObject->ObjectType())
        return 0;
    return ObjectPropertyHistoryState(*FObjectTypeProperty, *FParentObject->ObjectType());
}

IskObject& TskObjectProperty::ParentObject()
{
    return *FParentObject;
}

void TskObjectProperty::Clear()
{
    Reset();
    if (FParentObject && FObjectTypeProperty) {
        OBB = FParentObject->BB;
        OID = FParentObject->ID;
        OTPBB = FObjectTypeProperty->BB;
        OTPID = FObjectTypeProperty->ID;
        CopyHomeOrganizationKey(*this, HOBB, HOID);
        STAT = 1;
        FPropertyValue->Clear();
    }
    SetRecordNew();
}

void TskObjectProperty::Assign(const TskObjectProperty& Source)
{
    TdbObjectProperty::Assign(Source);
    FStates->Assign(*Source.FStates);
    FPropertyValue->Assign(*Source.FPropertyValue);
}

TdbRecordState TskObjectProperty::RecordState() const
{
    if (FRecordState != drsSync)
        return FRecordState;
    if (const TdbRecordState states = FStates->RecordState(); states != drsSync)
        return states;
    switch (FPropertyValue->RecordState()) {
    case drsNew:
    case drsChanged: return drsChanged;
    case drsSync: return drsSync;
    case drsDeleted: return drsDeleted;
    default: return drsUndefined;
    }
}

void TskObjectProperty::SetRecordChanged(bool Forced)
{
    // Without a row in the store a change makes a new row.
    if (!Forced && FRecordState == drsSync && Key().IsUndefinedKey()) {
        FRecordState = drsNew;
        return;
    }
    TdbObjectProperty::SetRecordChanged(Forced);
}

void TskObjectProperty::SetRecordNew()
{
    TdbObjectProperty::SetRecordNew();
    BB = -1;
    ID = -1;
}

void TskObjectProperty::SetRecordSync()
{
    TdbObjectProperty::SetRecordSync();
    FStates->SetRecordSync();
    FPropertyValue->SetRecordSync();
}

void TskObjectProperty::SetRecordDelete()
{
    TdbObjectProperty::SetRecordDelete();
    FStates->SetRecordDelete();
    FPropertyValue->SetRecordDelete();
}

bool TskObjectProperty::GetIsMandatory() const
{
    const TskObjectPropertyStateType* state = FStates->ItemsByType(ObjectPropertyStateMandatory);
    return state && state->GetState() == 1;
}

bool TskObjectProperty::GetIsVisible() const
{
    const TskObjectPropertyStateType* state = FStates->ItemsByType(ObjectPropertyStateVisibility);
    return !state || state->GetState() == 1;
}

bool TskObjectProperty::GetIsLocked() const
{
    const TskObjectPropertyStateType* state = FStates->ItemsByType(ObjectPropertyStateLock);
    return state && state->GetState() == 1;
}

bool TskObjectProperty::IsOpenToMutateValue() const
{
    const auto* lock = static_cast<const TskObjectPropertyLockState*>(FStates->ItemsByType(ObjectPropertyStateLock));
    return !lock || lock->IsOpenToMutatePropertyValue();
}

int32_t TskObjectProperty::SetStateByCommand(uint8_t AStateType, int8_t AState)
{
    return TskCommandOPSEditor(AStateType).Edit(this, AState);
}

int32_t TskObjectProperty::ClearOverride(uint8_t AStateType)
{
    return TskCommandOPSEditor(AStateType).ClearOverride(this);
}

void TskObjectProperty::SetState(int8_t AState)
{
    if (STAT == AState)
        return;
    STAT = AState;
    SetRecordChanged(false);
}

void TskObjectProperty::SetIsGenerated(bool AValue)
{
    if (IG == AValue)
        return;
    IG = AValue;
    SetRecordChanged(false);
}

void TskObjectProperty::SetIsOverriden(bool AValue)
{
    if (IO == AValue)
        return;
    IO = AValue;
    SetRecordChanged(false);
}

void TskObjectProperty::TakeOverKey(int32_t ABirthbase, int64_t AIdentifier)
{
    if (BB == ABirthbase && ID == AIdentifier)
        return;
    BB = ABirthbase;
    ID = AIdentifier;
    HB = ABirthbase;
    SetRecordChanged(true);
}

void TskObjectProperty::ResetOwnerKey(const TskObjectKey& AOwnerKey)
{
    if (MatchKeys(OwnerKey(), AOwnerKey))
        return;
    HOBB = AOwnerKey.Birthbase;
    HOID = AOwnerKey.Identifier;
    FPropertyValue->HOBB = HOBB;
    FPropertyValue->HOID = HOID;
    SetRecordChanged(false);
}

bool TskObjectProperty::IsNoValue() const
{
    return FPropertyValue->IsNoValue();
}

void TskObjectProperty::SetNoValue()
{
    FPropertyValue->SetNoValue();
}

int32_t TskObjectProperty::ReadFromDataset(kvp::db::Dataset& ADataSet)
{
    int32_t result = TdbObjectProperty::ReadFromDataSet(ADataSet);
    if (result == 1)
        result = FStates->ReadFromDataset(ADataSet);
    if (result == 1) {
        const TdbRowReader R(ADataSet);
        if (!R.IsNull(QStringLiteral("OPV_OPBB")) && !R.IsNull(QStringLiteral("OPV_OPID")))
            result = FPropertyValue->ReadFromDataSet(ADataSet);
    }
    return result;
}

int32_t TskObjectProperty::ReadReverseLinksFromDataset(const kvp::db::Dataset& ADataSet)
{
    if (Kind() != PropertyKindReverseLink) {
        AddMessage(QStringLiteral("ObjectTypeProperty"), QStringLiteral("RRLSFD"));
        return ObjectPropertyNotReverseLink;
    }
    STAT = TdbRowReader(ADataSet).Code(QStringLiteral("OP_STAT"));
    const int32_t result = FPropertyValue->ReadReverseLinksFromDataset(ADataSet);
    if (result == 1)
        SetRecordSync();
    return result;
}

TskObjectTypePropertyKey TskObjectProperty::LinkedPropertyKey() const
{
    if (!FObjectTypeProperty || !FObjectTypeProperty->PropertyType())
        return TskObjectTypePropertyKey::Create(-1, -1);
    return FObjectTypeProperty->PropertyType()->LinkObjectTypePropertyKey();
}

void TskObjectProperty::ReadSucceeded()
{
    FStates->ReadSucceeded();
    FPropertyValue->ReadSucceeded();
}

bool TskObjectProperty::GetVersionDateTimes(QList<TskObjectPropertyValueDateTime>& AMutationDateTimes) const
{
    if (!FPropertyValue->KeyAvailable())
        return false;
    AMutationDateTimes.append(FPropertyValue->DateTime());
    return true;
}

int32_t TskObjectProperty::Write(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                                 TskMeshvaultScript* AScript)
{
    if (FParentObject->BB == -1 || FParentObject->ID == -1) {
        AddMessage(QStringLiteral("Parent Object is missing"), QStringLiteral("W1"));
        return ObjectPropertyWriteFailed;
    }
    const TdbRecordState state = RecordState();
    if (state == drsSync || state == drsDelete || state == drsDeleted)
        return 1;
    if (state != drsNew && state != drsChanged) {
        AddMessage(QStringLiteral("ObjectProperty is in an undefined Record State"), QStringLiteral("W2"));
        return ObjectPropertyWriteFailed;
    }
    const int8_t history = GetHistoryState();
    if (state == drsChanged && IsNoValue() && history == 0) {
        const int32_t result = Delete(AScript);
        if (result == 1)
            SetRecordDelete();
        else
            AddMessage(QStringLiteral("ObjectProperty is unable to delete"), QStringLiteral("W4"));
        return result;
    }
    if (state == drsNew && IsNoValue() && !FStates->NeedToWrite())
        return 1;
    OBB = FParentObject->BB;
    OID = FParentObject->ID;
    TakeFlagsFromLastChange();
    const uint8_t kind = Kind();
    int32_t result = 1;
    if (kind == PropertyKindReverseLink)
        return 1;
    // A property without history keeps one version only: the older ones go first.
    if (kind != PropertyKindText && kind != PropertyKindLongText && kind != PropertyKindObjectLink) {
        if (history == 0)
            result = DeleteAllValues(AScript);
        else if (history != 1)
            result = ObjectPropertyWriteFailed;
    }
    if (result == 1 && TdbBaseObject::RecordState() != drsSync)
        result = TdbObjectProperty::Write(AScript);
    if (result == 1)
        result = FStates->Write(ADateTime, AScript);
    if (result == 1 && !(state == drsNew && IsNoValue()) && IsOpenToMutateValue())
        result = FPropertyValue->Write(ADateTime, AWriterKey, AScript, state == drsNew && GetIsLocked());
    return result;
}

void TskObjectProperty::TakeFlagsFromLastChange()
{
    const TskObjectPropertyValueChanges* changes = FPropertyValue->Changes();
    if (FParentObject->IsInCalculationMode() || !FObjectTypeProperty || !changes ||
        !IsGeneratedOrAutoCreatedProperty(*FObjectTypeProperty))
        return;
    // A generator's value is generated; the user's or a custom generator's overrides it; the
    // system's is neither.
    switch (changes->LastChangedBy()) {
    case ChangedByGenerator:
        IG = true;
        IO = false;
        break;
    case ChangedBySystem: IG = IO = false; break;
    case ChangedByUser:
    case ChangedByCustomGenerator:
        IG = false;
        IO = true;
        break;
    default: break;
    }
}

bool TskObjectProperty::NeedsNewID() const
{
    return TdbBaseObject::RecordState() == drsNew && Kind() != PropertyKindReverseLink &&
           (HasValue() || FStates->RecordState() != drsSync);
}

void TskObjectProperty::CountNewIDs(TskObjectIDs& ACounts) const
{
    // The value's sub-rows (changed texts, file content loaded into memory) need identifiers
    // also when the property row is stored already.
    FPropertyValue->CountNewIDs(ACounts);
    if (NeedsNewID())
        ++ACounts.ObjectProperty;
}

void TskObjectProperty::SetNewIDs(TskObjectIDs& ANextIDs)
{
    FPropertyValue->SetNewIDs(ANextIDs);
    if (!NeedsNewID())
        return;
    BB = FParentObject->GetMeshvaultID();
    HB = BB;
    ID = ANextIDs.ObjectProperty++;
}

void TskObjectProperty::ClearNewIDs()
{
    FPropertyValue->ClearNewIDs();
    if (TdbBaseObject::RecordState() != drsNew)
        return;
    BB = -1;
    ID = -1;
    HB = -1;
}

int32_t TskObjectProperty::ReserveAndSetNewIDs()
{
    TskObjectIDs counts;
    CountNewIDs(counts);
    if (!ObjectIDsNeeded(counts))
        return 1;
    TskMeshvaultADOConnection* connection = FMeshvaultConnection->GetADOConnection();
    try {
        connection->beginTrans();
        TskObjectIDs first;
        const int32_t result = ReserveObjectIDs(*FMeshvaultConnection, counts, first);
        if (result != 1) {
            connection->RollbackTrans();
            AddMessage(QStringLiteral("Reserve Object ID's error"), QStringLiteral("RID2"));
            return result;
        }
        if (!ObjectIDBlocksComplete(counts, first)) {
            connection->RollbackTrans();
            AddMessage(QStringLiteral("Reserve Object ID's error"), QStringLiteral("RID3"));
            return ObjectPropertyIDReservationFailed;
        }
        TskObjectIDs next = first;
        SetNewIDs(next);
        if (!ObjectIDsMatchCounts(counts, first, next)) {
            ClearNewIDs();
            connection->RollbackTrans();
            AddMessage(QStringLiteral("Reserved and Set Object ID's do not match"), QStringLiteral("RID4"));
            return ObjectPropertyIDReservationMismatch;
        }
        connection->commitTrans();
        return 1;
    } catch (const std::exception& E) {
        ClearNewIDs();
        const int32_t result = HandleException(E, QStringLiteral("RID1"));
        if (result != MeshvaultNotConnected && connection->inTransaction())
            connection->RollbackTrans();
        return result;
    }
}

int32_t TskObjectProperty::WriteSingleProperty(const TskObjectKey& AWriterKey)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    const int8_t propertyClass = FObjectTypeProperty ? FObjectTypeProperty->CLSS : -1;
    if (propertyClass != 0 && propertyClass != 2) {
        AddMessage(QStringLiteral("WriteSingleProperty only allowed for System and ApplicationSystem classes"),
                   QStringLiteral("WSP1"));
        return ObjectPropertySingleWriteRefused;
    }
    int32_t result = ReserveAndSetNewIDs();
    if (result != 1) {
        AddMessage(QStringLiteral("ID reservation failed"), QStringLiteral("WSP2"));
        return result;
    }
    TskObjectPropertyValueDateTime now;
    result = FMeshvaultConnection->CurrentDateTimeUTC(now);
    TskMeshvaultScript script;
    if (result == 1)
        result = Write(now, AWriterKey, &script);
    if (result == 1 && !script.isEmpty()) {
        try {
            if (FileDumpLogger)
                FileDumpLogger->DumpData(QStringLiteral("ObjectSinglePropertyWrite.txt"),
                                         static_cast<const TWideStringList&>(script));
            ExecuteMeshvaultScript(FMeshvaultConnection, script, PropertyDeleteTimeout);
            WriteSucceeded();
        } catch (const std::exception& E) {
            result = HandleException(E, QStringLiteral("WSP3"));
        }
    }
    if (result != 1)
        ClearNewIDs();
    return result;
}

bool TskObjectProperty::IsDeletable() const
{
    const TdbRecordState state = TdbBaseObject::RecordState();
    return (state == drsSync || state == drsChanged || state == drsDelete) && !Key().IsUndefinedKey();
}

int32_t TskObjectProperty::DeleteAllValues(TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (!IsDeletable())
        return 1;
    TdbParameterList key;
    key.Integer(QStringLiteral("OPBB"), BB).Largeint(QStringLiteral("OPID"), ID);
    try {
        for (const char16_t* procedure : kValueDeletes)
            RunOrAppendProcedure(FMeshvaultConnection, QString::fromUtf16(procedure), key, AScript,
                                 TdbScriptForm::TextLine, PropertyDeleteTimeout);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("D"));
    }
}

int32_t TskObjectProperty::Delete(TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (!IsDeletable())
        return 1;
    int32_t result = DeleteAllValues(AScript);
    if (result != 1)
        return result;
    TdbParameterList key;
    key.Integer(QStringLiteral("OPBB"), BB).Largeint(QStringLiteral("OPID"), ID);
    try {
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKOP_OP_D"), key, AScript, TdbScriptForm::TextLine,
                             PropertyDeleteTimeout);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("D"));
    }
}

void TskObjectProperty::WriteSucceeded()
{
    if (TdbBaseObject::RecordState() == drsNew && IsNoValue())
        ClearNewIDs();
    TdbObjectProperty::WriteSucceeded();
    FStates->WriteSucceeded();
    FPropertyValue->WriteSucceeded();
    if (TdbBaseObject::RecordState() == drsDeleted) {
        Clear();
        TdbObjectProperty::WriteSucceeded();
        FPropertyValue->WriteSucceeded();
    }
}

void TskObjectProperty::WriteFailed()
{
    TdbObjectProperty::WriteFailed();
    FPropertyValue->WriteFailed();
}

void TskObjectProperty::SetBasedOnValue()
{
    TskObject* basedOn = FParentObject ? FParentObject->BasedOnObject() : nullptr;
    if (!basedOn || !FObjectTypeProperty)
        return;
    bool useInBasedOn = false;
    if (FObjectTypeProperty->GetUseInBasedOn(useInBasedOn, FParentObject->ObjectType()) != 1 || !useInBasedOn)
        return;
    const TskObjectTypePropertyKey key = ObjectTypePropertyKey();
    TskObjectPropertyValue& value = *FPropertyValue;
    // Texts and links take theirs with the text and link values.
    switch (Kind()) {
    case PropertyKindNumber:
        if (double number = 0; basedOn->GetValueNumberFloat(key, number) == 1)
            value.SetValueNumber(number);
        break;
    case PropertyKindDateTime:
        if (double at = 0; basedOn->GetValueDateTime(key, at) == 1)
            value.SetValueDateTime(at);
        break;
    case PropertyKindChoice:
        if (int32_t choice = -1; basedOn->GetValueChoice(key, choice) == 1)
            value.SetValueChoice(choice);
        break;
    case PropertyKindMultiChoice:
        if (TskBitRange bits; basedOn->GetValueMultiChoice(key, bits) == 1)
            value.SetValueBitRange(bits);
        break;
    case PropertyKindCounter:
        if (int64_t counter = -1; basedOn->GetValueCounter(key, counter) == 1)
            value.SetValueCounter(counter);
        break;
    default: break;
    }
}

void TskObjectProperty::SetDefaultValueBasedOnVisibility(bool ASetAsVisible)
{
    if (!ASetAsVisible) {
        bIsVisible = false;
        return;
    }
    const TdbRecordState parentState = FParentObject->RecordState();
    if (bIsVisible || (parentState != drsNew && parentState != drsChanged))
        return;
    // A value of its own stays; the default comes once it has been removed.
    if (HasValue())
        return;
    if (FParentObject->HasRightToSetDefaultValue(ObjectTypePropertyKey()))
        SetDefaultValue();
    bIsVisible = true;
}

void TskObjectProperty::SetDefaultValue()
{
    TskObjectType* type = FParentObject->ObjectType();
    switch (Kind()) {
    case PropertyKindDateTime: {
        uint8_t asked = 0;
        TskObjectPropertyValueDateTime now;
        if (ObjectPropertyDateTimeDefault(*FObjectTypeProperty, *type, asked) != 1 || asked != 1 ||
            FMeshvaultConnection->CurrentDateTimeUTC(now) != 1)
            return;
        double at = ObjectPropertyValueDateTimeToDateTime(now);
        const int16_t subKind = FObjectTypeProperty->PropertyType()->_GetSubType();
        if (subKind == 20)
            at -= std::trunc(at);  // the time of day alone
        else if (subKind == 21)
            at = std::trunc(at);  // the date alone
        FPropertyValue->SetValueDateTime(at);
        break;
    }
    case PropertyKindChoice: {
        int64_t choice = -1;
        if (FObjectTypeProperty->GetDefaultSelection(choice, type) == 1)
            FPropertyValue->SetValueChoice(choice);
        break;
    }
    default: break;
    }
}
