// Format settings of the logic layer from platform records, locale ids and names.
#include "MLK_FormatSettings.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

TEST(FormatSettings, FromALocaleIdWithADecimalComma)
{
    TlkFormatSettings settings;
    settings.GetLocaleSettings(int32_t(1031));
    EXPECT_EQ(settings.NumberSettings.DecimalSeparator, u',');
    EXPECT_EQ(settings.NumberSettings.ThousandSeparator, u'.');
    EXPECT_EQ(settings.NumberSettings.CurrencyString, QStringLiteral("€"));
    EXPECT_EQ(settings.NumberSettings.CurrencyFormat, 3) << "1 €";
    EXPECT_EQ(settings.NumberSettings.NegCurrFormat, 8) << "-1 €";
    EXPECT_EQ(settings.DateTimeSettings.DateSeparator, u'.');
    EXPECT_EQ(settings.DateTimeSettings.LongMonthNames[2], QStringLiteral("März"));
    EXPECT_EQ(settings.DateTimeSettings.LongDayNames[0], QStringLiteral("Sonntag"));
    ASSERT_NE(settings.DateTimeSettings.TimeZone, nullptr);
    EXPECT_EQ(*settings.DateTimeSettings.TimeZone, QTimeZone::systemTimeZone());
}

TEST(FormatSettings, EveryFormFillsTheSameRecord)
{
    TlkFormatSettings byId;
    TlkFormatSettings byName;
    TlkFormatSettings byRecord;
    byId.GetLocaleSettings(int32_t(2057));
    byName.GetLocaleSettings(QStringLiteral("en-GB"));
    byRecord.GetLocaleSettings(kvp::FormatSettings::fromLocale(QLocale(QStringLiteral("en-GB"))));
    for (const TlkFormatSettings* s : {&byName, &byRecord}) {
        EXPECT_EQ(s->NumberSettings.CurrencyString, byId.NumberSettings.CurrencyString);
        EXPECT_EQ(s->DateTimeSettings.ShortDateFormat, byId.DateTimeSettings.ShortDateFormat);
        EXPECT_EQ(s->DateTimeSettings.TimeZone, byId.DateTimeSettings.TimeZone);
    }
    EXPECT_EQ(byId.NumberSettings.CurrencyString, QStringLiteral("£"));
    EXPECT_EQ(byId.NumberSettings.CurrencyFormat, 0) << "£1";
    EXPECT_EQ(byId.NumberSettings.NegCurrFormat, 0) << "(£1)";
    EXPECT_EQ(byId.NumberSettings.CurrencyDecimals, 2);
}

TEST(FormatSettings, ASecondFillingLeavesNoTraceOfTheFirst)
{
    kvp::FormatSettings record = kvp::FormatSettings::invariant();
    record.CurrencyString = QStringLiteral("XX");
    record.CurrencyFormat = 3;
    record.NegCurrFormat = 15;
    record.CurrencyDecimals = 4;
    record.TwoDigitYearCenturyWindow = 20;
    TlkFormatSettings settings;
    settings.GetLocaleSettings(record);
    EXPECT_EQ(settings.DateTimeSettings.TwoDigitYearCenturyWindow, 20);
    EXPECT_EQ(settings.NumberSettings.CurrencyDecimals, 4);

    kvp::FormatSettings empty;  // every field at its blank value
    empty.CurrencyFormat = 0;
    empty.NegCurrFormat = 0;
    empty.CurrencyDecimals = 0;
    empty.TwoDigitYearCenturyWindow = 0;
    settings.GetLocaleSettings(empty);
    EXPECT_EQ(settings.NumberSettings.CurrencyString, QString());
    EXPECT_EQ(settings.NumberSettings.CurrencyFormat, 0);
    EXPECT_EQ(settings.NumberSettings.NegCurrFormat, 0);
    EXPECT_EQ(settings.NumberSettings.CurrencyDecimals, 0);
    EXPECT_TRUE(settings.NumberSettings.DecimalSeparator.isNull());
    EXPECT_TRUE(settings.DateTimeSettings.ShortDateFormat.isEmpty());
    EXPECT_TRUE(settings.DateTimeSettings.TimeAMString.isEmpty());
    EXPECT_TRUE(settings.DateTimeSettings.LongMonthNames[11].isEmpty());
    EXPECT_TRUE(settings.DateTimeSettings.ShortDayNames[6].isEmpty());
    EXPECT_EQ(settings.DateTimeSettings.TwoDigitYearCenturyWindow, 0);
    EXPECT_EQ(settings.DateTimeSettings.TimeZone, &LocalTimeZone());
}

}  // namespace
