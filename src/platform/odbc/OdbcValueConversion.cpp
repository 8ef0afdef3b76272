#include "OdbcValueConversion.h"

#include <QDate>

#include <cmath>
#include <cstring>

namespace kvp::db {

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC must use 16-bit SQLWCHAR");
static_assert(sizeof(SQLGUID) == 16, "SQLGUID must be 16 bytes");

constexpr qint64 kMsPerDay = 86'400'000;
constexpr qsizetype kMaxVarChars = 8000;
constexpr qsizetype kMaxNVarChars = 4000;
constexpr qsizetype kMaxVarBytes = 8000;

qint64 baseJulianDay() { return QDate(1899, 12, 30).toJulianDay(); }

[[noreturn]] void throwConversion(const QString& what, const char* sqlState) {
    throw DatabaseError(what, 0, kCommandError, QString::fromLatin1(sqlState));
}

OdbcBindType fixed(SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT digits = 0) {
    return {cType, sqlType, columnSize, digits};
}

// Text and binary: the short type while the size fits, the long (max) type beyond.
OdbcBindType variable(SQLSMALLINT cType, SQLSMALLINT shortType, SQLSMALLINT longType, qsizetype limit, int32_t size,
                      qsizetype valueLength) {
    const qsizetype wanted = std::max<qsizetype>({size, valueLength, 1});
    if (size <= 0 || wanted > limit) return {cType, longType, kOdbcUnlimitedLength, 0};
    return {cType, shortType, static_cast<SQLULEN>(wanted), 0};
}

qsizetype valueLengthOf(const Parameter& param) {
    if (param.isNull() || param.direction == pdOutput || param.direction == pdReturnValue) return 0;
    if (isTextType(param.type)) return param.value.toString().size();
    if (isBinaryType(param.type)) return param.value.toByteArray().size();
    return 0;
}

template <typename T>
void storeFixed(OdbcValueBuffer& buffer, const T& value) {
    buffer.data.resize(sizeof(T));
    std::memcpy(buffer.data.data(), &value, sizeof(T));
    buffer.indicator = sizeof(T);
}

template <typename T>
T loadFixed(const char* data, qsizetype length) {
    T value{};
    if (length < static_cast<qsizetype>(sizeof(T))) throwConversion(QStringLiteral("Truncated value"), "22003");
    std::memcpy(&value, data, sizeof(T));
    return value;
}

qint64 integerValue(const Parameter& param, qint64 minimum, qint64 maximum) {
    bool ok = false;
    const qint64 value = param.value.toLongLong(&ok);
    if (!ok || value < minimum || value > maximum)
        throwConversion(QStringLiteral("Value of parameter \"%1\" is not a %2").arg(param.name, fieldTypeName(param.type)),
                        "22018");
    return value;
}

double floatValue(const Parameter& param) {
    bool ok = false;
    const double value = param.value.toDouble(&ok);
    if (!ok) throwConversion(QStringLiteral("Value of parameter \"%1\" is not a number").arg(param.name), "22018");
    return value;
}

void storeInput(OdbcValueBuffer& buffer, const Parameter& param) {
    switch (param.type) {
    case ftInteger: return storeFixed(buffer, static_cast<SQLINTEGER>(integerValue(param, INT32_MIN, INT32_MAX)));
    case ftLargeint: return storeFixed(buffer, static_cast<SQLBIGINT>(integerValue(param, INT64_MIN, INT64_MAX)));
    case ftSmallint: return storeFixed(buffer, static_cast<SQLSMALLINT>(integerValue(param, INT16_MIN, INT16_MAX)));
    case ftShortint: return storeFixed(buffer, static_cast<SQLSCHAR>(integerValue(param, INT8_MIN, INT8_MAX)));
    case ftByte: return storeFixed(buffer, static_cast<SQLCHAR>(integerValue(param, 0, UINT8_MAX)));
    case ftBoolean: return storeFixed(buffer, static_cast<SQLCHAR>(param.value.toBool() ? 1 : 0));
    case ftFloat: return storeFixed(buffer, static_cast<SQLDOUBLE>(floatValue(param)));
    case ftGuid: return storeFixed(buffer, uuidToSqlGuid(param.value.toUuid()));
    case ftDateTime: return storeFixed(buffer, dateTimeToTimestamp(floatValue(param)));
    case ftString:
    case ftWideString:
    case ftMemo:
    case ftWideMemo: {
        const QString text = param.value.toString();
        const auto bytes = static_cast<qsizetype>(text.size() * sizeof(SQLWCHAR));
        buffer.data.resize(std::max<size_t>(buffer.data.size(), bytes + sizeof(SQLWCHAR)), 0);
        std::memcpy(buffer.data.data(), text.utf16(), bytes);
        buffer.indicator = bytes;
        return;
    }
    case ftVarBytes:
    case ftBlob: {
        const QByteArray bytes = param.value.toByteArray();
        buffer.data.resize(std::max<size_t>({buffer.data.size(), size_t(bytes.size()), 1}), 0);
        std::memcpy(buffer.data.data(), bytes.constData(), bytes.size());
        buffer.indicator = bytes.size();
        return;
    }
    case ftUnknown: break;
    }
    throwConversion(QStringLiteral("Parameter \"%1\" has no type").arg(param.name), "HY004");
}

// Room for an output value: the fixed size, or the declared (or max) length of text/bytes.
size_t outputCapacity(const Parameter& param) {
    const qsizetype declared = param.size > 0 ? param.size : 0;
    if (isTextType(param.type))
        return (std::max<qsizetype>(declared > 0 ? declared : kOdbcMaxOutputChars, valueLengthOf(param)) + 1) *
               sizeof(SQLWCHAR);
    if (isBinaryType(param.type))
        return std::max<qsizetype>(declared > 0 ? declared : kOdbcMaxOutputBytes, valueLengthOf(param));
    return 16;  // the largest fixed C type (SQLGUID, SQL_TIMESTAMP_STRUCT)
}

}  // namespace

SQL_TIMESTAMP_STRUCT dateTimeToTimestamp(double dateTime) {
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > 3'000'000.0)
        throwConversion(QStringLiteral("Date-time value %1 is out of range").arg(dateTime), "22008");
    qint64 days = static_cast<qint64>(std::trunc(dateTime));
    qint64 ms = std::llround(std::fabs(dateTime - static_cast<double>(days)) * kMsPerDay);
    if (ms >= kMsPerDay) {
        ++days;  // rounded up to midnight: the next day, on either side of the base day
        ms -= kMsPerDay;
    }
    const QDate date = QDate::fromJulianDay(baseJulianDay() + days);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        throwConversion(QStringLiteral("Date-time value %1 is out of range").arg(dateTime), "22008");
    SQL_TIMESTAMP_STRUCT timestamp{};
    timestamp.year = static_cast<SQLSMALLINT>(date.year());
    timestamp.month = static_cast<SQLUSMALLINT>(date.month());
    timestamp.day = static_cast<SQLUSMALLINT>(date.day());
    timestamp.hour = static_cast<SQLUSMALLINT>(ms / 3'600'000);
    timestamp.minute = static_cast<SQLUSMALLINT>(ms / 60'000 % 60);
    timestamp.second = static_cast<SQLUSMALLINT>(ms / 1000 % 60);
    timestamp.fraction = static_cast<SQLUINTEGER>(ms % 1000 * 1'000'000);
    return timestamp;
}

double timestampToDateTime(const SQL_TIMESTAMP_STRUCT& timestamp) {
    const QDate date(timestamp.year, timestamp.month, timestamp.day);
    if (!date.isValid()) throwConversion(QStringLiteral("Invalid date received"), "22007");
    const double days = static_cast<double>(date.toJulianDay() - baseJulianDay());
    const double seconds = timestamp.hour * 3600.0 + timestamp.minute * 60.0 + timestamp.second +
                           std::round(timestamp.fraction / 1.0e6) / 1000.0;
    const double time = seconds / 86400.0;
    return days >= 0 ? days + time : days - time;
}

SQLGUID uuidToSqlGuid(const QUuid& uuid) {
    SQLGUID guid{};
    guid.Data1 = uuid.data1;
    guid.Data2 = uuid.data2;
    guid.Data3 = uuid.data3;
    std::memcpy(guid.Data4, uuid.data4, sizeof guid.Data4);
    return guid;
}

QUuid sqlGuidToUuid(const SQLGUID& guid) {
    return QUuid(guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                 guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}

std::vector<SQLWCHAR> toSqlWChars(const QString& text) {
    std::vector<SQLWCHAR> chars(static_cast<size_t>(text.size()) + 1, 0);
    std::memcpy(chars.data(), text.utf16(), static_cast<size_t>(text.size()) * sizeof(SQLWCHAR));
    return chars;
}

QString fromSqlWChars(const SQLWCHAR* chars, qsizetype count) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(chars), count);
}

OdbcBindType odbcBindType(FieldType type, int32_t size, qsizetype valueLength) {
    switch (type) {
    case ftInteger: return fixed(SQL_C_SLONG, SQL_INTEGER, 10);
    case ftLargeint: return fixed(SQL_C_SBIGINT, SQL_BIGINT, 19);
    case ftSmallint: return fixed(SQL_C_SSHORT, SQL_SMALLINT, 5);
    case ftShortint: return fixed(SQL_C_STINYINT, SQL_TINYINT, 3);
    case ftByte: return fixed(SQL_C_UTINYINT, SQL_TINYINT, 3);
    case ftBoolean: return fixed(SQL_C_BIT, SQL_BIT, 1);
    case ftFloat: return fixed(SQL_C_DOUBLE, SQL_FLOAT, 53);
    case ftGuid: return fixed(SQL_C_GUID, SQL_GUID, 36);
    case ftDateTime: return fixed(SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3);
    case ftString: return variable(SQL_C_WCHAR, SQL_VARCHAR, SQL_LONGVARCHAR, kMaxVarChars, size, valueLength);
    case ftWideString: return variable(SQL_C_WCHAR, SQL_WVARCHAR, SQL_WLONGVARCHAR, kMaxNVarChars, size, valueLength);
    case ftMemo: return fixed(SQL_C_WCHAR, SQL_LONGVARCHAR, kOdbcUnlimitedLength);
    case ftWideMemo: return fixed(SQL_C_WCHAR, SQL_WLONGVARCHAR, kOdbcUnlimitedLength);
    case ftVarBytes: return variable(SQL_C_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY, kMaxVarBytes, size, valueLength);
    case ftBlob: return fixed(SQL_C_BINARY, SQL_LONGVARBINARY, kOdbcUnlimitedLength);
    case ftUnknown: break;
    }
    throwConversion(QStringLiteral("A parameter has no type"), "HY004");
}

FieldType fieldTypeForColumn(SQLSMALLINT sqlType, SQLULEN columnSize, bool isUnsigned) {
    switch (sqlType) {
    case SQL_INTEGER: return ftInteger;
    case SQL_BIGINT: return ftLargeint;
    case SQL_SMALLINT: return ftSmallint;
    case SQL_TINYINT: return isUnsigned ? ftByte : ftShortint;
    case SQL_BIT: return ftBoolean;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_REAL:
    case SQL_DECIMAL:
    case SQL_NUMERIC: return ftFloat;
    case SQL_CHAR:
    case SQL_VARCHAR: return columnSize == 0 || columnSize > kMaxVarChars ? ftMemo : ftString;
    case SQL_LONGVARCHAR: return ftMemo;
    case SQL_WCHAR:
    case SQL_WVARCHAR: return columnSize == 0 || columnSize > kMaxNVarChars ? ftWideMemo : ftWideString;
    case SQL_WLONGVARCHAR:
    case -152:  // SQL_SS_XML
        return ftWideMemo;
    case SQL_BINARY:
    case SQL_VARBINARY: return columnSize == 0 || columnSize > kMaxVarBytes ? ftBlob : ftVarBytes;
    case SQL_LONGVARBINARY: return ftBlob;
    case SQL_GUID: return ftGuid;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_DATETIME:
    case SQL_TIMESTAMP:
    case -154:  // SQL_SS_TIME2
    case -155:  // SQL_SS_TIMESTAMPOFFSET
        return ftDateTime;
    default: break;
    }
    return ftWideString;  // anything else (sql_variant, ...) arrives as text
}

FieldType inferFieldType(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int: return ftInteger;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return ftLargeint;
    case QMetaType::Float:
    case QMetaType::Double: return ftFloat;
    case QMetaType::QByteArray: return ftBlob;
    case QMetaType::QUuid: return ftGuid;
    default: break;
    }
    return ftWideString;
}

OdbcValueBuffer encodeOdbcValue(const Parameter& param) {
    OdbcValueBuffer buffer;
    buffer.bind = odbcBindType(param.type, param.size, valueLengthOf(param));
    const bool sendsValue = param.direction == pdInput || param.direction == pdInputOutput;
    if (param.direction != pdInput) buffer.data.resize(outputCapacity(param), 0);
    if (sendsValue && !param.isNull()) storeInput(buffer, param);
    if (buffer.data.empty()) buffer.data.resize(16, 0);  // NULL input: a valid pointer for the driver
    if (!sendsValue || param.isNull()) buffer.indicator = SQL_NULL_DATA;
    return buffer;
}

QVariant decodeOdbcValue(FieldType type, const char* data, qsizetype length) {
    switch (type) {
    case ftInteger: return QVariant::fromValue(static_cast<qint32>(loadFixed<SQLINTEGER>(data, length)));
    case ftLargeint: return QVariant::fromValue(static_cast<qint64>(loadFixed<SQLBIGINT>(data, length)));
    case ftSmallint: return QVariant::fromValue(static_cast<qint32>(loadFixed<SQLSMALLINT>(data, length)));
    case ftShortint: return QVariant::fromValue(static_cast<qint32>(loadFixed<SQLSCHAR>(data, length)));
    case ftByte: return QVariant::fromValue(static_cast<qint32>(loadFixed<SQLCHAR>(data, length)));
    case ftBoolean: return QVariant(loadFixed<SQLCHAR>(data, length) != 0);
    case ftFloat: return QVariant(static_cast<double>(loadFixed<SQLDOUBLE>(data, length)));
    case ftGuid: return QVariant(sqlGuidToUuid(loadFixed<SQLGUID>(data, length)));
    case ftDateTime: return QVariant(timestampToDateTime(loadFixed<SQL_TIMESTAMP_STRUCT>(data, length)));
    case ftString:
    case ftWideString:
    case ftMemo:
    case ftWideMemo:
        return QVariant(fromSqlWChars(reinterpret_cast<const SQLWCHAR*>(data), length / qsizetype(sizeof(SQLWCHAR))));
    case ftVarBytes:
    case ftBlob: return QVariant(QByteArray(data, length));
    case ftUnknown: break;
    }
    return QVariant();
}

}  // namespace kvp::db
