#include "GenericTableProcedures.h"

#include "SqlErrors.h"
#include "SqliteValues.h"
#include "StatementCache.h"

#include <sqlite3.h>

namespace kves {

using namespace kvp::db;

namespace {

// What every procedure of one table shares, built once at registration.
struct TableData {
    TableDescription table;
    std::vector<int> keys;     // column indexes in key order
    QList<FieldDef> fields;    // of the result set of _R
    QString objectName;        // "dbo.<TABLE>", as errors name it
};
using TableDataPtr = std::shared_ptr<const TableData>;

QByteArray columnList(const TableDescription& table) {
    QByteArray list;
    for (size_t i = 0; i < table.columns.size(); ++i) list += (i ? ", " : "") + quoteSqlName(table.columns[i].name);
    return list;
}

QByteArray placeholders(size_t count) {
    QByteArray list;
    for (size_t i = 1; i <= count; ++i) list += (i > 1 ? ", ?" : "?") + QByteArray::number(qulonglong(i));
    return list;
}

QByteArray keyCondition(const TableData& data, int firstPlaceholder, bool byColumnNumber) {
    QByteArray where;
    for (size_t i = 0; i < data.keys.size(); ++i) {
        const int placeholder = byColumnNumber ? data.keys[i] + 1 : firstPlaceholder + int(i);
        where += (i ? " AND " : "") + quoteSqlName(data.table.columns[size_t(data.keys[i])].name) + " = ?" +
                 QByteArray::number(placeholder);
    }
    return where;
}

ProcedureParam paramOf(const TableData& data, int column, bool required) {
    const TableColumn& c = data.table.columns[size_t(column)];
    ProcedureParam param;
    param.name = data.table.parameterName(column);
    param.type = c.type;
    param.size = c.size;
    param.hasDefault = !required;
    return param;
}

std::vector<ProcedureParam> keyParams(const TableData& data) {
    std::vector<ProcedureParam> params;
    for (size_t i = 0; i < data.keys.size(); ++i)
        params.push_back(paramOf(data, data.keys[i], !data.table.isOptionalReadKey(int(i))));
    return params;
}

// The read's filter: required key parameters must match (a NULL matches nothing), optional
// ones match every value when NULL; with optional keys the rows come in key order.
QByteArray readCondition(const TableData& data) {
    QByteArray where, order;
    for (size_t i = 0; i < data.keys.size(); ++i) {
        const QByteArray column = quoteSqlName(data.table.columns[size_t(data.keys[i])].name);
        const QByteArray placeholder = "?" + QByteArray::number(qulonglong(i + 1));
        where += i ? " AND " : "";
        where += data.table.isOptionalReadKey(int(i)) ? "(" + placeholder + " IS NULL OR " + column + " = " + placeholder + ")"
                                                       : column + " = " + placeholder;
        order += (i ? ", " : "") + column;
    }
    return data.table.requiredReadKeys >= 0 ? where + " ORDER BY " + order : where;
}

std::vector<ProcedureParam> columnParams(const TableData& data) {
    std::vector<ProcedureParam> params;
    for (size_t i = 0; i < data.table.columns.size(); ++i) {
        const bool required = data.table.isKeyColumn(int(i)) || !data.table.columns[i].nullable;
        params.push_back(paramOf(data, int(i), required));
    }
    return params;
}

QString valueText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("<NULL>");
    if (value.metaType().id() == QMetaType::QUuid) return value.toUuid().toString(QUuid::WithoutBraces);
    return value.toString();
}

QString keyText(const TableData& data, const ProcedureCall& call, bool argsByColumn) {
    QStringList parts;
    for (size_t i = 0; i < data.keys.size(); ++i)
        parts << valueText(call.arg(argsByColumn ? size_t(data.keys[i]) : i));
    return parts.join(QStringLiteral(", "));
}

// NULL for a NOT NULL column fails before anything is written, as SQL Server's 515.
void checkNotNull(const TableData& data, const ProcedureCall& call, const char* statement) {
    for (size_t i = 0; i < data.table.columns.size(); ++i) {
        const TableColumn& column = data.table.columns[i];
        const QVariant& value = call.arg(i);
        if (!column.nullable && (!value.isValid() || value.isNull()))
            sqlerr::raise(515, QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column does "
                                              "not allow nulls. %3 fails.")
                                   .arg(column.name, data.objectName, QLatin1String(statement)),
                          QStringLiteral("23000"));
    }
}

void bindColumns(const TableData& data, const ProcedureCall& call, sqlite3_stmt* stmt) {
    for (size_t i = 0; i < data.table.columns.size(); ++i) bindValue(stmt, int(i) + 1, data.table.columns[i].type, call.arg(i));
}

// Runs a write statement; a primary-key conflict becomes 2627.
void stepWrite(const TableData& data, const ProcedureCall& call, sqlite3* db, sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return;
    if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_PRIMARYKEY)
        sqlerr::duplicateKey(QStringLiteral("PK_") + data.table.name, data.objectName, keyText(data, call, true));
    raiseSqliteError(db, rc);
}

ProcedureDef makeRead(const TableDataPtr& data) {
    const QByteArray sql = "SELECT " + columnList(data->table) + " FROM " + quoteSqlName(data->table.name) + " WHERE " +
                           readCondition(*data);
    ProcedureDef def{QStringLiteral("dbo.%1_R").arg(data->table.name), keyParams(*data), {}};
    def.handler = [data, sql](ProcedureCall& call) {
        sqlite3* db = call.session.db();
        StatementCache::Lease lease = StatementCache::acquire(db, sql);
        sqlite3_stmt* stmt = lease.get();
        for (size_t i = 0; i < data->keys.size(); ++i)
            bindValue(stmt, int(i) + 1, data->table.columns[size_t(data->keys[i])].type, call.arg(i));
        auto set = std::make_shared<RecordSet>();
        set->fields = data->fields;
        const int count = int(data->table.columns.size());
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<QVariant> row;
            row.reserve(size_t(count));
            for (int c = 0; c < count; ++c) row.push_back(columnValue(stmt, c, data->table.columns[size_t(c)].type));
            set->rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) raiseSqliteError(db, rc);
        call.result.recordSets.push_back(std::move(set));
    };
    return def;
}

ProcedureDef makeInsert(const TableDataPtr& data, const QString& suffix, bool upsert) {
    QByteArray sql = "INSERT INTO " + quoteSqlName(data->table.name) + " (" + columnList(data->table) + ") VALUES (" +
                     placeholders(data->table.columns.size()) + ")";
    if (upsert) {
        QByteArray keys, updates;
        for (size_t i = 0; i < data->table.columns.size(); ++i) {
            const QByteArray name = quoteSqlName(data->table.columns[i].name);
            if (data->table.isKeyColumn(int(i)))
                keys += (keys.isEmpty() ? "" : ", ") + name;
            else
                updates += (updates.isEmpty() ? "" : ", ") + name + " = excluded." + name;
        }
        sql += " ON CONFLICT (" + keys + ") DO " + (updates.isEmpty() ? QByteArray("NOTHING") : "UPDATE SET " + updates);
    }
    ProcedureDef def{QStringLiteral("dbo.%1_%2").arg(data->table.name, suffix), columnParams(*data), {}};
    def.handler = [data, sql](ProcedureCall& call) {
        checkNotNull(*data, call, "INSERT");
        sqlite3* db = call.session.db();
        StatementCache::Lease lease = StatementCache::acquire(db, sql);
        bindColumns(*data, call, lease.get());
        stepWrite(*data, call, db, lease.get());
        call.result.rowsAffected = sqlite3_changes(db);
    };
    return def;
}

ProcedureDef makeUpdate(const TableDataPtr& data) {
    QByteArray sets;
    for (size_t i = 0; i < data->table.columns.size(); ++i) {
        if (data->table.isKeyColumn(int(i))) continue;
        sets += (sets.isEmpty() ? "" : ", ") + quoteSqlName(data->table.columns[i].name) + " = ?" +
                QByteArray::number(qulonglong(i + 1));
    }
    if (sets.isEmpty()) {  // a table of key columns only: the update only proves the row exists
        const QByteArray key = quoteSqlName(data->table.columns[size_t(data->keys[0])].name);
        sets = key + " = " + key;
    }
    const QByteArray sql =
        "UPDATE " + quoteSqlName(data->table.name) + " SET " + sets + " WHERE " + keyCondition(*data, 0, true);
    ProcedureDef def{QStringLiteral("dbo.%1_WU").arg(data->table.name), columnParams(*data), {}};
    def.handler = [data, sql](ProcedureCall& call) {
        checkNotNull(*data, call, "UPDATE");
        sqlite3* db = call.session.db();
        StatementCache::Lease lease = StatementCache::acquire(db, sql);
        bindColumns(*data, call, lease.get());
        stepWrite(*data, call, db, lease.get());
        const int changed = sqlite3_changes(db);
        if (changed == 0)
            sqlerr::raiseReturnCode(kNoRowToUpdate, QStringLiteral("No row of %1 with the key (%2) to update.")
                                                        .arg(data->objectName, keyText(*data, call, true)));
        call.result.rowsAffected = changed;
    };
    return def;
}

}  // namespace

std::vector<ProcedureDef> makeTableProcedures(const TableDescription& table) {
    table.validate();
    auto data = std::make_shared<TableData>();
    data->table = table;
    data->keys = table.keyColumns();
    data->objectName = QStringLiteral("dbo.") + table.name;
    for (const TableColumn& column : table.columns) data->fields.append(FieldDef{column.name, column.type, column.size});
    const TableDataPtr shared = data;

    std::vector<ProcedureDef> defs;
    if (table.procedures & tpRead) defs.push_back(makeRead(shared));
    if (table.procedures & tpWrite) defs.push_back(makeInsert(shared, QStringLiteral("W"), true));
    if (table.procedures & tpWriteNew) defs.push_back(makeInsert(shared, QStringLiteral("WN"), false));
    if (table.procedures & tpWriteUpdate) defs.push_back(makeUpdate(shared));
    return defs;
}

}  // namespace kves
