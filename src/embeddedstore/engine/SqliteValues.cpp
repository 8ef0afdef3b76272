#include "SqliteValues.h"

#include "Guid.h"

#include "ParameterConversion.h"
#include "SqlErrors.h"

#include <sqlite3.h>

namespace kves {

using namespace kvp::db;

const char* sqliteColumnType(FieldType type) {
    if (isIntegerType(type) || type == ftBoolean) return "INTEGER";
    if (type == ftFloat || type == ftDateTime) return "REAL";
    if (isBinaryType(type)) return "BLOB";
    return "TEXT";
}

QString guidText(const QUuid& guid) { return kvp::Guid(guid).toString(); }

void bindValue(sqlite3_stmt* stmt, int index, FieldType type, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
    } else if (isIntegerType(type) || type == ftBoolean) {
        sqlite3_bind_int64(stmt, index, integerOf(value));
    } else if (type == ftFloat || type == ftDateTime) {
        sqlite3_bind_double(stmt, index, floatOf(value));
    } else if (isBinaryType(type)) {
        const QByteArray bytes = value.toByteArray();
        if (bytes.isEmpty())
            sqlite3_bind_zeroblob(stmt, index, 0);
        else
            sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    } else if (type == ftGuid) {
        const QByteArray text = guidText(value.toUuid()).toLatin1();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } else {
        // Bound in place: the QVariant holds the text until the statement has run.
        const QString* text = static_cast<const QString*>(value.constData());
        if (value.metaType().id() == QMetaType::QString) {
            checkStorableText(*text);
            sqlite3_bind_text16(stmt, index, text->utf16(), int(text->size() * 2), SQLITE_STATIC);
        } else {
            const QString copy = value.toString();
            checkStorableText(copy);
            sqlite3_bind_text16(stmt, index, copy.utf16(), int(copy.size() * 2), SQLITE_TRANSIENT);
        }
    }
}

QVariant columnValue(sqlite3_stmt* stmt, int column, FieldType type) {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return {};
    switch (type) {
    case ftInteger:
    case ftSmallint:
    case ftShortint:
    case ftByte: return QVariant(qint32(sqlite3_column_int64(stmt, column)));
    case ftLargeint: return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case ftBoolean: return QVariant(sqlite3_column_int64(stmt, column) != 0);
    case ftFloat:
    case ftDateTime: return QVariant(sqlite3_column_double(stmt, column));
    case ftVarBytes:
    case ftBlob: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        return QVariant(size > 0 ? QByteArray(data, size) : QByteArray(""));
    }
    case ftGuid: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QVariant(QUuid::fromString(QLatin1StringView(text, sqlite3_column_bytes(stmt, column))));
    }
    default: {
        const auto* text = static_cast<const QChar*>(sqlite3_column_text16(stmt, column));
        return QVariant(QString(text, sqlite3_column_bytes16(stmt, column) / 2));
    }
    }
}

}  // namespace kves
