#include "MLK_ObjectBatchWrite.h"

#include "MLK_MeshvaultObjectReferenceList.h"
#include "MLK_ObjectKeySetter.h"
#include "MLK_ObjectWriteProgressTracker.h"
#include "MLK_ObjectWriteSQLExecutor.h"
#include "MLK_ObjectWriterSteps.h"

int32_t WriteObjectBatch(TskMeshvaultConnection& AConnection, const std::vector<TskObject*>& AObjects,
                         const TskObjectKey& AWriterKey, TskObjectPropertyValueDateTime& ADateTime)
{
    TlkNoProgressTracker tracker;
    TlkMeshvaultObjectReferenceList list(&AConnection);
    for (TskObject* object : AObjects)
        list.AddItem(object);
    TskObjectPropertyValueDateTime at = ADateTime;
    int32_t result = TlkMeshvaultDateTimeValidator(&AConnection, &tracker).Validate(ADateTime, at);
    if (result == 1)
        result = TlkMeshvaultObjectValidator(&tracker).Validate(list);
    if (result == 1)
        result = TlkMeshvaultObjectKeySetter(&AConnection, &tracker).SetKeys(list);
    if (result == 1) {
        TlkMeshvaultObjectWriteSQLExecutor batch(&AConnection, &tracker);
        batch.SetWriteInfo(&list, ValidatedWriterKey(AWriterKey));
        result = TlkMeshvaultObjectWriteRetryHandler(&AConnection, &tracker).Execute(batch, at, ObjectWriteTries);
    }
    ADateTime = at;
    TlkMeshvaultObjectNotifier notifier(&tracker);
    result == 1 ? notifier.NotifySuccess(list) : notifier.NotifyFailure(list);
    return result;
}
