#include "MLK_RightsWriteQueue.h"

#include "MLK_DataObjectWriter.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_MeshvaultObjectList.h"

#include "MSK_ObjectPropertyValueObjectLinks.h"

namespace {

// Links are kept in the language-neutral slot and take the value's date-time at the write.
constexpr int32_t NeutralLinkLanguage = 0;
constexpr TskObjectPropertyValueDateTime LinkDateTimeOfWrite{-1, -1};

}  // namespace

int32_t TlkQueuedObjectsWriter::Write(const TskObjectKey& AWriterKey)
{
    int32_t result = 1;
    TlkDataObjectWriter writer(FMeshvault);
    for (size_t i = 0; i < FObjects.size() && result == 1; ++i) {
        // A record with nothing of its own to write still hears of the write: its parts (items,
        // lists) take their written state and keys with it.
        const TdbRecordState state = FObjects[i]->RecordState();
        const bool writes = state == drsNew || state == drsChanged || state == drsDelete;
        result = writer.Write(*FObjects[i], AWriterKey);
        if (result == 1 && !writes)
            FObjects[i]->WriteSucceeded();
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
