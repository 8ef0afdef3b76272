#include "MLK_ObjectWriteSQLExecutor.h"

#include "MLK_ObjectWriteProgressTracker.h"

#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"


namespace {

constexpr int32_t TimeUnitsPerDay = 1000000000;

}  // namespace

TlkMeshvaultObjectWriteSQLExecutor::TlkMeshvaultObjectWriteSQLExecutor(TskMeshvaultConnection* AConnection,
                                                                       TlkMeshvaultObjectWriteProgressTracker* ATracker)
    : TlkBaseMeshvaultObjectWriteSQLExecutor(AConnection)
    , FConcurrentKeyHandler(ATracker)
    , FWriteSQLCollector(ATracker)
    , FAfterWriteSQLCollector(ATracker)
    , FExecutor(std::make_unique<TlkMeshvaultObjectSQLExecutor>(AConnection, ATracker))
    , FTimeStampWriter(AConnection, ATracker)
    , FMeshvaultTransaction(AConnection)
{
}

int32_t TlkMeshvaultObjectWriteSQLExecutor::Run(const TskObjectPropertyValueDateTime& ADateTime)
{
    try {
        FMeshvaultTransaction.Start();
        const int32_t result = Steps(ADateTime);
        result == 1 ? FMeshvaultTransaction.Commit() : FMeshvaultTransaction.Rollback();
        return result;
    } catch (const std::exception&) {
        FMeshvaultTransaction.Rollback();
        throw;
    }
}

int32_t TlkMeshvaultObjectWriteSQLExecutor::Steps(const TskObjectPropertyValueDateTime& ADateTime)
{
    int32_t result = FConcurrentKeyHandler.SetKeys(*FMeshvaultObjects, true);
    if (result == 1)
        result = FWriteSQLCollector.CollectSQL(*FMeshvaultObjects, FWriterKey, ADateTime, nullptr);
    if (result == 1)
        result = FExecutor->Execute(FWriteSQLCollector.GetCollectedSQL());
    if (result == 1)
        result = FAfterWriteSQLCollector.CollectSQL(*FMeshvaultObjects, FWriterKey, ADateTime);
    if (result == 1 && FOnSecurityDefinitionChanges)
        result = FOnSecurityDefinitionChanges();
    TlkMeshvaultObjectWriteSQLCommands& after = FAfterWriteSQLCollector.GetCollectedSQL();
    if (result == 1)
        result = FTimeStampWriter.Execute(*FMeshvaultObjects, ADateTime, &after);
    if (result == 1)
        result = FExecutor->Execute(after);
    if (result == 1 && FOnBeforeCommit)
        result = FOnBeforeCommit();
    return result;
}

TskObjectPropertyValueDateTime TlkMeshvaultObjectWriteRetryHandler::NextUnit(const TskObjectPropertyValueDateTime& ADateTime)
{
    TskObjectPropertyValueDateTime next = ADateTime;
    if (++next.Time >= TimeUnitsPerDay) {
        next.Time = 0;
        ++next.Date;
    }
    return next;
}

int32_t TlkMeshvaultObjectWriteRetryHandler::Execute(TlkBaseMeshvaultObjectWriteSQLExecutor& AExecutor,
                                                     TskObjectPropertyValueDateTime& ADateTime, int32_t ATries)
{
    TskMeshvaultConnection* connection = MeshvaultConnection();
    try {
        const bool joined = connection->GetADOConnection()->inTransaction();
        const int32_t firstStep = FProgressTracker->CurrentStep();
        int32_t result = 1;
        for (int32_t attempt = 1; attempt <= ATries; ++attempt) {
            FProgressTracker->RewindTo(firstStep);
            result = AExecutor.Execute(ADateTime);
            // A duplicate moves the date-time on also after the last try: the caller gets it
            // one unit past the last one tried.
            if (result == WriteDuplicateKey)
                ADateTime = NextUnit(ADateTime);
            if (result == 1 || attempt == ATries)
                break;
            if (result == WriteDuplicateKey) {
                continue;
            } else if (result == WriteDeadlockVictim && !joined) {
                result = connection->ReOpenADOConnection();
                if (result != 1)
                    break;
            } else {
                break;
            }
        }
        return result;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("NOWSE"));
    }
}
