#include "MLK_MeshvaultStatistics.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

#include <functional>

namespace {

using TParameterSetter = std::function<void(TskMeshvaultADODataset&)>;

// Sets ADataSet up for the procedure on the calling thread's session and opens it (the
// result stays open in the caller's dataset).
void OpenStatistics(TskMeshvaultConnection* AConnection, TskMeshvaultADOStoredProc& ADataSet,
                    const QString& AProcedure, const TParameterSetter& AParameters)
{
    ADataSet.Close();
    ADataSet.SetConnection(AConnection->GetADOConnection());
    ADataSet.SetProcedureName(AProcedure);
    ADataSet.SetCommandTimeout(StatisticsReadTimeout);
    ADataSet.ClearParameters();
    if (AParameters)
        AParameters(ADataSet);
    ADataSet.Open();
}

void AddIntegerParameter(TskMeshvaultADODataset& AProc, const QString& AName, int32_t AValue)
{
    AProc.CreateParameter(AName, kvp::db::ftInteger, kvp::db::pdInput, 0, AValue);
}

// A read of one of the upkeep classes: the class's failure code and message on an exception.
int32_t ReadInto(TKernObject& AOwner, TskMeshvaultADOStoredProc* ADataSet, const QString& AProcedure,
                 int32_t AFailureCode, const QString& ASiteCode)
{
    if (!AOwner.MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    if (!ADataSet)
        return MeshvaultNoDataSetSupplied;
    try {
        OpenStatistics(AOwner.MeshvaultConnection(), *ADataSet, AProcedure, {});
        return 1;
    } catch (const std::exception& E) {
        AOwner.AddExceptionMessage(E, ASiteCode);
        return AFailureCode;
    }
}

// A reset in a read-committed transaction of its own on the calling thread's session; rolled
// back, with the class's failure code and message, on an exception. A transaction that cannot
// begin (no session on this thread, or the session is gone) raises to the caller: there is
// nothing to roll back, and the caller learns that its session is unusable.
int32_t ResetIn(TKernObject& AOwner, const QString& AProcedure, const TParameterSetter& AParameters,
                int32_t AFailureCode, const QString& ASiteCode)
{
    TskMeshvaultConnection* meshvault = AOwner.MeshvaultConnection();
    if (!meshvault->LoggedIn())
        return MeshvaultNotConnected;
    TskMeshvaultADOConnection* connection = meshvault->GetADOConnection();
    if (!connection)
        throw kvp::Exception(QStringLiteral("The thread has no Meshvault connection."));
    connection->beginTrans();
    try {
        TskMeshvaultADOStoredProc proc(connection);
        proc.SetProcedureName(AProcedure);
        proc.ClearParameters();
        if (AParameters)
            AParameters(proc);
        proc.ExecProc();
        connection->commitTrans();
        return 1;
    } catch (const std::exception& E) {
        connection->RollbackTrans();
        AOwner.AddExceptionMessage(E, ASiteCode);
        return AFailureCode;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TlkIndexMaintenanceStatistics

TlkIndexMaintenanceStatistics::TlkIndexMaintenanceStatistics(TskMeshvaultConnection* AMeshvaultConnection)
    : TKernObject(AMeshvaultConnection)
{
}

int32_t TlkIndexMaintenanceStatistics::GetAll(TskMeshvaultADOStoredProc* ADataSet)
{
    return ReadInto(*this, ADataSet, QStringLiteral("dbo.LKMV_GIXDS"), IndexMaintenanceStatisticsFailed,
                    QStringLiteral("IMS.GA"));
}

int32_t TlkIndexMaintenanceStatistics::Reset(int32_t ATableID, int32_t AIndexID)
{
    return ResetIn(
        *this, QStringLiteral("dbo.LKMV_RSIXDS"),
        [&](TskMeshvaultADODataset& AProc) {
            AddIntegerParameter(AProc, QStringLiteral("OID"), ATableID);
            AddIntegerParameter(AProc, QStringLiteral("ID"), AIndexID);
        },
        IndexMaintenanceStatisticsFailed, QStringLiteral("IMS.R"));
}

int32_t TlkIndexMaintenanceStatistics::ResetAll()
{
    return ResetIn(*this, QStringLiteral("dbo.LKMV_RAIXDS"), {}, IndexMaintenanceStatisticsFailed,
                   QStringLiteral("IMS.RA"));
}

// ---------------------------------------------------------------------------------------
// TlkMaintenanceStatistics

TlkMaintenanceStatistics::TlkMaintenanceStatistics(TskMeshvaultConnection* AMeshvaultConnection)
    : TKernObject(AMeshvaultConnection)
    , FIndexes(std::make_unique<TlkIndexMaintenanceStatistics>(AMeshvaultConnection))
{
}

int32_t TlkMaintenanceStatistics::GetAll(TskMeshvaultADOStoredProc* ADataSet)
{
    return ReadInto(*this, ADataSet, QStringLiteral("dbo.LKMV_GNMS"), MaintenanceStatisticsFailed, QStringLiteral("MS.GA"));
}

int32_t TlkMaintenanceStatistics::Reset(int32_t AID)
{
    return ResetIn(
        *this, QStringLiteral("dbo.LKMV_RSNMS"),
        [&](TskMeshvaultADODataset& AProc) { AddIntegerParameter(AProc, QStringLiteral("ID"), AID); },
        MaintenanceStatisticsFailed, QStringLiteral("MS.R"));
}

int32_t TlkMaintenanceStatistics::ResetAll()
{
    return ResetIn(*this, QStringLiteral("dbo.LKMV_RANMS"), {}, MaintenanceStatisticsFailed, QStringLiteral("MS.RA"));
}

// ---------------------------------------------------------------------------------------
// TlkInformationUpdateStatistics

TlkInformationUpdateStatistics::TlkInformationUpdateStatistics(TskMeshvaultConnection* AMeshvaultConnection)
    : TKernObject(AMeshvaultConnection)
{
}

int32_t TlkInformationUpdateStatistics::GetOutdatedInformationStats(const TskObjectKey& AHomeOrganizationKey,
                                                                    TskMeshvaultADOStoredProc* ADataSet)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    const QString site = QStringLiteral("GOIS");
    if (!ADataSet) {
        AddMessage(QStringLiteral("No DataSet supplied"), site);
        return MeshvaultNoDataSetSupplied;
    }
    try {
        OpenStatistics(FMeshvaultConnection, *ADataSet, QStringLiteral("dbo.LKMV_GOIS"), [&](TskMeshvaultADODataset& AProc) {
            AddIntegerParameter(AProc, QStringLiteral("HOBB"), AHomeOrganizationKey.Birthbase);
            AProc.CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  qint64(AHomeOrganizationKey.Identifier));
        });
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, site);
    }
}

// ---------------------------------------------------------------------------------------
// TlkMeshvaultStatistics

TlkMeshvaultStatistics::TlkMeshvaultStatistics(TskMeshvaultConnection* AMeshvaultConnection)
    : TKernObject(AMeshvaultConnection)
    , FMaintenance(std::make_unique<TlkMaintenanceStatistics>(AMeshvaultConnection))
    , FInformationUpdate(std::make_unique<TlkInformationUpdateStatistics>(AMeshvaultConnection))
{
}
