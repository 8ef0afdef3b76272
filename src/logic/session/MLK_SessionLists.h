#pragma once
// The logic layer's forms of the session's definition lists and the small owned lists and
// caches whose contents come with their own subsystems. Each is created by the session, keeps
// its messages under its own class code and can be cleared; the session reaches every one of
// them through its properties.

#include "MSK_BaseClasses.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertyTypes.h"

#include "CriticalSection.h"

#include <memory>
#include <thread>
#include <unordered_map>

class TlkMeshvault;

// The object types as the logic layer reads them.
class TlkObjectTypeList : public TskObjectTypeList {
public:
    TlkObjectTypeList(TlkMeshvault* AMeshvault, TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_OTL"); }
    // Reads the types the current home organization sees; AAdministration reads them for
    // the administration of the organization.
    int32_t Read(bool AAdministration);
    // Forgets the search spaces and the types of the home organization being left.
    void ClearHomeOrganizationData();

    TlkMeshvault* Meshvault() const { return FMeshvault; }

private:
    TlkMeshvault* FMeshvault;
};

class TlkObjectTypePropertyTypeList : public TskObjectTypePropertyTypeList {
public:
    TlkObjectTypePropertyTypeList(TlkMeshvault* AMeshvault, TlkObjectTypeList* AObjectTypeList,
                                  TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_OTPTL"); }
    TlkMeshvault* Meshvault() const { return FMeshvault; }

private:
    TlkMeshvault* FMeshvault;
};

// An owned list of the session that so far only keeps messages and can be cleared: the
// viewed-objects queue, the filter, view and language caches and one thread's write queue.
class TlkSessionList : public TKernList {
public:
    TlkSessionList(TskMeshvaultConnection* AMeshvaultConnection, QString AClassCode);

    QString GetMessageClassCode() const override { return FClassCode; }

private:
    QString FClassCode;
};

// The write queues of the process, one per thread, created on a thread's first request.
// Lookup and creation run under the list's lock; a queue is used by its own thread only.
class TlkObjectWriteQueueList {
public:
    explicit TlkObjectWriteQueueList(TskMeshvaultConnection* AMeshvaultConnection);

    // The calling thread's queue, created when it has none.
    TlkSessionList* ObjectWriteQueue();
    int32_t Count() const;

private:
    TskMeshvaultConnection* FMeshvaultConnection;
    std::unordered_map<std::thread::id, std::unique_ptr<TlkSessionList>> FQueues;
    mutable kvp::CriticalSection FLock;
};
