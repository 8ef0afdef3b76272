#pragma once
// The statement batch of a write and its retries.
//
// The object writer's batch runs in one transaction on the calling thread's connection:
// concurrent keys (claiming locks), the write statements, the after-write statements with the
// instances time stamps, the security-definition changes, then the step the writer hands in to
// run before the commit (the security data, so that it is stored with the objects or not at
// all), and the commit. Any failure rolls the batch back; an exception is raised again for the
// retry handler.
//
// The retry handler runs a batch up to the given number of tries: 42 (duplicate value key)
// moves the write date-time one unit (10^-9 day) later and tries again; 53400 (deadlock victim)
// reopens the connection and tries again, but only when the write did not join a caller's
// transaction (that transaction is gone with the deadlock); any other result ends it.
#include "MLK_MeshvaultObjectReferenceList.h"
#include "MLK_MeshvaultTransaction.h"
#include "MLK_ObjectSQLExecutor.h"
#include "MLK_ObjectTimeStampWriter.h"
#include "MLK_ObjectWriteSQLCollectors.h"

#include "MSK_BaseClasses.h"

#include <functional>

// How often every writer runs its statement batch before it gives up.
inline constexpr int32_t ObjectWriteTries = 3;

class TlkBaseMeshvaultObjectWriteSQLExecutor : public TKernObject {
public:
    using TKernObject::TKernObject;
    void SetWriteInfo(const TlkMeshvaultObjectReferenceList* AObjects, const TskObjectKey& AWriterKey)
    {
        FMeshvaultObjects = AObjects;
        FWriterKey = AWriterKey;
    }
    // The batch run at ADateTime; may raise (after rolling back).
    int32_t Execute(const TskObjectPropertyValueDateTime& ADateTime) { return Run(ADateTime); }

protected:
    virtual int32_t Run(const TskObjectPropertyValueDateTime& ADateTime) = 0;

    const TlkMeshvaultObjectReferenceList* FMeshvaultObjects = nullptr;
    TskObjectKey FWriterKey = UndefinedObjectKey;
};

class TlkMeshvaultObjectWriteSQLExecutor : public TlkBaseMeshvaultObjectWriteSQLExecutor {
public:
    TlkMeshvaultObjectWriteSQLExecutor(TskMeshvaultConnection* AConnection, TlkMeshvaultObjectWriteProgressTracker* ATracker);

    // The security-definition changes of the written objects (after the after-write
    // collection), and the step that runs after every statement, before the commit.
    std::function<int32_t()> FOnSecurityDefinitionChanges;
    std::function<int32_t()> FOnBeforeCommit;

    TlkMeshvaultObjectSQLExecutor& Executor() { return *FExecutor; }
    TlkMeshvaultObjectWriteSQLCollector& WriteSQLCollector() { return FWriteSQLCollector; }
    TlkMeshvaultTransaction& Transaction() { return FMeshvaultTransaction; }
    // Replaces the executor (a test's that records what is sent).
    void SetExecutor(std::unique_ptr<TlkMeshvaultObjectSQLExecutor> AExecutor) { FExecutor = std::move(AExecutor); }

protected:
    int32_t Run(const TskObjectPropertyValueDateTime& ADateTime) override;

private:
    int32_t Steps(const TskObjectPropertyValueDateTime& ADateTime);

    TlkMeshvaultObjectConcurrentKeyHandler FConcurrentKeyHandler;
    TlkMeshvaultObjectWriteSQLCollector FWriteSQLCollector;
    TlkMeshvaultObjectAfterWriteSQLCollector FAfterWriteSQLCollector;
    std::unique_ptr<TlkMeshvaultObjectSQLExecutor> FExecutor;
    TlkMeshvaultObjectTimeStampWriter FTimeStampWriter;
    TlkMeshvaultTransaction FMeshvaultTransaction;
};

class TlkMeshvaultObjectWriteRetryHandler : public TKernObject {
public:
    TlkMeshvaultObjectWriteRetryHandler(TskMeshvaultConnection* AConnection, TlkMeshvaultObjectWriteProgressTracker* ATracker)
        : TKernObject(AConnection), FProgressTracker(ATracker) {}
    // ADateTime keeps the date-time of the last try. An exception gives its code (site "NOWSE").
    int32_t Execute(TlkBaseMeshvaultObjectWriteSQLExecutor& AExecutor, TskObjectPropertyValueDateTime& ADateTime,
                    int32_t ATries);

    // One unit later; the day goes on when its fraction is full.
    static TskObjectPropertyValueDateTime NextUnit(const TskObjectPropertyValueDateTime& ADateTime);

private:
    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
};
