#include "FormatSettings.h"
#include "FormatUtils.h"
#include "PrintQString.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

TEST(FormatSettings, InvariantIsFixed) {
    const kvp::FormatSettings& s = kvp::FormatSettings::invariant();
    EXPECT_EQ(s.DecimalSeparator, u'.');
    EXPECT_EQ(s.ThousandSeparator, u',');
    EXPECT_EQ(s.DateSeparator, u'/');
    EXPECT_EQ(s.TimeSeparator, u':');
    EXPECT_EQ(s.ShortDateFormat, QStringLiteral("mm/dd/yyyy"));
    EXPECT_EQ(s.LongTimeFormat, QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(s.LongMonthNames[0], QStringLiteral("January"));
    EXPECT_EQ(s.ShortDayNames[0], QStringLiteral("Sun"));
}

TEST(FormatSettings, SystemFollowsTheUsersLocale) {
    const QLocale locale = QLocale::system();
    const kvp::FormatSettings& s = kvp::FormatSettings::system();
    EXPECT_EQ(s.DecimalSeparator, locale.decimalPoint().front());
    EXPECT_EQ(s.ShortDateFormat, kvp::FormatSettings::fromLocale(locale).ShortDateFormat);
    EXPECT_FALSE(s.ShortDateFormat.isEmpty());
}

TEST(FormatSettings, GermanSeparators) {
    const kvp::FormatSettings s = kvp::FormatSettings::fromLocale(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(s.DecimalSeparator, u',');
    EXPECT_EQ(s.ThousandSeparator, u'.');
    EXPECT_EQ(s.DateSeparator, u'.');
    EXPECT_EQ(s.TimeSeparator, u':');
    EXPECT_EQ(s.ListSeparator, u';');
    EXPECT_EQ(s.LongMonthNames[2], QStringLiteral("März"));
    EXPECT_EQ(s.LongDayNames[0], QStringLiteral("Sonntag"));
}

TEST(FormatSettings, DirectionMarksAreNotSeparators) {
    const kvp::FormatSettings s = kvp::FormatSettings::fromLocale(QLocale(QStringLiteral("ar_EG")));
    EXPECT_EQ(s.DateSeparator, u'/');
    EXPECT_EQ(s.TimeSeparator, u':');
}

// The translated formats must write dates and times the way the locale itself does.
TEST(FormatSettings, TranslatedFormatsMatchTheLocale) {
    const QDate date(2024, 3, 7);  // a Thursday
    const QTime time(21, 5, 9);
    const kvp::TDateTime value = kvp::EncodeDateTime(2024, 3, 7, 21, 5, 9, 0);
    for (const char* name : {"en_US", "en_GB", "de_DE", "fr_FR", "nl_NL", "ru_RU", "ja_JP", "fi_FI",
                             "pt_BR", "sv_SE", "cs_CZ", "ko_KR", "zh_CN", "he_IL", "C"}) {
        SCOPED_TRACE(name);
        const QLocale locale{QString::fromLatin1(name)};
        const kvp::FormatSettings s = kvp::FormatSettings::fromLocale(locale);
        EXPECT_EQ(kvp::FormatDateTime(QStringLiteral("ddddd"), value, s),
                  locale.toString(date, QLocale::ShortFormat));
        EXPECT_EQ(kvp::FormatDateTime(QStringLiteral("dddddd"), value, s),
                  locale.toString(date, QLocale::LongFormat));
        EXPECT_EQ(kvp::FormatDateTime(QStringLiteral("t"), value, s),
                  locale.toString(time, QLocale::ShortFormat));
    }
}

}  // namespace
