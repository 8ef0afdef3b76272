#include "DbTypes.h"

namespace kvp::db {

QString fieldTypeName(FieldType type) {
    switch (type) {
    case ftInteger: return QStringLiteral("int");
    case ftLargeint: return QStringLiteral("bigint");
    case ftSmallint: return QStringLiteral("smallint");
    case ftShortint:
    case ftByte: return QStringLiteral("tinyint");
    case ftBoolean: return QStringLiteral("bit");
    case ftFloat: return QStringLiteral("float");
    case ftString: return QStringLiteral("varchar");
    case ftWideString: return QStringLiteral("nvarchar");
    case ftMemo: return QStringLiteral("varchar(max)");
    case ftWideMemo: return QStringLiteral("nvarchar(max)");
    case ftVarBytes: return QStringLiteral("varbinary");
    case ftBlob: return QStringLiteral("varbinary(max)");
    case ftGuid: return QStringLiteral("uniqueidentifier");
    case ftDateTime: return QStringLiteral("datetime");
    case ftUnknown: break;
    }
    return QStringLiteral("sql_variant");
}

bool isTextType(FieldType type) {
    return type == ftString || type == ftWideString || type == ftMemo || type == ftWideMemo;
}

bool isBinaryType(FieldType type) { return type == ftVarBytes || type == ftBlob; }

bool isIntegerType(FieldType type) {
    return type == ftInteger || type == ftLargeint || type == ftSmallint || type == ftShortint || type == ftByte;
}

int RecordSet::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace kvp::db
