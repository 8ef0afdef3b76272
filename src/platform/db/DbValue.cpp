#include "DbValue.h"

#include "DateTimeUtils.h"
#include "Guid.h"

#include "Exception.h"

#include <QLocale>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace kvp::db {

namespace {

[[noreturn]] void cannotConvert(const QVariant& value, const char* target) {
    throw FormatError(QStringLiteral("'%1' is not a valid %2 value").arg(value.toString(), QLatin1String(target)));
}

int typeOf(const QVariant& value) { return value.metaType().id(); }

bool isIntegerVariant(const QVariant& value) {
    switch (typeOf(value)) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong: return true;
    default: return false;
    }
}

bool isFloatVariant(const QVariant& value) {
    return typeOf(value) == QMetaType::Double || typeOf(value) == QMetaType::Float;
}

bool isTextVariant(const QVariant& value) {
    return typeOf(value) == QMetaType::QString || typeOf(value) == QMetaType::QByteArray;
}

bool parseDouble(const QString& text, double& result) {
    bool ok = false;
    result = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

double roundHalfEven(double value) { return std::nearbyint(value); }

int64_t doubleToInt64(const QVariant& original, double d) {
    const double r = roundHalfEven(d);
    if (!std::isfinite(r) || r < -9.2233720368547758e18 || r >= 9.2233720368547758e18) cannotConvert(original, "integer");
    return static_cast<int64_t>(r);
}

QDateTime parseDateTimeText(const QString& text) {
    QString t = text.trimmed();
    if (t.size() > 10 && t.at(10) == u' ') t[10] = u'T';
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate date = QDate::fromString(t, Qt::ISODate);
        if (date.isValid()) dt = QDateTime(date, QTime(0, 0), Qt::UTC);
    }
    if (dt.isValid() && dt.timeSpec() == Qt::LocalTime) dt.setTimeSpec(Qt::UTC);  // store values are UTC
    return dt;
}

}  // namespace

bool isNullValue(const QVariant& value) { return !value.isValid() || value.isNull(); }

int64_t valueToInt64(const QVariant& value) {
    if (isNullValue(value)) return 0;
    if (isIntegerVariant(value)) {
        if (typeOf(value) == QMetaType::ULongLong && value.toULongLong() > uint64_t(std::numeric_limits<int64_t>::max()))
            cannotConvert(value, "integer");
        return value.toLongLong();
    }
    if (typeOf(value) == QMetaType::Bool) return value.toBool() ? 1 : 0;
    if (isFloatVariant(value)) return doubleToInt64(value, value.toDouble());
    if (typeOf(value) == QMetaType::QDateTime) return doubleToInt64(value, dateTimeFromQt(value.toDateTime()));
    if (isTextVariant(value)) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) return 0;
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (ok) return n;
    }
    cannotConvert(value, "integer");
}

int32_t valueToInt32(const QVariant& value) {
    const int64_t n = valueToInt64(value);
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) cannotConvert(value, "integer");
    return static_cast<int32_t>(n);
}

double valueToDouble(const QVariant& value) {
    if (isNullValue(value)) return 0.0;
    if (isIntegerVariant(value) || isFloatVariant(value)) return value.toDouble();
    if (typeOf(value) == QMetaType::Bool) return value.toBool() ? 1.0 : 0.0;
    if (typeOf(value) == QMetaType::QDateTime) return dateTimeFromQt(value.toDateTime());
    if (isTextVariant(value)) {
        double d = 0;
        if (value.toString().trimmed().isEmpty()) return 0.0;
        if (parseDouble(value.toString(), d)) return d;
    }
    cannotConvert(value, "floating point");
}

QString valueToString(const QVariant& value) {
    if (isNullValue(value)) return QString();
    switch (typeOf(value)) {
    case QMetaType::QString: return value.toString();
    case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QUuid: return guidToString(value.toUuid());
    case QMetaType::QDateTime: return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    default: break;
    }
    if (isIntegerVariant(value)) return value.toString();
    return value.toString();
}

bool valueToBool(const QVariant& value) {
    if (isNullValue(value)) return false;
    if (typeOf(value) == QMetaType::Bool) return value.toBool();
    if (isIntegerVariant(value) || isFloatVariant(value)) return value.toDouble() != 0.0;
    if (isTextVariant(value)) {
        const QString t = value.toString().trimmed().toLower();
        if (t.isEmpty()) return false;
        if (t == u"true" || t == u"t" || t == u"yes" || t == u"y") return true;
        if (t == u"false" || t == u"f" || t == u"no" || t == u"n") return false;
        double d = 0;
        if (parseDouble(t, d)) return d != 0.0;
    }
    cannotConvert(value, "boolean");
}

QByteArray valueToBytes(const QVariant& value) {
    if (isNullValue(value)) return QByteArray();
    switch (typeOf(value)) {
    case QMetaType::QByteArray: return value.toByteArray();
    case QMetaType::QUuid: return value.toUuid().toRfc4122();
    default: return valueToString(value).toUtf8();
    }
}

QUuid valueToGuid(const QVariant& value) {
    if (isNullValue(value)) return QUuid();
    if (typeOf(value) == QMetaType::QUuid) return value.toUuid();
    if (typeOf(value) == QMetaType::QByteArray && value.toByteArray().size() == 16)
        return QUuid::fromRfc4122(value.toByteArray());
    if (isTextVariant(value)) {
        const QString t = value.toString().trimmed();
        if (t.isEmpty()) return QUuid();
        const QUuid guid = QUuid::fromString(t);
        if (!guid.isNull() || t.count(u'0') == 32) return guid;
    }
    cannotConvert(value, "GUID");
}

double valueToDateTime(const QVariant& value) {
    if (isNullValue(value)) return 0.0;
    if (typeOf(value) == QMetaType::QDateTime) return dateTimeFromQt(value.toDateTime());
    if (typeOf(value) == QMetaType::QDate) return dateTimeFromQt(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
    if (isTextVariant(value)) {
        const QString t = value.toString().trimmed();
        if (t.isEmpty()) return 0.0;
        double d = 0;
        if (parseDouble(t, d)) return d;
        const QDateTime dt = parseDateTimeText(t);
        if (dt.isValid()) return dateTimeFromQt(dt);
        cannotConvert(value, "date-time");
    }
    return valueToDouble(value);
}

QVariant toFieldValue(FieldType type, const QVariant& value) {
    if (isNullValue(value)) return QVariant();
    switch (type) {
    case ftInteger:
    case ftSmallint:
    case ftShortint:
    case ftByte: return QVariant::fromValue<qint32>(valueToInt32(value));
    case ftLargeint: return QVariant::fromValue<qint64>(valueToInt64(value));
    case ftBoolean: return QVariant(valueToBool(value));
    case ftFloat: return QVariant(valueToDouble(value));
    case ftDateTime: return QVariant(valueToDateTime(value));
    case ftString:
    case ftWideString:
    case ftMemo:
    case ftWideMemo: return QVariant(valueToString(value));
    case ftVarBytes:
    case ftBlob: return QVariant(valueToBytes(value));
    case ftGuid: return QVariant::fromValue(valueToGuid(value));
    case ftUnknown: break;
    }
    return value;
}

double dateTimeFromQt(const QDateTime& value) { return QDateTimeToDateTimeUTC(value); }

QDateTime dateTimeToQt(double value) { return DateTimeToQDateTimeUTC(value); }

QString guidToString(const QUuid& guid) { return Guid(guid).toString(); }

}  // namespace kvp::db
