#include "MSK_ObjectStates.h"

#include "MSK_DebugLogWriter.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectTypeAnswers.h"
#include "MSK_PropertyValue.h"
#include "MSK_RecordMachinery.h"
#include "MSK_ReferenceRecords.h"

#include <optional>

namespace {

// Seconds the store may take for one state row.
constexpr int32_t StateWriteTimeout = 120;

int8_t ReadState(const TdbRowReader& R, const QString& AColumn)
{
    return R.Code(AColumn, -1);
}

}  // namespace

// ---- one entry --------------------------------------------------------------------------

TskObjectPropertyStateType::TskObjectPropertyStateType(TskMeshvaultConnection* AMeshvaultConnection,
                                                       TskObjectProperty* AParentObjectProperty)
    : TdbObjectPropertyBaseState(AMeshvaultConnection), FParentObjectProperty(AParentObjectProperty)
{
}

void TskObjectPropertyStateType::SetRecordChanged(bool Forced)
{
    if (!Forced && FRecordState == drsSync && FParentObjectProperty->Key().IsUndefinedKey()) {
        FRecordState = drsNew;
        return;
    }
    TdbObjectPropertyBaseState::SetRecordChanged(Forced);
}

void TskObjectPropertyStateType::SetState(int8_t AState)
{
    if (AState != GetState())
        ForceSetState(AState);
}

void TskObjectPropertyStateType::ForceSetState(int8_t AState)
{
    STAT = AState;
    SetRecordChanged(false);
    FParentObjectProperty->SetRecordChanged(false);
    FParentObjectProperty->PropertyValue()->RecordStateChange();
}

void TskObjectPropertyStateType::ForceSetOverriden(int8_t AOverriden)
{
    OVRDN = AOverriden;
    SetRecordChanged(false);
    FParentObjectProperty->SetRecordChanged(false);
    FParentObjectProperty->PropertyValue()->RecordStateChange();
}

bool TskObjectPropertyStateType::NeedToWrite() const
{
    if (ResolveState(FOriginalSTAT) == ResolveState(STAT) && ResolveOverriden(FOriginalOVRDN) == ResolveOverriden(OVRDN))
        return false;
    return FRecordState == drsNew || FRecordState == drsChanged;
}

void TskObjectPropertyStateType::ReadSucceeded()
{
    SetRecordSync();
    FOriginalSTAT = STAT;
    FOriginalOVRDN = OVRDN;
}

void TskObjectPropertyStateType::WriteSucceeded()
{
    TdbObjectPropertyBaseState::WriteSucceeded();
    FOriginalSTAT = STAT;
    FOriginalOVRDN = OVRDN;
}

void TskObjectPropertyStateType::WriteFailed()
{
    TdbObjectPropertyBaseState::WriteFailed();
    OPBB = FParentObjectProperty->BB;
    OPID = FParentObjectProperty->ID;
}

int32_t TskObjectPropertyStateType::ReadFromDataset(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        OPBB = R.Integer(QStringLiteral("OP_BB"));
        OPID = R.Largeint(QStringLiteral("OP_ID"));
        STAT = ReadState(R, StateColumn());
    });
}

int32_t TskObjectPropertyLockState::ReadFromDataset(const kvp::db::Dataset& ADataSet)
{
    const int32_t result = TskObjectPropertyStateType::ReadFromDataset(ADataSet);
    if (result == 1)
        OVRDN = ReadState(TdbRowReader(ADataSet), QStringLiteral("OPSL_OVRDN"));
    return result;
}

bool TskObjectPropertyLockState::IsOpenToMutatePropertyValue() const
{
    const int8_t original = ResolveState(FOriginalSTAT);
    return original == 0 || (original == 1 && GetState() == 0);
}

int32_t TskObjectPropertyStateType::Write(const TskObjectPropertyValueDateTime& ADateTime, TskMeshvaultScript* AScript)
{
    if (const int32_t connected = FMeshvaultConnection->IsConnected(); connected != 1)
        return connected;
    OPBB = FParentObjectProperty->BB;
    OPID = FParentObjectProperty->ID;
    DAT = ADateTime.Date;
    TIM = ADateTime.Time;
    if (FRecordState != drsNew && FRecordState != drsChanged)
        return 1;
    if (FirstFailedValidation(*this, {{OPBB == -1 || OPID == -1, u"W1", u"ObjectProperty key is missing"},
                                      {DAT == -1 || TIM == -1, u"W4", u"Date and/or Time is not defined"},
                                      {STAT == -1, u"W5", u"Status is not defined"}}))
        return ObjectPropertyWriteFailed;
    TdbParameterList p;
    p.Integer(QStringLiteral("OPBB"), OPBB)
        .Largeint(QStringLiteral("OPID"), OPID)
        .Integer(QStringLiteral("DAT"), DAT)
        .Integer(QStringLiteral("TIM"), TIM);
    // An override never set travels as NULL.
    if (WritesOverride())
        p.IntegerOrNull(QStringLiteral("OVRDN"), OVRDN);
    p.Integer(QStringLiteral("STAT"), STAT);
    return WriteRecordProcedure(*this, WriteProcedure(), p, AScript, QStringLiteral("W7"), TdbScriptForm::TextLine,
                                StateWriteTimeout);
}

// ---- the list -----------------------------------------------------------------------------

TskObjectPropertyStateType* TskObjectPropertyStates::ItemsByType(TskObjectPropertyStateTypeId AType) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->GetType() == AType)
            return ItemsByIndex(i);
    return nullptr;
}

int32_t TskObjectPropertyStates::ReadFromDataset(const kvp::db::Dataset& ADataSet)
{
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i)
        result = ItemsByIndex(i)->ReadFromDataset(ADataSet);
    return result;
}

void TskObjectPropertyStates::ReadSucceeded()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->ReadSucceeded();
}

bool TskObjectPropertyStates::NeedToWrite() const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->NeedToWrite())
            return true;
    return false;
}

int32_t TskObjectPropertyStates::Write(const TskObjectPropertyValueDateTime& ADateTime, TskMeshvaultScript* AScript)
{
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i)
        if (ItemsByIndex(i)->NeedToWrite())
            result = ItemsByIndex(i)->Write(ADateTime, AScript);
    return result;
}

void TskObjectPropertyStates::WriteSucceeded()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->WriteSucceeded();
}

void TskObjectPropertyStates::Assign(const TskObjectPropertyStates& Source)
{
    for (int32_t i = 0; i < Source.Count(); ++i)
        if (TskObjectPropertyStateType* own = ItemsByType(Source.ItemsByIndex(i)->GetType()))
            own->Assign(*Source.ItemsByIndex(i));
}

void TskObjectPropertyStates::Copy(const TskObjectPropertyStates& Source)
{
    for (int32_t i = 0; i < Source.Count(); ++i)
        if (TskObjectPropertyStateType* own = ItemsByType(Source.ItemsByIndex(i)->GetType()))
            own->Copy(*Source.ItemsByIndex(i));
}

// ---- editors ------------------------------------------------------------------------------

namespace {

const TdbGeneratorTargetAction* TargetAction(TskObjectProperty& AProperty, TskObjectPropertyStateTypeId AStateType)
{
    return AProperty.ObjectTypeProperty()
               ? ObjectPropertyTargetAction(*AProperty.ObjectTypeProperty(),
                                            ObjectPropertyStateTypeToTargetActionId(AStateType))
               : nullptr;
}

// An editor's failure goes to the store log's exception channel and answers 0.
int32_t Guarded(const char* AWhere, const std::function<int32_t()>& AEdit)
{
    try {
        return AEdit();
    } catch (const std::exception& E) {
        if (DebugLogWriter)
            DebugLogWriter->WriteException(QString::fromLatin1(AWhere) + QStringLiteral(" : ") + QString::fromUtf8(E.what()));
        return 0;
    }
}

// The checks every edit starts with: a property (94), a defined state (53601, unless
// AState is nullopt) and an entry of the kind (53600). The entry, or nullptr with ACode set.
TskObjectPropertyStateType* EditedEntry(TskObjectProperty* AObjectProperty, TskObjectPropertyStateTypeId AStateType,
                                        std::optional<int8_t> AState, int32_t& ACode)
{
    ACode = !AObjectProperty ? ObjectPropertyStateNoProperty
                             : (AState == int8_t(-1) ? ObjectPropertyStateUndefined : ObjectPropertyStateNoEntry);
    if (ACode != ObjectPropertyStateNoEntry)
        return nullptr;
    return AObjectProperty->States()->ItemsByType(AStateType);
}

}  // namespace

int32_t TskRuleOPSEditor::Edit(TskObjectProperty* AObjectProperty, int8_t AState)
{
    return Guarded("TskRuleOPSEditor.Edit", [&]() {
        int32_t code = 1;
        TskObjectPropertyStateType* entry = EditedEntry(AObjectProperty, FStateType, AState, code);
        if (!entry)
            return code;
        if (AState == entry->GetState())
            return 1;
        const TdbGeneratorTargetAction* action = TargetAction(*AObjectProperty, FStateType);
        if (!action)
            return ObjectPropertyStateNoTargetAction;
        if (action->OVRD == 1 && entry->GetOverriden() == 1)
            return ObjectPropertyStateOverridden;
        if (entry->GetState() == 1 && AState == 0 && action->PRSST == 1)
            return ObjectPropertyStatePersistent;
        entry->SetState(AState);
        return 1;
    });
}

int32_t TskCommandOPSEditor::Edit(TskObjectProperty* AObjectProperty, int8_t AState)
{
    return Guarded("TskCommandOPSEditor.Edit", [&]() {
        int32_t code = 1;
        TskObjectPropertyStateType* entry = EditedEntry(AObjectProperty, FStateType, AState, code);
        if (!entry)
            return code;
        const TdbGeneratorTargetAction* action = TargetAction(*AObjectProperty, FStateType);
        if (action && action->OVRD != 1)
            return ObjectPropertyStateNotOverridable;
        if (AState != entry->GetState() || entry->GetOverriden() != 1) {
            entry->ForceSetState(AState);
            if (action)
                entry->ForceSetOverriden(1);
        }
        return 1;
    });
}

int32_t TskCommandOPSEditor::ClearOverride(TskObjectProperty* AObjectProperty)
{
    return Guarded("TskCommandOPSEditor.ClearOverride", [&]() {
        int32_t code = 1;
        TskObjectPropertyStateType* entry = EditedEntry(AObjectProperty, FStateType, std::nullopt, code);
        if (!entry)
            return code;
        const TdbGeneratorTargetAction* action = TargetAction(*AObjectProperty, FStateType);
        if (action && action->OVRD != 1)
            return ObjectPropertyStateNotOverridable;
        entry->ForceSetOverriden(0);
        return 1;
    });
}
