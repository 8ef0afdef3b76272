#include "ProcedureHelpers.h"

#include "DbValue.h"
#include "Sqlite.h"
#include "SqlErrors.h"

namespace kves {

ProcedureParam inParam(const QString& name, kvp::db::FieldType type, int32_t size) {
    return ProcedureParam{name, type, false, false, {}, size};
}

ProcedureParam outParam(const QString& name, kvp::db::FieldType type, int32_t size) {
    return ProcedureParam{name, type, true, false, {}, size};
}

kvp::db::RecordSetPtr makeRecordSet(const QList<kvp::db::FieldDef>& fields,
                                    const std::vector<std::vector<QVariant>>& rows) {
    auto set = std::make_shared<kvp::db::RecordSet>();
    set->fields = fields;
    set->rows.reserve(rows.size());
    for (const auto& row : rows) {
        std::vector<QVariant> typed;
        typed.reserve(row.size());
        for (qsizetype c = 0; c < fields.size() && size_t(c) < row.size(); ++c)
            typed.push_back(kvp::db::toFieldValue(fields[c].type, row[size_t(c)]));
        typed.resize(size_t(fields.size()));
        set->rows.push_back(std::move(typed));
    }
    return set;
}

kvp::db::RecordSetPtr queryTyped(SessionContext& session, const QString& sql, const QList<QVariant>& binds,
                                 const QList<kvp::db::FieldDef>& fields) {
    const kvp::db::RecordSetPtr raw = queryRecordSet(session.db(), sql, binds, session.spid());
    return makeRecordSet(fields, raw->rows);
}

kvp::db::RecordSetPtr queryTypedKept(SessionContext& session, const QString& sql, const QList<QVariant>& binds,
                                     const QList<kvp::db::FieldDef>& fields) {
    const kvp::db::RecordSetPtr raw = queryKeptRecordSet(session.db(), sql, binds, session.spid());
    return makeRecordSet(fields, raw->rows);
}

void runStatementsAtomically(SessionContext& session, const std::vector<std::pair<QString, QList<QVariant>>>& statements) {
    sqlite3* db = session.db();
    const auto run = [&](const QString& sql, const QList<QVariant>& binds = {}) {
        queryRecordSet(db, sql, binds, session.spid());
    };
    run(QStringLiteral("SAVEPOINT kv_procedure_unit"));
    try {
        for (const auto& [sql, binds] : statements) run(sql, binds);
    } catch (...) {
        run(QStringLiteral("ROLLBACK TO kv_procedure_unit"));
        run(QStringLiteral("RELEASE kv_procedure_unit"));
        throw;
    }
    run(QStringLiteral("RELEASE kv_procedure_unit"));
}

QList<QPair<qint64, qint64>> keyPairs(const QString& parameter, const QString& text) {
    QList<QPair<qint64, qint64>> keys;
    if (text.trimmed().isEmpty()) return keys;
    const QStringList parts = text.split(u';');
    bool ok = parts.size() % 2 == 0;
    for (qsizetype i = 0; ok && i < parts.size(); i += 2) {
        bool bbOk = false, idOk = false;
        const qint64 bb = parts[i].trimmed().toLongLong(&bbOk);
        const qint64 id = parts[i + 1].trimmed().toLongLong(&idOk);
        ok = bbOk && idOk && bb >= INT32_MIN && bb <= INT32_MAX;
        keys.append({bb, id});
    }
    if (!ok)
        sqlerr::raise(50000, QStringLiteral("The key list @%1 must be Birthbase and Identifier pairs joined by ';'.")
                                 .arg(parameter));
    return keys;
}

bool tableHasColumns(sqlite3* db, const QString& table, const QStringList& columns) {
    Statement statement(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    statement.bind(1, table);
    QStringList present;
    while (statement.next()) present << statement.text(0).toLower();
    if (present.isEmpty()) return false;
    for (const QString& column : columns)
        if (!present.contains(column.toLower())) return false;
    return true;
}

}  // namespace kves
