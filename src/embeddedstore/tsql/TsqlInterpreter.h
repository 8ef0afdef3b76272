#pragma once
// Runs one T-SQL batch, as the client sends it, in a session of the embedded store.
#include "DbProvider.h"
#include "SessionContext.h"

struct sqlite3;

namespace kves {

class TsqlInterpreter {
public:
    explicit TsqlInterpreter(SessionContext& session);

    // Runs every statement of the batch in order; result sets of SELECTs are collected.
    // `params` are the command's parameters, visible as @name variables. Raises the error of
    // the first failing statement (SQL-Server-like numbers); statements before it stay done.
    kvp::db::CommandResult run(const QString& batch, QList<kvp::db::Parameter>& params);

    // tsql_udf(name, arguments...): a scalar function whose body the translator cannot fold
    // into an expression, run per row by the interpreter whose query calls it.
    static void registerFunctions(sqlite3* db);

    // While one lives, the store's own procedure runs on this thread: T-SQL it runs has the
    // rights of the procedure's owner (ownership chaining), not the caller's.
    class StoreProcedureScope {
    public:
        StoreProcedureScope();
        ~StoreProcedureScope();
        StoreProcedureScope(const StoreProcedureScope&) = delete;
        StoreProcedureScope& operator=(const StoreProcedureScope&) = delete;
    };

private:
    SessionContext& session_;
};

}  // namespace kves
