#pragma once
#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

class QLocale;

namespace kvp {

// The locale conventions the formatting routines read. Date and time format texts use the
// system's own notation (d m y h n s z am/pm, "/" = DateSeparator, ":" = TimeSeparator).
// A null separator character means "none": nothing is written for it.
struct FormatSettings {
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QChar DateSeparator;
    QChar TimeSeparator;
    QChar ListSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    std::array<QString, 12> ShortMonthNames;  // [0] = January
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;  // [0] = Sunday
    std::array<QString, 7> LongDayNames;
    // Currency amounts: the symbol, its placement for positive amounts (0 "$1", 1 "1$",
    // 2 "$ 1", 3 "1 $"), the form of negative amounts (0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-",
    // 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1",
    // 13 "1- $", 14 "($ 1)", 15 "(1 $)") and the decimals.
    QString CurrencyString;
    uint8_t CurrencyFormat = 0;
    uint8_t NegCurrFormat = 1;
    uint8_t CurrencyDecimals = 2;
    // Two-digit years fall into the century window that ends this many years from now
    // (0: the current century).
    uint16_t TwoDigitYearCenturyWindow = 50;

    // The user's locale (QLocale::system()), read once per process.
    static const FormatSettings& system();
    // Fixed, locale-independent conventions: "." decimal, "," thousands, "/" dates
    // ("MM/dd/yyyy"), ":" times, English names.
    static const FormatSettings& invariant();
    // The conventions of any Qt locale, with its formats translated to the system's notation.
    static FormatSettings fromLocale(const QLocale& locale);
};

}  // namespace kvp
