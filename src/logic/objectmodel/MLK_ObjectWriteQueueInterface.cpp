#include "MLK_ObjectWriteQueueInterface.h"

#include <mutex>

namespace {

std::mutex LookupLock;

TlkObjectWriteQueueLookup& Lookup()
{
    static TlkObjectWriteQueueLookup lookup;
    return lookup;
}

}  // namespace

void RegisterObjectWriteQueueLookup(TlkObjectWriteQueueLookup ALookup)
{
    std::lock_guard lock(LookupLock);
    Lookup() = std::move(ALookup);
}

IlkObjectWriteQueue* CallingThreadObjectWriteQueue(TlkMeshvault* AMeshvault)
{
    TlkObjectWriteQueueLookup lookup;
    {
        std::lock_guard lock(LookupLock);
        lookup = Lookup();
    }
    return lookup ? lookup(AMeshvault) : nullptr;
}
