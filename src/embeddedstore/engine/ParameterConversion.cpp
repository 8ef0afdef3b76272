#include "ParameterConversion.h"

#include "DateTimeUtils.h"

#include <QDateTime>
#include <QUuid>

#include <cmath>
#include <limits>

namespace kves {

using namespace kvp::db;

namespace {

enum class Kind { Null, Integer, Boolean, Float, Text, Bytes, Guid, Other };

Kind kindOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Kind::Null;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::Long:
    case QMetaType::ULong: return Kind::Integer;
    case QMetaType::Bool: return Kind::Boolean;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Float;
    case QMetaType::QString: return Kind::Text;
    case QMetaType::QByteArray: return Kind::Bytes;
    case QMetaType::QUuid: return Kind::Guid;
    default: return Kind::Other;
    }
}

bool integerRange(FieldType type, qint64& low, qint64& high) {
    switch (type) {
    case ftInteger: low = std::numeric_limits<qint32>::min(), high = std::numeric_limits<qint32>::max(); return true;
    case ftSmallint: low = -32768, high = 32767; return true;
    case ftShortint: low = -128, high = 127; return true;
    case ftByte: low = 0, high = 255; return true;
    case ftLargeint:
        low = std::numeric_limits<qint64>::min(), high = std::numeric_limits<qint64>::max();
        return true;
    default: return false;
    }
}

// A text that reads as a number: an integer first, a decimal or exponent form otherwise.
bool numberFromText(const QString& text, qint64& asInteger, double& asFloat, bool& isInteger) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    asInteger = trimmed.toLongLong(&ok);
    isInteger = ok;
    if (ok) {
        asFloat = double(asInteger);
        return true;
    }
    asFloat = trimmed.toDouble(&ok);
    return ok && std::isfinite(asFloat);
}

}  // namespace

qint64 integerOf(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int: return *static_cast<const int*>(value.constData());
    case QMetaType::LongLong: return *static_cast<const qlonglong*>(value.constData());
    case QMetaType::Bool: return *static_cast<const bool*>(value.constData());
    default: return value.toLongLong();
    }
}

double floatOf(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Double: return *static_cast<const double*>(value.constData());
    case QMetaType::Int: return *static_cast<const int*>(value.constData());
    case QMetaType::LongLong: return double(*static_cast<const qlonglong*>(value.constData()));
    case QMetaType::Bool: return *static_cast<const bool*>(value.constData());
    default: return value.toDouble();
    }
}

namespace {

bool toInteger(const QVariant& value, Kind kind, FieldType to, QVariant& out) {
    qint64 low = 0, high = 0;
    integerRange(to, low, high);
    qint64 number = 0;
    if (kind == Kind::Integer || kind == Kind::Boolean) {
        if (value.metaType().id() == QMetaType::ULongLong && value.toULongLong() > quint64(high)) return false;
        number = integerOf(value);
    } else if (kind == Kind::Float || kind == Kind::Text) {
        double asFloat = 0;
        bool isInteger = false;
        if (kind == Kind::Float) {
            asFloat = floatOf(value);
        } else if (!numberFromText(value.toString(), number, asFloat, isInteger) || !isInteger) {
            return false;  // a decimal text does not convert to an integer type
        }
        if (kind == Kind::Float) {
            if (!std::isfinite(asFloat) || asFloat < double(low) - 1.0 || asFloat >= double(high) + 1.0) return false;
            number = qint64(std::trunc(asFloat));
        }
    } else {
        return false;
    }
    if (number < low || number > high) return false;
    out = to == ftLargeint ? QVariant(qint64(number)) : QVariant(qint32(number));
    return true;
}

bool toBoolean(const QVariant& value, Kind kind, QVariant& out) {
    if (kind == Kind::Boolean || kind == Kind::Integer || kind == Kind::Float) {
        out = QVariant(floatOf(value) != 0.0);
        return true;
    }
    if (kind != Kind::Text) return false;
    const QString text = value.toString().trimmed();
    if (text.compare(u"true", Qt::CaseInsensitive) == 0 || text.compare(u"false", Qt::CaseInsensitive) == 0) {
        out = QVariant(text.size() == 4);
        return true;
    }
    qint64 asInteger = 0;
    double asFloat = 0;
    bool isInteger = false;
    if (!numberFromText(text, asInteger, asFloat, isInteger)) return false;
    out = QVariant(asFloat != 0.0);
    return true;
}

bool toFloat(const QVariant& value, Kind kind, QVariant& out) {
    if (kind == Kind::Integer || kind == Kind::Float || kind == Kind::Boolean) {
        out = QVariant(floatOf(value));
        return true;
    }
    if (kind != Kind::Text) return false;
    qint64 asInteger = 0;
    double asFloat = 0;
    bool isInteger = false;
    if (!numberFromText(value.toString(), asInteger, asFloat, isInteger)) return false;
    out = QVariant(asFloat);
    return true;
}

// A date-time literal as T-SQL takes it: ISO 8601 ("2026-12-17T10:30:00.250", also with a
// blank for the "T", or a date alone), read as the store's own (UTC) time.
bool toDateTime(const QVariant& value, Kind kind, QVariant& out) {
    if (toFloat(value, kind, out)) return true;
    if (kind != Kind::Text) return false;
    QString text = value.toString().trimmed();
    if (text.size() > 10 && text[10] == u' ') text[10] = u'T';
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) return false;
    moment.setTimeSpec(Qt::UTC);
    out = QVariant(kvp::QDateTimeToDateTimeUTC(moment));
    return true;
}

// A value that already has the type and value its conversion would give: most script literals
// and most values a client sends.
bool alreadyConverted(const QVariant& value, FieldType to) {
    switch (value.metaType().id()) {
    case QMetaType::Int: return to == ftInteger;
    case QMetaType::LongLong: return to == ftLargeint;
    case QMetaType::Double: return to == ftFloat || to == ftDateTime;
    case QMetaType::Bool: return to == ftBoolean;
    default: return false;
    }
}

QString textOf(const QVariant& value, Kind kind) {
    switch (kind) {
    case Kind::Boolean: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Float: return QString::number(value.toDouble(), 'g', 17);
    case Kind::Guid: return value.toUuid().toString(QUuid::WithoutBraces).toUpper();
    default: return value.toString();
    }
}

bool toText(const QVariant& value, Kind kind, int32_t size, QVariant& out) {
    if (kind == Kind::Bytes || kind == Kind::Other) return false;
    if (kind == Kind::Text && (size <= 0 || static_cast<const QString*>(value.constData())->size() <= size)) {
        out = value;  // the common case: no copy of the text
        return true;
    }
    QString text = textOf(value, kind);
    if (size > 0 && text.size() > size) {
        // A cut never leaves half a surrogate pair, which the store could not keep.
        const bool splitsPair = text[size - 1].isHighSurrogate() && text[size].isLowSurrogate();
        text.truncate(splitsPair ? size - 1 : size);
    }
    out = QVariant(text);
    return true;
}

bool toBytes(const QVariant& value, Kind kind, int32_t size, QVariant& out) {
    if (kind != Kind::Bytes) return false;
    QByteArray bytes = value.toByteArray();
    if (size > 0 && bytes.size() > size) bytes.truncate(size);
    out = QVariant(bytes);
    return true;
}

bool toGuid(const QVariant& value, Kind kind, QVariant& out) {
    if (kind == Kind::Guid) {
        out = value;
        return true;
    }
    if (kind != Kind::Text) return false;
    const QString text = value.toString().trimmed();
    const QUuid guid = QUuid::fromString(text);
    if (guid.isNull() && text.count(u'0') != 32) return false;  // the nil GUID is a valid value
    out = QVariant(guid);
    return true;
}

}  // namespace

FieldType sentType(const Parameter& param) {
    if (param.type != ftUnknown) return param.type;
    switch (kindOf(param.value)) {
    case Kind::Integer: return param.value.metaType().id() == QMetaType::LongLong ? ftLargeint : ftInteger;
    case Kind::Boolean: return ftBoolean;
    case Kind::Float: return ftFloat;
    case Kind::Text: return ftWideString;
    case Kind::Bytes: return ftVarBytes;
    case Kind::Guid: return ftGuid;
    default: return ftUnknown;
    }
}

bool convertValue(const QVariant& value, FieldType to, int32_t size, QVariant& out) {
    const Kind kind = kindOf(value);
    if (kind == Kind::Null) {
        out = QVariant();
        return true;
    }
    if (alreadyConverted(value, to)) {
        out = value;
        return true;
    }
    if (isIntegerType(to)) return toInteger(value, kind, to, out);
    if (to == ftBoolean) return toBoolean(value, kind, out);
    if (to == ftFloat) return toFloat(value, kind, out);
    if (to == ftDateTime) return toDateTime(value, kind, out);
    if (isTextType(to)) return toText(value, kind, size, out);
    if (isBinaryType(to)) return toBytes(value, kind, size, out);
    if (to == ftGuid) return toGuid(value, kind, out);
    out = value;  // an undeclared type takes the value as it is
    return true;
}

}  // namespace kves
