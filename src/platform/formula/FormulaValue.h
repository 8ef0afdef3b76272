#pragma once
#include "FormulaErrors.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace kvp::formula {

class Sheet;
class Value;

// A rectangle of cells on one sheet, 0-based and inclusive.
struct RangeRef {
    Sheet* sheet = nullptr;
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
    int rows() const { return row2 - row1 + 1; }
    int columns() const { return column2 - column1 + 1; }
};

// Values laid out row by row. Function results are vertical (one column); an array with no
// values is one row holding an empty value.
struct Array {
    int rows = 0, columns = 0;
    std::vector<Value> values;
    const Value& at(int row, int column) const;
};

// One spreadsheet value: empty, number, exact 64-bit integer, text, boolean or error; during
// evaluation also an array or a range.
class Value {
public:
    enum class Kind : uint8_t { Empty, Number, Integer, Text, Boolean, Error, Array, Range };

    Value() = default;
    static Value number(double v);
    static Value integer(int64_t v);
    static Value text(QString v);
    static Value boolean(bool v);
    static Value error(ErrorCode code);
    static Value array(std::shared_ptr<const Array> array);
    static Value verticalArray(std::vector<Value> rows);
    static Value range(const RangeRef& range);
    static Value fromVariant(const QVariant& v);

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isError() const { return kind_ == Kind::Error; }
    bool isNumeric() const { return kind_ == Kind::Number || kind_ == Kind::Integer; }
    double asNumber() const { return kind_ == Kind::Integer ? static_cast<double>(integer_) : number_; }
    int64_t asInteger() const { return integer_; }
    const QString& asText() const { return text_; }
    bool asBoolean() const { return boolean_; }
    ErrorCode errorCode() const { return kind_ == Kind::Error ? error_ : ErrorCode::None; }
    const std::shared_ptr<const Array>& asArray() const { return array_; }
    const RangeRef& asRange() const { return range_; }

    // The value as callers outside the engine see it: an array shows its first element; an
    // empty cell and an error give an invalid variant.
    QVariant toVariant() const;

private:
    Kind kind_ = Kind::Empty;
    bool boolean_ = false;
    ErrorCode error_ = ErrorCode::None;
    double number_ = 0;
    int64_t integer_ = 0;
    QString text_;
    std::shared_ptr<const Array> array_;
    RangeRef range_;
};

}  // namespace kvp::formula
