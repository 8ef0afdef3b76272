#include "MLK_ViewedObjectsQueue.h"

#include "MLK_Meshvault.h"

#include "MSK_MeshvaultDatasets.h"

TlkViewedObjectsQueue::TlkViewedObjectsQueue(TlkMeshvault* AMeshvault, TskMeshvaultConnection* AMeshvaultConnection)
    : TKernObject(AMeshvaultConnection), FMeshvault(AMeshvault)
{
}

void TlkViewedObjectsQueue::Add(const TskObjectKey& AObjectKey)
{
    if (!AObjectKey.IsUndefinedKey())
        FObjectKeys.append(AObjectKey);
}

int32_t TlkViewedObjectsQueue::Mark(const TskObjectKey& AViewFilterKey, const TskObjectKey& AAssociateKey)
{
    return RenderAndExecute(&TlkMeshvault::MarkAsViewed, AViewFilterKey, AAssociateKey);
}

int32_t TlkViewedObjectsQueue::UnMark(const TskObjectKey& AViewFilterKey, const TskObjectKey& AAssociateKey)
{
    return RenderAndExecute(&TlkMeshvault::UnMarkAsViewed, AViewFilterKey, AAssociateKey);
}

int32_t TlkViewedObjectsQueue::RenderAndExecute(TRender ARender, const TskObjectKey& AViewFilterKey,
                                                const TskObjectKey& AAssociateKey)
{
    if (FObjectKeys.isEmpty())
        return 1;
    TWideStringList script;
    const int32_t result = (FMeshvault->*ARender)(AViewFilterKey, FObjectKeys, AAssociateKey, &script);
    return result == 1 ? Execute(script) : result;
}

int32_t TlkViewedObjectsQueue::Execute(const TWideStringList& AScript)
{
    if (AScript.isEmpty())
        return 1;
    TskMeshvaultADOConnection* connection = MeshvaultConnection()->GetADOConnection();
    try {
        connection->beginTrans();  // the data-access layer's transactions are read committed
        TskMeshvaultADOQuery query(connection);
        query.SetCommandTimeout(FCommandTimeOut);
        query.SetSQL(AScript.join(QStringLiteral("\r\n")));
        query.ExecSQL();
        connection->commitTrans();
        return 1;
    } catch (const std::exception& E) {
        connection->RollbackTrans();
        return HandleException(E, QStringLiteral("VOQE"));
    }
}
