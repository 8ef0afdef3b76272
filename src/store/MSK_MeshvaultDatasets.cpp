#include "MSK_MeshvaultDatasets.h"

#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"

#include "Exception.h"
#include "Settings.h"

#include <QRegularExpression>

#include <functional>

using namespace kvp::db;

// ---------------------------------------------------------------------------------------
// Datasets

TskMeshvaultADODataset::TskMeshvaultADODataset(kvp::db::Connection* AConnection)
    : FCommand(AConnection)
{
}

TskMeshvaultADODataset::~TskMeshvaultADODataset() = default;

Parameter& TskMeshvaultADODataset::CreateParameter(const QString& AName, FieldType AType,
                                                   ParameterDirection ADirection, int32_t ASize,
                                                   const QVariant& AValue)
{
    return FCommand.createParameter(AName, AType, ADirection, ASize, AValue);
}

void TskMeshvaultADODataset::Open()
{
    FDataset.close();
    FDataset = FCommand.open();
}

void TskMeshvaultADODataset::Close()
{
    FDataset.close();
}

void TskMeshvaultADOQuery::SetSQL(const QString& AText)
{
    FCommand.setCommandType(cmdText);
    FCommand.setCommandText(AText);
}

int64_t TskMeshvaultADOQuery::ExecSQL()
{
    FDataset.close();
    return FCommand.execute();
}

TskMeshvaultADOStoredProc::TskMeshvaultADOStoredProc(kvp::db::Connection* AConnection)
    : TskMeshvaultADODataset(AConnection)
{
    FCommand.setCommandType(cmdStoredProc);
}

TskMeshvaultADOStoredProc::~TskMeshvaultADOStoredProc() = default;

void TskMeshvaultADOStoredProc::SetProcedureName(const QString& AName)
{
    FCommand.setCommandType(cmdStoredProc);
    FCommand.setCommandText(AName);
}

void TskMeshvaultADOStoredProc::ExecProc()
{
    FDataset.close();
    FCommand.execute();
}

void TskMeshvaultADOStoredProc::StoreState()
{
    FCriticalSection.enter();
    TskDatasetState state;
    state.Filter = FDataset.filter();
    state.Filtered = FDataset.filtered();
    state.Bookmark = FDataset.bookmark();
    FDatasetStates.push_back(std::move(state));
}

void TskMeshvaultADOStoredProc::RestoreState()
{
    struct LeaveOnExit {
        kvp::CriticalSection& Section;
        ~LeaveOnExit() { Section.leave(); }
    } leave{FCriticalSection};
    if (FDatasetStates.empty())
        return;
    const TskDatasetState state = std::move(FDatasetStates.back());
    FDatasetStates.pop_back();
    FDataset.setFilter(state.Filter);
    FDataset.setFiltered(state.Filtered);
    if (!state.Bookmark.isEmpty() && FDataset.bookmarkValid(state.Bookmark))
        FDataset.gotoBookmark(state.Bookmark);
}

int32_t TskMeshvaultADOStoredProc::StateCount() const
{
    return int32_t(FDatasetStates.size());
}

// ---------------------------------------------------------------------------------------
// Scripts

namespace {

// "GO", optionally followed by blanks and something: the something is the repeat count.
const QRegularExpression& SeparatorPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^GO(?:\\s+(.*))?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The repeat count of a separator line, or 0 when the line is no separator. Raises for a
// separator with a count that is not a positive integer.
int32_t SeparatorRepeatCount(const QString& ALine)
{
    const QRegularExpressionMatch match = SeparatorPattern().match(ALine.trimmed());
    if (!match.hasMatch())
        return 0;
    const QString countText = match.captured(1);
    if (countText.isEmpty())
        return 1;
    bool ok = false;
    const int32_t count = countText.toInt(&ok);
    if (!ok || count < 1)
        throw kvp::FormatError(QStringLiteral("Incorrect syntax was encountered while parsing GO: \"%1\" is not a "
                                              "positive repeat count.")
                                   .arg(countText));
    return count;
}

void AppendBatch(QStringList& ABatches, const QStringList& ALines, int32_t ACount)
{
    const QString batch = ALines.join(u'\n').trimmed();
    if (batch.isEmpty())
        return;
    for (int32_t i = 0; i < ACount; ++i)
        ABatches.append(batch);
}

TskMeshvaultADOConnection* RequireThreadConnection(TskMeshvaultConnection* AMeshvaultConnection)
{
    TskMeshvaultADOConnection* connection = AMeshvaultConnection ? AMeshvaultConnection->ADOConnection() : nullptr;
    if (!connection)
        throw kvp::Exception(QStringLiteral("The calling thread has no store connection; register the thread first."));
    return connection;
}

// Runs every batch through ARun inside the routine's own transaction, unless the caller
// already holds one.
int32_t RunBatches(TskMeshvaultADOConnection& AConnection, const QStringList& ABatches,
                   const std::function<void(const QString&)>& ARun)
{
    const bool ownTransaction = !AConnection.inTransaction();
    if (ownTransaction)
        AConnection.beginTrans();  // the data-access layer's transactions are read committed
    try {
        for (const QString& batch : ABatches)
            ARun(batch);
        if (ownTransaction)
            AConnection.commitTrans();
    } catch (...) {
        if (ownTransaction)
            AConnection.RollbackTrans();
        throw;
    }
    return 1;
}

}  // namespace

QStringList SplitScriptIntoBatches(const QString& AScript)
{
    QStringList batches;
    QStringList lines;
    for (const QString& line : AScript.split(u'\n')) {
        const int32_t count = SeparatorRepeatCount(line);
        if (count == 0) {
            lines.append(line);
            continue;
        }
        AppendBatch(batches, lines, count);
        lines.clear();
    }
    AppendBatch(batches, lines, 1);
    return batches;
}

int32_t ExecuteScript(TskMeshvaultConnection* AMeshvaultConnection, const QString& AScript, int32_t ATimeout)
{
    const QStringList batches = SplitScriptIntoBatches(AScript);
    if (batches.isEmpty())
        return ExecuteScriptNoBatch;
    TskMeshvaultADOConnection* connection = RequireThreadConnection(AMeshvaultConnection);
    TskMeshvaultADOQuery query(connection);
    query.SetCommandTimeout(ATimeout);
    return RunBatches(*connection, batches, [&query](const QString& ABatch) {
        query.Close();
        query.SetSQL(ABatch);
        query.ExecSQL();
    });
}

int32_t ExecuteScriptAsAdmin(TskMeshvaultConnection* AMeshvaultConnection, const QString& AScript, int32_t ATimeout)
{
    const QStringList batches = SplitScriptIntoBatches(AScript);
    if (batches.isEmpty())
        return ExecuteScriptAsAdminNoBatch;
    const QString accessCode = ReadScriptAccessCode();
    TskMeshvaultADOConnection* connection = RequireThreadConnection(AMeshvaultConnection);
    TskMeshvaultADOStoredProc proc(connection);
    proc.SetCommandTimeout(ATimeout);
    return RunBatches(*connection, batches, [&](const QString& ABatch) {
        proc.Close();
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_SS_ES"));
        proc.ClearParameters();
        proc.CreateParameter(QStringLiteral("SCRPT"), ftString, pdInput, int32_t(ABatch.size()), ABatch);
        proc.CreateParameter(QStringLiteral("ID"), ftString, pdInput, ScriptAccessCodeLength, accessCode);
        proc.ExecProc();
    });
}

int32_t ExecuteMeshvaultScript(TskMeshvaultConnection* AMeshvaultConnection, const TskMeshvaultScript& AScript,
                               int32_t ATimeout)
{
    if (AScript.RequiresElevatedRights())
        return ExecuteScriptAsAdmin(AMeshvaultConnection, AScript.Text(), ATimeout);
    return ExecuteScript(AMeshvaultConnection, AScript.Text(), ATimeout);
}

QString ReadScriptAccessCode()
{
    kvp::Registry registry(kvp::SettingsRoot::LocalMachine);
    const QString key = QString::fromUtf16(ScriptAccessCodeKey);
    const QString name = QString::fromUtf16(ScriptAccessCodeValue);
    QString code;
    if (registry.openKeyReadOnly(key) && registry.valueType(name) == kvp::SettingsValueType::String)
        code = registry.readString(name);
    if (code.size() != ScriptAccessCodeLength)
        throw kvp::Exception(QStringLiteral("The administrative script access code is not configured: the "
                                            "LocalMachine value \"%1\" under \"%2\" must hold %3 characters.")
                                 .arg(name, key)
                                 .arg(ScriptAccessCodeLength));
    return code;
}

void WriteScriptAccessCode(const QString& ACode)
{
    if (ACode.size() != ScriptAccessCodeLength)
        throw kvp::FormatError(QStringLiteral("The administrative script access code must hold %1 characters.")
                                   .arg(ScriptAccessCodeLength));
    kvp::Registry registry(kvp::SettingsRoot::LocalMachine);
    if (!registry.openKey(QString::fromUtf16(ScriptAccessCodeKey), true))
        throw kvp::Exception(QStringLiteral("The settings key for the script access code cannot be created."));
    registry.writeString(QString::fromUtf16(ScriptAccessCodeValue), ACode);
}
