#pragma once
// What an object needs of the calling thread's write queue to write itself at once: empty it,
// queue the object, write. The write pipeline builds the queues and registers how the session
// finds the calling thread's one; without a registration an object cannot write itself.

#include "MSK_Globals.h"
#include "MSK_ObjectPropertyValueWindowsFile.h"

#include <functional>

class TlkMeshvault;
class TlkMeshvaultObject;

// No write queue is registered for the calling thread.
inline constexpr int32_t ObjectNoWriteQueue = 53202;

class IlkObjectWriteQueue {
public:
    virtual ~IlkObjectWriteQueue() = default;
    virtual void Clear() = 0;
    virtual void Add(TlkMeshvaultObject* AObject) = 0;
    virtual int32_t Write(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgressProcedure) = 0;
    virtual int32_t WriteAtDateTime(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgressProcedure,
                                    const TskObjectPropertyValueDateTime& ADateTime) = 0;
};

using TlkObjectWriteQueueLookup = std::function<IlkObjectWriteQueue*(TlkMeshvault*)>;
void RegisterObjectWriteQueueLookup(TlkObjectWriteQueueLookup ALookup);
// The calling thread's queue of the session; nullptr without a registration.
IlkObjectWriteQueue* CallingThreadObjectWriteQueue(TlkMeshvault* AMeshvault);
