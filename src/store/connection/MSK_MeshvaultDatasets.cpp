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

TskMeshvaultScript::~TskMeshvaultScript() = default;

qsizetype TskMeshvaultScript::AddObject(const QString& ALine, std::unique_ptr<TskMeshvaultADOStoredProc> AObject)
{
    append(ALine);
    const qsizetype index = size() - 1;
    if (FObjects.size() <= size_t(index))
        FObjects.resize(size_t(index) + 1);
    FObjects[size_t(index)] = std::move(AObject);
    return index;
}

TskMeshvaultADOStoredProc* TskMeshvaultScript::Objects(qsizetype AIndex) const
{
    if (AIndex < 0 || size_t(AIndex) >= FObjects.size())
        return nullptr;
    return FObjects[size_t(AIndex)].get();
}

std::unique_ptr<TskMeshvaultADOStoredProc> TskMeshvaultScript::TakeObject(qsizetype AIndex)
{
    if (AIndex < 0 || size_t(AIndex) >= FObjects.size())
        return nullptr;
    return std::move(FObjects[size_t(AIndex)]);
}

bool TskMeshvaultScript::HasObjects() const
{
    for (const auto& object : FObjects)
        if (object)
            return true;
    return false;
}

void TskMeshvaultScript::clear()
{
    TWideStringList::clear();
    FObjects.clear();
}

namespace {

// Where a scan of a script stands at the end of a line.
struct TScanState {
    QChar Closer;              // the closing character of an open literal or quoted name
    int32_t CommentDepth = 0;  // open block comments; they nest
    bool InCode() const { return Closer.isNull() && CommentDepth == 0; }
};

// Whether ALine holds a quote, a bracket or a comment mark ("--", "/*"): one look at each
// character, for every line of a script.
bool HasQuoteOrCommentMark(QStringView ALine)
{
    for (qsizetype i = 0; i < ALine.size(); ++i) {
        const char16_t c = ALine[i].unicode();
        if (c == u'\'' || c == u'"' || c == u'[')
            return true;
        if ((c == u'-' || c == u'/') && i + 1 < ALine.size() && ALine[i + 1] == (c == u'-' ? u'-' : u'*'))
            return true;
    }
    return false;
}

// Scans ALine from AState on, leaving the state at its end, and gives back the line as the
// store reads it: every comment a blank.
QString ScanLine(QStringView ALine, TScanState& AState)
{
    // A line in code without quotes, brackets or comment marks is its own code (most lines).
    if (AState.InCode() && !HasQuoteOrCommentMark(ALine))
        return ALine.toString();
    QString code;
    code.reserve(ALine.size() + 1);
    for (qsizetype i = 0; i < ALine.size(); ++i) {
        const QChar c = ALine[i];
        const QChar next = i + 1 < ALine.size() ? ALine[i + 1] : QChar();
        if (AState.CommentDepth > 0) {
            if (c == u'/' && next == u'*') {
                ++AState.CommentDepth;
                ++i;
            } else if (c == u'*' && next == u'/') {
                --AState.CommentDepth;
                ++i;
            }
            continue;
        }
        if (!AState.Closer.isNull()) {
            code += c;
            if (c != AState.Closer)
                continue;
            if (next == c) {  // a doubled closer stands for itself
                code += next;
                ++i;
            } else {
                AState.Closer = QChar();
            }
            continue;
        }
        if (c == u'-' && next == u'-')  // a line comment runs to the end of the line
            return code + u' ';
        if (c == u'/' && next == u'*') {
            code += u' ';
            AState.CommentDepth = 1;
            ++i;
            continue;
        }
        code += c;
        if (c == u'\'' || c == u'"')
            AState.Closer = c;
        else if (c == u'[')
            AState.Closer = u']';
    }
    return code;
}

// "GO", optionally followed by blanks and something: the something is the repeat count.
const QRegularExpression& SeparatorPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^GO(?:\\s+(.*))?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The repeat count of a separator line (without its comments), or 0 when the line is no
// separator. Raises for a separator with a count that is not a positive integer.
int32_t SeparatorRepeatCount(const QString& ACode)
{
    // Most lines of a script are calls: only a line that starts with "GO" can be a separator.
    const QString code = ACode.trimmed();
    if (!code.startsWith(QStringLiteral("GO"), Qt::CaseInsensitive))
        return 0;
    const QRegularExpressionMatch match = SeparatorPattern().match(code);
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

void AppendBatch(QList<TScriptBatch>& ABatches, QStringView AText, int32_t ACount)
{
    const QStringView batch = AText.trimmed();
    if (!batch.isEmpty())
        ABatches.append(TScriptBatch{batch.toString(), ACount});
}

TskMeshvaultADOConnection* RequireThreadConnection(TskMeshvaultConnection* AMeshvaultConnection)
{
    TskMeshvaultADOConnection* connection = AMeshvaultConnection ? AMeshvaultConnection->ADOConnection() : nullptr;
    if (!connection)
        throw kvp::Exception(QStringLiteral("The calling thread has no store connection; register the thread first."));
    return connection;
}

// Runs every step through ARun inside the routine's own transaction, unless the caller
// already holds one.
template <typename TStep>
int32_t RunBatches(TskMeshvaultADOConnection& AConnection, const QList<TStep>& ASteps,
                   const std::function<void(const TStep&)>& ARun)
{
    const bool ownTransaction = !AConnection.inTransaction();
    if (ownTransaction)
        AConnection.beginTrans();  // the data-access layer's transactions are read committed
    try {
        for (const TStep& step : ASteps)
            ARun(step);
        if (ownTransaction)
            AConnection.commitTrans();
    } catch (...) {
        if (ownTransaction)
            AConnection.RollbackTrans();
        throw;
    }
    return 1;
}

// One step of a script with attached procedures: a batch of text, or a procedure.
struct TScriptStep {
    TScriptBatch Batch;
    TskMeshvaultADOStoredProc* Procedure = nullptr;
};

// The steps of a script in running order: the text between attached procedures split at
// its separators, each attached procedure in place of its line.
QList<TScriptStep> ScriptSteps(const TskMeshvaultScript& AScript)
{
    QList<TScriptStep> steps;
    QStringList pending;
    auto flush = [&]() {
        for (const TScriptBatch& batch : SplitScriptIntoBatches(pending.join(u'\n')))
            steps.append(TScriptStep{batch, nullptr});
        pending.clear();
    };
    for (qsizetype i = 0; i < AScript.size(); ++i) {
        if (TskMeshvaultADOStoredProc* procedure = AScript.Objects(i)) {
            flush();
            steps.append(TScriptStep{TScriptBatch(), procedure});
        } else {
            pending.append(AScript.at(i));
        }
    }
    flush();
    return steps;
}

void ExecuteAttachedProcedure(TskMeshvaultADOConnection* AConnection, TskMeshvaultADOStoredProc& AProcedure,
                              int32_t ATimeout)
{
    AProcedure.Close();
    AProcedure.SetConnection(AConnection);
    AProcedure.SetCommandTimeout(ATimeout);
    AProcedure.ExecProc();
}

// Runs the batch as many times as its separator asks.
void RunRepeatedly(const TScriptBatch& ABatch, const std::function<void(const QString&)>& ARun)
{
    for (int32_t i = 0; i < ABatch.RepeatCount; ++i)
        ARun(ABatch.Text);
}

// Runs a script that holds attached procedures; text batches go through ARunBatch.
int32_t ExecuteScriptWithObjects(TskMeshvaultConnection* AMeshvaultConnection, const TskMeshvaultScript& AScript,
                                 int32_t ATimeout, int32_t ANoBatchResult,
                                 const std::function<void(TskMeshvaultADOConnection*, const QString&)>& ARunBatch)
{
    const QList<TScriptStep> steps = ScriptSteps(AScript);
    if (steps.isEmpty())
        return ANoBatchResult;
    TskMeshvaultADOConnection* connection = RequireThreadConnection(AMeshvaultConnection);
    return RunBatches<TScriptStep>(*connection, steps, [&](const TScriptStep& AStep) {
        if (AStep.Procedure)
            ExecuteAttachedProcedure(connection, *AStep.Procedure, ATimeout);
        else
            RunRepeatedly(AStep.Batch, [&](const QString& AText) { ARunBatch(connection, AText); });
    });
}

// Runs one batch as a query on AConnection.
void RunQueryBatch(TskMeshvaultADOConnection* AConnection, const QString& ABatch, int32_t ATimeout)
{
    TskMeshvaultADOQuery query(AConnection);
    query.SetCommandTimeout(ATimeout);
    query.SetSQL(ABatch);
    query.ExecSQL();
}

// Runs one batch through the administrative script procedure.
void RunAdminBatch(TskMeshvaultADOConnection* AConnection, const QString& ABatch, const QString& AAccessCode,
                   int32_t ATimeout)
{
    TskMeshvaultADOStoredProc proc(AConnection);
    proc.SetCommandTimeout(ATimeout);
    proc.SetProcedureName(QStringLiteral("dbo.LKMV_SS_ES"));
    proc.CreateParameter(QStringLiteral("SCRPT"), ftString, pdInput, int32_t(ABatch.size()), ABatch);
    proc.CreateParameter(QStringLiteral("ID"), ftString, pdInput, ScriptAccessCodeLength, AAccessCode);
    proc.ExecProc();
}

}  // namespace

QList<TScriptBatch> SplitScriptIntoBatches(const QString& AScript)
{
    const QStringView script(AScript);
    QList<TScriptBatch> batches;
    TScanState state;
    qsizetype batchStart = 0;
    for (qsizetype lineStart = 0; lineStart <= script.size();) {
        qsizetype lineEnd = script.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = script.size();
        // A separator line starts and ends outside every literal and comment.
        const bool startsInCode = state.InCode();
        const QString code = ScanLine(script.sliced(lineStart, lineEnd - lineStart), state);
        if (const int32_t count = startsInCode && state.InCode() ? SeparatorRepeatCount(code) : 0) {
            AppendBatch(batches, script.sliced(batchStart, lineStart - batchStart), count);
            batchStart = lineEnd + 1;
        }
        lineStart = lineEnd + 1;
    }
    AppendBatch(batches, script.mid(batchStart), 1);
    return batches;
}

int32_t ExecuteScript(TskMeshvaultConnection* AMeshvaultConnection, const QString& AScript, int32_t ATimeout)
{
    const QList<TScriptBatch> batches = SplitScriptIntoBatches(AScript);
    if (batches.isEmpty())
        return ExecuteScriptNoBatch;
    TskMeshvaultADOConnection* connection = RequireThreadConnection(AMeshvaultConnection);
    return RunBatches<TScriptBatch>(*connection, batches, [&](const TScriptBatch& ABatch) {
        RunRepeatedly(ABatch, [&](const QString& AText) { RunQueryBatch(connection, AText, ATimeout); });
    });
}

int32_t ExecuteScriptAsAdmin(TskMeshvaultConnection* AMeshvaultConnection, const QString& AScript, int32_t ATimeout)
{
    const QList<TScriptBatch> batches = SplitScriptIntoBatches(AScript);
    if (batches.isEmpty())
        return ExecuteScriptAsAdminNoBatch;
    const QString accessCode = ReadScriptAccessCode();
    TskMeshvaultADOConnection* connection = RequireThreadConnection(AMeshvaultConnection);
    return RunBatches<TScriptBatch>(*connection, batches, [&](const TScriptBatch& ABatch) {
        RunRepeatedly(ABatch, [&](const QString& AText) { RunAdminBatch(connection, AText, accessCode, ATimeout); });
    });
}

int32_t ExecuteMeshvaultScript(TskMeshvaultConnection* AMeshvaultConnection, const TskMeshvaultScript& AScript,
                               int32_t ATimeout)
{
    if (!AScript.HasObjects()) {
        if (AScript.RequiresElevatedRights())
            return ExecuteScriptAsAdmin(AMeshvaultConnection, AScript.Text(), ATimeout);
        return ExecuteScript(AMeshvaultConnection, AScript.Text(), ATimeout);
    }
    if (!AScript.RequiresElevatedRights())
        return ExecuteScriptWithObjects(AMeshvaultConnection, AScript, ATimeout, ExecuteScriptNoBatch,
                                        [ATimeout](TskMeshvaultADOConnection* AConnection, const QString& ABatch) {
                                            RunQueryBatch(AConnection, ABatch, ATimeout);
                                        });
    const QString accessCode = ReadScriptAccessCode();
    return ExecuteScriptWithObjects(AMeshvaultConnection, AScript, ATimeout, ExecuteScriptAsAdminNoBatch,
                                    [&](TskMeshvaultADOConnection* AConnection, const QString& ABatch) {
                                        RunAdminBatch(AConnection, ABatch, accessCode, ATimeout);
                                    });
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
