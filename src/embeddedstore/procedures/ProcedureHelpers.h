#pragma once
// Small building blocks shared by the built-in procedure families: parameter declarations,
// result sets with declared column types, and questions about the store's tables.
#include "ProcedureRegistry.h"

#include <QStringList>

namespace kves {

ProcedureParam inParam(const QString& name, kvp::db::FieldType type, int32_t size = 0);
ProcedureParam outParam(const QString& name, kvp::db::FieldType type, int32_t size = 0);

// A result set of the given columns and rows; each value is converted to its column's type.
kvp::db::RecordSetPtr makeRecordSet(const QList<kvp::db::FieldDef>& fields,
                                    const std::vector<std::vector<QVariant>>& rows = {});
// Runs a query and types its columns as declared (the query must give them in that order).
kvp::db::RecordSetPtr queryTyped(SessionContext& session, const QString& sql, const QList<QVariant>& binds,
                                 const QList<kvp::db::FieldDef>& fields);
// The same for a fixed SQL text of a hot procedure, prepared once per connection.
kvp::db::RecordSetPtr queryTypedKept(SessionContext& session, const QString& sql, const QList<QVariant>& binds,
                                     const QList<kvp::db::FieldDef>& fields);

// Runs the statements (SQL with its binds) as one unit, also outside the caller's transaction:
// all of them or, when one fails, none.
void runStatementsAtomically(SessionContext& session, const std::vector<std::pair<QString, QList<QVariant>>>& statements);

// A key list of the rights procedures, "bb;id;bb;id…", as key pairs (an empty or blank text
// gives none); anything else fails with 50000 naming the parameter.
QList<QPair<qint64, qint64>> keyPairs(const QString& parameter, const QString& text);

// True when the store has the table with every one of the columns (names case-insensitive).
bool tableHasColumns(sqlite3* db, const QString& table, const QStringList& columns);

}  // namespace kves
