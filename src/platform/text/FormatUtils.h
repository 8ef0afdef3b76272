#pragma once
#include "DateTimeUtils.h"
#include "FormatSettings.h"

#include <QString>
#include <cstdint>

namespace kvp {

// Formats a date-time with the system's format notation (case-insensitive):
//   d dd ddd dddd ddddd dddddd   day, zero-padded day, short/long day name, short/long date format
//   m mm mmm mmmm                month, zero-padded month, short/long month name; directly after
//                                an hour field m/mm are minutes
//   yy yyyy                      two-/four-digit year
//   h hh  n nn  s ss  z zzz      hour, minute, second, millisecond (zzz: three digits)
//   am/pm a/p ampm               12-hour clock; am/pm and a/p keep the case written
//   c                            short date format, then the long time format when the time is not 0
//   t tt                         short / long time format
//   /  :                         the settings' date and time separators
//   '...' "..."                  literal text
// An empty format means "c". Negative values format as the date of their integer part with the
// time of their fraction (-1.0 gives 1899-12-29 00:00, -2.0 gives 1899-12-28 00:00). The time is
// rounded to the nearest millisecond. Throws FormatError for NaN, infinities and values outside
// kMinDateTime..kMaxDateTime.
QString FormatDateTime(const QString& format, TDateTime value,
                       const FormatSettings& settings = FormatSettings::system());

// Formats a number with a picture of up to three sections separated by ";" (positive; negative;
// zero). In a section, "0" is a forced digit and "#" an optional one: all integer positions from
// the first "0" to the decimal point are written (zero-padded), and decimals up to the last "0"
// after the point are written; "#" decimals after it only when not zero. "." places the decimal
// separator, a "," anywhere in the integer part groups thousands, "E+00"/"E-00" give an exponent,
// quoted text and other characters are copied. Rounds half away from zero on the value's
// 15-significant-digit decimal form. An empty format, or an integer part longer than 18 digits,
// falls back to FloatToStr. NaN and infinities give "NAN", "INF", "-INF".
QString FormatFloat(const QString& format, double value,
                    const FormatSettings& settings = FormatSettings::system());

// General format with 15 significant digits and no trailing zeros; exponent form ("1.5E20",
// "1E-5") when the decimal exponent is above 15 or the value is below 0.0001. "-0" gives "0".
QString FloatToStr(double value, const FormatSettings& settings = FormatSettings::invariant());
QString FloatToStrInvariant(double value);

// The shortest text that reads back as exactly the same double, with "." and no grouping, as
// used in SQL statements and stored texts ("0.1", "1E+20", "-2.5E-07"). Throws FormatError for
// NaN and infinities, which SQL cannot express.
QString FloatToSqlText(double value);

// Reads a decimal number (optional sign, digits with the settings' decimal separator, optional
// exponent E[+|-]digits, surrounding blanks). Fails on anything else, on NaN/infinity texts and on
// overflow; StrToFloat throws FormatError "'x' is not a valid floating point value".
bool TryStrToFloat(const QString& text, double& value,
                   const FormatSettings& settings = FormatSettings::invariant());
double StrToFloat(const QString& text, const FormatSettings& settings = FormatSettings::invariant());

// Integer texts: surrounding blanks, an optional sign, then decimal digits or hexadecimal digits
// after "$", "0x" or "0X". Hexadecimal texts are two's complement: "0xFFFFFFFF" is -1 for 32 bits;
// more significant hex digits than the type holds, decimal values out of range, empty texts and
// stray characters fail. The throwing forms raise FormatError "'x' is not a valid integer value".
bool TryStrToInt(const QString& text, int32_t& value);
bool TryStrToInt64(const QString& text, int64_t& value);
int32_t StrToInt(const QString& text);
int64_t StrToInt64(const QString& text);

// Upper-case hexadecimal, zero-padded to at least `digits` (at most 1024) characters. Negative
// values are written as their two's complement: IntToHex(-1, 2) is "FFFFFFFF".
QString IntToHex(int32_t value, int digits);
QString IntToHex(int64_t value, int digits);

}  // namespace kvp
