#include "MLK_SessionLists.h"

#include <utility>

TlkObjectTypeList::TlkObjectTypeList(TlkMeshvault* AMeshvault, TskMeshvaultConnection* AMeshvaultConnection)
    : TskObjectTypeList(AMeshvaultConnection)
    , FMeshvault(AMeshvault)
{
}

int32_t TlkObjectTypeList::Read(bool /*AAdministration*/)
{
    // The administration flag changes which rights the types are read with; until the
    // rights model exists both read the same types.
    return TskObjectTypeList::Read();
}

void TlkObjectTypeList::ClearHomeOrganizationData()
{
    ClearHomeOrganizationTypes();
}

TlkObjectTypePropertyTypeList::TlkObjectTypePropertyTypeList(TlkMeshvault* AMeshvault,
                                                             TlkObjectTypeList* AObjectTypeList,
                                                             TskMeshvaultConnection* AMeshvaultConnection)
    : TskObjectTypePropertyTypeList(AMeshvaultConnection, AObjectTypeList)
    , FMeshvault(AMeshvault)
{
}

TlkSessionList::TlkSessionList(TskMeshvaultConnection* AMeshvaultConnection, QString AClassCode)
    : TKernList(AMeshvaultConnection)
    , FClassCode(std::move(AClassCode))
{
}

TlkObjectWriteQueueList::TlkObjectWriteQueueList(TskMeshvaultConnection* AMeshvaultConnection)
    : FMeshvaultConnection(AMeshvaultConnection)
{
}

TlkSessionList* TlkObjectWriteQueueList::ObjectWriteQueue()
{
    kvp::CriticalSectionLocker lock(FLock);
    std::unique_ptr<TlkSessionList>& queue = FQueues[std::this_thread::get_id()];
    if (!queue)
        queue = std::make_unique<TlkSessionList>(FMeshvaultConnection, QStringLiteral("LK_OWQ"));
    return queue.get();
}

int32_t TlkObjectWriteQueueList::Count() const
{
    kvp::CriticalSectionLocker lock(FLock);
    return int32_t(FQueues.size());
}
