#pragma once
// Conversions between the data-access layer's values (QVariant by FieldType) and the buffers
// and types of ODBC: TDateTime <-> SQL_TIMESTAMP_STRUCT, QUuid <-> SQLGUID, QString <-> UTF-16
// SQLWCHAR, FieldType <-> SQL/C types. Pure functions; the ODBC provider does the calls.
#include "DbError.h"
#include "DbTypes.h"

#include <QUuid>

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace kvp::db {

// The column size that asks for an unlimited (max) type.
inline constexpr SQLULEN kOdbcUnlimitedLength = 0;
// Buffer sizes of output parameters declared without a size (max types).
inline constexpr qsizetype kOdbcMaxOutputChars = 65536;
inline constexpr qsizetype kOdbcMaxOutputBytes = 1 << 20;

// TDateTime: days since 1899-12-30; the fraction's absolute value is the time of day, also
// before that day (-1.25 is 1899-12-29 06:00). Times are rounded to milliseconds.
// Throws DatabaseError (SQL state "22008") for a value outside the years 1 to 9999.
SQL_TIMESTAMP_STRUCT dateTimeToTimestamp(double dateTime);
double timestampToDateTime(const SQL_TIMESTAMP_STRUCT& timestamp);

SQLGUID uuidToSqlGuid(const QUuid& uuid);
QUuid sqlGuidToUuid(const SQLGUID& guid);

// UTF-16 code units, NUL-terminated.
std::vector<SQLWCHAR> toSqlWChars(const QString& text);
QString fromSqlWChars(const SQLWCHAR* chars, qsizetype count);

struct OdbcBindType {
    SQLSMALLINT cType = SQL_C_DEFAULT;
    SQLSMALLINT sqlType = SQL_UNKNOWN_TYPE;
    SQLULEN columnSize = 0;
    SQLSMALLINT decimalDigits = 0;

    bool operator==(const OdbcBindType&) const = default;
};

// The ODBC types a parameter of `type` is bound with. `size` is the declared size (0 or -1 =
// max), `valueLength` the characters or bytes of the value to send: a value longer than the
// declared size widens it, and sizes beyond varchar/varbinary 8000 or nvarchar 4000 become the
// long (max) types. Throws DatabaseError for ftUnknown.
OdbcBindType odbcBindType(FieldType type, int32_t size, qsizetype valueLength = 0);

// The field type of a result column from SQLDescribeCol's type and size.
FieldType fieldTypeForColumn(SQLSMALLINT sqlType, SQLULEN columnSize, bool isUnsigned);

// A field type for a value given without one (ftUnknown parameters).
FieldType inferFieldType(const QVariant& value);

// One parameter's bound buffer: the value to send (or room for the value that comes back) and
// its length/indicator.
struct OdbcValueBuffer {
    OdbcBindType bind;
    std::vector<char> data;
    SQLLEN indicator = SQL_NULL_DATA;
};

// The buffer for `param`; output parameters get room for `param.size` (or the max sizes above).
// Throws DatabaseError (SQL state "22018") when the value does not convert to the type.
OdbcValueBuffer encodeOdbcValue(const Parameter& param);

// The value of `length` bytes at `data` in the C type odbcBindType() gives for `type`
// (UTF-16 code units for text). The caller handles NULL.
QVariant decodeOdbcValue(FieldType type, const char* data, qsizetype length);

}  // namespace kvp::db
