#include "MLK_RuleValue.h"

#include "Exception.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

const QDate DayZero(1899, 12, 30);

int32_t Day(int AYear, int AMonth, int ADay)
{
    return int32_t(DayZero.daysTo(QDate(AYear, AMonth, ADay)));
}

// A store clock fixed at noon UTC of one day, read as local time unchanged, and system texts
// of its own.
class TFixedSource : public IlkRuleValueSource {
public:
    explicit TFixedSource(int32_t AToday) : FToday(AToday) {}
    double CurrentDateTimeUTC() override { return FToday + 0.5; }
    double UTCToLocal(double AUTC) override { return AUTC + FOffset; }
    QString SystemText(int32_t AId) override
    {
        switch (AId) {
        case DateOperatorsTextId:
            return QStringLiteral("today,yesterday,tomorrow,current,rest of,next,last,next,last,next,last,moved,none,on,between");
        case DatePeriodTextId:
            return QStringLiteral("day,week,month,quarter,half-year,year,\"calendar week\",\"calendar month\",\"calendar quarter\"");
        case DatePeriodsTextId:
            return QStringLiteral("days,weeks,months,quarters,half-years,years,\"calendar weeks\",\"calendar months\"");
        case PeriodExtensionTextId: return QStringLiteral("later,earlier");
        case DateWeekDayTextId: return QStringLiteral("Monday,Tuesday,Wednesday,Thursday,Friday,Saturday,Sunday");
        case MonthsTextId: return QStringLiteral("January,February,March");
        case RuleOperatorsTextId: return QStringLiteral("contains,\"does not contain\"");
        default: return QString();
        }
    }
    QString ShortDateFormat() override { return QStringLiteral("dd.mm.yyyy"); }

    int32_t FToday;
    double FOffset = 0;
};

TlkRuleValue ValueOn(int32_t AToday, const QString& ASyntax)
{
    TlkRuleValue value(std::make_shared<TFixedSource>(AToday));
    value.SetSyntaxString(ASyntax);
    return value;
}

// Begin and end of a range (rule operators 14 and 15) by syntax and today.
TEST(RuleValueTest, RangesByTodaysDate)
{
    struct RangeCase {
        const char* Syntax;
        int32_t Today, Begin, End;
    };
    const std::vector<RangeCase> cases = {
        {"8;3;7", Day(2026, 5, 15), Day(2026, 2, 1), Day(2026, 4, 30)},
        {"3;9", Day(2026, 8, 10), Day(2026, 7, 1), Day(2026, 12, 31)},
        {"3;9", Day(2026, 2, 10), Day(2026, 1, 1), Day(2026, 6, 30)},
        {"7;1;8", Day(2026, 11, 20), Day(2027, 1, 1), Day(2027, 3, 31)},
        {"7;1;8", Day(2026, 5, 20), Day(2026, 7, 1), Day(2026, 9, 30)},
        {"7;1;8", Day(2026, 8, 20), Day(2026, 10, 1), Day(2026, 12, 30)},
        {"7;1;9", Day(2026, 3, 20), Day(2026, 7, 1), Day(2026, 12, 30)},
        {"7;2;7", Day(2026, 3, 20), Day(2026, 5, 1), Day(2026, 5, 31)},
        {"8;2;7", Day(2026, 3, 20), Day(2026, 1, 1), Day(2026, 2, 28)},
        {"7;5;0", Day(2026, 3, 20), Day(2026, 3, 21), Day(2026, 3, 25)},
        {"8;2;1", Day(2026, 3, 20), Day(2026, 3, 6), Day(2026, 3, 19)},
        {"8;1;6", Day(2026, 12, 18), Day(2026, 12, 7), Day(2026, 12, 13)},
        {"8;1;8", Day(2026, 5, 15), Day(2026, 1, 1), Day(2026, 3, 30)},
        {"8;1;10", Day(2026, 5, 15), Day(2025, 1, 1), Day(2025, 12, 31)},
        {"4;10", Day(2026, 5, 15), Day(2026, 5, 15), Day(2026, 12, 31)},
        {"9;1", Day(2026, 5, 15), Day(2027, 2, 1), Day(2027, 2, 28)},
        {"10;10", Day(2026, 5, 15), Day(2025, 11, 1), Day(2025, 11, 30)},
        {"9;200", Day(2026, 5, 15), Day(2026, 6, 1), Day(2026, 6, 30)},
        {"14;46000;46010", Day(2026, 5, 15), 46000, 46010},
        {"14;46000;x", Day(2026, 5, 15), Day(2026, 5, 15), Day(2026, 5, 16)},
        {"0", Day(2026, 5, 15), Day(2026, 5, 15), Day(2026, 5, 15)},
        {"7;2000000000;7", Day(2026, 5, 15), Day(2026, 5, 15), Day(2026, 5, 15)},
    };
    for (const RangeCase& c : cases) {
        const TlkRuleValue value = ValueOn(c.Today, QString::fromLatin1(c.Syntax));
        EXPECT_EQ(value.BeginDay(), c.Begin) << c.Syntax << " on " << DayZero.addDays(c.Today).toString(Qt::ISODate).toStdString();
        EXPECT_EQ(value.EndDay(), c.End) << c.Syntax << " on " << DayZero.addDays(c.Today).toString(Qt::ISODate).toStdString();
        EXPECT_EQ(value.GetBeginDateTime(), QString::number(c.Begin));
    }
}

// The single comparison date by syntax, rule operator and today.
TEST(RuleValueTest, SingleDatesByOperator)
{
    struct DateCase {
        const char* Syntax;
        uint8_t Operator;
        int32_t Today, Date;
    };
    const int32_t monday = Day(2026, 12, 14), sunday = Day(2026, 12, 20), friday = Day(2026, 12, 18);
    const std::vector<DateCase> cases = {
        {"5;0", 8, monday, Day(2026, 12, 21)},
        {"6;6", 8, sunday, Day(2026, 12, 13)},
        {"5;4", 8, monday, Day(2026, 12, 18)},
        {"5;255", 8, monday, monday + 1},
        {"11;2;1;1", 8, friday, friday - 14},
        {"11;2;1;0", 8, friday, friday + 14},
        {"11;1;2;1", 8, Day(2026, 3, 31), Day(2026, 2, 28)},
        {"11;3;7;0", 8, friday, friday},
        {"0", 8, friday, friday},
        {"1", 8, friday, friday - 1},
        {"2", 16, friday, friday + 1},
        {"12", 17, friday, friday},
        {"13;46000", 9, friday, 46000},
        {"3;7", 16, friday, Day(2026, 12, 31)},
        {"3;7", 17, friday, Day(2026, 12, 1)},
        {"3;6", 16, friday, sunday},
        {"3;2", 16, friday, friday},
        {"3;7", 8, friday, friday},
        {"7;2;7", 16, Day(2026, 4, 10), Day(2026, 6, 30)},
        {"7;2;7", 17, Day(2026, 4, 10), Day(2026, 6, 1)},
        {"8;1;6", 16, friday, sunday - 7},
        {"7;3;0", 16, friday, friday + 3},
        {"7;3;0", 8, friday, friday},
        {"9;1", 17, Day(2026, 5, 15), Day(2027, 2, 1)},
        {"10;10", 16, Day(2026, 5, 15), Day(2025, 11, 30)},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(ValueOn(c.Today, QString::fromLatin1(c.Syntax)).DateDay(c.Operator), c.Date)
            << c.Syntax << " with operator " << int(c.Operator);
}

TEST(RuleValueTest, SyntaxStringsReadWithTheirFallbacks)
{
    const int32_t today = Day(2026, 12, 18);
    struct SyntaxCase {
        const char* Written;
        QString ReadBack;
    };
    const std::vector<SyntaxCase> cases = {
        {"7;x;2", QStringLiteral("7;1;2")},
        {"11;;1;1", QStringLiteral("11;1;1;1")},
        {"13;abc", QStringLiteral("13;%1").arg(today)},
        {"14;1;abc", QStringLiteral("14;%1;%2").arg(today).arg(today + 1)},
        {"3;7;99", QStringLiteral("3;7")},
        {"12", QStringLiteral("12")},
        {"5;6", QStringLiteral("5;6")},
    };
    for (const SyntaxCase& c : cases)
        EXPECT_EQ(ValueOn(today, QString::fromLatin1(c.Written)).SyntaxString(), c.ReadBack) << c.Written;
    for (const char* bad : {"x", "", "3;x", "8;3", "5;", "9;abc", "11;1;1;x"})
        EXPECT_THROW(ValueOn(today, QString::fromLatin1(bad)), kvp::FormatError) << bad;
}

TEST(RuleValueTest, AnUnsetValueHasNoTexts)
{
    TlkRuleValue value(std::make_shared<TFixedSource>(Day(2026, 12, 18)));
    EXPECT_EQ(value.SyntaxString(), QString());
    EXPECT_EQ(value.DisplayString(), QString());
    EXPECT_EQ(value.Date1, Day(2026, 12, 18));
    EXPECT_EQ(value.Date2, Day(2026, 12, 19));
}

TEST(RuleValueTest, DisplayStringsFromTheSystemTexts)
{
    const int32_t today = Day(2026, 12, 18);
    struct DisplayCase {
        const char* Syntax;
        const char* Display;
    };
    const std::vector<DisplayCase> cases = {
        {"8;3;7", "last 3 calendar months"},
        {"8;1;7", "last calendar month"},
        {"3;8", "current calendar quarter"},
        {"5;0", "next Monday"},
        {"9;2", "next March"},
        {"10;11", "last 11"},
        {"11;2;1;1", "moved 2 weeks earlier"},
        {"11;1;0;0", "moved 1 day later"},
        {"13;46000", "on 09.12.2025"},
        {"14;46000;46001", "between 09.12.2025 & 10.12.2025"},
        {"0", "today"},
        {"13;-700000", "on -700000"},
    };
    for (const DisplayCase& c : cases)
        EXPECT_EQ(ValueOn(today, QString::fromLatin1(c.Syntax)).DisplayString(), QString::fromUtf8(c.Display)) << c.Syntax;
    const TlkRuleValue value = ValueOn(today, QStringLiteral("0"));
    EXPECT_EQ(value.RuleOperatorText(1), QStringLiteral("does not contain"));
    EXPECT_EQ(value.PeriodsText(7), QStringLiteral("calendar months"));
    EXPECT_EQ(value.MonthsText(5), QString());
}

// Today is the local date of the store's time: a clock just before midnight UTC is already
// tomorrow two hours east.
TEST(RuleValueTest, TodayIsTheLocalDateOfTheStoreClock)
{
    auto source = std::make_shared<TFixedSource>(Day(2026, 12, 18));
    source->FOffset = 0.5 + 2.0 / 24;
    TlkRuleValue value(source);
    value.SetSyntaxString(QStringLiteral("0"));
    EXPECT_EQ(value.GetDateTime(8), QString::number(Day(2026, 12, 19)));
}

}  // namespace
