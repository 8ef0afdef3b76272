#include "TableDescription.h"

#include "Exception.h"
#include "SqliteValues.h"

namespace kves {

QByteArray quoteSqlName(const QString& name) {
    QByteArray quoted = name.toUtf8();
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

int TableDescription::columnIndex(const QString& column) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QString TableDescription::parameterName(int column) const {
    const QString& columnName = columns[size_t(column)].name;
    for (auto it = parameterColumns.cbegin(); it != parameterColumns.cend(); ++it)
        if (it.value().compare(columnName, Qt::CaseInsensitive) == 0) return it.key();
    return columnName;
}

std::vector<int> TableDescription::keyColumns() const {
    std::vector<int> keys;
    for (const QString& key : primaryKey) keys.push_back(columnIndex(key));
    return keys;
}

bool TableDescription::isKeyColumn(int column) const {
    return primaryKey.contains(columns[size_t(column)].name, Qt::CaseInsensitive);
}

bool TableDescription::isOptionalReadKey(int keyPosition) const {
    return requiredReadKeys >= 0 && keyPosition >= requiredReadKeys;
}

void TableDescription::validate() const {
    auto fail = [this](const QString& what) {
        throw kvp::FormatError(QStringLiteral("Table description '%1': %2").arg(name, what));
    };
    if (name.isEmpty()) fail(QStringLiteral("no name"));
    if (columns.empty()) fail(QStringLiteral("no columns"));
    if (primaryKey.isEmpty()) fail(QStringLiteral("no primary key"));
    for (const TableColumn& column : columns)
        if (column.type == kvp::db::ftUnknown || column.name.isEmpty())
            fail(QStringLiteral("column '%1' has no name or type").arg(column.name));
    for (const QString& key : primaryKey)
        if (columnIndex(key) < 0) fail(QStringLiteral("key column '%1' does not exist").arg(key));
    if (requiredReadKeys > primaryKey.size())
        fail(QStringLiteral("more required read keys than key columns"));
    for (auto it = parameterColumns.cbegin(); it != parameterColumns.cend(); ++it)
        if (columnIndex(it.value()) < 0) fail(QStringLiteral("parameter '%1' maps to no column").arg(it.key()));
}

QByteArray TableDescription::createTableSql() const {
    QByteArray sql = "CREATE TABLE IF NOT EXISTS " + quoteSqlName(name) + " (";
    for (const TableColumn& column : columns) {
        sql += quoteSqlName(column.name) + ' ' + sqliteColumnType(column.type);
        if (!column.nullable) sql += " NOT NULL";
        sql += ", ";
    }
    sql += "CONSTRAINT " + quoteSqlName(QStringLiteral("PK_") + name) + " PRIMARY KEY (";
    for (qsizetype i = 0; i < primaryKey.size(); ++i) sql += (i ? ", " : "") + quoteSqlName(primaryKey[i]);
    return sql + "))";
}

TableColumn tableColumn(const char* name, kvp::db::FieldType type, bool nullable, int32_t size) {
    return TableColumn{QString::fromLatin1(name), type, nullable, size};
}

TableDescription storeOwnTable(const char* name, std::vector<TableColumn> columns, const QStringList& key) {
    TableDescription t;
    t.name = QString::fromLatin1(name);
    t.columns = std::move(columns);
    t.primaryKey = key;
    t.procedures = 0;
    t.validate();
    return t;
}

}  // namespace kves
