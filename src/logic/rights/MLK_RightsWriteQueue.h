#pragma once
// Where the rights model's records queue themselves for a write, parts before the record that
// links them. The object writer's queue takes this place once the write pipeline has one; until
// then TlkQueuedObjectsWriter writes the queued objects one after the other, each at once and in
// queue order, so a part has its key before the record that links it is written.
#include <cstdint>
#include <vector>

#include "MSK_Globals.h"

class TlkMeshvault;
class TlkMeshvaultObject;

class IlkObjectWriteQueue {
public:
    virtual ~IlkObjectWriteQueue() = default;
    virtual void Add(TlkMeshvaultObject* AObject) = 0;
};

class TlkQueuedObjectsWriter : public IlkObjectWriteQueue {
public:
    explicit TlkQueuedObjectsWriter(TlkMeshvault* AMeshvault) : FMeshvault(AMeshvault) {}

    void Add(TlkMeshvaultObject* AObject) override { FObjects.push_back(AObject); }
    // Writes every queued object in order until one fails; the queue is emptied either way.
    int32_t Write(const TskObjectKey& AWriterKey);
    int32_t Count() const { return int32_t(FObjects.size()); }

private:
    TlkMeshvault* FMeshvault;
    std::vector<TlkMeshvaultObject*> FObjects;
};
