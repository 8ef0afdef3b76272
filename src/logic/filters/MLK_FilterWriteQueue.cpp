#include "MLK_FilterWriteQueue.h"

#include <mutex>

namespace {

std::mutex LookupLock;
TlkFilterWriteQueueLookup& Lookup()
{
    static TlkFilterWriteQueueLookup lookup;
    return lookup;
}

}  // namespace

void RegisterFilterWriteQueue(TlkFilterWriteQueueLookup ALookup)
{
    std::lock_guard<std::mutex> lock(LookupLock);
    Lookup() = std::move(ALookup);
}

IlkFilterWriteQueue* ThreadFilterWriteQueue()
{
    TlkFilterWriteQueueLookup lookup;
    {
        std::lock_guard<std::mutex> lock(LookupLock);
        lookup = Lookup();
    }
    return lookup ? lookup() : nullptr;
}
