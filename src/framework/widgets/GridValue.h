#pragma once
// Comparison of grid cell values: NULL (an invalid or null QVariant) sorts before every value,
// numbers and date-times compare as numbers, texts as texts (optionally ignoring case).
#include <QVariant>

namespace kvw {

bool isNullValue(const QVariant& value);
bool isNumericValue(const QVariant& value);  // integers, floating point and Boolean
// <0, 0, >0 like strcmp.
int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive);

}  // namespace kvw
