#pragma once
// Stores a set of logic-layer objects as one unit of work. A write queue makes one writer per
// write call, hands it the queued objects (AddMeshvaultObject: each with its included chain,
// repeats ignored) and calls Write once.
//
// Write (writer key, store date-time; the unset date-time writes at the store's now, the
// undefined writer key as the system user) runs, each step only while the result is 1:
// date-time and writer-key validation; the owned objects (depth first) and the partners of
// changed reverse links join the write; invisible values are cleared; save-time triggers join;
// every object's CheckWrite; new identifiers are reserved in a committed transaction of their
// own (never given back); the statement batch runs with up to three tries, and inside its
// transaction, before the commit, the security data and creational-state markers are written,
// so a write that reports failure has stored nothing; then the session's last-change record
// and, with FInvokeChange, its data-change event. Every object is told once whether the write
// succeeded (a failure lets the partners' link values go back). An exception becomes a code
// (site "NOW").
#include "MLK_MeshvaultObjectReferenceList.h"
#include "MLK_ObjectKeySetter.h"
#include "MLK_ObjectReverseObjectCollector.h"
#include "MLK_ObjectWriteProgressTracker.h"
#include "MLK_ObjectWriteSQLExecutor.h"
#include "MLK_ObjectWriterSteps.h"

#include "MSK_BaseClasses.h"

#include <functional>
#include <memory>

class TlkMeshvault;

class TlkMeshvaultObjectWriter : public TKernObject {
public:
    explicit TlkMeshvaultObjectWriter(TlkMeshvault* AMeshvault);
    ~TlkMeshvaultObjectWriter() override;

    void AddMeshvaultObject(TskObject* AObject);
    int32_t Write(const TskObjectKey& AWriterKey, const TskObjectPropertyValueDateTime& ADateTime);
    // The keys of the objects this write made outdated: 1.
    int32_t GetOutdatedObjectKeys(TskObjectKeys& AKeys) const;
    // 0 to 100.
    int32_t GetProgress() const { return FProgressTracker.GetProgress(); }
    // The date-time the write used, after any retry moved it.
    TskObjectPropertyValueDateTime WriteDateTime() const { return FWriteDateTime; }
    const TlkMeshvaultObjectReferenceList& Objects() const { return FMeshvaultObjects; }
    TlkMeshvaultObjectWriteSQLExecutor& BatchSQLExecutor() { return FBatchSQLExecutor; }

    std::function<void(TlkMeshvaultObjectWriter*)> FOnProgress;
    std::function<void(const TskObjectKey&, const TskObjectPropertyValueDateTime&)> FOnBeforeWriteSucceeded;
    bool FInvokeChange = true;

private:
    int32_t Steps(const TskObjectKey& AWriterKey, const TskObjectPropertyValueDateTime& ADateTime);
    void CollectTriggers(const TskObjectKey& AWriterKey);

    TlkMeshvault* FMeshvault;
    TlkMeshvaultObjectReferenceList FMeshvaultObjects;
    TlkMeshvaultObjectWriteProgressTracker FProgressTracker{17};
    TlkMeshvaultObjectOwnedObjectCollector FOwnedCollector;
    TlkMeshvaultObjectReverseObjectCollector FReverseCollector;
    std::unique_ptr<IlkInvisiblePropertyClearer> FInvisiblePropertyClearer;
    std::unique_ptr<IlkSaveTimeTriggerCollector> FSaveActionTriggerCollector;
    TlkMeshvaultObjectValidator FValidator;
    TlkMeshvaultObjectKeySetter FKeySetter;
    TlkMeshvaultDateTimeValidator FDateTimeValidator;
    TlkMeshvaultObjectWriteSQLExecutor FBatchSQLExecutor;
    TlkMeshvaultObjectWriteRetryHandler FObjectWriteRetryHandler;
    TlkMeshvaultSecurityDataHandler FSecurityDataHandler;
    TlkMeshvaultLastChangeHandler FLastChangeHandler;
    TlkMeshvaultObjectNotifier FNotifier;
    TskObjectPropertyValueDateTime FWriteDateTime = UnsetObjectPropertyValueDateTime;
};
