#include "FormulaRenderer.h"

namespace kvp::formula {

QString renderFormula(const ParsedFormula& formula, QChar decimalSeparator, QChar listSeparator) {
    QString result;
    result.reserve(formula.text.size());
    for (const Token& t : formula.tokens) {
        const QStringView span = QStringView(formula.text).mid(t.position, t.length);
        if (t.kind == TokenKind::ListSeparator) {
            result += listSeparator;
        } else if (t.kind == TokenKind::Number) {
            for (QChar c : span) result += c == formula.decimalSeparator ? decimalSeparator : c;
        } else {
            result += span;
        }
    }
    return result;
}

}  // namespace kvp::formula
