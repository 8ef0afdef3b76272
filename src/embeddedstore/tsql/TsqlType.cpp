#include "TsqlType.h"

#include "SqlErrors.h"

#include <algorithm>

namespace kves {

using namespace kvp::db;

TsqlType TsqlType::of(FieldType type, int32_t size) {
    const int length = size <= 0 ? -1 : int(size);
    switch (type) {
    case ftInteger: return {Int};
    case ftLargeint: return {BigInt};
    case ftSmallint: return {SmallInt};
    case ftShortint:
    case ftByte: return {TinyInt};
    case ftBoolean: return {Bit};
    case ftFloat: return {Float};
    case ftString: return {VarChar, length};
    case ftWideString: return {NVarChar, length};
    case ftMemo: return {VarChar, -1};
    case ftWideMemo: return {NVarChar, -1};
    case ftVarBytes: return {VarBinary, length};
    case ftBlob: return {VarBinary, -1};
    case ftGuid: return {Guid};
    case ftDateTime: return {DateTime};
    case ftUnknown: break;
    }
    return {Null};
}

TsqlType TsqlType::named(const SqlTypeName& name) {
    struct Entry {
        const char16_t* name;
        Base base;
        int defaultLength;
    };
    static const Entry entries[] = {
        {u"INT", Int, 0},          {u"INTEGER", Int, 0},      {u"BIGINT", BigInt, 0},     {u"SMALLINT", SmallInt, 0},
        {u"TINYINT", TinyInt, 0},  {u"BIT", Bit, 0},          {u"FLOAT", Float, 0},       {u"REAL", Float, 0},
        {u"NUMERIC", Numeric, 18}, {u"DECIMAL", Numeric, 18}, {u"CHAR", Char, 30},        {u"VARCHAR", VarChar, 30},
        {u"NCHAR", NChar, 30},     {u"NVARCHAR", NVarChar, 30}, {u"BINARY", Binary, 30}, {u"VARBINARY", VarBinary, 30},
        {u"UNIQUEIDENTIFIER", Guid, 0}, {u"DATETIME", DateTime, 0}, {u"SYSNAME", NVarChar, 128},
    };
    for (const Entry& e : entries) {
        if (name.name != QStringView(e.name)) continue;
        TsqlType type{e.base, name.length ? name.length : e.defaultLength, name.scale};
        if (e.base == Numeric && name.length == 0) type.scale = 0;
        if (e.defaultLength == 0 && name.length != 0 && e.base != Float)
            sqlerr::raise(291, QStringLiteral("CAST or CONVERT: invalid attributes specified for type '%1'").arg(name.name.toLower()));
        return type;
    }
    sqlerr::raise(243, QStringLiteral("Type %1 is not a defined system type.").arg(name.name));
}

bool TsqlType::isSystemType(const QString& upperName) {
    static const char16_t* const names[] = {u"INT",     u"INTEGER", u"BIGINT",   u"SMALLINT", u"TINYINT", u"BIT",
                                            u"FLOAT",   u"REAL",    u"NUMERIC",  u"DECIMAL",  u"CHAR",    u"VARCHAR",
                                            u"NCHAR",   u"NVARCHAR", u"BINARY",  u"VARBINARY", u"UNIQUEIDENTIFIER",
                                            u"DATETIME", u"SYSNAME"};
    for (const char16_t* n : names)
        if (upperName == QStringView(n)) return true;
    return false;
}

QString TsqlType::declaration() const {
    QString text = name().toUpper();
    if (base == Null) return QStringLiteral("INT");
    if (isText() || isBinary()) text += length < 0 ? QStringLiteral("(MAX)") : QStringLiteral("(%1)").arg(std::max(1, length));
    if (base == Numeric) text += QStringLiteral("(%1,%2)").arg(length ? length : 18).arg(scale);
    return text;
}

TsqlType TsqlType::declared(const QString& text) {
    SqlTypeName t;
    const qsizetype open = text.indexOf(u'(');
    t.name = (open < 0 ? text : text.left(open)).trimmed().toUpper();
    if (open >= 0) {
        const QStringList parts = text.mid(open + 1).chopped(1).split(u',');
        t.length = parts[0].trimmed().compare(u"MAX", Qt::CaseInsensitive) == 0 ? -1 : parts[0].toInt();
        if (parts.size() > 1) t.scale = parts[1].toInt();
    }
    if (!isSystemType(t.name)) return {Null};
    return named(t);
}

TsqlType TsqlType::higher(const TsqlType& a, const TsqlType& b) {
    TsqlType result = a.base >= b.base ? a : b;
    const TsqlType& other = a.base >= b.base ? b : a;
    if (result.isText() && other.isText()) {
        result.length = result.length < 0 || other.length < 0 ? -1 : std::max(result.length, other.length);
    }
    if (result.base == Numeric && other.base == Numeric) {
        result.scale = std::max(result.scale, other.scale);
        result.length = std::max(result.length, other.length);
    }
    return result;
}

int TsqlType::byteWidth() const {
    switch (base) {
    case Bit:
    case TinyInt: return 1;
    case SmallInt: return 2;
    case Int: return 4;
    default: return 8;
    }
}

FieldType TsqlType::fieldType() const {
    switch (base) {
    case Null:
    case Int: return ftInteger;
    case Binary:
    case VarBinary: return length < 0 ? ftBlob : ftVarBytes;
    case Char:
    case VarChar: return length < 0 ? ftMemo : ftString;
    case NChar:
    case NVarChar: return length < 0 ? ftWideMemo : ftWideString;
    case Guid: return ftGuid;
    case Bit: return ftBoolean;
    case TinyInt: return ftByte;
    case SmallInt: return ftSmallint;
    case BigInt: return ftLargeint;
    case Numeric:
    case Float: return ftFloat;
    case DateTime: return ftDateTime;
    }
    return ftUnknown;
}

QString TsqlType::name() const {
    static const char* const names[] = {"null",     "binary",   "varbinary", "char",  "varchar", "nchar",
                                        "nvarchar", "uniqueidentifier", "bit", "tinyint", "smallint", "int",
                                        "bigint",   "numeric",  "float",     "datetime"};
    return QString::fromLatin1(names[base]);
}

}  // namespace kves
