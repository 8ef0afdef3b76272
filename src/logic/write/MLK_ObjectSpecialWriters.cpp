#include "MLK_ObjectSpecialWriters.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"

#include "MSK_MeshvaultConnection.h"

void AddWithIncluded(TlkMeshvaultObjectReferenceList& AList, TskObject* AObject)
{
    for (TskObject* object = AObject; object;) {
        AList.AddItem(object);
        auto* logic = dynamic_cast<TlkMeshvaultObject*>(object);
        object = logic ? logic->IncludedObject() : nullptr;
    }
}

int32_t CleanInvisibleProperties(IlkInvisiblePropertyClearer* AClearer, const TlkMeshvaultObjectReferenceList& AObjects,
                                 TlkMeshvaultObjectWriteProgressTracker& ATracker)
{
    ATracker.StartStep(AObjects.Count());
    int32_t result = 1;
    if (AClearer)
        ForEachWithIncluded(AObjects, [AClearer, &result](TskObject& AObject) {
            if (auto* logic = dynamic_cast<TlkMeshvaultObject*>(&AObject))
                result = AClearer->Execute(*logic);
            return result == 1;
        });
    ATracker.StepCompleted();
    return result;
}

namespace {

std::unique_ptr<IlkInvisiblePropertyClearer> InstalledClearer(TlkMeshvault* AMeshvault)
{
    const TlkWriterServices services = WriterServices();
    return services.InvisiblePropertyClearer ? services.InvisiblePropertyClearer(AMeshvault) : nullptr;
}

}  // namespace

// ---- rollback writer ----------------------------------------------------------------------

TlkMeshvaultObjectWriteRollbackSQLExecutor::TlkMeshvaultObjectWriteRollbackSQLExecutor(
    TskMeshvaultConnection* AConnection, TlkMeshvaultObjectWriteProgressTracker* ATracker)
    : TlkBaseMeshvaultObjectWriteSQLExecutor(AConnection)
    , FConcurrentKeyHandler(ATracker)
    , FWriteSQLCollector(ATracker)
    , FExecutor(AConnection, ATracker)
    , FMeshvaultTransaction(AConnection)
{
}

int32_t TlkMeshvaultObjectWriteRollbackSQLExecutor::Run(const TskObjectPropertyValueDateTime& ADateTime)
{
    int32_t result = FConcurrentKeyHandler.SetKeys(*FMeshvaultObjects, false);
    if (result == 1)
        result = FWriteSQLCollector.CollectSQL(*FMeshvaultObjects, FWriterKey, ADateTime, nullptr);
    if (result != 1)
        return result;
    try {
        FMeshvaultTransaction.Start();
        result = FExecutor.Execute(FWriteSQLCollector.GetCollectedSQL());
        if (result == 1 && FOnBeforeRollback)
            FOnBeforeRollback(result);
    } catch (const std::exception&) {
        FMeshvaultTransaction.Rollback();
        throw;
    }
    FMeshvaultTransaction.Rollback();
    return result;
}

TlkMeshvaultObjectRollbackWriter::TlkMeshvaultObjectRollbackWriter(TlkMeshvault* AMeshvault)
    : TKernObject(AMeshvault->Connection())
    , FMeshvault(AMeshvault)
    , FMeshvaultObjects(AMeshvault->Connection())
    , FReverseCollector(AMeshvault, &FProgressTracker)
    , FOwnedCollector(&FProgressTracker)
    , FInvisiblePropertyClearer(InstalledClearer(AMeshvault))
    , FTemporaryKeySetter(AMeshvault->Connection(), &FProgressTracker)
    , FDateTimeValidator(AMeshvault->Connection(), &FProgressTracker)
    , FRollbackSQLExecutor(AMeshvault->Connection(), &FProgressTracker)
    , FObjectWriteRetryHandler(AMeshvault->Connection(), &FProgressTracker)
    , FNotifier(&FProgressTracker)
{
}

TlkMeshvaultObjectRollbackWriter::~TlkMeshvaultObjectRollbackWriter() = default;

void TlkMeshvaultObjectRollbackWriter::AddMeshvaultObject(TskObject* AObject)
{
    AddWithIncluded(FMeshvaultObjects, AObject);
}

int32_t TlkMeshvaultObjectRollbackWriter::Write(const TskObjectKey& AWriterKey, const TskObjectPropertyValueDateTime& ADateTime)
{
    try {
        return Steps(AWriterKey, ADateTime);
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("NORW"));
    }
}

int32_t TlkMeshvaultObjectRollbackWriter::Steps(const TskObjectKey& AWriterKey, const TskObjectPropertyValueDateTime& ADateTime)
{
    int32_t result = FOwnedCollector.CollectObjects(FMeshvaultObjects);
    for (TlkMeshvaultObject* owned : FOwnedCollector.OwnedObjects())
        AddMeshvaultObject(owned);
    TskObjectPropertyValueDateTime at = ADateTime;
    if (result == 1)
        result = FDateTimeValidator.Validate(ADateTime, at);
    if (result == 1) {
        result = FReverseCollector.CollectObjects(FMeshvaultObjects);
        for (TlkMeshvaultObject* partner : FReverseCollector.ReverseObjects())
            AddMeshvaultObject(partner);
    }
    if (result != 1)
        return result;
    SetCalculationMode(true);
    try {
        result = StatementSteps(ValidatedWriterKey(AWriterKey), at);
    } catch (...) {
        FNotifier.NotifyFailure(FMeshvaultObjects);
        SetCalculationMode(false);
        throw;
    }
    // Nothing of the write stays stored.
    FNotifier.NotifyFailure(FMeshvaultObjects);
    SetCalculationMode(false);
    return result;
}

int32_t TlkMeshvaultObjectRollbackWriter::StatementSteps(const TskObjectKey& AWriterKey, TskObjectPropertyValueDateTime& ADateTime)
{
    int32_t result = CleanInvisibleProperties(FInvisiblePropertyClearer.get(), FMeshvaultObjects, FProgressTracker);
    if (result == 1)
        result = FTemporaryKeySetter.SetKeys(FMeshvaultObjects);
    if (result == 1) {
        FRollbackSQLExecutor.SetWriteInfo(&FMeshvaultObjects, AWriterKey);
        result = FObjectWriteRetryHandler.Execute(FRollbackSQLExecutor, ADateTime, ObjectWriteTries);
    }
    return result;
}

void TlkMeshvaultObjectRollbackWriter::SetCalculationMode(bool ASet)
{
    for (int32_t i = 0; i < FMeshvaultObjects.Count(); ++i)
        if (TlkMeshvaultObject* object = FMeshvaultObjects.LogicItems(i)) {
            TlkMeshvaultObjectFlags flags = object->Flags();
            ASet ? flags.Include(ofInCalculationMode) : flags.Exclude(ofInCalculationMode);
            object->SetFlags(flags);
        }
}

// ---- bulk writer --------------------------------------------------------------------------

TlkMeshvaultBulkObjectWriter::TlkMeshvaultBulkObjectWriter(TlkMeshvault* AMeshvault)
    : TKernObject(AMeshvault->Connection())
    , FMeshvault(AMeshvault)
    , FMeshvaultObjects(AMeshvault->Connection())
    , FOwnedCollector(&FProgressTracker)
    , FReverseCollector(AMeshvault, &FProgressTracker)
    , FInvisiblePropertyClearer(InstalledClearer(AMeshvault))
    , FKeySetter(AMeshvault->Connection(), &FProgressTracker)
    , FConcurrentKeyHandler(&FProgressTracker)
    , FDateTimeValidator(AMeshvault->Connection(), &FProgressTracker)
    , FWriteSQLAndLogCollector(&FProgressTracker)
    , FAfterWriteSQLCollector(&FProgressTracker)
    , FExecutor(AMeshvault->Connection(), &FProgressTracker)
    , FTimeStampWriter(AMeshvault->Connection(), &FProgressTracker)
    , FMeshvaultTransaction(AMeshvault->Connection())
    , FNotifier(&FProgressTracker)
{
    FProgressTracker.FOnStepComplete = [this] {
        if (FOnProgress)
            FOnProgress(this);
    };
}

TlkMeshvaultBulkObjectWriter::~TlkMeshvaultBulkObjectWriter() = default;

void TlkMeshvaultBulkObjectWriter::AddMeshvaultObject(TskObject* AObject)
{
    AddWithIncluded(FMeshvaultObjects, AObject);
}

int32_t TlkMeshvaultBulkObjectWriter::Write(const TskObjectKey& AWriterKey, const TskObjectPropertyValueDateTime& ADateTime,
                                            IlkWriteLog* ALog)
{
    int32_t result = 1;
    try {
        TskObjectPropertyValueDateTime at = ADateTime;
        result = PrepareSteps(ADateTime, at);
        if (result == 1) {
            try {
                FMeshvaultTransaction.Start();
                result = StatementSteps(ValidatedWriterKey(AWriterKey), at, ALog);
                result == 1 ? FMeshvaultTransaction.Commit() : FMeshvaultTransaction.Rollback();
            } catch (...) {
                FMeshvaultTransaction.Rollback();
                throw;
            }
        }
    } catch (const std::exception& E) {
        result = HandleException(E, QStringLiteral("MVOW"));
    }
    result == 1 ? FNotifier.NotifySuccess(FMeshvaultObjects) : FNotifier.NotifyFailure(FMeshvaultObjects);
    return result;
}

int32_t TlkMeshvaultBulkObjectWriter::PrepareSteps(const TskObjectPropertyValueDateTime& ADateTime,
                                                   TskObjectPropertyValueDateTime& AValidated)
{
    int32_t result = FDateTimeValidator.Validate(ADateTime, AValidated);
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
        result = FKeySetter.SetKeys(FMeshvaultObjects);
    return result;
}

int32_t TlkMeshvaultBulkObjectWriter::StatementSteps(const TskObjectKey& AWriterKey,
                                                     const TskObjectPropertyValueDateTime& ADateTime, IlkWriteLog* ALog)
{
    int32_t result = FConcurrentKeyHandler.SetKeys(FMeshvaultObjects, true);
    if (result == 1)
        result = FWriteSQLAndLogCollector.CollectSQL(FMeshvaultObjects, AWriterKey, ADateTime, ALog);
    if (result == 1)
        result = FExecutor.Execute(FWriteSQLAndLogCollector.GetCollectedSQL());
    if (result == 1)
        result = FAfterWriteSQLCollector.CollectSQL(FMeshvaultObjects, AWriterKey, ADateTime);
    TlkMeshvaultObjectWriteSQLCommands& after = FAfterWriteSQLCollector.GetCollectedSQL();
    if (result == 1)
        result = FTimeStampWriter.Execute(FMeshvaultObjects, ADateTime, &after);
    if (result == 1)
        result = FExecutor.Execute(after);
    return result;
}
