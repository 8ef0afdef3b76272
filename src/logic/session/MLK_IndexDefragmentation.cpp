#include "MLK_IndexDefragmentation.h"

#include "MLK_Meshvault.h"
#include "MSK_MeshvaultDatasets.h"

namespace {

// Seconds: the report, and the defragmentation of one index.
constexpr int32_t ReportTimeout = 180;
constexpr int32_t DefragmentIndexTimeout = 300;
constexpr int32_t DefaultCommandTimeout = 30;
// An index counts from this many pages and this fragmentation on (both exceeded).
constexpr int32_t CountingPages = 1000;
constexpr int32_t CountingFragmentation = 90;

const QString SiteDIX = QStringLiteral("DIX");

void AddString(TskMeshvaultADODataset& ADataset, const char* AName, int32_t ASize, const QString& AValue)
{
    ADataset.CreateParameter(QString::fromLatin1(AName), kvp::db::ftWideString, kvp::db::pdInput, ASize, AValue);
}

void AddBoolean(TskMeshvaultADODataset& ADataset, const char* AName, bool AValue)
{
    ADataset.CreateParameter(QString::fromLatin1(AName), kvp::db::ftBoolean, kvp::db::pdInput, 0, AValue);
}

}  // namespace

int32_t TlkIndexDefragmentation::DefragmentAllIndexes()
{
    if (!FSession.Connection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOStoredProc proc(FSession.Connection()->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.IXDF"));
        proc.SetCommandTimeout(DefaultCommandTimeout);
        proc.ClearParameters();
        AddString(proc, "DATABASE", 128, FSession.Connection()->Database());
        proc.ExecProc();
        return 1;
    } catch (const std::exception& E) {
        return FSession.HandleException(E, SiteDIX);
    }
}

int32_t TlkIndexDefragmentation::DefragmentIndex(const QString& AIndexName, const QString& AObjectName, bool ARebuild)
{
    if (!FSession.Connection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOStoredProc proc(FSession.Connection()->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.DIX"));
        proc.SetCommandTimeout(DefragmentIndexTimeout);
        proc.ClearParameters();
        AddString(proc, "INDEXNAME", 255, AIndexName);
        AddString(proc, "OBJECTNAME", 255, AObjectName);
        AddString(proc, "DATABASENAME", 255, FSession.Connection()->Database());
        AddBoolean(proc, "REBUILD", ARebuild);
        proc.ExecProc();
        return 1;
    } catch (const std::exception& E) {
        return FSession.HandleException(E, SiteDIX);
    }
}

int32_t TlkIndexDefragmentation::GetIndexFragmentationDetails(TskMeshvaultADODataset* ADataset)
{
    if (!FSession.Connection()->LoggedIn())
        return MeshvaultNotConnected;
    if (!ADataset)
        return 1;
    try {
        ADataset->Close();
        ADataset->SetConnection(FSession.Connection()->GetADOConnection());
        ADataset->Command().setCommandType(kvp::db::cmdStoredProc);
        ADataset->Command().setCommandText(QStringLiteral("dbo.IXDF"));
        ADataset->SetCommandTimeout(ReportTimeout);
        ADataset->ClearParameters();
        ADataset->CreateParameter(QStringLiteral("minFragmentation"), kvp::db::ftFloat, kvp::db::pdInput, 0, 5.0);
        ADataset->CreateParameter(QStringLiteral("rebuildThreshold"), kvp::db::ftFloat, kvp::db::pdInput, 0, 30.0);
        AddBoolean(*ADataset, "executeSQL", false);
        AddString(*ADataset, "DATABASE", 255, FSession.Connection()->Database());
        AddString(*ADataset, "tableName", 255, QString());
        AddBoolean(*ADataset, "onlineRebuild", false);
        ADataset->CreateParameter(QStringLiteral("maxDopRestriction"), kvp::db::ftInteger, kvp::db::pdInput, 0, 0);
        AddBoolean(*ADataset, "printCommands", false);
        AddBoolean(*ADataset, "printFragmentation", true);
        AddString(*ADataset, "defragDelay", 8, QStringLiteral("00:00:05"));
        AddString(*ADataset, "scanMode", 8, QStringLiteral("Limited"));
        AddBoolean(*ADataset, "debugMode", false);
        ADataset->Open();
        return 1;
    } catch (const std::exception& E) {
        ADataset->Close();
        return FSession.HandleException(E, SiteDIX);
    }
}

int32_t TlkIndexDefragmentation::NeedsDefragmentation(bool& ANeeds)
{
    TskMeshvaultADODataset report;
    const int32_t result = GetIndexFragmentationDetails(&report);
    if (result != 1)
        return result;
    // A report without the two columns, or with figures that are no integers, is a failure
    // with its code, not an exception.
    try {
        ANeeds = ReportNeedsDefragmentation(report.Dataset());
        return 1;
    } catch (const std::exception& E) {
        return FSession.HandleException(E, QStringLiteral("NeedsDefragmentation"));
    }
}

bool TlkIndexDefragmentation::ReportNeedsDefragmentation(kvp::db::Dataset& AReport)
{
    if (!AReport.active())
        return false;
    for (AReport.first(); !AReport.eof(); AReport.next())
        if (AReport.fieldByName(QStringLiteral("page_count")).asInteger() > CountingPages &&
            AReport.fieldByName(QStringLiteral("fragmentation")).asInteger() > CountingFragmentation)
            return true;
    return false;
}
