#pragma once
// The locale values the display-text formatter turns stored values into text with. The client
// fills its instances from the user's locale; callers holding a platform record, a locale id
// or a locale name fill one from that. Text and choice values have no settings of their own.

#include "FormatSettings.h"

#include <QString>
#include <QTimeZone>
#include <array>
#include <cstdint>

struct TlkTextFormatSettings {};
struct TlkChoiceFormatSettings {};

struct TlkNumberFormatSettings {
    uint8_t CurrencyFormat = 0;
    uint8_t NegCurrFormat = 0;
    QChar ThousandSeparator;
    QChar DecimalSeparator;
    uint8_t CurrencyDecimals = 0;
    QString CurrencyString;
};

struct TlkDateTimeFormatSettings {
    QChar DateSeparator;
    QChar TimeSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString TimeAMString;
    QString TimePMString;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    std::array<QString, 12> ShortMonthNames;  // [0] = January
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;  // [0] = Sunday
    std::array<QString, 7> LongDayNames;
    uint16_t TwoDigitYearCenturyWindow = 0;
    // The process's local time zone, whatever the locale; not owned, outlives every settings
    // object.
    const QTimeZone* TimeZone = nullptr;
};

// The process's local time zone.
const QTimeZone& LocalTimeZone();

class TlkFormatSettings {
public:
    TlkFormatSettings() = default;

    // Each replaces every field.
    void GetLocaleSettings(const kvp::FormatSettings& AFormatSettings);
    // A Windows locale id; an unknown id gives the calling thread's locale.
    void GetLocaleSettings(int32_t ALocale);
    void GetLocaleSettings(const QString& ALocaleName);
    // The calling thread's current locale.
    void GetLocaleSettings();

    TlkTextFormatSettings TextSettings;
    TlkNumberFormatSettings NumberSettings;
    TlkChoiceFormatSettings ChoiceSettings;
    TlkDateTimeFormatSettings DateTimeSettings;
};
