#include "FormulaEvaluator.h"

#include "FormulaFunctions.h"
#include "FormulaParser.h"
#include "Workbook.h"

#include <cmath>

namespace kvp::formula {

namespace {


Value checkedNumber(double v) { return std::isfinite(v) ? Value::number(v) : Value::error(ErrorCode::Num); }

int typeRank(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Text: return 1;
    case Value::Kind::Boolean: return 2;
    default: return 0;
    }
}

// A blank takes the zero of the other side's type.
Value blankLike(const Value& other) {
    if (other.kind() == Value::Kind::Text) return Value::text(QString());
    if (other.kind() == Value::Kind::Boolean) return Value::boolean(false);
    return Value::number(0);
}

}  // namespace

Evaluator::Evaluator(Workbook& workbook, Cell& cell) : workbook_(&workbook), cell_(&cell), formula_(cell.formula()) {}

Value Evaluator::evaluate() {
    Value v = evaluateNode(formula_->root);
    if (v.kind() == Value::Kind::Range) {
        const RangeRef& r = v.asRange();
        v = r.rows() == 1 && r.columns() == 1 ? scalar(v) : materialize(r);
    }
    if (v.isEmpty()) return Value::number(0);
    return v;
}

Sheet* Evaluator::sheetOf(const Node& n) const {
    return n.sheetKey.isEmpty() ? &cell_->sheet() : workbook_->sheetByKey(n.sheetKey);
}

Value Evaluator::evaluateNode(int index) {
    const Node& n = node(index);
    switch (n.kind) {
    case NodeKind::Number: return Value::number(n.number);
    case NodeKind::Text: return Value::text(n.text);
    case NodeKind::Boolean: return Value::boolean(n.boolean);
    case NodeKind::Error: return Value::error(n.error);
    case NodeKind::Missing: return {};
    case NodeKind::Name: return Value::error(ErrorCode::Name);
    case NodeKind::Reference:
    case NodeKind::Range: {
        Sheet* sheet = sheetOf(n);
        if (!sheet) return Value::error(ErrorCode::Ref);
        const CellAddress& last = n.kind == NodeKind::Range ? n.last : n.first;
        return Value::range({sheet, n.first.row, n.first.column, last.row, last.column});
    }
    case NodeKind::Function: return call(n);
    case NodeKind::Binary: return binary(n);
    case NodeKind::Negate:
    case NodeKind::UnaryPlus:
    case NodeKind::Percent: {
        const Value operand = scalar(evaluateNode(n.children[0]));
        if (n.kind == NodeKind::UnaryPlus) return operand;
        const Value number = toNumber(operand);
        if (number.isError()) return number;
        return Value::number(n.kind == NodeKind::Negate ? -number.asNumber() : number.asNumber() / 100);
    }
    }
    return Value::error(ErrorCode::Value);
}

Value Evaluator::binary(const Node& n) {
    const Value left = scalar(evaluateNode(n.children[0]));
    const Value right = scalar(evaluateNode(n.children[1]));
    if (left.isError()) return left;
    if (right.isError()) return right;
    switch (n.op) {
    case BinaryOp::Concat: {
        const Value a = toText(left), b = toText(right);
        if (a.isError()) return a;
        if (b.isError()) return b;
        return Value::text(a.asText() + b.asText());
    }
    case BinaryOp::Equal: return Value::boolean(compare(left, right) == 0);
    case BinaryOp::NotEqual: return Value::boolean(compare(left, right) != 0);
    case BinaryOp::Less: return Value::boolean(compare(left, right) < 0);
    case BinaryOp::LessEqual: return Value::boolean(compare(left, right) <= 0);
    case BinaryOp::Greater: return Value::boolean(compare(left, right) > 0);
    case BinaryOp::GreaterEqual: return Value::boolean(compare(left, right) >= 0);
    default: break;
    }
    const Value a = toNumber(left), b = toNumber(right);
    if (a.isError()) return a;
    if (b.isError()) return b;
    const double x = a.asNumber(), y = b.asNumber();
    switch (n.op) {
    case BinaryOp::Add: return checkedNumber(x + y);
    case BinaryOp::Subtract: return checkedNumber(x - y);
    case BinaryOp::Multiply: return checkedNumber(x * y);
    case BinaryOp::Divide: return y == 0 ? Value::error(ErrorCode::DivByZero) : checkedNumber(x / y);
    case BinaryOp::Power:
        if (x == 0 && y < 0) return Value::error(ErrorCode::DivByZero);
        if (x == 0 && y == 0) return Value::error(ErrorCode::Num);
        return checkedNumber(std::pow(x, y));
    default: return Value::error(ErrorCode::Value);
    }
}

Value Evaluator::call(const Node& n) {
    FunctionRegistry& registry = FunctionRegistry::instance();
    const uint64_t generation = registry.generation();
    if (n.functionGeneration != generation) {
        n.function = registry.find(n.text);
        n.functionGeneration = generation;
    }
    const std::shared_ptr<const FunctionDef> def = n.function;
    if (!def || !def->body) return Value::error(ErrorCode::Name);
    FunctionContext context(*this, n);
    try {
        def->body(context);
    } catch (const PendingDependencies&) {
        throw;
    } catch (const CircularReferenceError&) {
        throw;
    } catch (...) {
        // A function that fails in any other way gives #VALUE!, never a failed calculation.
        return Value::error(ErrorCode::Value);
    }
    return context.result();
}

Value Evaluator::scalar(const Value& v) {
    if (v.kind() == Value::Kind::Array) return v.asArray() ? v.asArray()->at(0, 0) : Value();
    if (v.kind() != Value::Kind::Range) return v;
    const RangeRef& r = v.asRange();
    int row = r.row1, column = r.column1;
    if (r.rows() > 1 || r.columns() > 1) {
        // The cell in the formula's own row or column.
        if (r.columns() == 1 && cell_->row() >= r.row1 && cell_->row() <= r.row2) {
            row = cell_->row();
        } else if (r.rows() == 1 && cell_->column() >= r.column1 && cell_->column() <= r.column2) {
            column = cell_->column();
        } else {
            return Value::error(ErrorCode::Value);
        }
    }
    const Value value = cellValue(r.sheet, row, column);
    return value.kind() == Value::Kind::Array ? scalar(value) : value;
}

void Evaluator::check(Cell& cell) {
    if (!cell.formula_ || cell.calculated_ == workbook_->generation()) return;
    if (cell.stackState_ == Cell::StackState::InProgress) throw CircularReferenceError(cell.name());
    throw PendingDependencies{{&cell}};
}

Value Evaluator::cellValue(Sheet* sheet, int row, int column) {
    Cell* cell = sheet ? sheet->findCell(row, column) : nullptr;
    if (!cell) return {};
    check(*cell);
    return cell->value_;
}

void Evaluator::forEachInRange(const RangeRef& r, const std::function<bool(const Value&)>& visit) {
    // Every formula cell of the range not yet computed is computed before any value is read.
    PendingDependencies pending;
    r.sheet->forEachCell(r.row1, r.column1, r.row2, r.column2, [&](Cell& cell) {
        if (!cell.formula_ || cell.calculated_ == workbook_->generation()) return;
        if (cell.stackState_ == Cell::StackState::InProgress) throw CircularReferenceError(cell.name());
        pending.cells.push_back(&cell);
    });
    if (!pending.cells.empty()) throw pending;
    bool go = true;
    r.sheet->forEachCell(r.row1, r.column1, r.row2, r.column2, [&](Cell& cell) {
        if (go) go = visit(cell.value_.kind() == Value::Kind::Array ? scalar(cell.value_) : cell.value_);
    });
}

Value Evaluator::materialize(const RangeRef& r) {
    int lastRow = -1, lastColumn = -1;
    forEachInRange(r, [&](const Value&) { return true; });  // computes the range's formulas first
    r.sheet->forEachCell(r.row1, r.column1, r.row2, r.column2, [&](Cell& cell) {
        lastRow = std::max(lastRow, cell.row());
        lastColumn = std::max(lastColumn, cell.column());
    });
    // A range as large as a sheet would not fit in memory as values.
    constexpr double kMaxValues = 4e6;
    if ((lastRow - r.row1 + 1.0) * (lastColumn - r.column1 + 1.0) > kMaxValues) return Value::error(ErrorCode::Value);
    auto array = std::make_shared<Array>();
    array->rows = lastRow < 0 ? 1 : lastRow - r.row1 + 1;
    array->columns = lastColumn < 0 ? 1 : lastColumn - r.column1 + 1;
    array->values.resize(static_cast<size_t>(array->rows) * static_cast<size_t>(array->columns));
    r.sheet->forEachCell(r.row1, r.column1, lastRow, lastColumn, [&](Cell& cell) {
        const size_t index = static_cast<size_t>(cell.row() - r.row1) * static_cast<size_t>(array->columns) +
                             static_cast<size_t>(cell.column() - r.column1);
        array->values[index] = cell.value_.kind() == Value::Kind::Array ? scalar(cell.value_) : cell.value_;
    });
    return Value::array(std::move(array));
}

std::optional<RangeRef> Evaluator::readReference(const QString& text) {
    try {
        const FormulaLocale& locale = workbook_->locale();
        const ParsedFormula f = parseFormula(u'=' + text, locale.decimalSeparator(), locale.listSeparator());
        const Node& n = f.nodes[static_cast<size_t>(f.root)];
        if (n.kind != NodeKind::Reference && n.kind != NodeKind::Range) return std::nullopt;
        Sheet* sheet = sheetOf(n);
        if (!sheet) return std::nullopt;
        const CellAddress& last = n.kind == NodeKind::Range ? n.last : n.first;
        return RangeRef{sheet, n.first.row, n.first.column, last.row, last.column};
    } catch (const ParseError&) {
        return std::nullopt;
    }
}

Value Evaluator::toNumber(const Value& v) const {
    switch (v.kind()) {
    case Value::Kind::Empty: return Value::number(0);
    case Value::Kind::Number: return v;
    case Value::Kind::Integer: return Value::number(v.asNumber());
    case Value::Kind::Boolean: return Value::number(v.asBoolean() ? 1 : 0);
    case Value::Kind::Error: return v;
    case Value::Kind::Text: {
        const FormulaLocale& locale = workbook_->locale();
        if (auto n = locale.readNumber(v.asText())) return Value::number(*n);
        if (auto d = locale.readDate(v.asText())) return Value::number(*d);
        return Value::error(ErrorCode::Value);
    }
    default: return Value::error(ErrorCode::Value);
    }
}

Value Evaluator::toText(const Value& v) const {
    if (v.isError() || v.kind() == Value::Kind::Text) return v;
    return Value::text(workbook_->generalText(v));
}

Value Evaluator::toBoolean(const Value& v) const {
    switch (v.kind()) {
    case Value::Kind::Empty: return Value::boolean(false);
    case Value::Kind::Boolean:
    case Value::Kind::Error: return v;
    case Value::Kind::Number:
    case Value::Kind::Integer: return Value::boolean(v.asNumber() != 0);
    case Value::Kind::Text:
        if (v.asText().compare(u"TRUE", Qt::CaseInsensitive) == 0) return Value::boolean(true);
        if (v.asText().compare(u"FALSE", Qt::CaseInsensitive) == 0) return Value::boolean(false);
        return Value::error(ErrorCode::Value);
    default: return Value::error(ErrorCode::Value);
    }
}

int Evaluator::compare(const Value& left, const Value& right) const {
    if (left.isEmpty() && right.isEmpty()) return 0;
    const Value a = left.isEmpty() ? blankLike(right) : left;
    const Value b = right.isEmpty() ? blankLike(left) : right;
    const int ra = typeRank(a), rb = typeRank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 1) {
        const int c = a.asText().compare(b.asText(), Qt::CaseInsensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (ra == 2) return a.asBoolean() == b.asBoolean() ? 0 : a.asBoolean() ? 1 : -1;
    if (a.kind() == Value::Kind::Integer && b.kind() == Value::Kind::Integer)
        return a.asInteger() < b.asInteger() ? -1 : a.asInteger() > b.asInteger() ? 1 : 0;
    const double x = a.asNumber(), y = b.asNumber();
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace kvp::formula
