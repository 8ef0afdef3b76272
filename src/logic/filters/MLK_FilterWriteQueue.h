#pragma once
// The thread's write queue as the filter building blocks use it until the write pipeline takes
// it over: the parts of a filter queue themselves and the links that bind them to their owner.
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <QString>

#include <functional>

class IlkFilterWriteQueue {
public:
    virtual ~IlkFilterWriteQueue() = default;
    // Queues one object for writing (or, in state drsDelete, for deletion): 1 or a failure code.
    virtual int32_t QueueObject(const QString& AClassCode, const TskObjectKey& AKey, TdbRecordState AState) = 0;
    // Adds (or, ADelete, removes) the link from AOwner's property to ALinked.
    virtual int32_t QueueLink(const TskObjectKey& AOwner, const TskObjectTypePropertyKey& AProperty,
                              const TskObjectKey& ALinked, bool ADelete) = 0;
};

// The calling thread's queue, registered by the write pipeline at start-up (tests: their
// double); none registered: null, and the parts that queue themselves on it queue nothing.
using TlkFilterWriteQueueLookup = std::function<IlkFilterWriteQueue*()>;
void RegisterFilterWriteQueue(TlkFilterWriteQueueLookup ALookup);
IlkFilterWriteQueue* ThreadFilterWriteQueue();
