#include "GridValue.h"

#include <QDate>
#include <QDateTime>

namespace kvw {

bool isNumericValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

namespace {

template <typename T>
int threeWay(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

bool isNullValue(const QVariant& value) { return !value.isValid() || value.isNull(); }

int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive) {
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn) return int(bn) - int(an);
    // The common case first: two values of one type, read in place.
    if (a.typeId() == b.typeId()) {
        switch (a.typeId()) {
        case QMetaType::Int: return threeWay(*static_cast<const int*>(a.constData()), *static_cast<const int*>(b.constData()));
        case QMetaType::LongLong:
            return threeWay(*static_cast<const qlonglong*>(a.constData()), *static_cast<const qlonglong*>(b.constData()));
        case QMetaType::Double:
            return threeWay(*static_cast<const double*>(a.constData()), *static_cast<const double*>(b.constData()));
        case QMetaType::QString:
            return QString::compare(*static_cast<const QString*>(a.constData()), *static_cast<const QString*>(b.constData()),
                                    caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        default:
            break;
        }
    }
    if (isNumericValue(a) && isNumericValue(b)) {
        const bool integral = a.typeId() != QMetaType::Double && a.typeId() != QMetaType::Float &&
                              b.typeId() != QMetaType::Double && b.typeId() != QMetaType::Float;
        return integral ? threeWay(a.toLongLong(), b.toLongLong()) : threeWay(a.toDouble(), b.toDouble());
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return threeWay(a.toDateTime(), b.toDateTime());
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) return threeWay(a.toDate(), b.toDate());
    // Mixed kinds: a number against its text form compares as numbers when the text is one.
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA), db = b.toDouble(&okB);
    if (okA && okB) return threeWay(da, db);
    return QString::compare(a.toString(), b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

}  // namespace kvw
