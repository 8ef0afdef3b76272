#pragma once
// How the store's typed values live in SQLite columns, chosen so that every value reads back
// exactly as written: every integer width as a 64-bit integer, float and date-time as REAL,
// texts as TEXT (one that could not come back unchanged is refused: checkStorableText), bytes
// as BLOB (an empty value stays an empty BLOB, not NULL), GUIDs as braced upper-case TEXT, bit
// as 0/1 read back as bool.
#include "Sqlite.h"  // raiseSqliteError, execSql
#include "DbTypes.h"

#include <QUuid>

struct sqlite3;
struct sqlite3_stmt;

namespace kves {

// The SQLite column type of a field type ("INTEGER", "REAL", "TEXT", "BLOB").
const char* sqliteColumnType(kvp::db::FieldType type);

// Binds `value`, already converted to `type` (see ParameterConversion), to parameter `index`
// (1-based). An invalid QVariant binds NULL.
void bindValue(sqlite3_stmt* stmt, int index, kvp::db::FieldType type, const QVariant& value);

// Reads column `column` (0-based) as a value of `type`; SQL NULL gives an invalid QVariant.
QVariant columnValue(sqlite3_stmt* stmt, int column, kvp::db::FieldType type);

QString guidText(const QUuid& guid);  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"


}  // namespace kves
