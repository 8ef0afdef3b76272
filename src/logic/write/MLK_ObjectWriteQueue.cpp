#include "MLK_ObjectWriteQueue.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_ObjectSpecialWriters.h"
#include "MLK_ObjectWriter.h"

#include <QScopeGuard>

void TlkWriteLog::AddToLog(const QString& ALine, int32_t AResult)
{
    FLines.append(ALine);
    FResults.push_back(AResult);
}

TlkObjectWriteQueue::TlkObjectWriteQueue(TlkMeshvault* AMeshvault)
    : TlkSessionList(AMeshvault->Connection(), QStringLiteral("LK_OWQ"))
    , FMeshvault(AMeshvault)
{
}

void RegisterSessionObjectWriteQueues()
{
    RegisterObjectWriteQueueLookup([](TlkMeshvault* AMeshvault) -> IlkObjectWriteQueue* {
        return AMeshvault ? AMeshvault->ObjectWriteQueue() : nullptr;
    });
}

int32_t TlkObjectWriteQueue::Write(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgress)
{
    return Write(AWriterKey, AProgress, true);
}

int32_t TlkObjectWriteQueue::Write(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgress, bool AInvokeChange)
{
    return WriteAtDateTime(AWriterKey, AProgress, UnsetObjectPropertyValueDateTime, AInvokeChange);
}

int32_t TlkObjectWriteQueue::WriteAtDateTime(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgress,
                                             const TskObjectPropertyValueDateTime& ADateTime)
{
    return WriteAtDateTime(AWriterKey, AProgress, ADateTime, true);
}

int32_t TlkObjectWriteQueue::WriteAtDateTime(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgress,
                                             const TskObjectPropertyValueDateTime& ADateTime, bool AInvokeChange)
{
    // Emptied whatever happens, also when the write raises.
    const auto emptied = qScopeGuard([this] { Clear(); });
    TlkMeshvaultObjectWriter writer(FMeshvault);
    FProgressProcedure = AProgress;
    if (AProgress)
        writer.FOnProgress = [this](TlkMeshvaultObjectWriter* AWriter) { ForwardProgress(AWriter->GetProgress()); };
    writer.FInvokeChange = AInvokeChange;
    for (TlkMeshvaultObject* object : FItems)
        writer.AddMeshvaultObject(object);
    const int32_t result = writer.Write(AWriterKey, ADateTime);
    if (result == 1)
        writer.GetOutdatedObjectKeys(FOutdatedKeys);
    return result;
}

int32_t TlkObjectWriteQueue::BulkWrite(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgress)
{
    const auto emptied = qScopeGuard([this] { Clear(); });
    TlkMeshvaultBulkObjectWriter writer(FMeshvault);
    FProgressProcedure = AProgress;
    // Bulk writes report their progress too, on the same scale.
    if (AProgress)
        writer.FOnProgress = [this](TlkMeshvaultBulkObjectWriter* AWriter) { ForwardProgress(AWriter->GetProgress()); };
    for (TlkMeshvaultObject* object : FItems)
        writer.AddMeshvaultObject(object);
    return writer.Write(AWriterKey, UnsetObjectPropertyValueDateTime, &FLog);
}

int32_t TlkObjectWriteQueue::FetchIRDataSets(const TskObjectKey& AWriterKey, TlkMeshvaultObject* AObject,
                                             const std::vector<IlkIRDataSet*>* AIRDataSets,
                                             const TskObjectKeys* AStartingPointKeys, const TskObjectKey& AUserKey,
                                             const TskObjectKey& AContextObjectKey,
                                             const std::function<void(TlkObjectWriteQueue*)>& ACalculate)
{
    const auto emptied = qScopeGuard([this] { Clear(); });
    FObjectKey = AWriterKey;
    FMeshvaultObject = AObject;
    FIRDataSets = AIRDataSets;
    FStartingPointKeys = AStartingPointKeys;
    FUserKey = AUserKey;
    FContextObjectKey = AContextObjectKey;
    FCalculateEvent = ACalculate;
    TlkMeshvaultObjectRollbackWriter writer(FMeshvault);
    writer.SetOnBeforeRollback([this](int32_t& AResult) { AResult = BeforeRollback(); });
    for (TlkMeshvaultObject* object : FItems)
        writer.AddMeshvaultObject(object);
    return writer.Write(AWriterKey, UnsetObjectPropertyValueDateTime);
}

int32_t TlkObjectWriteQueue::BeforeRollback()
{
    int32_t result = 1;
    static const TskObjectKeys NoStartingPoints;
    for (size_t i = 0; FIRDataSets && i < FIRDataSets->size() && result == 1; ++i) {
        IlkIRDataSet* dataSet = (*FIRDataSets)[i];
        TskObjectKey key = UndefinedObjectKey;
        if (FContextObjectKey.IsUndefinedKey() || !dataSet->IsCustom()) {
            for (TlkMeshvaultObject* object = FMeshvaultObject; object; object = object->IncludedObject())
                if (MatchKeys(object->GetObjectTypeKey(), dataSet->ObjectTypeKey())) {
                    key = object->Key();
                    break;
                }
        } else {
            key = FContextObjectKey;
        }
        if (!key.IsUndefinedKey())
            result = dataSet->GET(key, FStartingPointKeys ? *FStartingPointKeys : NoStartingPoints, FUserKey);
    }
    if (FCalculateEvent)
        FCalculateEvent(this);
    return result;
}

void TlkObjectWriteQueue::ForwardProgress(int32_t APosition) const
{
    if (FProgressProcedure)
        FProgressProcedure(APosition, 100);
}

int32_t TlkObjectWriteQueue::GetOutdatedObjectKeys(TskObjectKeys& AKeys) const
{
    AKeys = FOutdatedKeys;
    return 1;
}

TlkMeshvaultObject* TlkObjectWriteQueue::_GetItemsByKey(const TskObjectKey& AKey) const
{
    for (TlkMeshvaultObject* object : FItems)
        if (MatchKeys(object->Key(), AKey))
            return object;
    return nullptr;
}
