#pragma once
#include "FormulaAst.h"

#include <QChar>
#include <QString>

namespace kvp::formula {

// Nesting of parentheses and function calls, and the depth of the formula's tree, are bounded
// so that neither parsing nor evaluation can exhaust the stack.
constexpr int kMaxNesting = 128;
constexpr int kMaxTreeDepth = 400;

// Parses "=expression" written with the given separators. Operators and precedence are the
// usual spreadsheet ones (":" then negation, %, ^, * /, + -, &, comparisons); function names
// are taken in any letter case. The verdict is left to the caller, who knows sheets and
// functions. Throws ParseError (with the position) for any text that is no formula.
ParsedFormula parseFormula(const QString& text, QChar decimalSeparator, QChar listSeparator);

}  // namespace kvp::formula
