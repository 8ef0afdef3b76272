#include "MLK_QueryHandler.h"

#include "MSK_FileDumpLogger.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

#include "Threads.h"

using namespace kvp::db;

namespace {

// Every text goes as a wide string sized to its length + 1.
void TextParameter(TskMeshvaultADODataset& ADataset, const QString& AName, const QString& AText)
{
    ADataset.CreateParameter(AName, ftWideString, pdInput, int32_t(AText.size()) + 1, AText);
}

void KeyParameters(TskMeshvaultADODataset& ADataset, const QString& ABB, const QString& AID, const TskObjectKey& AKey)
{
    ADataset.CreateParameter(ABB, ftInteger, pdInput, 0, AKey.Birthbase);
    ADataset.CreateParameter(AID, ftLargeint, pdInput, 0, qint64(AKey.Identifier));
}

void DateTimeParameters(TskMeshvaultADODataset& ADataset, const TskObjectPropertyValueDateTime& ADateTime)
{
    ADataset.CreateParameter(QStringLiteral("DAT"), ftInteger, pdInput, 0, ADateTime.Date);
    ADataset.CreateParameter(QStringLiteral("TIM"), ftLargeint, pdInput, 0, qint64(ADateTime.Time));
}

QString ErrorDumpName(uint32_t ATick)
{
    return QStringLiteral("Error") + QString::number(ATick) + QStringLiteral(".sql");
}

}  // namespace

TlkQueryHandler::TlkQueryHandler(TskMeshvaultConnection* AMeshvaultConnection) : TKernObject(AMeshvaultConnection) {}

QString TlkQueryHandler::HintClause(TlkQueryHints AHints)
{
    QString hints;
    if (AHints.Contains(qhForceOrder))
        hints = QStringLiteral(" FORCE ORDER ");
    if (AHints.Contains(qhKeepPlan))
        hints += (hints.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral(" KEEP PLAN ");
    return hints.isEmpty() ? QString() : QStringLiteral(" OPTION  (") + hints + QStringLiteral(")");
}

void TlkQueryHandler::SetCommandText(const QString& AText)
{
    FCommandText = AText + HintClause(Hints);
}

TskObjectKey TlkQueryHandler::GetUserKey() const
{
    if (!ImpersonateAsUserKey.IsUndefinedKey())
        return ImpersonateAsUserKey;
    const TskObjectKey associate = FMeshvaultConnection->CurrentAssociateKey;
    return associate.IsUndefinedKey() ? TskObjectKey::Create(-2, -2) : associate;
}

bool TlkQueryHandler::IsExecutedByOther() const
{
    return !MatchKeys(GetUserKey(), FMeshvaultConnection->CurrentAssociateKey);
}

int32_t TlkQueryHandler::ResolveDateTime(TskObjectPropertyValueDateTime& ADateTimeUTC) const
{
    if (ADateTimeUTC.Date != -2 || ADateTimeUTC.Time != -2)
        return 1;
    return FMeshvaultConnection->CurrentDateTimeUTC(ADateTimeUTC);
}

bool TlkQueryHandler::InternalForCounts(bool AInternal) const
{
    return AInternal || FMeshvaultConnection->CanOverrideSecurityByApplication();
}

void TlkQueryHandler::Prepare(TskMeshvaultADODataset& ADataset, TQuery AQuery, bool AInternal,
                              const TskObjectPropertyValueDateTime& ADateTimeUTC, const TskObjectKey& AAppKey) const
{
    ADataset.SetConnection(FMeshvaultConnection->GetADOConnection());
    ADataset.SetCommandTimeout(QueryHandlerCommandTimeout);
    ADataset.Command().setCommandType(cmdStoredProc);
    ADataset.ClearParameters();
    const TskObjectKey userKey = GetUserKey();
    const TskObjectKey employerKey = FMeshvaultConnection->CurrentAssociateEmployerKey;
    if (AQuery == TQuery::Results) {
        ADataset.Command().setCommandText(QStringLiteral("dbo.LKMV_EQ"));
        KeyParameters(ADataset, QStringLiteral("HOBB"), QStringLiteral("HOID"), FMeshvaultConnection->HomeOrganizationKey);
        KeyParameters(ADataset, QStringLiteral("ABB"), QStringLiteral("AID"), AAppKey);
        KeyParameters(ADataset, QStringLiteral("UBB"), QStringLiteral("UID"), userKey);
        KeyParameters(ADataset, QStringLiteral("EBB"), QStringLiteral("EID"), employerKey);
        ADataset.CreateParameter(QStringLiteral("EXBY"), ftInteger, pdInput, 0, IsExecutedByOther() ? 1 : 0);
        ADataset.CreateParameter(QStringLiteral("INTERNAL"), ftInteger, pdInput, 0, AInternal ? 1 : 0);
        TextParameter(ADataset, QStringLiteral("FLTQRY"), FilterQuery);
        TextParameter(ADataset, QStringLiteral("FLTQRYS"), FilterQueryWithSecurity);
        TextParameter(ADataset, QStringLiteral("QRY"), FCommandText);
    } else {
        ADataset.Command().setCommandText(QStringLiteral("dbo.LKMV_ECQU"));
        KeyParameters(ADataset, QStringLiteral("ABB"), QStringLiteral("AID"), AAppKey);
        KeyParameters(ADataset, QStringLiteral("EBB"), QStringLiteral("EID"), employerKey);
        KeyParameters(ADataset, QStringLiteral("UBB"), QStringLiteral("UID"), userKey);
        TextParameter(ADataset, QStringLiteral("FLTQRY"), FilterQuery);
        TextParameter(ADataset, QStringLiteral("FLTQRYS"), FilterQueryWithSecurity);
    }
    TextParameter(ADataset, QStringLiteral("FLTPTHS"), FilterPaths);
    TextParameter(ADataset, QStringLiteral("DPTHS"), DetailPaths);
    DateTimeParameters(ADataset, ADateTimeUTC);
}

int32_t TlkQueryHandler::Fail(const std::exception& E, const QString& ASiteCode, TQuery AQuery)
{
    const int32_t result = HandleException(E, ASiteCode);
    if (FileDumpLogger) {
        const uint32_t tick = kvp::tickCount();
        if (AQuery == TQuery::Results) {
            FileDumpLogger->DumpData(ErrorDumpName(tick), FCommandText);
        } else {
            FileDumpLogger->DumpData(ErrorDumpName(tick), FilterQuery);
            FileDumpLogger->DumpData(ErrorDumpName(tick + 1), FilterQueryWithSecurity);
        }
    }
    return result;
}

int32_t TlkQueryHandler::OpenOn(TskMeshvaultADODataset& ADataset, bool AAsynchronous, TQuery AQuery, bool AInternal,
                                TskObjectPropertyValueDateTime ADateTimeUTC, const TskObjectKey& AAppKey,
                                const QString& ASiteCode)
{
    try {
        const int32_t resolved = ResolveDateTime(ADateTimeUTC);
        if (resolved != 1)
            return resolved;
        ADataset.Close();
        Prepare(ADataset, AQuery, AInternal, ADateTimeUTC, AAppKey);
        if (AAsynchronous)
            ADataset.Command().openAsync();
        else
            ADataset.Open();
        return 1;
    } catch (const std::exception& E) {
        return Fail(E, ASiteCode, AQuery);
    }
}

int32_t TlkQueryHandler::ExecuteResults(TskMeshvaultADODataset* ADataset, bool AAsynchronous, bool AInternal,
                                        TskObjectPropertyValueDateTime ADateTimeUTC, const TskObjectKey& AAppKey)
{
    if (FMeshvaultConnection->IsConnected() != 1)
        return MeshvaultNotConnected;
    if (!ADataset || FCommandText.isEmpty())
        return QueryHandlerNoDataSetOrCommand;
    return OpenOn(*ADataset, AAsynchronous, TQuery::Results, AInternal, ADateTimeUTC, AAppKey,
                  QStringLiteral("ExecuteResults"));
}

int32_t TlkQueryHandler::ExecuteChecksum(TskMeshvaultADODataset* ADataset, bool AAsynchronous,
                                         TskObjectPropertyValueDateTime ADateTimeUTC, const TskObjectKey& AAppKey)
{
    if (FMeshvaultConnection->IsConnected() != 1)
        return MeshvaultNotConnected;
    if (!ADataset)
        return QueryHandlerNoDataSetOrCommand;
    return OpenOn(*ADataset, AAsynchronous, TQuery::Checksum, false, ADateTimeUTC, AAppKey,
                  QStringLiteral("ExecuteChecksum"));
}

int32_t TlkQueryHandler::ExecuteRecordCount(int32_t& ACount, bool AInternal, TskObjectPropertyValueDateTime ADateTimeUTC,
                                            const TskObjectKey& AAppKey)
{
    ACount = 0;
    if (FMeshvaultConnection->IsConnected() != 1)
        return MeshvaultNotConnected;
    TskMeshvaultADODataset dataset;
    const int32_t result = OpenOn(dataset, false, TQuery::Results, InternalForCounts(AInternal), ADateTimeUTC,
                                  AAppKey, QStringLiteral("ExecuteRecordCount"));
    if (result == 1)
        ACount = int32_t(dataset.Dataset().recordCount());
    return result;
}

int32_t TlkQueryHandler::ExecuteScalar(double& AValue, bool AInternal, TskObjectPropertyValueDateTime ADateTimeUTC,
                                       const TskObjectKey& AAppKey)
{
    if (FMeshvaultConnection->IsConnected() != 1)
        return MeshvaultNotConnected;
    if (FCommandText.trimmed().isEmpty())
        return QueryHandlerNoScalarCommand;
    TskMeshvaultADODataset dataset;
    const int32_t result = OpenOn(dataset, false, TQuery::Results, InternalForCounts(AInternal), ADateTimeUTC,
                                  AAppKey, QStringLiteral("ExecuteScalar"));
    if (result != 1)
        return result;
    Dataset& rows = dataset.Dataset();
    AValue = -1.0;
    if (rows.recordCount() > 0 && rows.fieldCount() > 0) {
        rows.first();
        const Field field = rows.field(0);
        AValue = field.isNull() ? 0.0 : field.asFloat();
    }
    return 1;
}
