#include "MLK_SecurityChangedMarker.h"

#include "MLK_Meshvault.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_RecordMachinery.h"

using namespace kvp::db;

void HomeOrganizationKeyParameters(TskMeshvaultADOStoredProc& AProcedure, const TskObjectKey& AKey)
{
    AProcedure.CreateParameter(QStringLiteral("HOBB"), ftInteger, pdInput, 0, AKey.Birthbase);
    AProcedure.CreateParameter(QStringLiteral("HOID"), ftLargeint, pdInput, 0, qint64(AKey.Identifier));
}

TlkSecurityChangedMarker::TlkSecurityChangedMarker(TlkMeshvault* AMeshvault)
    : TKernObject(AMeshvault->Connection()), FMeshvault(AMeshvault)
{
}

int32_t TlkSecurityChangedMarker::Read(const char* AProcedure, const char* AFlag, const char* ASite,
                                       const TskObjectKey& AHomeOrganizationKey, bool& AMarked)
{
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    const int32_t connected = connection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc procedure(connection->GetADOConnection());
        procedure.SetProcedureName(QString::fromLatin1(AProcedure));
        procedure.ClearParameters();
        HomeOrganizationKeyParameters(procedure, AHomeOrganizationKey);
        procedure.CreateParameter(QString::fromLatin1(AFlag), ftBoolean, pdInputOutput, 0, true);
        procedure.ExecProc();
        AMarked = procedure.ParamByName(QString::fromLatin1(AFlag)).value.toBool();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QString::fromLatin1(ASite));
    }
}

int32_t TlkSecurityChangedMarker::IsMarked(const TskObjectKey& AHomeOrganizationKey, bool& AMarked)
{
    return Read("dbo.LKMV_GSCFS", "CHG", "ISCFS", AHomeOrganizationKey, AMarked);
}

int32_t TlkSecurityChangedMarker::IsMarkedForRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AMarked)
{
    return Read("dbo.LKMV_GSRFS", "RBLD", "ISRFS", AHomeOrganizationKey, AMarked);
}

int32_t TlkSecurityChangedMarker::IsMarkedForIndexedViewsRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AMarked)
{
    return Read("dbo.LKMV_GIXVRFS", "RBLD", "IXVRFS", AHomeOrganizationKey, AMarked);
}

int32_t TlkSecurityChangedMarker::IsMarkedForIRStoredProceduresRebuild(const TskObjectKey& AHomeOrganizationKey,
                                                                       bool& AMarked)
{
    return Read("dbo.LKMV_GIRSPRFS", "RBLD", "IRSPRFS", AHomeOrganizationKey, AMarked);
}

int32_t TlkSecurityChangedMarker::IsMarkedForIRFilterStoredProceduresRebuild(const TskObjectKey& AHomeOrganizationKey,
                                                                             bool& AMarked)
{
    return Read("dbo.LKMV_GIRFLTRFS", "RBLD", "IRFLTRFS", AHomeOrganizationKey, AMarked);
}

// No catch: the caller learns of a failed write by its exception.
int32_t TlkSecurityChangedMarker::Write(QStringList* AScript, const char* AProcedure,
                                        const TskObjectKey& AHomeOrganizationKey,
                                        const std::function<void(TskMeshvaultADOStoredProc&)>& AValues)
{
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    const int32_t connected = connection->IsConnected();
    if (connected != 1)
        return connected;
    TskMeshvaultADOStoredProc procedure(connection->GetADOConnection());
    procedure.SetProcedureName(QString::fromLatin1(AProcedure));
    procedure.ClearParameters();
    HomeOrganizationKeyParameters(procedure, AHomeOrganizationKey);
    AValues(procedure);
    if (AScript)
        AScript->append(StoredProcedureToText(procedure));
    else
        procedure.ExecProc();
    return 1;
}

int32_t TlkSecurityChangedMarker::WriteFlag(QStringList* AScript, const char* AProcedure, const char* AFlag,
                                            const TskObjectKey& AHomeOrganizationKey, bool AValue)
{
    return Write(AScript, AProcedure, AHomeOrganizationKey, [&](TskMeshvaultADOStoredProc& AProcedure) {
        AProcedure.CreateParameter(QString::fromLatin1(AFlag), ftBoolean, pdInput, 0, AValue);
    });
}

int32_t TlkSecurityChangedMarker::Mark(QStringList* AScript, const TskObjectKey& AHomeOrganizationKey, bool AValue)
{
    return WriteFlag(AScript, "dbo.LKMV_SSCFS", "CHG", AHomeOrganizationKey, AValue);
}

int32_t TlkSecurityChangedMarker::Mark(QStringList* AScript, bool AValue)
{
    return Mark(AScript, FMeshvault->CurrentHomeOrganizationKey(), AValue);
}

int32_t TlkSecurityChangedMarker::MarkRebuild(QStringList* AScript, const TskObjectKey& AHomeOrganizationKey, bool AValue)
{
    return WriteFlag(AScript, "dbo.LKMV_SSRFS", "RBLD", AHomeOrganizationKey, AValue);
}

int32_t TlkSecurityChangedMarker::MarkIndexedViewsRebuild(QStringList* AScript, const TskObjectKey& AHomeOrganizationKey,
                                                          bool AValue)
{
    return WriteFlag(AScript, "dbo.LKMV_SIXVRFS", "RBLD", AHomeOrganizationKey, AValue);
}

int32_t TlkSecurityChangedMarker::MarkIRStoredProcsRebuild(QStringList* AScript, const TskObjectKey& AHomeOrganizationKey,
                                                           bool AValue)
{
    return WriteFlag(AScript, "dbo.LKMV_SIRSPRFS", "RBLD", AHomeOrganizationKey, AValue);
}

int32_t TlkSecurityChangedMarker::MarkIRFilterProcsRebuild(QStringList* AScript, const TskObjectKey& AHomeOrganizationKey,
                                                           bool AValue)
{
    return WriteFlag(AScript, "dbo.LKMV_SIRFLTRFS", "RBLD", AHomeOrganizationKey, AValue);
}

int32_t TlkSecurityChangedMarker::WriteHOSecurityDateTime(QStringList* AScript, const TskObjectKey& AHomeOrganizationKey,
                                                          uint64_t ADateTime)
{
    return Write(AScript, "dbo.LKMV_WSDT", AHomeOrganizationKey, [&](TskMeshvaultADOStoredProc& AProcedure) {
        AProcedure.CreateParameter(QStringLiteral("SECDAT"), ftInteger, pdInput, 0, int32_t(ADateTime & 0xFFFFFFFFu));
        AProcedure.CreateParameter(QStringLiteral("SECTIM"), ftLargeint, pdInput, 0, qint64(ADateTime >> 32));
    });
}
