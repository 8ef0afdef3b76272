#pragma once
// The steps of the object writer that prepare a write and finish it, each on the shared
// progress tracker: date-time and writer-key validation, the owned objects, the invisible
// values, the save-time triggers, the objects' own checks, the security data, the session's
// last-change record, the notification of every object and the outdated keys.
//
// What other subsystems do inside a write comes in through narrow interfaces installed by
// them: the clearing of invisible values, the save-time triggers and the security data. A
// write without them runs with none (the steps answer 1).
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <functional>
#include <memory>
#include <vector>

class TlkMeshvault;
class TlkMeshvaultObject;
class TlkMeshvaultObjectReferenceList;
class TlkMeshvaultObjectWriteProgressTracker;
class TlkCreationalStateObject;
class TskObject;

// Clears the values of properties the user cannot see before they are written.
class IlkInvisiblePropertyClearer {
public:
    virtual ~IlkInvisiblePropertyClearer() = default;
    virtual int32_t Execute(TlkMeshvaultObject& AObject) = 0;
};

// The save-time triggers of the written objects, as objects written with them (owned by the
// collector that made them).
class IlkSaveTimeTriggerCollector {
public:
    virtual ~IlkSaveTimeTriggerCollector() = default;
    virtual void CollectObjects(const TlkMeshvaultObjectReferenceList& AObjects, const TskObjectKey& AWriterKey,
                                std::vector<TskObject*>& ATriggers) = 0;
};

// The security data of written objects, as the writer's batch step uses it (inside the batch's
// transaction, after the after-write statements).
class IlkWriteSecurityData {
public:
    virtual ~IlkWriteSecurityData() = default;
    virtual int32_t Add(TskObject& AObject, const TskObjectKey& AWriterKey, const TskObjectKey& AAppKey) = 0;
    virtual int32_t Remove(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                           const TskObjectKey& AWriterKey) = 0;
    virtual int32_t SynchronizeStagedLinks() = 0;
};

// What the subsystems install; each factory makes one for a write of the session (or none).
struct TlkWriterServices {
    std::function<std::unique_ptr<IlkInvisiblePropertyClearer>(TlkMeshvault*)> InvisiblePropertyClearer;
    std::function<std::unique_ptr<IlkSaveTimeTriggerCollector>(TlkMeshvault*)> SaveTimeTriggerCollector;
    std::function<std::unique_ptr<IlkWriteSecurityData>(TlkMeshvault*)> SecurityData;
};
void SetWriterServices(const TlkWriterServices& AServices);
TlkWriterServices WriterServices();

class TlkMeshvaultDateTimeValidator : public TKernObject {
public:
    TlkMeshvaultDateTimeValidator(TskMeshvaultConnection* AConnection, TlkMeshvaultObjectWriteProgressTracker* ATracker)
        : TKernObject(AConnection), FProgressTracker(ATracker) {}
    // The unset date-time becomes the store's current UTC date-time (its code is the result).
    int32_t Validate(const TskObjectPropertyValueDateTime& ADateTime, TskObjectPropertyValueDateTime& AValidated);

private:
    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
};

// The undefined key writes as the system user (-2, -2).
TskObjectKey ValidatedWriterKey(const TskObjectKey& AKey);

// The objects the given ones own, depth first, parents before children, also of included objects.
class TlkMeshvaultObjectOwnedObjectCollector {
public:
    explicit TlkMeshvaultObjectOwnedObjectCollector(TlkMeshvaultObjectWriteProgressTracker* ATracker)
        : FProgressTracker(ATracker) {}
    int32_t CollectObjects(const TlkMeshvaultObjectReferenceList& AObjects);
    const std::vector<TlkMeshvaultObject*>& OwnedObjects() const { return FOwnedObjects; }

private:
    void Visit(TlkMeshvaultObject& AObject);

    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
    std::vector<TlkMeshvaultObject*> FOwnedObjects;
};

// Each object and its included chain, in order: the logic-layer ones.
void ForEachWithIncluded(const TlkMeshvaultObjectReferenceList& AObjects, const std::function<bool(TskObject&)>& AAction);

class TlkMeshvaultObjectValidator {
public:
    explicit TlkMeshvaultObjectValidator(TlkMeshvaultObjectWriteProgressTracker* ATracker) : FProgressTracker(ATracker) {}
    int32_t Validate(const TlkMeshvaultObjectReferenceList& AObjects);

private:
    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
};

class TlkMeshvaultSecurityDataHandler : public TKernObject {
public:
    TlkMeshvaultSecurityDataHandler(TlkMeshvault* AMeshvault, TlkMeshvaultObjectWriteProgressTracker* ATracker);
    ~TlkMeshvaultSecurityDataHandler() override;
    int32_t Execute(const TlkMeshvaultObjectReferenceList& AObjects, const TskObjectKey& AWriterKey);

private:
    int32_t HandleObject(TskObject& AObject, const TskObjectKey& AWriterKey);

    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
    std::unique_ptr<IlkWriteSecurityData> FSecurityData;
    std::unique_ptr<TlkCreationalStateObject> FCreationalObjectsHandler;
};

class TlkMeshvaultLastChangeHandler {
public:
    TlkMeshvaultLastChangeHandler(TlkMeshvault* AMeshvault, TlkMeshvaultObjectWriteProgressTracker* ATracker)
        : FMeshvault(AMeshvault), FProgressTracker(ATracker) {}
    int32_t Execute(const TlkMeshvaultObjectReferenceList& AObjects, const TskObjectPropertyValueDateTime& ADateTime);

private:
    TlkMeshvault* FMeshvault;
    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
};

// Every object still in the list once: WriteSucceeded or WriteFailed. An object freed by a
// notification leaves the list and is not visited.
class TlkMeshvaultObjectNotifier {
public:
    explicit TlkMeshvaultObjectNotifier(TlkMeshvaultObjectWriteProgressTracker* ATracker) : FProgressTracker(ATracker) {}
    void NotifySuccess(const TlkMeshvaultObjectReferenceList& AObjects) { Notify(AObjects, true); }
    void NotifyFailure(const TlkMeshvaultObjectReferenceList& AObjects) { Notify(AObjects, false); }

private:
    void Notify(const TlkMeshvaultObjectReferenceList& AObjects, bool ASucceeded);

    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
};

// The keys of the objects the write outdated, of every object and its included chain, in order.
TskObjectKeys CollectOutdatedObjectKeys(const TlkMeshvaultObjectReferenceList& AObjects);
