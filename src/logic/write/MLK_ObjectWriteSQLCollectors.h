#pragma once
// The steps of a write's batch that ask the objects for their statements, each on the shared
// progress tracker:
//   the concurrent-key handler takes over the keys of properties another writer stored since
//   a changed object was read (claiming the object's lock when told);
//   the write collector builds the batch from each object's own script in four passes: the
//   object rows of new and changed objects, then their property rows, the deletions, and the
//   statements before the write; dumps it as "ObjectWrite.txt"; and drops the comments;
//   the after-write collector gathers each object's statements after the write
//   ("AfterObjectWrite.txt").
// A pass stops at the first object whose step fails, and no later pass runs.
#include "MLK_ObjectWriteSQLCommands.h"

#include "MSK_Globals.h"

#include <cstdint>

class TlkMeshvaultObjectReferenceList;
class TlkMeshvaultObjectWriteProgressTracker;

// The log a bulk write fills, one line per handled object with the step's result.
class IlkWriteLog {
public:
    virtual ~IlkWriteLog() = default;
    virtual void AddToLog(const QString& ALine, int32_t AResult) = 0;
};

class TlkMeshvaultObjectConcurrentKeyHandler {
public:
    explicit TlkMeshvaultObjectConcurrentKeyHandler(TlkMeshvaultObjectWriteProgressTracker* ATracker)
        : FProgressTracker(ATracker) {}
    int32_t SetKeys(const TlkMeshvaultObjectReferenceList& AObjects, bool AClaimLock);

private:
    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
};

class TlkMeshvaultObjectWriteSQLCollector {
public:
    explicit TlkMeshvaultObjectWriteSQLCollector(TlkMeshvaultObjectWriteProgressTracker* ATracker)
        : FProgressTracker(ATracker) {}
    int32_t CollectSQL(const TlkMeshvaultObjectReferenceList& AObjects, const TskObjectKey& AWriterKey,
                       const TskObjectPropertyValueDateTime& ADateTime, IlkWriteLog* ALog);
    TlkMeshvaultObjectWriteSQLCommands& GetCollectedSQL() { return FSQL; }

private:
    int32_t WritePass(const TlkMeshvaultObjectReferenceList& AObjects, const TskObjectKey& AWriterKey,
                      const TskObjectPropertyValueDateTime& ADateTime, int32_t AMode, IlkWriteLog* ALog);
    int32_t DeletePass(const TlkMeshvaultObjectReferenceList& AObjects, const TskObjectKey& AWriterKey, IlkWriteLog* ALog);
    int32_t BeforeWritePass(const TlkMeshvaultObjectReferenceList& AObjects, const TskObjectKey& AWriterKey,
                            const TskObjectPropertyValueDateTime& ADateTime);

    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
    TlkMeshvaultObjectWriteSQLCommands FSQL;
};

class TlkMeshvaultObjectAfterWriteSQLCollector {
public:
    explicit TlkMeshvaultObjectAfterWriteSQLCollector(TlkMeshvaultObjectWriteProgressTracker* ATracker)
        : FProgressTracker(ATracker) {}
    int32_t CollectSQL(const TlkMeshvaultObjectReferenceList& AObjects, const TskObjectKey& AWriterKey,
                       const TskObjectPropertyValueDateTime& ADateTime);
    TlkMeshvaultObjectWriteSQLCommands& GetCollectedSQL() { return FSQL; }

private:
    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
    TlkMeshvaultObjectWriteSQLCommands FSQL;
};
