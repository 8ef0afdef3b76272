#include "MSK_GeneratorTargetActions.h"

#include "MSK_DeletedLogEntries.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"

// ---------------------------------------------------------------------------------------
// TskGeneratorTargetAction

TskGeneratorTargetAction::TskGeneratorTargetAction(TskMeshvaultConnection* AMeshvaultConnection,
                                                   TskObjectTypeList* AObjectTypeList, const QUuid& AParentObjectTypeGuid)
    : TdbGeneratorTargetAction(AMeshvaultConnection), FObjectTypeList(AObjectTypeList),
      FParentObjectTypeGuid(AParentObjectTypeGuid)
{
}

void TskGeneratorTargetAction::Assign(const TskGeneratorTargetAction& Source)
{
    TdbGeneratorTargetAction::Assign(Source);
    FParentObjectTypeGuid = Source.FParentObjectTypeGuid;
    FTargetGuid = Source.FTargetGuid;
    FGeneratedValueSetGuid = Source.FGeneratedValueSetGuid;
}

void TskGeneratorTargetAction::SetTA(uint8_t ATargetAction)
{
    if (TA == int8_t(ATargetAction))
        return;
    TA = int8_t(ATargetAction);
    SetRecordChanged();
}

IskCaptionObjectType* TskGeneratorTargetAction::ParentObjectType()
{
    TskObjectType* parent = FObjectTypeList ? FObjectTypeList->ItemsByGuid(FParentObjectTypeGuid) : nullptr;
    return parent ? &parent->CaptionType() : nullptr;
}

int32_t TskGeneratorTargetAction::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    const int32_t result = ReadFromDataSet(ADataSets.GeneratorTargetAction.Dataset());
    if (result != 1)
        return result;
    TskObjectType* parent = FObjectTypeList ? FObjectTypeList->ItemsByGuid(FParentObjectTypeGuid) : nullptr;
    if (const TskGeneratedValueSet* set = parent ? parent->GeneratedValueSetList()->ItemsByKey(GVSBB, GVSID) : nullptr)
        FGeneratedValueSetGuid = set->Guid();
    const TskObjectTypeProperty* target =
        parent && parent->Properties() ? parent->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(OTPOOTPBB, OTPOOTPID))
                                       : nullptr;
    if (target)
        FTargetGuid = target->Guid();
    return 1;
}

TskGeneratedValueSet* TskGeneratorTargetAction::GeneratedValueSet() const
{
    TskObjectType* parent = FObjectTypeList ? FObjectTypeList->ItemsByGuid(FParentObjectTypeGuid) : nullptr;
    return parent ? parent->GeneratedValueSetList()->ItemsByGuid(FGeneratedValueSetGuid) : nullptr;
}

int32_t TskGeneratorTargetAction::IsValid()
{
    return GeneratedValueSet() ? 1 : GeneratorTargetActionSetNotFound;
}

int32_t TskGeneratorTargetAction::Write(TskMeshvaultScript* AScript)
{
    // The action names its set by GUID; the row by the set's key, which a new set only has
    // once the model write handed out identifiers.
    const TskGeneratedValueSet* set = GeneratedValueSet();
    if (!set) {
        AddMessage(QStringLiteral("Generated value set not found"), QStringLiteral("W"));
        return GeneratorTargetActionSetNotFound;
    }
    GVSBB = set->BB;
    GVSID = set->ID;
    return TdbGeneratorTargetAction::Write(AScript);
}

int32_t TskGeneratorTargetAction::Delete(TskMeshvaultScript* AScript)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        RunOrAppendProcedure(MeshvaultConnection(), QStringLiteral("dbo.SKGTA_D"), KeyParameters(), AScript);
        SetRecordDelete();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("D"));
    }
}

void TskGeneratorTargetAction::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    const TdbRecordState state = RecordState();
    if (state == drsDelete || state == drsDeleted)
        TskDeletedLogEntries::Instance().Add(
            AKey, QStringLiteral("GTA"),
            QStringLiteral("GVBB=%1|GVID=%2|OTPOOTBB=%3|OTPOOTID=%4|OTPOOTPBB=%5|OTPOOTPID=%6|TA=%7")
                .arg(GVSBB).arg(GVSID).arg(OTPOOTBB).arg(OTPOOTID).arg(OTPOOTPBB).arg(OTPOOTPID).arg(TA));
}

// ---------------------------------------------------------------------------------------
// TskGeneratorTargetActionList

TskGeneratorTargetAction* TskGeneratorTargetActionList::ItemsByTargetActionType(uint8_t ATargetAction) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        TskGeneratorTargetAction* action = ItemsByIndex(i);
        if (action->GetTA() == ATargetAction && action->IsActive())
            return action;
    }
    return nullptr;
}

TskGeneratorTargetAction* TskGeneratorTargetActionList::AddItem()
{
    auto* action = new TskGeneratorTargetAction(MeshvaultConnection(), ObjectTypeList(), ParentGuid());
    Add(action);
    return action;
}

int32_t TskGeneratorTargetActionList::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    kvp::db::Dataset& rows = ADataSets.GeneratorTargetAction.Dataset();
    if (rows.eof())
        return 1;
    Clear();
    int32_t result = 1;
    for (; !rows.eof() && result == 1; rows.next())
        result = AddItem()->ReadFromDataSets(ADataSets);
    return result;
}

void TskGeneratorTargetActionList::Assign(const TskObjectTypePartList& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i)
        if (const auto* action = dynamic_cast<const TskGeneratorTargetAction*>(Source.Items(i)))
            AddItem()->Assign(*action);
}

int32_t TskGeneratorTargetActionList::DeleteByType(uint8_t ATargetAction)
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (ItemsByIndex(i)->GetTA() == ATargetAction)
            TdbBaseList::Delete(Items(i), false);
    return 1;
}

int32_t TskGeneratorTargetActionList::IsValid()
{
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i)
        if (ItemsByIndex(i)->IsActive())
            result = ItemsByIndex(i)->IsValid();
    return result;
}

void TskGeneratorTargetActionList::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->AddDeletedLogEntries(AKey);
}
