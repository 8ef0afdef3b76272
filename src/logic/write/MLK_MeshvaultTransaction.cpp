#include "MLK_MeshvaultTransaction.h"

#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"

#include "DbCommand.h"

#include <atomic>

namespace {

// Savepoint names are unique in the process, so nested writes never share one.
QString NewSavepointName()
{
    static std::atomic<uint64_t> serial{0};
    return QStringLiteral("kv_write_%1").arg(++serial);
}

}  // namespace

TlkMeshvaultTransaction::~TlkMeshvaultTransaction() = default;

void TlkMeshvaultTransaction::Start()
{
    TskMeshvaultADOConnection* connection = FConnection->GetADOConnection();
    if (FStarted || !FSavepoint.isEmpty())
        return;
    if (!connection->inTransaction()) {
        connection->beginTrans();
        FStarted = true;
        return;
    }
    const QString name = NewSavepointName();
    RunText(QStringLiteral("SAVE TRANSACTION ") + name);
    FSavepoint = name;
}

void TlkMeshvaultTransaction::Commit()
{
    TskMeshvaultADOConnection* connection = FConnection->GetADOConnection();
    if (FStarted && connection->inTransaction())
        connection->commitTrans();
    FStarted = false;
    FSavepoint.clear();
}

void TlkMeshvaultTransaction::Rollback()
{
    TskMeshvaultADOConnection* connection = FConnection->GetADOConnection();
    const QString savepoint = FSavepoint;
    const bool started = FStarted;
    FStarted = false;
    FSavepoint.clear();
    if (started) {
        connection->RollbackTrans();
        return;
    }
    // A deadlock may have ended the caller's transaction already: then nothing is left to undo.
    if (!savepoint.isEmpty() && FConnection->LoggedIn() && connection->connected() && connection->inTransaction())
        RunText(QStringLiteral("ROLLBACK TRANSACTION ") + savepoint);
}

void TlkMeshvaultTransaction::RunText(const QString& ASQL)
{
    kvp::db::Command command(FConnection->GetADOConnection());
    command.setCommandType(kvp::db::cmdText);
    command.setCommandText(ASQL);
    command.execute();
}
