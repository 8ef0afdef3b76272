#include "MLK_MeshvaultObjectReference.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

namespace {

constexpr int32_t ReferencesTimeout = 180;

}  // namespace

int32_t TlkMeshvaultObjectReference::GetReferences(const TskObjectKey& AObjectKey, TskMeshvaultADODataset& ADataSet)
{
    if (!FMeshvaultConnection->LoggedIn()) {
        AddMessage(QStringLiteral("No DataSet supplied"), QStringLiteral("NOR.GR"));
        return ObjectReferenceNotLoggedIn;
    }
    try {
        ADataSet.Close();
        ADataSet.SetConnection(FMeshvaultConnection->GetADOConnection());
        ADataSet.Command().setCommandType(kvp::db::cmdStoredProc);
        ADataSet.Command().setCommandText(QStringLiteral("dbo.LKMV_GOR"));
        ADataSet.SetCommandTimeout(ReferencesTimeout);
        ADataSet.ClearParameters();
        ADataSet.CreateParameter(QStringLiteral("OBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, AObjectKey.Birthbase);
        ADataSet.CreateParameter(QStringLiteral("OID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                 qint64(AObjectKey.Identifier));
        ADataSet.Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("NOR.GR"));
    }
}
