#pragma once
#include "FormulaAst.h"
#include "FormulaValue.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <list>
#include <memory>

namespace kvp::formula {

class Sheet;
class Workbook;

// One cell: a constant value or a formula with its last result, and a number format.
class Cell {
public:
    Cell(Sheet& sheet, int row, int column);
    ~Cell();
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    Sheet& sheet() const { return *sheet_; }
    Workbook& workbook() const;
    int row() const { return row_; }
    int column() const { return column_; }
    // "Sheet!B3".
    QString name() const;

    // ---- writes; each replaces the content, a formula included
    void setText(const QString& text);
    void setNumber(double value);
    void setInteger(int32_t value);
    void setInt64(int64_t value);  // exact: a bit set keeps bit 63
    void setBoolean(bool value);
    void setError(ErrorCode code);
    void setVariant(const QVariant& value);
    // Parses the text: with `asFormula` and a leading "=" as a formula, otherwise as a value
    // (number, short date, TRUE/FALSE, error literal, else text). A formula that does not parse
    // throws ParseError and leaves the cell unchanged.
    void setParsedText(const QString& text, bool asFormula);
    void clear();

    const QString& numberFormat() const { return format_; }
    void setNumberFormat(const QString& format) { format_ = format; }

    // ---- reads; with automatic calculation on they see recalculated values
    // The value; a formula's result (before its first calculation empty, or its parse verdict).
    const Value& value() const;
    QVariant variant() const { return value().toVariant(); }
    // The error the cell holds or its formula gives (0 none, 1 to 7 #NULL! to #N/A).
    ErrorCode errorCode() const;
    // The value as shown with the cell's number format.
    QString displayText() const;
    bool hasFormula() const { return formula_ != nullptr; }
    const ParsedFormula* formula() const { return formula_.get(); }
    // The formula as typed, with the workbook's separators or the given ones; empty without one.
    QString formulaText() const;
    QString formulaText(QChar decimalSeparator, QChar listSeparator) const;

private:
    friend class Workbook;
    friend class Evaluator;
    void assign(Value value);
    void dropFormula();

    Sheet* sheet_;
    int row_, column_;
    Value value_;
    QString format_;
    std::unique_ptr<ParsedFormula> formula_;
    // Calculation state: the generation of the last calculation that computed this cell, and
    // whether it is on the calculation's stack (queued, or being computed or waiting for cells
    // it reads: meeting such a cell again is a cycle).
    enum class StackState : uint8_t { Off, Queued, InProgress };
    uint64_t calculated_ = 0;
    StackState stackState_ = StackState::Off;
    std::list<Cell*>::iterator formulaEntry_;
};

}  // namespace kvp::formula
