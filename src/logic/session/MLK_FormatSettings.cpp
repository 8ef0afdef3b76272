#include "MLK_FormatSettings.h"

#include "LocaleIds.h"

#include <QLocale>

const QTimeZone& LocalTimeZone()
{
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

void TlkFormatSettings::GetLocaleSettings(const kvp::FormatSettings& AFormatSettings)
{
    NumberSettings = TlkNumberFormatSettings{AFormatSettings.CurrencyFormat, AFormatSettings.NegCurrFormat,
                                             AFormatSettings.ThousandSeparator, AFormatSettings.DecimalSeparator,
                                             AFormatSettings.CurrencyDecimals, AFormatSettings.CurrencyString};
    DateTimeSettings = TlkDateTimeFormatSettings{AFormatSettings.DateSeparator,
                                                 AFormatSettings.TimeSeparator,
                                                 AFormatSettings.ShortDateFormat,
                                                 AFormatSettings.LongDateFormat,
                                                 AFormatSettings.TimeAMString,
                                                 AFormatSettings.TimePMString,
                                                 AFormatSettings.ShortTimeFormat,
                                                 AFormatSettings.LongTimeFormat,
                                                 AFormatSettings.ShortMonthNames,
                                                 AFormatSettings.LongMonthNames,
                                                 AFormatSettings.ShortDayNames,
                                                 AFormatSettings.LongDayNames,
                                                 AFormatSettings.TwoDigitYearCenturyWindow,
                                                 &LocalTimeZone()};
}

void TlkFormatSettings::GetLocaleSettings(int32_t ALocale)
{
    GetLocaleSettings(kvp::FormatSettings::fromLocale(kvp::localeOfId(ALocale)));
}

void TlkFormatSettings::GetLocaleSettings(const QString& ALocaleName)
{
    GetLocaleSettings(kvp::FormatSettings::fromLocale(QLocale(ALocaleName)));
}

void TlkFormatSettings::GetLocaleSettings()
{
    GetLocaleSettings(kvp::FormatSettings::fromLocale(QLocale()));
}
