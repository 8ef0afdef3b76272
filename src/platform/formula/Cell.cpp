#include "Cell.h"

#include "FormatUtils.h"
#include "FormulaRenderer.h"
#include "Workbook.h"

namespace kvp::formula {

namespace {
const QString kGeneral = QStringLiteral("GENERAL");
}

Cell::Cell(Sheet& sheet, int row, int column) : sheet_(&sheet), row_(row), column_(column), format_(kGeneral) {}

Cell::~Cell() { dropFormula(); }

Workbook& Cell::workbook() const { return sheet_->workbook(); }

QString Cell::name() const { return sheet_->name() + u'!' + cellName(row_, column_); }

void Cell::dropFormula() {
    if (!formula_) return;
    workbook().removeFormula(*this);
    formula_.reset();
}

void Cell::assign(Value value) {
    dropFormula();
    value_ = std::move(value);
    workbook().changed();
}

void Cell::setText(const QString& text) { assign(Value::text(text)); }
void Cell::setNumber(double value) { assign(Value::number(value)); }
void Cell::setInteger(int32_t value) { assign(Value::integer(value)); }
void Cell::setInt64(int64_t value) { assign(Value::integer(value)); }
void Cell::setBoolean(bool value) { assign(Value::boolean(value)); }
void Cell::setError(ErrorCode code) { assign(code == ErrorCode::None ? Value() : Value::error(code)); }
void Cell::setVariant(const QVariant& value) { assign(Value::fromVariant(value)); }
void Cell::clear() { assign(Value()); }

void Cell::setParsedText(const QString& text, bool asFormula) {
    if (asFormula && text.startsWith(u'=')) {
        auto parsed = std::make_unique<ParsedFormula>(workbook().parseFormula(text));
        dropFormula();
        value_ = parsed->verdict == ErrorCode::None ? Value() : Value::error(parsed->verdict);
        formula_ = std::move(parsed);
        calculated_ = 0;
        workbook().addFormula(*this);
        workbook().changed();
        return;
    }
    assign(workbook().parseValue(text));
}

const Value& Cell::value() const {
    workbook().ensureCalculated();
    return value_;
}

ErrorCode Cell::errorCode() const {
    const Value& v = value();
    if (v.kind() == Value::Kind::Array && v.asArray() && !v.asArray()->values.empty())
        return v.asArray()->values.front().errorCode();
    return v.errorCode();
}

QString Cell::displayText() const {
    Value v = value();
    if (v.kind() == Value::Kind::Array) v = v.asArray() ? v.asArray()->at(0, 0) : Value();
    const FormulaLocale& locale = workbook().locale();
    const bool general = format_.compare(kGeneral, Qt::CaseInsensitive) == 0 || format_.isEmpty();
    if (v.kind() == Value::Kind::Integer && (general || format_ == QStringLiteral("0")))
        return QString::number(v.asInteger());
    if (v.isNumeric() && !general) return FormatFloat(format_, v.asNumber(), locale.format);
    return workbook().generalText(v);
}

QString Cell::formulaText() const {
    const FormulaLocale& locale = workbook().locale();
    return formulaText(locale.decimalSeparator(), locale.listSeparator());
}

QString Cell::formulaText(QChar decimalSeparator, QChar listSeparator) const {
    return formula_ ? renderFormula(*formula_, decimalSeparator, listSeparator) : QString();
}

}  // namespace kvp::formula
