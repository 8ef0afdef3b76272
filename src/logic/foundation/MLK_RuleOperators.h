#pragma once
// The rule operators that filter rules and a property's state rules share. The object's value
// (or the column) stands on the left of the comparison.
#include <cstdint>

inline constexpr uint8_t RuleOperatorEqual = 8;
inline constexpr uint8_t RuleOperatorNotEqual = 9;
inline constexpr uint8_t RuleOperatorGreater = 10;
inline constexpr uint8_t RuleOperatorGreaterOrEqual = 11;
inline constexpr uint8_t RuleOperatorLess = 12;
inline constexpr uint8_t RuleOperatorLessOrEqual = 13;
inline constexpr uint8_t RuleOperatorBetween = 14;
inline constexpr uint8_t RuleOperatorNotBetween = 15;
// Whether the property has a value at all.
inline constexpr uint8_t RuleOperatorIs = 18;
inline constexpr uint8_t RuleOperatorBitMask = 21;
inline constexpr uint8_t RuleOperatorUnset = 255;
