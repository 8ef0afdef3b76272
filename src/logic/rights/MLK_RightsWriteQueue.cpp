#include "MLK_RightsWriteQueue.h"

#include "MLK_DataObjectWriter.h"
#include "MLK_MeshvaultObject.h"

int32_t TlkQueuedObjectsWriter::Write(const TskObjectKey& AWriterKey)
{
    int32_t result = 1;
    TlkDataObjectWriter writer(FMeshvault);
    for (size_t i = 0; i < FObjects.size() && result == 1; ++i)
        result = writer.Write(*FObjects[i], AWriterKey);
    FObjects.clear();
    return result;
}
