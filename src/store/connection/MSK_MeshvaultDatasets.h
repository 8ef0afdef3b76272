#pragma once
// The components through which the store layer calls the store: a plain command, a query and
// a stored-procedure dataset (each a data-access command with its client-side dataset), the
// state stack that lets several readers share one loaded dataset, the script list, and the
// routines that run multi-batch T-SQL scripts on the calling thread's own session.
//
// None of them asks the server for a parameter list: callers create every parameter with
// name, type, direction and size. Datasets are client-side and read-only.

#include "MSK_FileDumpLogger.h"

#include "CriticalSection.h"
#include "DbCommand.h"
#include "DbDataset.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TskMeshvaultConnection;

// Results of the script routines when the script holds no batch (nothing was executed).
inline constexpr int32_t ExecuteScriptNoBatch = 4;
inline constexpr int32_t ExecuteScriptAsAdminNoBatch = 5;

// Where the administrative script access code is configured: a string value of exactly 40
// characters under LocalMachine. The installation writes it; the store holds the same code
// (dbo.LKMV_SS_SAC sets it there). It never appears in source, logs or dumps.
inline constexpr char16_t ScriptAccessCodeKey[] = u"\\Software\\Kovalin Technologies\\Kovalin";
inline constexpr char16_t ScriptAccessCodeValue[] = u"ScriptAccessCode";
inline constexpr int32_t ScriptAccessCodeLength = 40;

// A command without result rows. The data-access command never asks the server for its
// parameters, so nothing needs switching off.
class TskMeshvaultADOCommand : public kvp::db::Command {
public:
    using kvp::db::Command::Command;
};

// A command together with the dataset its last Open filled.
class TskMeshvaultADODataset {
public:
    explicit TskMeshvaultADODataset(kvp::db::Connection* AConnection = nullptr);
    virtual ~TskMeshvaultADODataset();
    TskMeshvaultADODataset(const TskMeshvaultADODataset&) = delete;
    TskMeshvaultADODataset& operator=(const TskMeshvaultADODataset&) = delete;

    kvp::db::Connection* Connection() const { return FCommand.connection(); }
    void SetConnection(kvp::db::Connection* AConnection) { FCommand.setConnection(AConnection); }
    // Seconds; 0 = no limit.
    int32_t CommandTimeout() const { return FCommand.commandTimeout(); }
    void SetCommandTimeout(int32_t ASeconds) { FCommand.setCommandTimeout(ASeconds); }

    kvp::db::Parameter& CreateParameter(const QString& AName, kvp::db::FieldType AType,
                                        kvp::db::ParameterDirection ADirection, int32_t ASize,
                                        const QVariant& AValue = QVariant());
    // Raises kvp::db::DatabaseError for a name that is not a parameter.
    kvp::db::Parameter& ParamByName(const QString& AName) { return FCommand.parameter(AName); }
    void ClearParameters() { FCommand.clearParameters(); }
    int32_t ParameterCount() const { return FCommand.parameterCount(); }

    // Runs the command and keeps every result set it returns (the dataset is on the first).
    void Open();
    // Back to an inactive dataset.
    void Close();
    bool Active() const { return FDataset.active(); }

    kvp::db::Dataset& Dataset() { return FDataset; }
    const kvp::db::Dataset& Dataset() const { return FDataset; }
    kvp::db::Command& Command() { return FCommand; }
    const kvp::db::Command& Command() const { return FCommand; }

protected:
    kvp::db::Command FCommand;
    kvp::db::Dataset FDataset;
};

// T-SQL text with or without result rows.
class TskMeshvaultADOQuery : public TskMeshvaultADODataset {
public:
    using TskMeshvaultADODataset::TskMeshvaultADODataset;

    QString SQL() const { return FCommand.commandText(); }
    void SetSQL(const QString& AText);
    // Runs the text expecting no rows; the rows affected (-1 when unknown).
    int64_t ExecSQL();
};

// The saved view of a shared dataset: filter, filter switch and the current record.
struct TskDatasetState {
    QString Filter;
    bool Filtered = false;
    QByteArray Bookmark;  // empty when the dataset had no current record
};

// A stored procedure ("dbo." + name), the standard way to call the store.
class TskMeshvaultADOStoredProc : public TskMeshvaultADODataset {
public:
    explicit TskMeshvaultADOStoredProc(kvp::db::Connection* AConnection = nullptr);
    ~TskMeshvaultADOStoredProc() override;

    QString ProcedureName() const { return FCommand.commandText(); }
    void SetProcedureName(const QString& AName);
    // Runs the procedure expecting no rows (outputs and return value come back).
    void ExecProc();

    // Enters the dataset's critical section (and keeps it), then pushes the current filter,
    // filter switch and bookmark. Nests on one thread.
    void StoreState();
    // Restores and pops the top state, when there is one, then leaves the critical section
    // once, in every case.
    void RestoreState();
    int32_t StateCount() const;

private:
    std::vector<TskDatasetState> FDatasetStates;
    kvp::CriticalSection FCriticalSection;
};

// A T-SQL script as lines, with the switch that sends it through the administrative route.
//
// A line may carry a prepared stored procedure (AddObject): such a procedure passes values
// that have no text form in a line (BLOBs), so the line itself is only a marker. Whoever runs
// the script executes the procedure in place of its line; the script owns its procedures and
// frees them with itself (or with clear()). Lines with procedures are added only through
// AddObject; inserting or removing lines through the plain list operations in front of such a
// line would detach the procedure from it.
class TskMeshvaultScript : public TWideStringList {
public:
    using TWideStringList::TWideStringList;
    TskMeshvaultScript(const TskMeshvaultScript&) = delete;
    TskMeshvaultScript& operator=(const TskMeshvaultScript&) = delete;
    TskMeshvaultScript(TskMeshvaultScript&&) = default;
    TskMeshvaultScript& operator=(TskMeshvaultScript&&) = default;
    ~TskMeshvaultScript();

    bool RequiresElevatedRights() const { return FRequiresElevatedRights; }
    void SetRequiresElevatedRights(bool AValue) { FRequiresElevatedRights = AValue; }
    // The lines joined by line feeds (the lines of attached procedures as they read).
    QString Text() const { return join(u'\n'); }

    // Appends ALine with AObject attached; returns the line's index. The script owns AObject.
    qsizetype AddObject(const QString& ALine, std::unique_ptr<TskMeshvaultADOStoredProc> AObject);
    // The procedure attached to line AIndex, or nullptr.
    TskMeshvaultADOStoredProc* Objects(qsizetype AIndex) const;
    // Hands the procedure of line AIndex to the caller (nullptr when none); the line stays.
    std::unique_ptr<TskMeshvaultADOStoredProc> TakeObject(qsizetype AIndex);
    bool HasObjects() const;
    // Empties the lines and frees every attached procedure.
    void clear();

private:
    bool FRequiresElevatedRights = false;
    std::vector<std::unique_ptr<TskMeshvaultADOStoredProc>> FObjects;  // by line index; may be shorter
};

// One batch of a script and how many times it runs in a row.
struct TScriptBatch {
    QString Text;
    int32_t RepeatCount = 1;
    bool operator==(const TScriptBatch&) const = default;
};

// The batches of a script, in running order. A separator is a line whose text without
// surrounding blanks and comments is "GO" (any letter case), optionally followed by blanks and
// a repeat count: "GO 3" runs the batch before it three times (the batch is kept once, with
// its count). A word that merely begins with the letters ("GOTO", "GOAL") is ordinary text.
// Only a line that begins and ends outside every string literal ('...', N'...'), quoted name
// ([...], "...") and block comment (/* */, nested) can be a separator, so a text that holds a
// line reading "GO" stays whole; "--" comments run to the end of their line. Batches are trimmed;
// empty ones are skipped, so two separators in a row lose nothing. A separator line with
// anything but a positive count after "GO" raises kvp::FormatError before anything runs.
QList<TScriptBatch> SplitScriptIntoBatches(const QString& AScript);

// Runs the script batch by batch on the calling thread's session through a query with the
// given time-out (seconds, 0 = no limit), inside a transaction that it begins (read committed)
// and commits, unless the thread's connection is already in a transaction, which is then left
// to the caller. 1 when at least one batch ran, 4 when the script holds none (no transaction
// is begun then). A failing batch: the routine's own transaction is rolled back and the
// exception raised again. A thread without a store connection raises kvp::Exception.
int32_t ExecuteScript(TskMeshvaultConnection* AMeshvaultConnection, const QString& AScript, int32_t ATimeout);
// The same, but every batch goes to dbo.LKMV_SS_ES with the administrative script access
// code (see ScriptAccessCodeKey); 5 when the script holds no batch. A missing or malformed
// access code raises kvp::Exception before any batch runs.
int32_t ExecuteScriptAsAdmin(TskMeshvaultConnection* AMeshvaultConnection, const QString& AScript, int32_t ATimeout);
// ExecuteScriptAsAdmin for a script that requires elevated rights, ExecuteScript otherwise.
// A script with attached procedures runs in one transaction (the routine's own unless the
// caller holds one): its text lines batch by batch as above, each attached procedure executed
// on the calling thread's session in place of its line, in line order.
int32_t ExecuteMeshvaultScript(TskMeshvaultConnection* AMeshvaultConnection, const TskMeshvaultScript& AScript,
                               int32_t ATimeout);

// The configured access code; raises kvp::Exception when it is missing or not 40 characters.
QString ReadScriptAccessCode();
// Configures the access code (an installation's set-up step); raises kvp::FormatError when it
// is not 40 characters.
void WriteScriptAccessCode(const QString& ACode);
