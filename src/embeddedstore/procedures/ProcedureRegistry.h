#pragma once
// The stored procedures of the embedded store: name -> C++ handler with a declared signature.
// Every call is checked against the signature (names, types, directions) before it runs, so a
// client fault fails loudly the way SQL Server would answer it.
#include "DbProvider.h"
#include "SessionContext.h"
#include "TableDescription.h"

#include <functional>
#include <vector>

namespace kves {

struct ProcedureCall;
using ProcedureHandler = std::function<void(ProcedureCall&)>;

struct ProcedureParam {
    QString name;  // without "@"
    kvp::db::FieldType type = kvp::db::ftUnknown;
    bool output = false;      // declared OUTPUT
    bool hasDefault = false;  // may be left out
    QVariant defaultValue;
    int32_t size = 0;  // characters or bytes; longer values are cut, as SQL Server cuts them; 0 = max
};

struct ProcedureDef {
    QString name;  // "dbo.X"
    std::vector<ProcedureParam> params;
    ProcedureHandler handler;
};

struct ProcedureCall {
    SessionContext& session;
    const ProcedureDef& def;
    QList<kvp::db::Parameter>& params;  // as given by the caller, outputs written back
    kvp::db::CommandResult result;
    int32_t returnValue = 0;
    // The arguments converted to the declared types, in declaration order (defaults filled in).
    // The handler reads its inputs here and writes its outputs here; `call` hands them back.
    std::vector<QVariant> args;

    const QVariant& arg(size_t index) const { return args[index]; }
    void setOutput(size_t index, QVariant value) { args[index] = std::move(value); }
};

class ProcedureRegistry {
public:
    static ProcedureRegistry& instance();  // holds the store's built-in procedures

    void add(ProcedureDef def);  // replaces one of the same name
    const ProcedureDef* find(const QString& name) const;  // "X", "dbo.X", "[dbo].[X]", any case

    // Checks the call against the declared signature, runs the handler, writes output and
    // return-value parameters back. Raises 2812 for an unknown name, 201/8144/8145/8114 for
    // parameters that do not fit.
    kvp::db::CommandResult call(SessionContext& session, const QString& name, QList<kvp::db::Parameter>& params) const;

    // Creates every table the store's procedures need that does not exist yet, then runs the
    // schema installers in the order they were added.
    void installSchema(sqlite3* db) const;
    // Adds a step of installSchema for tables and values a family of procedures keeps outside
    // the table descriptions. It must be idempotent: it runs on every new store and on the
    // first open of a store per process, so it also brings older stores up to date. It must
    // not write when nothing is missing (read first; "CREATE TABLE IF NOT EXISTS" on an
    // existing table only reads): logging in to an installed store never needs the write lock,
    // so it never waits for another session's transaction.
    void addSchemaInstaller(std::function<void(sqlite3*)> installer);

    // Adds a store table: its description (for installSchema) and its generic procedures
    // (see GenericTableProcedures). Replaces a table of the same name. Throws
    // kvp::FormatError for a description that is not usable.
    void registerTable(const TableDescription& table);
    std::vector<TableDescription> tables() const;

private:
    ProcedureRegistry();
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace kves
