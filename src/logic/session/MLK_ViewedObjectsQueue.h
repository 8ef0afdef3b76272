#pragma once
// The session's queue of objects to mark as viewed (or unmark): keys are collected, then the
// marks for all of them go to the store as one text batch in one transaction. It has no lock:
// it serves one thread at a time.

#include "MSK_BaseClasses.h"
#include "MSK_FileDumpLogger.h"
#include "MSK_Globals.h"

#include <cstdint>

class TlkMeshvault;

// Seconds the batch may take.
inline constexpr int32_t ViewedObjectsQueueTimeOut = 10;

class TlkViewedObjectsQueue : public TKernObject {
public:
    TlkViewedObjectsQueue(TlkMeshvault* AMeshvault, TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_BO"); }

    // An undefined key is ignored; the same key twice is kept twice.
    void Add(const TskObjectKey& AObjectKey);
    void Clear() { FObjectKeys.clear(); }
    int32_t Count() const { return int32_t(FObjectKeys.size()); }
    const TskObjectKeys& ObjectKeys() const { return FObjectKeys; }
    int32_t CommandTimeOut() const { return FCommandTimeOut; }

    // 1 for an empty queue without a store call; otherwise the session's marks for every
    // queued key rendered, then run as one batch. The queue keeps its keys either way.
    int32_t Mark(const TskObjectKey& AViewFilterKey, const TskObjectKey& AAssociateKey);
    int32_t UnMark(const TskObjectKey& AViewFilterKey, const TskObjectKey& AAssociateKey);

private:
    using TRender = int32_t (TlkMeshvault::*)(const TskObjectKey&, const TskObjectKeys&, const TskObjectKey&,
                                              TWideStringList*);
    // The session's calls for every queued key rendered into a script, then run as one batch.
    int32_t RenderAndExecute(TRender ARender, const TskObjectKey& AViewFilterKey, const TskObjectKey& AAssociateKey);
    // The lines as one text command in a read-committed transaction on the calling thread's
    // connection; any failure rolls back (site "VOQE").
    int32_t Execute(const TWideStringList& AScript);

    TlkMeshvault* FMeshvault;
    TskObjectKeys FObjectKeys;
    int32_t FCommandTimeOut = ViewedObjectsQueueTimeOut;
};
