#include "MLK_ObjectSQLExecutor.h"

#include "MLK_ObjectWriteProgressTracker.h"

#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"

#include "DbCommand.h"
#include "DbError.h"

#include <algorithm>

namespace {

int32_t ClassifiedByText(const QString& AMessage)
{
    if (AMessage.contains(QLatin1String("PK_OPV")))
        return WriteDuplicateKey;
    if (AMessage.toLower().contains(QLatin1String("deadlock")))
        return WriteDeadlockVictim;
    return 0;
}

}  // namespace

int32_t TlkMeshvaultObjectWriteErrorDetector::Execute(const std::exception& E) const
{
    const auto* oleError = dynamic_cast<const kvp::db::DatabaseError*>(&E);
    TskMeshvaultADOConnection* connection = oleError ? FConnection->GetADOConnection() : nullptr;
    if (connection) {
        for (const kvp::db::ErrorItem& error : connection->errors()) {
            if ((error.nativeError == 2627 || error.nativeError == 2601) && error.description.contains(QLatin1String("PK_OPV")))
                return WriteDuplicateKey;
            if (error.nativeError == 1205)
                return WriteDeadlockVictim;
        }
    }
    const auto* own = dynamic_cast<const kvp::Exception*>(&E);
    return ClassifiedByText(own ? own->message() : QString::fromUtf8(E.what()));
}

TlkMeshvaultObjectSQLExecutor::TlkMeshvaultObjectSQLExecutor(TskMeshvaultConnection* AConnection,
                                                             TlkMeshvaultObjectWriteProgressTracker* ATracker)
    : FConnection(AConnection)
    , FProgressTracker(ATracker)
    , FErrorDetector(AConnection)
{
}

int32_t TlkMeshvaultObjectSQLExecutor::BatchSize(qsizetype ACount)
{
    return std::max<int32_t>(1, int32_t(ACount / 50));
}

int32_t TlkMeshvaultObjectSQLExecutor::Execute(TlkMeshvaultObjectWriteSQLCommands& ACommands)
{
    FProgressTracker->StartStep(1);
    int32_t result = 1;
    try {
        Run(ACommands, result);
    } catch (const std::exception& E) {
        result = FErrorDetector.Execute(E);
    }
    FProgressTracker->ItemProcessed();
    FProgressTracker->StepCompleted();
    return result;
}

void TlkMeshvaultObjectSQLExecutor::Run(TlkMeshvaultObjectWriteSQLCommands& ACommands, int32_t& AResult)
{
    const int32_t size = BatchSize(ACommands.size());
    const int32_t timeout = size * 60;
    QString pending;
    int32_t counter = 0;
    for (qsizetype i = 0; i < ACommands.size() && AResult == 1; ++i) {
        const QString& command = ACommands.at(i);
        if (!TlkMeshvaultObjectWriteSQLCommands::IsObjectCommand(command)) {
            pending += command;
            if (counter == size) {
                ExecuteText(pending, timeout);
                pending.clear();
                counter = 0;
            }
        } else {
            // What was collected before it may be what it reads.
            if (!pending.isEmpty()) {
                ExecuteText(pending, timeout);
                pending.clear();
            }
            AResult = ExecuteObject(ACommands, i);
        }
        ++counter;
    }
    if (AResult == 1 && !pending.isEmpty())
        ExecuteText(pending, timeout);
}

void TlkMeshvaultObjectSQLExecutor::ExecuteText(const QString& AText, int32_t ATimeoutSeconds)
{
    kvp::db::Command command(FConnection->GetADOConnection());
    command.setCommandType(kvp::db::cmdText);
    command.setCommandTimeout(ATimeoutSeconds);
    command.setCommandText(AText);
    command.execute();
}

int32_t TlkMeshvaultObjectSQLExecutor::ExecuteObject(TlkMeshvaultObjectWriteSQLCommands& ACommands, qsizetype AIndex)
{
    if (TskMeshvaultADOStoredProc* procedure = ACommands.Objects(AIndex)) {
        procedure->ExecProc();
        return 1;
    }
    if (TskMeshvaultScript* script = ACommands.Scripts(AIndex)) {
        if (script->RequiresElevatedRights())
            return ExecuteScriptAsAdmin(FConnection, script->Text(), 0);
        return ExecuteMeshvaultScript(FConnection, *script, 0);
    }
    return 1;
}
