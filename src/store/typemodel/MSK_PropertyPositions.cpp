#include "MSK_PropertyPositions.h"

#include "MSK_DeletedLogEntries.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectType.h"

// ---------------------------------------------------------------------------------------
// TskObjectTypePropertyPosition

TskObjectTypePropertyPosition::TskObjectTypePropertyPosition(TskMeshvaultConnection* AMeshvaultConnection,
                                                             TskObjectTypeList* AObjectTypeList,
                                                             const QUuid& AParentObjectTypeGuid,
                                                             const QUuid& AObjectTypePropertyGuid)
    : TdbObjectTypePropertyPositions(AMeshvaultConnection),
      TskPropertyPart(AObjectTypeList, AParentObjectTypeGuid, AObjectTypePropertyGuid)
{
    RefuseVirtualParent(*this);
    TakeParentKey(OTBB, OTID);
}

void TskObjectTypePropertyPosition::Assign(const TskObjectTypePropertyPosition& Source)
{
    TdbObjectTypePropertyPositions::Assign(Source);
    FParentObjectTypeGuid = Source.FParentObjectTypeGuid;
    FObjectTypePropertyGuid = Source.FObjectTypePropertyGuid;
    FParentGuid = Source.FParentGuid;
}

void TskObjectTypePropertyPosition::SetOrder(int16_t AValue)
{
    if (ORDR == AValue)
        return;
    ORDR = AValue;
    SetRecordChanged();
}

void TskObjectTypePropertyPosition::SetParentGuid(const QUuid& AGuid)
{
    if (FParentGuid == AGuid)
        return;
    FParentGuid = AGuid;
    SetRecordChanged();
}

int32_t TskObjectTypePropertyPosition::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    const int32_t result = ReadFromDataSet(ADataSets.ObjectTypePropertyPositions.Dataset());
    if (result != 1)
        return result;
    if (TakePropertyByKey(*this, OTPBB, OTPID) != 1)
        return PropertyPartPropertyNotAvailable;
    if (IsUndefinedPair(POTPBB, POTPID))
        return 1;
    const TskObjectTypeProperty* parent = PropertyByKey(POTPBB, POTPID, false);
    if (!parent) {
        AddMessage(QStringLiteral("Parent ObjectTypeProperty not available"), QStringLiteral("RFDS"));
        return PropertyPartPropertyNotAvailable;
    }
    FParentGuid = parent->Guid();
    return 1;
}

int32_t TskObjectTypePropertyPosition::Write(TskMeshvaultScript* AScript)
{
    if (!TakeWriteKeys(*this, OTBB, OTID, OTPBB, OTPID))
        return PropertyPositionPropertyNotAssigned;
    const TskObjectTypeProperty* parent = GetParent();
    POTPBB = parent ? parent->BB : -1;
    POTPID = parent ? parent->ID : -1;
    return TdbObjectTypePropertyPositions::Write(AScript);
}

int32_t TskObjectTypePropertyPosition::Delete(TskMeshvaultScript* AScript)
{
    return DeletePartRow(*this, QStringLiteral("dbo.SKOTPP_D"), AScript);
}

void TskObjectTypePropertyPosition::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    AddPartDeletedLogEntry(*this, QStringLiteral("OTPP"), RecordState(), AKey);
}

// ---------------------------------------------------------------------------------------
// TskObjectTypePropertyPositionList

int32_t TskObjectTypePropertyPositionList::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    return ReadItems(ADataSets, ADataSets.ObjectTypePropertyPositions, QStringLiteral("OTPP"), true, PropertyPositionsReadFailed);
}
