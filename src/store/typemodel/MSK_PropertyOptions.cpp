#include "MSK_PropertyOptions.h"

#include "MSK_DefinitionQueries.h"
#include "MSK_DeletedLogEntries.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectType.h"

// ---------------------------------------------------------------------------------------
// TskObjectTypePropertyOption

TskObjectTypePropertyOption::TskObjectTypePropertyOption(TskMeshvaultConnection* AMeshvaultConnection,
                                                         TskObjectTypeList* AObjectTypeList,
                                                         const QUuid& AParentObjectTypeGuid,
                                                         const QUuid& AObjectTypePropertyGuid)
    : TdbObjectTypePropertyOptions(AMeshvaultConnection),
      TskPropertyPart(AObjectTypeList, AParentObjectTypeGuid, AObjectTypePropertyGuid),
      FPropertyTypeProp(std::make_unique<TskObjectTypePropertyTypeProp>([this] { PropertyTypePropChanged(); }))
{
    RefuseVirtualParent(*this);
    TakeParentKey(OTBB, OTID);
    FGeneratedValueList = std::make_unique<TskGeneratedValueList>(AMeshvaultConnection, AObjectTypeList, AParentObjectTypeGuid);
    FGeneratorTargetActionList =
        std::make_unique<TskGeneratorTargetActionList>(AMeshvaultConnection, AObjectTypeList, AParentObjectTypeGuid);
    FValueEditGenerators =
        std::make_unique<TskGeneratorTargetActionList>(AMeshvaultConnection, AObjectTypeList, AParentObjectTypeGuid);
}

TskObjectTypePropertyOption::~TskObjectTypePropertyOption() = default;

std::vector<TskObjectTypePartList*> TskObjectTypePropertyOption::Lists() const
{
    return {FGeneratedValueList.get(), FGeneratorTargetActionList.get(), FValueEditGenerators.get()};
}

void TskObjectTypePropertyOption::GetMessageList(QStringList& AList) const
{
    TdbObjectTypePropertyOptions::GetMessageList(AList);
    for (const TskObjectTypePartList* list : Lists())
        list->GetMessageList(AList);
}

void TskObjectTypePropertyOption::Assign(const TskObjectTypePropertyOption& Source)
{
    TdbObjectTypePropertyOptions::Assign(Source);
    FParentObjectTypeGuid = Source.FParentObjectTypeGuid;
    FObjectTypePropertyGuid = Source.FObjectTypePropertyGuid;
    FPropertyTypeProp->Assign(*Source.FPropertyTypeProp);
    FGeneratedValueList->Assign(*Source.FGeneratedValueList);
    FGeneratorTargetActionList->Assign(*Source.FGeneratorTargetActionList);
    FValueEditGenerators->Assign(*Source.FValueEditGenerators);
    FVTYPChanged = Source.FVTYPChanged;
}

void TskObjectTypePropertyOption::_SetValueType(int8_t AValue)
{
    if (VTYP == AValue)
        return;
    SetColumn(VTYP, AValue);
    FVTYPChanged = true;
}

void TskObjectTypePropertyOption::PropertyTypePropChanged()
{
    const QString text = FPropertyTypeProp->GetText();
    if (text == PROP)
        return;
    PROP = text;
    SetRecordChanged();
}

int32_t TskObjectTypePropertyOption::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    int32_t result = ReadFromDataSet(ADataSets.ObjectTypePropertyOptions.Dataset());
    if (result != 1)
        return result;
    if (TakePropertyByKey(*this, OTPBB, OTPID) != 1)
        return PropertyPartPropertyNotAvailable;
    _LoadPropertyTypeProp();
    if (IsUndefinedPair(OTBB, OTID) || IsUndefinedPair(OTPBB, OTPID) || IsUndefinedPair(HOBB, HOID) ||
        !ADataSets.GeneratorTargetAction.Active())
        return 1;
    const QString option = QStringLiteral("GTA_OTPOOTBB = %1 AND GTA_OTPOOTID = %2 AND GTA_OTPOOTPBB = %3 AND GTA_OTPOOTPID = %4")
                               .arg(OTBB).arg(OTID).arg(OTPBB).arg(OTPID);
    const QString noParent = QStringLiteral(" AND GTA_POTPBB = -1 AND GTA_POTPID = -1 ");
    // The option's own actions; an option without any takes those of the shared option.
    result = WithFilteredDataSet(
        ADataSets.GeneratorTargetAction,
        option + QStringLiteral(" AND GTA_OTPOHOBB = %1 AND GTA_OTPOHOID = %2").arg(HOBB).arg(HOID) + noParent,
        [&](bool AHasRow) { return AHasRow ? ReadActions(*FGeneratorTargetActionList, ADataSets) : -1; });
    if (result == -1)
        result = WithFilteredDataSet(ADataSets.GeneratorTargetAction,
                                      option + QStringLiteral(" AND GTA_OTPOHOBB = 0 AND GTA_OTPOHOID = 0") + noParent,
                                      [&](bool) { return ReadActions(*FGeneratorTargetActionList, ADataSets); });
    if (result != 1)
        return result;
    return WithFilteredDataSet(ADataSets.GeneratorTargetAction,
                               QStringLiteral("GTA_POTPBB = %1 AND GTA_POTPID = %2").arg(OTPBB).arg(OTPID),
                               [&](bool) { return ReadActions(*FValueEditGenerators, ADataSets); });
}

int32_t TskObjectTypePropertyOption::ReadActions(TskGeneratorTargetActionList& AList, TdbObjectTypeDataSets& ADataSets)
{
    const int32_t result = AList.ReadFromDataSets(ADataSets);
    if (result != 1) {
        AList.GetMessageList(FInternalMessageList);
        AList.Clear();
    }
    return result;
}

int32_t TskObjectTypePropertyOption::Write(TskMeshvaultScript* AScript)
{
    if (!TakeWriteKeys(*this, OTBB, OTID, OTPBB, OTPID))
        return PropertyOptionPropertyNotAssigned;
    int32_t result = TdbObjectTypePropertyOptions::Write(AScript);
    if (result != 1)
        return result;
    for (int32_t i = 0; i < FGeneratorTargetActionList->Count(); ++i) {
        TskGeneratorTargetAction* action = FGeneratorTargetActionList->ItemsByIndex(i);
        if (action->IsActive())
            TakeOptionKey(*action);
    }
    result = FGeneratorTargetActionList->Write(DbListWriteAll, AScript);
    if (result != 1)
        return result;
    TskObjectType* parent = ParentObjectType();
    for (int32_t i = 0; i < FValueEditGenerators->Count(); ++i) {
        TskGeneratorTargetAction* action = FValueEditGenerators->ItemsByIndex(i);
        if (!action->IsActive())
            continue;
        TakeOptionKey(*action);
        const TskObjectTypeProperty* target = parent ? parent->Properties()->ItemsByGuid(action->TargetGuid()) : nullptr;
        action->OTPOOTPBB = target ? target->BB : -1;
        action->OTPOOTPID = target ? target->ID : -1;
        action->POTPBB = OTPBB;
        action->POTPID = OTPID;
    }
    return FValueEditGenerators->Write(DbListWriteAll, AScript);
}

void TskObjectTypePropertyOption::TakeOptionKey(TskGeneratorTargetAction& AAction) const
{
    AAction.OTPOOTBB = OTBB;
    AAction.OTPOOTID = OTID;
    AAction.OTPOOTPBB = OTPBB;
    AAction.OTPOOTPID = OTPID;
    AAction.OTPOHOBB = HOBB;
    AAction.OTPOHOID = HOID;
}

int32_t TskObjectTypePropertyOption::Delete(TskMeshvaultScript* AScript)
{
    int32_t result = DeletePartRow(*this, QStringLiteral("dbo.SKOTPO_D"), AScript);
    for (TskObjectTypePartList* list : Lists()) {
        if (result != 1)
            break;
        list->DeleteAll(false);
        result = list->Write(DbListDeleteOnly, AScript);
    }
    return result;
}

void TskObjectTypePropertyOption::WriteSucceeded()
{
    TdbObjectTypePropertyOptions::WriteSucceeded();
    for (TskObjectTypePartList* list : Lists())
        list->WriteSucceeded();
    FPropertyTypeProp->WriteSucceeded();
    FVTYPChanged = false;
}

TdbRecordState TskObjectTypePropertyOption::RecordState() const
{
    const TdbRecordState own = TdbObjectTypePropertyOptions::RecordState();
    if (own != drsSync)
        return own;
    for (const TskObjectTypePartList* list : Lists())
        if (list->RecordState() != drsSync)
            return list->RecordState();
    return drsSync;
}

void TskObjectTypePropertyOption::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    const TskObjectTypeObjectTypePropertyKey key =
        AddPartDeletedLogEntry(*this, QStringLiteral("OTPO"), TdbObjectTypePropertyOptions::RecordState(), AKey);
    for (const TskObjectTypePartList* list : Lists())
        list->AddDeletedLogEntries(key);
}

void TskObjectTypePropertyOption::CountNewIDs(TskObjectTypeIDs& ACounts) const
{
    for (const TskObjectTypePartList* list : Lists())
        list->CountNewIDs(ACounts);
}

void TskObjectTypePropertyOption::SetNewIDs(TskObjectTypeIDs& ANextIDs)
{
    for (TskObjectTypePartList* list : Lists())
        list->SetNewIDs(ANextIDs);
}

void TskObjectTypePropertyOption::ClearNewIDs()
{
    for (TskObjectTypePartList* list : Lists())
        list->ClearNewIDs();
}

// ---------------------------------------------------------------------------------------
// TskObjectTypePropertyOptionList

void TskObjectTypePropertyOptionList::CountNewIDs(TskObjectTypeIDs& ACounts) const
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->CountNewIDs(ACounts);
}

void TskObjectTypePropertyOptionList::SetNewIDs(TskObjectTypeIDs& ANextIDs)
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->SetNewIDs(ANextIDs);
}

void TskObjectTypePropertyOptionList::ClearNewIDs()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->ClearNewIDs();
}

int32_t TskObjectTypePropertyOptionList::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    return ReadItems(ADataSets, ADataSets.ObjectTypePropertyOptions, QStringLiteral("OTPO"), false, PropertyOptionsReadFailed);
}
