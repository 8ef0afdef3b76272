#pragma once
// Two further writers made of the object writer's steps, each for a single call of a queue.
//
// The rollback writer writes the objects inside a transaction with temporary identifiers (from
// 1; text translations from -session id x 1000), lets OnBeforeRollback read while the data is
// visible to the writing thread, and always rolls back (inside a caller's transaction: back to
// its savepoint, so the caller's own rows stay). Every object is then told the write failed,
// and carries ofInCalculationMode only while the statements run.
//
// The bulk writer writes many objects with a reduced chain: no checks, save-time triggers,
// security data, last change, data-change event or retry; one log line per handled object.
#include "MLK_MeshvaultObjectReferenceList.h"
#include "MLK_ObjectKeySetter.h"
#include "MLK_ObjectReverseObjectCollector.h"
#include "MLK_ObjectWriteProgressTracker.h"
#include "MLK_ObjectWriteSQLExecutor.h"
#include "MLK_ObjectWriterSteps.h"

#include <functional>

class TlkMeshvault;

using TlkOnBeforeRollbackEvent = std::function<void(int32_t& AResult)>;

class TlkMeshvaultObjectWriteRollbackSQLExecutor : public TlkBaseMeshvaultObjectWriteSQLExecutor {
public:
    TlkMeshvaultObjectWriteRollbackSQLExecutor(TskMeshvaultConnection* AConnection,
                                               TlkMeshvaultObjectWriteProgressTracker* ATracker);
    TlkOnBeforeRollbackEvent FOnBeforeRollback;

protected:
    int32_t Run(const TskObjectPropertyValueDateTime& ADateTime) override;

private:
    TlkMeshvaultObjectConcurrentKeyHandler FConcurrentKeyHandler;
    TlkMeshvaultObjectWriteSQLCollector FWriteSQLCollector;
    TlkMeshvaultObjectSQLExecutor FExecutor;
    TlkMeshvaultTransaction FMeshvaultTransaction;
};

class TlkMeshvaultObjectRollbackWriter : public TKernObject {
public:
    explicit TlkMeshvaultObjectRollbackWriter(TlkMeshvault* AMeshvault);
    ~TlkMeshvaultObjectRollbackWriter() override;

    void AddMeshvaultObject(TskObject* AObject);
    int32_t Write(const TskObjectKey& AWriterKey, const TskObjectPropertyValueDateTime& ADateTime);
    void SetOnBeforeRollback(TlkOnBeforeRollbackEvent AEvent) { FRollbackSQLExecutor.FOnBeforeRollback = std::move(AEvent); }

private:
    int32_t Steps(const TskObjectKey& AWriterKey, const TskObjectPropertyValueDateTime& ADateTime);
    int32_t StatementSteps(const TskObjectKey& AWriterKey, TskObjectPropertyValueDateTime& ADateTime);
    void SetCalculationMode(bool ASet);

    TlkMeshvault* FMeshvault;
    TlkMeshvaultObjectReferenceList FMeshvaultObjects;
    TlkNoProgressTracker FProgressTracker;
    TlkMeshvaultObjectReverseObjectCollector FReverseCollector;
    TlkMeshvaultObjectOwnedObjectCollector FOwnedCollector;
    std::unique_ptr<IlkInvisiblePropertyClearer> FInvisiblePropertyClearer;
    TlkMeshvaultObjectTemporaryKeySetter FTemporaryKeySetter;
    TlkMeshvaultDateTimeValidator FDateTimeValidator;
    TlkMeshvaultObjectWriteRollbackSQLExecutor FRollbackSQLExecutor;
    TlkMeshvaultObjectWriteRetryHandler FObjectWriteRetryHandler;
    TlkMeshvaultObjectNotifier FNotifier;
};

class TlkMeshvaultBulkObjectWriter : public TKernObject {
public:
    explicit TlkMeshvaultBulkObjectWriter(TlkMeshvault* AMeshvault);
    ~TlkMeshvaultBulkObjectWriter() override;

    void AddMeshvaultObject(TskObject* AObject);
    int32_t Write(const TskObjectKey& AWriterKey, const TskObjectPropertyValueDateTime& ADateTime, IlkWriteLog* ALog);
    int32_t GetProgress() const { return FProgressTracker.GetProgress(); }

    std::function<void(TlkMeshvaultBulkObjectWriter*)> FOnProgress;

private:
    int32_t PrepareSteps(const TskObjectPropertyValueDateTime& ADateTime, TskObjectPropertyValueDateTime& AValidated);
    int32_t StatementSteps(const TskObjectKey& AWriterKey, const TskObjectPropertyValueDateTime& ADateTime,
                           IlkWriteLog* ALog);

    TlkMeshvault* FMeshvault;
    TlkMeshvaultObjectReferenceList FMeshvaultObjects;
    TlkMeshvaultObjectWriteProgressTracker FProgressTracker{12};
    TlkMeshvaultObjectOwnedObjectCollector FOwnedCollector;
    TlkMeshvaultObjectReverseObjectCollector FReverseCollector;
    std::unique_ptr<IlkInvisiblePropertyClearer> FInvisiblePropertyClearer;
    TlkMeshvaultObjectKeySetter FKeySetter;
    TlkMeshvaultObjectConcurrentKeyHandler FConcurrentKeyHandler;
    TlkMeshvaultDateTimeValidator FDateTimeValidator;
    TlkMeshvaultObjectWriteSQLCollector FWriteSQLAndLogCollector;
    TlkMeshvaultObjectAfterWriteSQLCollector FAfterWriteSQLCollector;
    TlkMeshvaultObjectSQLExecutor FExecutor;
    TlkMeshvaultObjectTimeStampWriter FTimeStampWriter;
    TlkMeshvaultTransaction FMeshvaultTransaction;
    TlkMeshvaultObjectNotifier FNotifier;
};

// Runs the clearer over every object and its included chain (none installed: 1).
int32_t CleanInvisibleProperties(IlkInvisiblePropertyClearer* AClearer, const TlkMeshvaultObjectReferenceList& AObjects,
                                 TlkMeshvaultObjectWriteProgressTracker& ATracker);
// Each object with its included chain into AList.
void AddWithIncluded(TlkMeshvaultObjectReferenceList& AList, TskObject* AObject);
