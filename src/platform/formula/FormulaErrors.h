#pragma once
#include "Exception.h"

#include <QString>
#include <cstdint>

namespace kvp::formula {

// The spreadsheet error kinds, numbered as callers store and map them (0 = no error).
enum class ErrorCode : uint8_t { None = 0, Null = 1, DivByZero = 2, Value = 3, Ref = 4, Name = 5, Num = 6, NA = 7 };

// "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"; empty for None.
QString errorText(ErrorCode code);
// The error a literal names (any letter case); None when the text is no error literal.
ErrorCode errorFromText(const QString& text);

// A formula text that does not parse. The cell it was meant for stays unchanged.
class ParseError : public Exception {
public:
    ParseError(const QString& message, int position);
    QString className() const override { return QStringLiteral("EFormulaParseError"); }
    // 0-based character position in the formula text where parsing stopped.
    int position() const { return position_; }

private:
    int position_;
};

// A cell met again while it is being evaluated.
class CircularReferenceError : public Exception {
public:
    explicit CircularReferenceError(const QString& cellName);
    QString className() const override { return QStringLiteral("EFormulaCircularReference"); }
    const QString& cellName() const { return cellName_; }

private:
    QString cellName_;
};

}  // namespace kvp::formula
