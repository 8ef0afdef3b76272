#pragma once
#include "FormulaAst.h"
#include "FormulaValue.h"

#include <functional>
#include <optional>
#include <vector>

namespace kvp::formula {

class Cell;
class Sheet;
class Workbook;

// Thrown while calculating when a formula reads formula cells not yet computed in this
// calculation: the calculation computes them first and evaluates the formula again.
struct PendingDependencies {
    std::vector<Cell*> cells;
};

// Evaluates the formula of one cell by the spreadsheet rules.
class Evaluator {
public:
    Evaluator(Workbook& workbook, Cell& cell);

    // The formula's result: a range becomes its values as an array, an empty result 0.
    Value evaluate();

    Workbook& workbook() const { return *workbook_; }
    const Cell& cell() const { return *cell_; }
    const Node& node(int index) const { return formula_->nodes[static_cast<size_t>(index)]; }
    // A node's value as written: ranges stay ranges.
    Value evaluateNode(int index);
    // A value in a single-value place: the cell of a range in the formula's row or column (else
    // #VALUE!), the first element of an array.
    Value scalar(const Value& v);
    // A cell's value; throws PendingDependencies or CircularReferenceError for formula cells
    // not yet computed.
    Value cellValue(Sheet* sheet, int row, int column);
    void forEachInRange(const RangeRef& range, const std::function<bool(const Value&)>& visit);
    // A range's values as an array, cut to the cells that exist.
    Value materialize(const RangeRef& range);
    // "Sheet!A1", "A1:B3", "Sheet!A1:Sheet!B3" as a range; none when the text names no range.
    std::optional<RangeRef> readReference(const QString& text);

    Value toNumber(const Value& v) const;
    Value toText(const Value& v) const;
    Value toBoolean(const Value& v) const;
    // Spreadsheet order: numbers, then texts (ignoring case), then booleans; blank is 0, "" or
    // FALSE as the other side asks.
    int compare(const Value& a, const Value& b) const;

private:
    Value binary(const Node& n);
    Value call(const Node& n);
    Sheet* sheetOf(const Node& n) const;
    void check(Cell& cell);

    Workbook* workbook_;
    Cell* cell_;
    const ParsedFormula* formula_;
};

}  // namespace kvp::formula
