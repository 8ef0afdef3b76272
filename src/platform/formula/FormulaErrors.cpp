#include "FormulaErrors.h"

#include <array>

namespace kvp::formula {

namespace {
const std::array<const char*, 8> kErrorTexts = {"", "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
}

QString errorText(ErrorCode code) {
    const auto index = static_cast<size_t>(code);
    return index < kErrorTexts.size() ? QString::fromLatin1(kErrorTexts[index]) : QString();
}

ErrorCode errorFromText(const QString& text) {
    for (size_t i = 1; i < kErrorTexts.size(); ++i)
        if (text.compare(QLatin1String(kErrorTexts[i]), Qt::CaseInsensitive) == 0) return static_cast<ErrorCode>(i);
    return ErrorCode::None;
}

ParseError::ParseError(const QString& message, int position)
    : Exception(QStringLiteral("%1 at position %2").arg(message).arg(position + 1)), position_(position) {}

CircularReferenceError::CircularReferenceError(const QString& cellName)
    : Exception(QStringLiteral("Circular reference in cell %1").arg(cellName)), cellName_(cellName) {}

}  // namespace kvp::formula
