#pragma once
#include "FormulaAst.h"

#include <QChar>
#include <QString>

namespace kvp::formula {

// The formula written back exactly as typed, except that numbers take `decimalSeparator` and
// function arguments `listSeparator`.
QString renderFormula(const ParsedFormula& formula, QChar decimalSeparator, QChar listSeparator);

}  // namespace kvp::formula
