#pragma once
// The logic layer's forms of the session's definition lists and the small owned lists and
// caches whose contents come with their own subsystems. Each is created by the session, keeps
// its messages under its own class code and can be cleared; the session reaches every one of
// them through its properties.

#include "MLK_ObjectType.h"
#include "MLK_SessionInterfaces.h"

#include "MSK_BaseClasses.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertyTypes.h"

#include "CriticalSection.h"

#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>

class TlkMeshvault;
namespace kvp::db {
class Dataset;
}

// Some security-rights function of the user is missing.
inline constexpr int32_t SecurityViewsMissing = 1009;
// The check of the security-rights functions gave no answer it knows.
inline constexpr int32_t SecurityViewsCheckUnknown = 53264;

// The object types as the logic layer reads them.
class TlkObjectTypeList : public TskObjectTypeList {
public:
    TlkObjectTypeList(TlkMeshvault* AMeshvault, TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_OTL"); }
    // Reads the types the current home organization sees, then the organization's save-time
    // triggers; AAdministration reads them for the administration of the organization. With
    // AWriteChanges a model the read left changed is written back; a failed write is only told.
    int32_t Read(bool AAdministration, bool AWriteChanges = false);
    // The save-time triggers of the current home organization (dbo.LKMV_GSTTOT) onto their
    // types; nothing at the world and an undefined organization.
    int32_t ReadSaveTimeTriggers();
    // A new normal type with history, its event, caption and creation-state properties.
    TlkObjectType* NewNormal();
    // Administration applications always may; others as the store's definition stamp says.
    int32_t CanUseToWriteInformation() override;
    // Another active type has an active object link (IsUsedInObjectTypePropertyTypes) or a
    // rule (IsUsedInRules) of an active property that leads to AObjectType.
    bool IsUsedInObjectTypePropertyTypes(TskObjectType* AObjectType);
    bool IsUsedInRules(TskObjectType* AObjectType);
    // The types the app lets the user see: every type for the administration and service
    // applications; else the app's definition security answers; 15001 without app security
    // (AKeys untouched).
    int32_t GetAvailableObjectTypeKeys(const TskObjectKey& AAppKey, TskObjectTypeKeys& AKeys);
    // Forgets the search spaces and the types of the home organization being left.
    void ClearHomeOrganizationData();

    TlkMeshvault* Meshvault() const { return FMeshvault; }

    // Writes the model with the home organization's fallback languages between the write
    // events: before-event, store write, after-event, each only when the one before gave 1;
    // the first other result is returned. AControl may stop the store write (174).
    int32_t Write(const TskProgressProcedure& AProgress, const TskWriteControlProcedure& AControl, int32_t AUnused);
    using TskObjectTypeList::Write;
    void SetWriteEventsFactory(TlkObjectTypeListWriteEventsFactory AFactory) { FWriteEventsFactory = std::move(AFactory); }

    // The keys of the types of an instance class, other than the person type, whose name is
    // changed or deleted, in list order: their default templates follow the name after a write.
    void GetNameChangedOTKeys(TskObjectTypeKeys& AKeys);

    TlkObjectType* ItemsByIndex(int32_t Index) const;
    TlkObjectType* ItemsByKey(const TskObjectTypeKey& AKey);

    // --- the security-rights functions of one user (an associate key). Nothing happens (1) for
    // the undefined and the system user and while the session has no home organization.
    // Creates the missing functions; needs the login's "CREATE VIEW" permission.
    int32_t CreateMissingSecurityViews(const TskObjectKey& AUserKey);
    // Drops the user's functions of every type; needs the login's "ALTER" permission.
    int32_t DropSecurityViews(const TskObjectKey& AUserKey);
    // 1 when every function exists, 1009 when some is missing.
    int32_t SecurityViewsExist(const TskObjectKey& AUserKey);
    // The missing-function conditions of the types that need a function, joined with " OR ".
    QString GetSecurityViewsExistSQL(const TskObjectKey& AUserKey);

protected:
    std::unique_ptr<TskObjectType> CreateNewObjectType() override;
    std::unique_ptr<TskObjectType> CreateObjectTypeFromKey(const TskObjectTypeKey& AKey) override;
    std::unique_ptr<TskObjectTypeProperty> CreateObjectTypeProperty(const QUuid& AParentObjectTypeGuid) override;

private:
    // Some type other than AObjectType, itself active, has an active property that AMatches.
    bool AnyActivePropertyOfOtherTypes(TskObjectType* AObjectType,
                                       const std::function<bool(TskObjectTypeProperty&)>& AMatches);
    bool SkipsSecurityViews(const TskObjectKey& AUserKey) const;
    TskObjectKey CurrentHomeOrganizationKey() const;
    // Runs the joined script when the login holds APermission.
    int32_t RunSecurityScript(const QString& APermission, const QString& AScript, const QString& ASiteCode);
    int32_t ExecuteSecurityViewsCheck(const QString& ACondition);
    // 1 for STAT 1, 1009 for 0, 53264 for a missing, null or other answer.
    int32_t SecurityViewsCheckResult(const kvp::db::Dataset& ARows);

    TlkMeshvault* FMeshvault;
    TlkObjectTypeListWriteEventsFactory FWriteEventsFactory;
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
class TlkObjectWriteQueue;
class TlkMeshvault;

class TlkObjectWriteQueueList {
public:
    explicit TlkObjectWriteQueueList(TlkMeshvault* AMeshvault);
    ~TlkObjectWriteQueueList();

    // The calling thread's queue, created when it has none (lookup and creation one step under
    // the lock, so two threads never share a new queue).
    TlkObjectWriteQueue* ObjectWriteQueue();
    int32_t Count() const;

private:
    TlkMeshvault* FMeshvault;
    std::unordered_map<std::thread::id, std::unique_ptr<TlkObjectWriteQueue>> FQueues;
    mutable kvp::CriticalSection FLock;
};
