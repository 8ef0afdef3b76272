#pragma once
// The one place where the demo writes its objects. Until the logic layer's write pipeline
// exists, it does what the data-object writer does for one object, for a batch: checks,
// identifiers from reserved blocks, then in one transaction the rows and properties of every
// object as one script, the before-write and after-write steps; success or failure reaches
// every object. Switching the demo to the write pipeline changes this unit alone.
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
