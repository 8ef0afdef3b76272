#pragma once
// Runs one T-SQL batch, as the client sends it, in a session of the embedded store.
#include "DbProvider.h"
#include "SessionContext.h"

namespace kves {

class TsqlInterpreter {
public:
    explicit TsqlInterpreter(SessionContext& session);

    // Runs every statement of the batch in order; result sets of SELECTs are collected.
    // `params` are the command's parameters, visible as @name variables. Raises the error of
    // the first failing statement (SQL-Server-like numbers); statements before it stay done.
    kvp::db::CommandResult run(const QString& batch, QList<kvp::db::Parameter>& params);

private:
    SessionContext& session_;
};

}  // namespace kves
