#pragma once
// Where the rights model's records queue themselves for a write, parts before the record that
// links them. TlkQueuedObjectsWriter writes the queued objects one after the other through the
// thread's write queue and the object writer, each as a write of its own and in queue order, so
// a part has its key before the record that links it is written.
#include <cstdint>
#include <functional>
#include <vector>

#include "MSK_Globals.h"

class TlkMeshvault;
class TlkMeshvaultObject;
class TlkMeshvaultObjectList;
class TskObjectPropertyValueObjectLinks;

class IlkRightsWriteQueue {
public:
    virtual ~IlkRightsWriteQueue() = default;
    virtual void Add(TlkMeshvaultObject* AObject) = 0;
};

class TlkQueuedObjectsWriter : public IlkRightsWriteQueue {
public:
    explicit TlkQueuedObjectsWriter(TlkMeshvault* AMeshvault) : FMeshvault(AMeshvault) {}

    void Add(TlkMeshvaultObject* AObject) override { FObjects.push_back(AObject); }
    // Writes every queued object in order until one fails (one with nothing to write is told of
    // the write all the same); the queue is emptied either way.
    int32_t Write(const TskObjectKey& AWriterKey);
    int32_t Count() const { return int32_t(FObjects.size()); }

private:
    TlkMeshvault* FMeshvault;
    std::vector<TlkMeshvaultObject*> FObjects;
};

// Queues the parts of a list against the owner's link value: a new part gets a link to it (the
// link resolves to its key at the write), a part to be deleted loses its link; then every part
// is queued, by AQueueItem when given (a part that queues parts of its own), else as itself.
// 20 without a link value; the first failure stops it.
using TlkQueueItem = std::function<int32_t(TlkMeshvaultObject&)>;
int32_t LinkAndQueue(TlkMeshvaultObjectList& AList, TskObjectPropertyValueObjectLinks* ALinks,
                     IlkRightsWriteQueue& AQueue, const TlkQueueItem& AQueueItem = {});
