#include "MLK_SecuritySynchronization.h"

#include "MLK_Meshvault.h"
#include "MLK_SecurityChangedMarker.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

using namespace kvp::db;

TlkSecuritySynchronization::TlkSecuritySynchronization(TlkMeshvault* AMeshvault)
    : TKernObject(AMeshvault->Connection()), FMeshvault(AMeshvault)
{
}

int32_t TlkSecuritySynchronization::GetHomeOrganizationSyncDetails(const TskObjectKey& AHomeOrganizationKey,
                                                                   TlkHomeOrganizationSyncDetails& ADetails)
{
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    const int32_t connected = connection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc procedure(connection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_GSDOHO"));
        procedure.ClearParameters();
        HomeOrganizationKeyParameters(procedure, AHomeOrganizationKey);
        procedure.Open();
        Dataset& rows = procedure.Dataset();
        rows.first();
        if (rows.eof())
            return SecuritySyncDetailsNotAvailable;
        ADetails.HomeOrganizationKey = AHomeOrganizationKey;
        ADetails.SYN = rows.fieldByName(QStringLiteral("SYN")).asBoolean();
        ADetails.DRINV = rows.fieldByName(QStringLiteral("DRINV")).asLargeInt();
        ADetails.UINV = rows.fieldByName(QStringLiteral("UINV")).asLargeInt();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GSDOHO"));
    }
}

int32_t TlkSecuritySynchronization::SetHomeOrganizationSyncDetails(const TlkHomeOrganizationSyncDetails& ADetails)
{
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    const int32_t connected = connection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc procedure(connection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_SSDOHO"));
        procedure.ClearParameters();
        HomeOrganizationKeyParameters(procedure, ADetails.HomeOrganizationKey);
        procedure.CreateParameter(QStringLiteral("SYN"), ftBoolean, pdInput, 0, ADetails.SYN);
        procedure.CreateParameter(QStringLiteral("DRINV"), ftLargeint, pdInput, 0, qint64(ADetails.DRINV));
        procedure.CreateParameter(QStringLiteral("UINV"), ftLargeint, pdInput, 0, qint64(ADetails.UINV));
        procedure.ExecProc();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("SSDOHO"));
    }
}
