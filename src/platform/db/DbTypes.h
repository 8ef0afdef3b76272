#pragma once
// Types shared by the data-access layer (kvp::db) and its providers: field types, parameters,
// field definitions and the raw result set a provider hands back.
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace kvp::db {

// Field and parameter types, named as the store layer names them.
// Values travel in QVariant: ftInteger qint32, ftLargeint qint64, ftSmallint/ftShortint/ftByte
// qint32, ftBoolean bool, ftFloat double, ftString/ftWideString/ftMemo/ftWideMemo QString,
// ftBlob/ftVarBytes QByteArray, ftGuid QUuid, ftDateTime double (days since 1899-12-30).
// An invalid QVariant is NULL.
enum FieldType : uint8_t {
    ftUnknown,
    ftInteger,     // int
    ftLargeint,    // bigint
    ftSmallint,    // smallint
    ftShortint,    // tinyint as a signed code
    ftByte,        // tinyint as an unsigned byte
    ftBoolean,     // bit
    ftFloat,       // float
    ftString,      // varchar
    ftWideString,  // nvarchar
    ftMemo,        // varchar(max)
    ftWideMemo,    // nvarchar(max)
    ftVarBytes,    // varbinary
    ftBlob,        // varbinary(max)
    ftGuid,        // uniqueidentifier
    ftDateTime,    // datetime
};

QString fieldTypeName(FieldType type);
bool isTextType(FieldType type);
bool isBinaryType(FieldType type);
bool isIntegerType(FieldType type);

enum ParameterDirection : uint8_t { pdInput, pdOutput, pdInputOutput, pdReturnValue };

struct Parameter {
    QString name;  // without "@"
    FieldType type = ftUnknown;
    ParameterDirection direction = pdInput;
    int32_t size = 0;  // characters or bytes; 0 or -1 = max
    QVariant value;    // invalid = NULL

    bool isNull() const { return !value.isValid() || value.isNull(); }
};

struct FieldDef {
    QString name;
    FieldType type = ftUnknown;
    int32_t size = 0;
};

// One result set, as fetched: definitions and rows of values. Immutable once built.
struct RecordSet {
    QList<FieldDef> fields;
    std::vector<std::vector<QVariant>> rows;

    int fieldIndex(const QString& name) const;  // case-insensitive; -1 when missing
};
using RecordSetPtr = std::shared_ptr<const RecordSet>;

enum CommandType : uint8_t { cmdText, cmdStoredProc };

}  // namespace kvp::db
