#include "KD_DemoObjectWriter.h"

#include "MLK_ObjectBatchWrite.h"

namespace kd {

int32_t WriteDemoObjects(TskMeshvaultConnection& AConnection, const std::vector<TskObject*>& AObjects,
                         const TskObjectKey& AWriterKey)
{
    TskObjectPropertyValueDateTime at = UnsetObjectPropertyValueDateTime;
    return WriteObjectBatch(AConnection, AObjects, AWriterKey, at);
}

}  // namespace kd
