#pragma once
// The write queue of a thread: a caller empties it, adds the objects it wants stored and calls
// one write operation; the queue hands its objects to a writer made for that call, frees the
// writer and is empty again, whatever happened. The queue never owns, frees or changes its
// objects (a caller must not free one while it is queued).
//
//   Write / WriteAtDateTime   the object writer (the unset date-time writes at the store's now);
//                             a success keeps the keys of the objects it made outdated.
//   BulkWrite                 the bulk writer: no checks, triggers, security data, last change
//                             or event, no retry; one line per object in the queue's log.
//   FetchIRDataSets           the rollback writer: everything written inside a transaction,
//                             the data sets read while it is visible, then rolled back.
//
// Progress goes to the caller's procedure as (0..100, 100), once per processed item and step.
#include "MLK_ObjectWriteQueueInterface.h"
#include "MLK_ObjectWriteSQLCollectors.h"
#include "MLK_SessionLists.h"

#include "MSK_Globals.h"

#include <functional>
#include <vector>

class TlkMeshvault;
class TlkMeshvaultObject;

// A text log a bulk write fills; it only grows.
class TlkWriteLog : public IlkWriteLog {
public:
    void AddToLog(const QString& ALine, int32_t AResult) override;
    const QStringList& Lines() const { return FLines; }
    const std::vector<int32_t>& Results() const { return FResults; }

private:
    QStringList FLines;
    std::vector<int32_t> FResults;
};

// Computes the information-reference data of objects not stored (the generated-value
// subsystem installs it): given the object key the data set belongs to, while the written data
// is visible on the thread's connection.
class IlkIRDataSet {
public:
    virtual ~IlkIRDataSet() = default;
    virtual TskObjectTypeKey ObjectTypeKey() const = 0;
    virtual bool IsCustom() const = 0;
    virtual int32_t GET(const TskObjectKey& AObjectKey, const TskObjectKeys& AStartingPointKeys,
                        const TskObjectKey& AUserKey) = 0;
};

// Lets objects find the calling thread's queue of their session (WriteComplete); every session
// registers it when it makes its queue list.
void RegisterSessionObjectWriteQueues();

class TlkObjectWriteQueue : public TlkSessionList, public IlkObjectWriteQueue {
public:
    explicit TlkObjectWriteQueue(TlkMeshvault* AMeshvault);

    void Add(TlkMeshvaultObject* AObject) override { FItems.push_back(AObject); }
    int32_t Count() const { return int32_t(FItems.size()); }
    TlkMeshvaultObject* Items(int32_t AIndex) const { return FItems[size_t(AIndex)]; }
    // Empties the queue; the objects stay as they are.
    void Clear() override { FItems.clear(); }

    // With the change flag on: a success raises the session's data-change event.
    int32_t Write(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgress = {}) override;
    int32_t Write(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgress, bool AInvokeChange);
    int32_t WriteAtDateTime(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgress,
                            const TskObjectPropertyValueDateTime& ADateTime) override;
    int32_t WriteAtDateTime(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgress,
                            const TskObjectPropertyValueDateTime& ADateTime, bool AInvokeChange);
    int32_t BulkWrite(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgress = {});
    // ACalculate runs inside the transaction after the data sets, also without any.
    int32_t FetchIRDataSets(const TskObjectKey& AWriterKey, TlkMeshvaultObject* AObject,
                            const std::vector<IlkIRDataSet*>* AIRDataSets, const TskObjectKeys* AStartingPointKeys,
                            const TskObjectKey& AUserKey, const TskObjectKey& AContextObjectKey,
                            const std::function<void(TlkObjectWriteQueue*)>& ACalculate);

    TlkWriteLog& GetLog() { return FLog; }
    int32_t GetOutdatedObjectKeys(TskObjectKeys& AKeys) const;
    TlkMeshvaultObject* _GetItemsByKey(const TskObjectKey& AKey) const;

    uint32_t FThreadID = 0;

private:
    void ForwardProgress(int32_t APosition) const;
    int32_t BeforeRollback();

    TlkMeshvault* FMeshvault;
    std::vector<TlkMeshvaultObject*> FItems;
    TlkWriteLog FLog;
    TskProgressProcedure FProgressProcedure;
    TskObjectKeys FOutdatedKeys;
    // What the last FetchIRDataSets was given.
    TskObjectKey FObjectKey = UndefinedObjectKey;
    TlkMeshvaultObject* FMeshvaultObject = nullptr;
    const std::vector<IlkIRDataSet*>* FIRDataSets = nullptr;
    const TskObjectKeys* FStartingPointKeys = nullptr;
    TskObjectKey FUserKey = UndefinedObjectKey;
    TskObjectKey FContextObjectKey = UndefinedObjectKey;
    std::function<void(TlkObjectWriteQueue*)> FCalculateEvent;
};
