#include "MLK_RightsWriteQueue.h"

#include "MLK_MeshvaultObject.h"
#include "MLK_MeshvaultObjectList.h"
#include "MLK_Meshvault.h"
#include "MLK_ObjectWriteQueue.h"

#include "MSK_ObjectPropertyValueObjectLinks.h"

namespace {

// Links are kept in the language-neutral slot and take the value's date-time at the write.
constexpr int32_t NeutralLinkLanguage = 0;
constexpr TskObjectPropertyValueDateTime LinkDateTimeOfWrite{-1, -1};

}  // namespace

int32_t TlkQueuedObjectsWriter::Write(const TskObjectKey& AWriterKey)
{
    // One write per object, in queue order, so a part has its key before the record that links
    // it; a record with nothing of its own to write still hears of the write (its parts take
    // their written state and keys with it).
    int32_t result = 1;
    TlkObjectWriteQueue* queue = FMeshvault->ObjectWriteQueue();
    for (size_t i = 0; i < FObjects.size() && result == 1; ++i) {
        queue->Clear();
        queue->Add(FObjects[i]);
        result = queue->Write(AWriterKey);
    }
    FObjects.clear();
    return result;
}

int32_t LinkAndQueue(TlkMeshvaultObjectList& AList, TskObjectPropertyValueObjectLinks* ALinks,
                     IlkRightsWriteQueue& AQueue, const TlkQueueItem& AQueueItem)
{
    int32_t result = ALinks ? 1 : 20;
    for (int32_t i = 0; i < AList.Count() && result == 1; ++i) {
        TlkMeshvaultObject* item = AList._GetItemsByIndex(i);
        if (item->RecordState() == drsNew)
            result = ALinks->AddLink(item, NeutralLinkLanguage, LinkDateTimeOfWrite);
        else if (item->RecordState() == drsDelete)
            result = ALinks->DeleteLink(item->Key(), NeutralLinkLanguage);
    }
    for (int32_t i = 0; i < AList.Count() && result == 1; ++i) {
        TlkMeshvaultObject* item = AList._GetItemsByIndex(i);
        if (AQueueItem)
            result = AQueueItem(*item);
        else
            AQueue.Add(item);
    }
    return result;
}
