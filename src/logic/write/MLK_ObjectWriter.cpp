#include "MLK_ObjectWriter.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_ObjectSpecialWriters.h"

#include "MSK_MeshvaultConnection.h"

TlkMeshvaultObjectWriter::TlkMeshvaultObjectWriter(TlkMeshvault* AMeshvault)
    : TKernObject(AMeshvault->Connection())
    , FMeshvault(AMeshvault)
    , FMeshvaultObjects(AMeshvault->Connection())
    , FOwnedCollector(&FProgressTracker)
    , FReverseCollector(AMeshvault, &FProgressTracker)
    , FValidator(&FProgressTracker)
    , FKeySetter(AMeshvault->Connection(), &FProgressTracker)
    , FDateTimeValidator(AMeshvault->Connection(), &FProgressTracker)
    , FBatchSQLExecutor(AMeshvault->Connection(), &FProgressTracker)
    , FObjectWriteRetryHandler(AMeshvault->Connection(), &FProgressTracker)
    , FSecurityDataHandler(AMeshvault, &FProgressTracker)
    , FLastChangeHandler(AMeshvault, &FProgressTracker)
    , FNotifier(&FProgressTracker)
{
    FProgressTracker.FOnStepComplete = [this] {
        if (FOnProgress)
            FOnProgress(this);
    };
    const TlkWriterServices services = WriterServices();
    if (services.InvisiblePropertyClearer)
        FInvisiblePropertyClearer = services.InvisiblePropertyClearer(AMeshvault);
    if (services.SaveTimeTriggerCollector)
        FSaveActionTriggerCollector = services.SaveTimeTriggerCollector(AMeshvault);
}

TlkMeshvaultObjectWriter::~TlkMeshvaultObjectWriter() = default;

void TlkMeshvaultObjectWriter::AddMeshvaultObject(TskObject* AObject)
{
    AddWithIncluded(FMeshvaultObjects, AObject);
}

int32_t TlkMeshvaultObjectWriter::Write(const TskObjectKey& AWriterKey, const TskObjectPropertyValueDateTime& ADateTime)
{
    int32_t result = 1;
    try {
        result = Steps(AWriterKey, ADateTime);
    } catch (const std::exception& E) {
        result = HandleException(E, QStringLiteral("NOW"));
    }
    if (result == 1) {
        if (FOnBeforeWriteSucceeded)
            FOnBeforeWriteSucceeded(AWriterKey, FWriteDateTime);
        FNotifier.NotifySuccess(FMeshvaultObjects);
    } else {
        FNotifier.NotifyFailure(FMeshvaultObjects);
    }
    return result;
}

int32_t TlkMeshvaultObjectWriter::Steps(const TskObjectKey& AWriterKey, const TskObjectPropertyValueDateTime& ADateTime)
{
    int32_t result = FDateTimeValidator.Validate(ADateTime, FWriteDateTime);
    const TskObjectKey writerKey = ValidatedWriterKey(AWriterKey);
    if (result == 1) {
        result = FOwnedCollector.CollectObjects(FMeshvaultObjects);
        for (TlkMeshvaultObject* owned : FOwnedCollector.OwnedObjects())
            AddMeshvaultObject(owned);
    }
    if (result == 1) {
        result = FReverseCollector.CollectObjects(FMeshvaultObjects);
        for (TlkMeshvaultObject* partner : FReverseCollector.ReverseObjects())
            AddMeshvaultObject(partner);
    }
    if (result == 1)
        result = CleanInvisibleProperties(FInvisiblePropertyClearer.get(), FMeshvaultObjects, FProgressTracker);
    if (result == 1)
        CollectTriggers(AWriterKey);
    if (result == 1)
        result = FValidator.Validate(FMeshvaultObjects);
    if (result == 1)
        result = FKeySetter.SetKeys(FMeshvaultObjects);
    if (result == 1) {
        FBatchSQLExecutor.FOnSecurityDefinitionChanges = [this] {
            IlkSecurityDefinitionController* controller = SecurityDefinitionController;
            return controller ? controller->HandleSecurityDefinitionChanges(
                                    FMeshvault, std::vector<TskObject*>(FMeshvaultObjects.begin(), FMeshvaultObjects.end()))
                              : 1;
        };
        // The security data goes with the statements: stored together or not at all.
        FBatchSQLExecutor.FOnBeforeCommit = [this, AWriterKey] {
            return FSecurityDataHandler.Execute(FMeshvaultObjects, AWriterKey);
        };
        FBatchSQLExecutor.SetWriteInfo(&FMeshvaultObjects, writerKey);
        result = FObjectWriteRetryHandler.Execute(FBatchSQLExecutor, FWriteDateTime, ObjectWriteTries);
    }
    if (result == 1)
        result = FLastChangeHandler.Execute(FMeshvaultObjects, FWriteDateTime);
    if (result == 1 && FInvokeChange)
        FMeshvault->DataChanged();
    return result;
}

void TlkMeshvaultObjectWriter::CollectTriggers(const TskObjectKey& AWriterKey)
{
    FProgressTracker.StartStep(1);
    if (FSaveActionTriggerCollector) {
        std::vector<TskObject*> triggers;
        FSaveActionTriggerCollector->CollectObjects(FMeshvaultObjects, AWriterKey, triggers);
        for (TskObject* trigger : triggers)
            AddMeshvaultObject(trigger);
    }
    FProgressTracker.StepCompleted();
}

int32_t TlkMeshvaultObjectWriter::GetOutdatedObjectKeys(TskObjectKeys& AKeys) const
{
    AKeys = CollectOutdatedObjectKeys(FMeshvaultObjects);
    return 1;
}
