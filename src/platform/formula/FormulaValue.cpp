#include "FormulaValue.h"

#include <QDateTime>

namespace kvp::formula {

namespace {
const Value kEmptyValue;
}

const Value& Array::at(int row, int column) const {
    if (row < 0 || column < 0 || row >= rows || column >= columns) return kEmptyValue;
    const size_t index = static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
    return index < values.size() ? values[index] : kEmptyValue;
}

Value Value::number(double v) {
    Value r;
    r.kind_ = Kind::Number;
    r.number_ = v;
    return r;
}

Value Value::integer(int64_t v) {
    Value r;
    r.kind_ = Kind::Integer;
    r.integer_ = v;
    return r;
}

Value Value::text(QString v) {
    Value r;
    r.kind_ = Kind::Text;
    r.text_ = std::move(v);
    return r;
}

Value Value::boolean(bool v) {
    Value r;
    r.kind_ = Kind::Boolean;
    r.boolean_ = v;
    return r;
}

Value Value::error(ErrorCode code) {
    Value r;
    r.kind_ = Kind::Error;
    r.error_ = code;
    return r;
}

Value Value::array(std::shared_ptr<const Array> array) {
    Value r;
    r.kind_ = Kind::Array;
    r.array_ = std::move(array);
    return r;
}

Value Value::verticalArray(std::vector<Value> rows) {
    auto array = std::make_shared<Array>();
    if (rows.empty()) rows.emplace_back();
    array->rows = static_cast<int>(rows.size());
    array->columns = 1;
    array->values = std::move(rows);
    return Value::array(std::move(array));
}

Value Value::range(const RangeRef& range) {
    Value r;
    r.kind_ = Kind::Range;
    r.range_ = range;
    return r;
}

Value Value::fromVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return integer(v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return integer(static_cast<int64_t>(v.toULongLong()));  // a bit set keeps bit 63
    case QMetaType::Double:
    case QMetaType::Float:
        return number(v.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), t.timeSpec());
        return number(static_cast<double>(base.msecsTo(t)) / 86400000.0);
    }
    default:
        if (v.isNull()) return {};
        return text(v.toString());
    }
}

QVariant Value::toVariant() const {
    switch (kind_) {
    case Kind::Number:
        return number_;
    case Kind::Integer:
        return QVariant::fromValue<qlonglong>(integer_);
    case Kind::Text:
        return text_;
    case Kind::Boolean:
        return boolean_;
    case Kind::Array:
        return array_ && !array_->values.empty() ? array_->values.front().toVariant() : QVariant();
    default:
        return {};
    }
}

}  // namespace kvp::formula
