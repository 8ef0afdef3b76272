#pragma once
// The T-SQL type of a column or expression, known before a query runs: it decides what an
// operator means (number, text or binary "+"), how a conversion pads, and the field types a
// result set reports. Mixed operands take the type of higher precedence, as on the server.
#include "DbTypes.h"
#include "TsqlQuery.h"

namespace kves {

struct TsqlType {
    // In rising precedence, so that the higher of two types is the larger value.
    enum Base : uint8_t {
        Null,  // the NULL literal: any type
        Binary,
        VarBinary,
        Char,
        VarChar,
        NChar,
        NVarChar,
        Guid,
        Bit,
        TinyInt,
        SmallInt,
        Int,
        BigInt,
        Numeric,
        Float,
        DateTime,
    };
    Base base = Null;
    int length = 0;  // characters or bytes; -1 = MAX
    int scale = 0;   // Numeric

    static TsqlType of(kvp::db::FieldType type, int32_t size = 0);
    // Raises 243 for a name that is no type.
    static TsqlType named(const SqlTypeName& name);
    // Whether a name is one of the system types `named` knows (else it may be a table type).
    static bool isSystemType(const QString& upperName);
    // A type as a declaration writes it ("NVARCHAR(255)", "NUMERIC(26,10)"), and back: the column
    // types of temporary tables and table variables are kept in that form.
    QString declaration() const;
    static TsqlType declared(const QString& text);
    // The type of a mixed operation: the higher precedence wins; texts keep the longer length.
    static TsqlType higher(const TsqlType& a, const TsqlType& b);

    bool isText() const { return base >= Char && base <= NVarChar; }
    bool isUnicode() const { return base == NChar || base == NVarChar; }
    bool isBinary() const { return base == Binary || base == VarBinary; }
    bool isInteger() const { return base >= Bit && base <= BigInt; }
    bool isNumber() const { return base >= Bit && base <= Float; }
    int byteWidth() const;  // of an integer type: 1, 2, 4, 8

    kvp::db::FieldType fieldType() const;
    QString name() const;  // as the server's messages name it: "int", "nvarchar", "numeric"
};

}  // namespace kves
