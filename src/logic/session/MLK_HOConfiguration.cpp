#include "MLK_HOConfiguration.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

namespace {

constexpr int32_t ConfigurationTimeout = 180;
const QString SiteGHOCFG = QStringLiteral("GHOCFG");

}  // namespace

int32_t TlkHOConfiguration::GetInfo(const TskObjectKey& AHomeOrganizationKey, TskMeshvaultADODataset* ADataset)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    if (!ADataset) {
        AddMessage(QStringLiteral("No DataSet supplied"), SiteGHOCFG);
        return 1;
    }
    try {
        ADataset->Close();
        ADataset->SetConnection(MeshvaultConnection()->GetADOConnection());
        ADataset->Command().setCommandType(kvp::db::cmdStoredProc);
        ADataset->Command().setCommandText(QStringLiteral("dbo.LKMV_GHOCFG"));
        ADataset->SetCommandTimeout(ConfigurationTimeout);
        ADataset->ClearParameters();
        ADataset->CreateParameter(QStringLiteral("HOBB"), kvp::db::ftInteger, kvp::db::pdInput, 0,
                                  AHomeOrganizationKey.Birthbase);
        ADataset->CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  qint64(AHomeOrganizationKey.Identifier));
        ADataset->Open();
        return 1;
    } catch (const std::exception& E) {
        ADataset->Close();
        return HandleException(E, SiteGHOCFG);
    }
}
