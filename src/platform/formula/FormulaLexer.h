#pragma once
#include "FormulaAst.h"

#include <QChar>
#include <QString>
#include <vector>

namespace kvp::formula {

// Splits a formula text into tokens, blanks included (they are layout, kept for rendering).
// Numbers use `decimalSeparator`, function arguments `listSeparator`. Throws ParseError for a
// character that starts no token and for an unterminated string or quoted sheet name.
std::vector<Token> lexFormula(const QString& text, QChar decimalSeparator, QChar listSeparator);

}  // namespace kvp::formula
