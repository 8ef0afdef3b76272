#pragma once
// Plays the object writer of the logic layer, until it exists, for tests and benchmarks.
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_Object.h"
#include "MSK_ObjectIDReservation.h"

#include <vector>

namespace kvtest {

// Plays the object writer: checks, identifiers from reserved blocks, then in one transaction
// per attempt the keys of concurrently added properties, the rows, the properties, the deletes
// and the before-write step as one script, its execution and the after-write step; success or
// failure reaches every object.
class TestObjectWriter {
public:
    explicit TestObjectWriter(TskMeshvaultConnection& AConnection) : FConnection(AConnection) {}

    int32_t Write(const std::vector<TskObject*>& AObjects, const TskObjectPropertyValueDateTime& AAt,
                  const TskObjectKey& AWriterKey = UndefinedObjectKey)
    {
        for (TskObject* object : AObjects)
            if (const int32_t checked = object->CheckWrite(); checked != 1)
                return checked;
        if (const int32_t reserved = AssignIDs(AObjects); reserved != 1)
            return reserved;
        TskMeshvaultADOConnection* ado = FConnection.GetADOConnection();
        TskMeshvaultScript script;
        QStringList before, after;
        int32_t result = 1;
        try {
            ado->beginTrans();
            for (TskObject* object : AObjects)
                if (object->RecordState() == drsChanged && result == 1)
                    result = object->ResolveNewPropertyKeys(true);
            for (int32_t mode : {ObjectWriteRowOnly, ObjectWritePropertiesOnly})
                for (TskObject* object : AObjects)
                    if ((object->RecordState() == drsNew || object->RecordState() == drsChanged) && result == 1)
                        result = object->WriteWithScript(AAt, AWriterKey, &script, mode);
            for (TskObject* object : AObjects)
                if (object->RecordState() == drsDelete && result == 1)
                    result = object->Delete(AWriterKey, &script);
            for (TskObject* object : AObjects)
                if (result == 1)
                    result = object->DoBeforeWrite(AAt, AWriterKey, before);
            if (result == 1 && !script.isEmpty())
                ExecuteMeshvaultScript(&FConnection, script, 120);
            for (TskObject* object : AObjects)
                if (result == 1)
                    result = object->DoAfterWrite(AAt, AWriterKey, after);
            if (result == 1)
                ado->commitTrans();
            else
                ado->RollbackTrans();
        } catch (const std::exception& E) {
            ado->RollbackTrans();
            result = FConnection.HandleException(QStringLiteral("TEST"), E, QStringLiteral("W"));
        }
        for (TskObject* object : AObjects)
            result == 1 ? object->WriteSucceeded() : object->WriteFailed();
        LastScript = script;
        return result;
    }

    QStringList LastScript;

private:
    int32_t AssignIDs(const std::vector<TskObject*>& AObjects)
    {
        TskObjectIDs counts;
        for (TskObject* object : AObjects)
            object->CountNewIDs(counts);
        TskObjectIDs first;
        TskMeshvaultADOConnection* ado = FConnection.GetADOConnection();
        ado->beginTrans();
        const int32_t result = ReserveObjectIDs(FConnection, counts, first);
        if (result != 1 || !ObjectIDBlocksComplete(counts, first)) {
            ado->RollbackTrans();
            return result != 1 ? result : ObjectPropertyIDReservationFailed;
        }
        ado->commitTrans();
        TskObjectIDs next = first;
        for (TskObject* object : AObjects)
            object->SetNewIDs(next);
        if (!ObjectIDsMatchCounts(counts, first, next)) {
            for (TskObject* object : AObjects)
                object->ClearNewIDs();
            return ObjectPropertyIDReservationMismatch;
        }
        return 1;
    }

    TskMeshvaultConnection& FConnection;
};

}  // namespace kvtest
