#include "MLK_DataObjectWriter.h"

#include "MLK_Meshvault.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_Object.h"
#include "MSK_ObjectIDReservation.h"

int32_t TlkDataObjectWriter::Write(TskObject& AObject, const TskObjectKey& AWriterKey)
{
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    if (!connection->LoggedIn())
        return MeshvaultNotConnected;
    const TdbRecordState state = AObject.RecordState();
    if (state != drsNew && state != drsChanged && state != drsDelete)
        return 1;
    int32_t result = AObject.CheckWrite();
    if (result == 1)
        result = AssignIDs(AObject);
    TskObjectPropertyValueDateTime at = UnsetObjectPropertyValueDateTime;
    if (result == 1)
        result = connection->CurrentDateTimeUTC(at);
    if (result == 1)
        result = WriteInTransaction(AObject, at, AWriterKey);
    result == 1 ? AObject.WriteSucceeded() : AObject.WriteFailed();
    return result;
}

int32_t TlkDataObjectWriter::AssignIDs(TskObject& AObject)
{
    // Text and file rows take identifiers of their own kinds besides objects and properties: an
    // object whose text or file value changed needs them too.
    TskObjectIDs counts;
    AObject.CountNewIDs(counts);
    if (!ObjectIDsNeeded(counts))
        return 1;
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    TskMeshvaultADOConnection* ado = connection->GetADOConnection();
    TskObjectIDs first;
    ado->beginTrans();
    const int32_t result = ReserveObjectIDs(*connection, counts, first);
    if (result != 1 || !ObjectIDBlocksComplete(counts, first)) {
        ado->RollbackTrans();
        return result != 1 ? result : ObjectPropertyIDReservationFailed;
    }
    ado->commitTrans();
    TskObjectIDs next = first;
    AObject.SetNewIDs(next);
    if (!ObjectIDsMatchCounts(counts, first, next)) {
        AObject.ClearNewIDs();
        return ObjectPropertyIDReservationMismatch;
    }
    return 1;
}

int32_t TlkDataObjectWriter::WriteInTransaction(TskObject& AObject, const TskObjectPropertyValueDateTime& AAt,
                                                const TskObjectKey& AWriterKey)
{
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    TskMeshvaultADOConnection* ado = connection->GetADOConnection();
    TskMeshvaultScript script;
    QStringList before, after;
    int32_t result = 1;
    try {
        ado->beginTrans();
        if (AObject.RecordState() == drsChanged)
            result = AObject.ResolveNewPropertyKeys(true);
        if (AObject.RecordState() == drsDelete) {
            if (result == 1)
                result = AObject.Delete(AWriterKey, &script);
        } else {
            for (int32_t mode : {ObjectWriteRowOnly, ObjectWritePropertiesOnly})
                if (result == 1)
                    result = AObject.WriteWithScript(AAt, AWriterKey, &script, mode);
        }
        if (result == 1)
            result = AObject.DoBeforeWrite(AAt, AWriterKey, before);
        if (result == 1 && !script.isEmpty())
            ExecuteMeshvaultScript(connection, script, 120);
        if (result == 1)
            result = AObject.DoAfterWrite(AAt, AWriterKey, after);
        result == 1 ? ado->commitTrans() : ado->RollbackTrans();
    } catch (const std::exception& E) {
        ado->RollbackTrans();
        result = connection->HandleException(QStringLiteral("SK_BO"), E, QStringLiteral("W"));
    }
    if (result == 1)
        FMeshvault->DataChanged();
    return result;
}
