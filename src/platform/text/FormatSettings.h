#pragma once
#include <QChar>
#include <QString>
#include <array>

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

    // The user's locale (QLocale::system()), read once per process.
    static const FormatSettings& system();
    // Fixed, locale-independent conventions: "." decimal, "," thousands, "/" dates
    // ("MM/dd/yyyy"), ":" times, English names.
    static const FormatSettings& invariant();
    // The conventions of any Qt locale, with its formats translated to the system's notation.
    static FormatSettings fromLocale(const QLocale& locale);
};

}  // namespace kvp
