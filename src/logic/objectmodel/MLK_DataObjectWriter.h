#pragma once
// Writes one data object at once, in the writer's order of hooks, until the object writer of
// the logic layer takes over: CheckWrite, identifiers from reserved blocks (their own
// transaction), then in one transaction on the calling thread's session the row and the
// properties as one script, the before-write step, the script, the after-write step; success
// or failure reaches the object. An object with nothing to write answers 1 at once.
#include "MSK_Globals.h"

#include <cstdint>

class TlkMeshvault;
class TskObject;

class TlkDataObjectWriter {
public:
    explicit TlkDataObjectWriter(TlkMeshvault* AMeshvault) : FMeshvault(AMeshvault) {}

    int32_t Write(TskObject& AObject, const TskObjectKey& AWriterKey);

private:
    int32_t AssignIDs(TskObject& AObject);
    int32_t WriteInTransaction(TskObject& AObject, const TskObjectPropertyValueDateTime& AAt,
                               const TskObjectKey& AWriterKey);

    TlkMeshvault* FMeshvault;
};
