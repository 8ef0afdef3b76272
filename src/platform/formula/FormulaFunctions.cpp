#include "FormulaFunctions.h"

#include "FormulaBuiltins.h"
#include "FormulaEvaluator.h"
#include "Workbook.h"

#include <mutex>

namespace kvp::formula {

FunctionContext::FunctionContext(Evaluator& evaluator, const Node& call) : evaluator_(&evaluator), call_(&call) {}

const Cell& FunctionContext::cell() const { return evaluator_->cell(); }

Workbook& FunctionContext::workbook() const { return evaluator_->workbook(); }
const FormulaLocale& FunctionContext::locale() const { return evaluator_->workbook().locale(); }
int FunctionContext::paramCount() const { return static_cast<int>(call_->children.size()); }

bool FunctionContext::isMissing(int index) const {
    return index < 0 || index >= paramCount() ||
           evaluator_->node(call_->children[static_cast<size_t>(index)]).kind == NodeKind::Missing;
}

Value FunctionContext::array(int index) {
    if (index < 0 || index >= paramCount()) return {};
    return evaluator_->evaluateNode(call_->children[static_cast<size_t>(index)]);
}

Value FunctionContext::value(int index) { return evaluator_->scalar(array(index)); }

int FunctionContext::rows(const Value& v) const {
    if (v.kind() == Value::Kind::Range) return v.asRange().rows();
    if (v.kind() == Value::Kind::Array) return v.asArray()->rows;
    return 1;
}

int FunctionContext::columns(const Value& v) const {
    if (v.kind() == Value::Kind::Range) return v.asRange().columns();
    if (v.kind() == Value::Kind::Array) return v.asArray()->columns;
    return 1;
}

Value FunctionContext::at(const Value& v, int row, int column) {
    if (row < 0 || column < 0 || row >= rows(v) || column >= columns(v)) return Value::error(ErrorCode::Ref);
    if (v.kind() == Value::Kind::Range) {
        const RangeRef& r = v.asRange();
        return evaluator_->scalar(evaluator_->cellValue(r.sheet, r.row1 + row, r.column1 + column));
    }
    if (v.kind() == Value::Kind::Array) return v.asArray()->at(row, column);
    return v;
}

void FunctionContext::forEach(const Value& v, const std::function<bool(const Value&)>& visit) {
    if (v.kind() == Value::Kind::Range) {
        evaluator_->forEachInRange(v.asRange(), visit);
    } else if (v.kind() == Value::Kind::Array) {
        for (const Value& element : v.asArray()->values)
            if (!visit(element)) return;
    } else {
        visit(v);
    }
}

Value FunctionContext::toNumber(const Value& v) const { return evaluator_->toNumber(v); }
Value FunctionContext::toText(const Value& v) const { return evaluator_->toText(v); }
Value FunctionContext::toBoolean(const Value& v) const { return evaluator_->toBoolean(v); }

FunctionRegistry::FunctionRegistry() { registerBuiltinFunctions(*this); }

FunctionRegistry& FunctionRegistry::instance() {
    static FunctionRegistry registry;
    return registry;
}

void FunctionRegistry::registerFunction(FunctionDef def) {
    def.name = def.name.toUpper();
    auto entry = std::make_shared<const FunctionDef>(std::move(def));
    std::unique_lock lock(mutex_);
    functions_.insert(entry->name, std::move(entry));
    generation_.fetch_add(1, std::memory_order_acq_rel);
}

std::shared_ptr<const FunctionDef> FunctionRegistry::find(const QString& name) const {
    std::shared_lock lock(mutex_);
    return functions_.value(name);
}

std::vector<QString> FunctionRegistry::names() const {
    std::shared_lock lock(mutex_);
    std::vector<QString> result(functions_.keyBegin(), functions_.keyEnd());
    std::sort(result.begin(), result.end());
    return result;
}

}  // namespace kvp::formula
