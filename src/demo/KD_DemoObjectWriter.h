#pragma once
// The one place where the demo writes its objects: the write pipeline's batch write for
// store-level objects (checks, identifiers from reserved blocks, the statement batch in one
// transaction with its retries; success or failure reaches every object). Inside the demo's own
// transaction the batch joins it, so a failure later in the demo still undoes these objects.
#include "MSK_Globals.h"

#include <cstdint>
#include <vector>

class TskMeshvaultConnection;
class TskObject;

namespace kd {

// 1, or the first failing step's code (its message with the objects or the connection).
int32_t WriteDemoObjects(TskMeshvaultConnection& AConnection, const std::vector<TskObject*>& AObjects,
                         const TskObjectKey& AWriterKey);

}  // namespace kd
