#pragma once
#include "FormatSettings.h"

#include <QChar>
#include <QString>
#include <optional>

namespace kvp::formula {

// The conventions a workbook parses, formats and displays with, taken from a Windows locale id.
struct FormulaLocale {
    int localeId = 0;
    FormatSettings format;     // decimal, thousand, date and time separators and formats
    QString currencyString;    // the currency symbol
    int currencyFormat = 0;    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"

    QChar decimalSeparator() const { return format.DecimalSeparator; }
    QChar listSeparator() const { return format.ListSeparator; }

    // The locale of a Windows locale id (1033, 1031, ...). An id that names no known locale,
    // such as -1 or 0, gives the calling thread's locale. A list separator equal to the decimal
    // one becomes ";" for a decimal comma and "," otherwise.
    static FormulaLocale fromLocaleId(int localeId);
    // The BCP 47 name of a Windows locale id; empty when the id is unknown.
    static QString localeName(int localeId);

    // A number in general form: up to 15 significant digits, this locale's decimal separator.
    QString numberText(double value) const;
    // Reads a number written with this locale's decimal separator (optional exponent).
    std::optional<double> readNumber(const QString& text) const;
    // Reads a short date (in the order of the short date format, the date separator or "/"),
    // optionally followed by a time, as a day number.
    std::optional<double> readDate(const QString& text) const;
};

}  // namespace kvp::formula
