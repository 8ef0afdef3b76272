#pragma once
// A declarative description of one store table, from which the table is created and its
// generic read and write procedures (<TABLE>_R, _W, _WN, _WU) are made.
#include "DbTypes.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

namespace kves {

struct TableColumn {
    QString name;
    kvp::db::FieldType type = kvp::db::ftUnknown;
    bool nullable = true;
    int32_t size = 0;  // characters or bytes; 0 = max
};

// The generic procedures a table gets.
enum TableProcedure : uint8_t {
    tpRead = 1,         // <TABLE>_R: the row of a key, as a result set
    tpWrite = 2,        // <TABLE>_W: insert, or update the row of the key
    tpWriteNew = 4,     // <TABLE>_WN: insert; an existing key fails with 2627
    tpWriteUpdate = 8,  // <TABLE>_WU: update; a missing row fails with kNoRowToUpdate
    tpAll = 15,
};

// A column that queries may name but the table does not store: its value is `sql` over the
// row, with "%1" standing for the row's alias.
struct DerivedColumn {
    QString name;
    kvp::db::FieldType type = kvp::db::ftUnknown;
    QString sql;
};

struct TableDescription {
    QString name;  // "OT"; created as this SQLite table, procedures "dbo.OT_R" ...
    std::vector<TableColumn> columns;
    // Queries may name the table by these too, and each column starting with `columnPrefix`
    // by its name without it (O.BB for "O_BB"): the names of the server's own schema.
    QStringList otherNames;
    QString columnPrefix;
    std::vector<DerivedColumn> derived;
    QStringList primaryKey;                    // column names, in key order
    QHash<QString, QString> parameterColumns;  // parameter -> column, where they are not named alike
    uint8_t procedures = tpAll;
    // Key columns that <TABLE>_R requires, counted from the first; the later key parameters
    // are optional filters (left out or NULL: every value) and the rows come in key order.
    // -1: the whole key is required.
    int requiredReadKeys = -1;

    int columnIndex(const QString& column) const;  // case-insensitive; -1 when missing
    QString parameterName(int column) const;      // the parameter that carries the column
    std::vector<int> keyColumns() const;           // indexes, in key order
    bool isKeyColumn(int column) const;
    bool isOptionalReadKey(int keyPosition) const;  // position in primaryKey

    // Throws kvp::FormatError when the description is not usable (no name, no columns, a key
    // or mapped column that does not exist, a column of unknown type).
    void validate() const;

    QByteArray createTableSql() const;  // CREATE TABLE IF NOT EXISTS, with the primary key
};

QByteArray quoteSqlName(const QString& name);  // "name" with inner quotes doubled

// A column named in ASCII.
TableColumn tableColumn(const char* name, kvp::db::FieldType type, bool nullable = false, int32_t size = 0);
// A table the store fills itself, without generic procedures; validated (kvp::FormatError).
TableDescription storeOwnTable(const char* name, std::vector<TableColumn> columns, const QStringList& key);

}  // namespace kves
