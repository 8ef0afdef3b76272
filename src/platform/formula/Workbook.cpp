#include "Workbook.h"

#include "FormulaEvaluator.h"
#include "FormulaFunctions.h"
#include "FormulaParser.h"

namespace kvp::formula {

Workbook::Workbook(int localeId) : locale_(FormulaLocale::fromLocaleId(localeId)) {}

Workbook::~Workbook() {
    // Cells leave the formula list as they go, so the sheets go first.
    sheets_.clear();
}

void Workbook::setLocaleId(int localeId) { locale_ = FormulaLocale::fromLocaleId(localeId); }

Sheet& Workbook::addSheet(const QString& name) {
    sheets_.push_back(std::make_unique<Sheet>(*this, name));
    const QString key = name.toUpper();
    if (!sheetsByKey_.contains(key)) sheetsByKey_.insert(key, sheets_.back().get());
    return *sheets_.back();
}

Sheet* Workbook::sheet(const QString& name) const { return sheetByKey(name.toUpper()); }

void Workbook::removeSheet(const QString& name) {
    Sheet* s = sheet(name);
    if (!s) return;
    sheetsByKey_.remove(name.toUpper());
    sheets_.erase(std::find_if(sheets_.begin(), sheets_.end(), [&](const auto& p) { return p.get() == s; }));
    for (const auto& other : sheets_)
        if (other->name().toUpper() == name.toUpper()) sheetsByKey_.insert(name.toUpper(), other.get());
    changed();
}

void Workbook::clear() {
    sheets_.clear();
    sheetsByKey_.clear();
    definedNames_.clear();
    changed();
}

void Workbook::addDefinedName(const QString& name, const QString& reference) { definedNames_.insert(name, reference); }

ParsedFormula Workbook::parseFormula(const QString& text) const {
    ParsedFormula f = kvp::formula::parseFormula(text, locale_.decimalSeparator(), locale_.listSeparator());
    const FunctionRegistry& registry = FunctionRegistry::instance();
    for (const Node& n : f.nodes) {
        ErrorCode verdict = ErrorCode::None;
        if (n.kind == NodeKind::Name || (n.kind == NodeKind::Function && !registry.find(n.text)))
            verdict = ErrorCode::Name;
        else if ((n.kind == NodeKind::Reference || n.kind == NodeKind::Range) && !n.sheetKey.isEmpty() &&
                 !sheetByKey(n.sheetKey))
            verdict = ErrorCode::Ref;
        if (verdict != ErrorCode::None) {
            f.verdict = verdict;
            break;
        }
    }
    return f;
}

Value Workbook::parseValue(const QString& text) const {
    if (text.isEmpty()) return {};
    if (auto n = locale_.readNumber(text)) return Value::number(*n);
    if (auto d = locale_.readDate(text)) return Value::number(*d);
    const QString trimmed = text.trimmed();
    if (trimmed.compare(u"TRUE", Qt::CaseInsensitive) == 0) return Value::boolean(true);
    if (trimmed.compare(u"FALSE", Qt::CaseInsensitive) == 0) return Value::boolean(false);
    const ErrorCode error = errorFromText(trimmed);
    if (error != ErrorCode::None) return Value::error(error);
    return Value::text(text);
}

QString Workbook::generalText(const Value& value) const {
    switch (value.kind()) {
    case Value::Kind::Number: return locale_.numberText(value.asNumber());
    case Value::Kind::Integer: return QString::number(value.asInteger());
    case Value::Kind::Text: return value.asText();
    case Value::Kind::Boolean: return value.asBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Kind::Error: return errorText(value.errorCode());
    case Value::Kind::Array: return value.asArray() ? generalText(value.asArray()->at(0, 0)) : QString();
    default: return {};
    }
}

void Workbook::endUpdate() {
    if (updates_ > 0) --updates_;
}

void Workbook::ensureCalculated() {
    if (automatic_ && dirty_ && updates_ == 0 && !calculating_) calculate();
}

void Workbook::addFormula(Cell& cell) { cell.formulaEntry_ = formulas_.insert(formulas_.end(), &cell); }

void Workbook::removeFormula(Cell& cell) { formulas_.erase(cell.formulaEntry_); }

void Workbook::calculate() {
    if (calculating_) return;
    calculating_ = true;
    ++generation_;
    try {
        // A formula written while calculating (by a function) is picked up next time.
        const std::vector<Cell*> cells(formulas_.begin(), formulas_.end());
        for (Cell* cell : cells)
            if (cell->calculated_ != generation_) calculateFrom(*cell);
    } catch (...) {
        calculating_ = false;
        throw;
    }
    calculating_ = false;
    dirty_ = false;
}

// Computes a cell without recursion: a formula that reads cells not yet computed is set aside
// on an explicit stack until they are, so chains of any length take no stack of their own.
void Workbook::calculateFrom(Cell& start) {
    std::vector<Cell*> stack{&start};
    start.stackState_ = Cell::StackState::Queued;
    try {
        while (!stack.empty()) {
            Cell* cell = stack.back();
            if (!cell->formula_ || cell->calculated_ == generation_) {
                cell->stackState_ = Cell::StackState::Off;
                stack.pop_back();
                continue;
            }
            cell->stackState_ = Cell::StackState::InProgress;
            try {
                cell->value_ = Evaluator(*this, *cell).evaluate();
                cell->calculated_ = generation_;
                cell->stackState_ = Cell::StackState::Off;
                stack.pop_back();
            } catch (const PendingDependencies& pending) {
                for (auto d = pending.cells.rbegin(); d != pending.cells.rend(); ++d) {
                    (*d)->stackState_ = Cell::StackState::Queued;
                    stack.push_back(*d);
                }
            }
        }
    } catch (...) {
        for (Cell* cell : stack) cell->stackState_ = Cell::StackState::Off;
        throw;
    }
}

}  // namespace kvp::formula
