#include "KD_DemoObjectWriter.h"

#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_Object.h"
#include "MSK_ObjectIDReservation.h"

namespace kd {

namespace {

int32_t AssignIDs(TskMeshvaultConnection& AConnection, const std::vector<TskObject*>& AObjects)
{
    TskObjectIDs counts;
    for (TskObject* object : AObjects)
        object->CountNewIDs(counts);
    if (!ObjectIDsNeeded(counts))
        return 1;
    TskObjectIDs first;
    TskMeshvaultADOConnection* ado = AConnection.GetADOConnection();
    ado->beginTrans();
    const int32_t result = ReserveObjectIDs(AConnection, counts, first);
    if (result != 1 || !ObjectIDBlocksComplete(counts, first)) {
        ado->RollbackTrans();
        return result != 1 ? result : ObjectPropertyIDReservationFailed;
    }
    ado->commitTrans();
    TskObjectIDs next = first;
    for (TskObject* object : AObjects)
        object->SetNewIDs(next);
    if (ObjectIDsMatchCounts(counts, first, next))
        return 1;
    for (TskObject* object : AObjects)
        object->ClearNewIDs();
    return ObjectPropertyIDReservationMismatch;
}

// The rows, the properties and the write steps of every object, stopping at the first failure.
int32_t WriteSteps(TskMeshvaultConnection& AConnection, const std::vector<TskObject*>& AObjects,
                   const TskObjectPropertyValueDateTime& AAt, const TskObjectKey& AWriterKey)
{
    TskMeshvaultScript script;
    QStringList before, after;
    int32_t result = 1;
    for (int32_t mode : {ObjectWriteRowOnly, ObjectWritePropertiesOnly})
        for (TskObject* object : AObjects)
            if (result == 1)
                result = object->WriteWithScript(AAt, AWriterKey, &script, mode);
    for (TskObject* object : AObjects)
        if (result == 1)
            result = object->DoBeforeWrite(AAt, AWriterKey, before);
    if (result == 1 && !script.isEmpty())
        ExecuteMeshvaultScript(&AConnection, script, 600);
    for (TskObject* object : AObjects)
        if (result == 1)
            result = object->DoAfterWrite(AAt, AWriterKey, after);
    return result;
}

}  // namespace

int32_t WriteDemoObjects(TskMeshvaultConnection& AConnection, const std::vector<TskObject*>& AObjects,
                         const TskObjectKey& AWriterKey)
{
    int32_t result = 1;
    for (TskObject* object : AObjects)
        if (result == 1)
            result = object->CheckWrite();
    if (result == 1)
        result = AssignIDs(AConnection, AObjects);
    TskObjectPropertyValueDateTime at = UnsetObjectPropertyValueDateTime;
    if (result == 1)
        result = AConnection.CurrentDateTimeUTC(at);
    if (result == 1) {
        TskMeshvaultADOConnection* ado = AConnection.GetADOConnection();
        try {
            ado->beginTrans();
            result = WriteSteps(AConnection, AObjects, at, AWriterKey);
            result == 1 ? ado->commitTrans() : ado->RollbackTrans();
        } catch (const std::exception& E) {
            if (ado->inTransaction())
                ado->RollbackTrans();
            result = AConnection.HandleException(QStringLiteral("KD_DOW"), E, QStringLiteral("W"));
        }
    }
    for (TskObject* object : AObjects)
        result == 1 ? object->WriteSucceeded() : object->WriteFailed();
    return result;
}

}  // namespace kd
