#include "DateTimeUtils.h"
#include "Exception.h"
#include "PrintQString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using kvp::DateTimeParts;
using kvp::TDateTime;

namespace {

constexpr double kOneMSec = 1.0 / 86400000.0;

struct DateCase {
    int year, month, day;
    TDateTime serial;
};

TEST(DateTimeUtils, EncodeDateGivesTheSerialDayNumber) {
    const std::vector<DateCase> cases = {
        {1899, 12, 30, 0.0},     {1899, 12, 31, 1.0},      {1899, 12, 29, -1.0},
        {1899, 12, 28, -2.0},    {1900, 1, 1, 2.0},        {1900, 3, 1, 61.0},
        {1970, 1, 1, 25569.0},   {2000, 2, 29, 36585.0},   {2024, 2, 29, 45351.0},
        {1, 1, 1, -693593.0},    {9999, 12, 31, 2958465.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
        EXPECT_EQ(kvp::EncodeDate(c.year, c.month, c.day), c.serial);
        int y = 0, m = 0, d = 0;
        kvp::DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
    }
}

TEST(DateTimeUtils, EveryMonthEndRoundTripsAcrossLeapYears) {
    for (const int year : {1, 4, 100, 1600, 1899, 1900, 1904, 2000, 2023, 2024, 2100, 2400, 9999}) {
        for (int month = 1; month <= 12; ++month) {
            for (const int day : {1, kvp::DaysInMonth(year, month)}) {
                const TDateTime v = kvp::EncodeDateTime(year, month, day, 23, 59, 59, 999);
                EXPECT_EQ(kvp::DecodeDateTime(v), (DateTimeParts{year, month, day, 23, 59, 59, 999}))
                    << year << '-' << month << '-' << day;
            }
        }
    }
    EXPECT_EQ(kvp::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(kvp::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(kvp::DaysInMonth(2024, 13), 0);
}

TEST(DateTimeUtils, DecodeThenEncodeIsIdentityOverTheWholeRange) {
    for (TDateTime day = kvp::kMinDateTime; day <= 2958465.0; day += 997.0) {
        const DateTimeParts p = kvp::DecodeDateTime(day);
        ASSERT_EQ(kvp::EncodeDate(p.year, p.month, p.day), day);
    }
}

TEST(DateTimeUtils, EveryMillisecondOfASecondRoundTrips) {
    for (int ms = 0; ms < 1000; ++ms) {
        for (const int year : {1850, 2024}) {
            const TDateTime v = kvp::EncodeDateTime(year, 7, 1, 13, 45, 59, ms);
            ASSERT_EQ(kvp::DecodeDateTime(v), (DateTimeParts{year, 7, 1, 13, 45, 59, ms})) << ms;
        }
    }
}

TEST(DateTimeUtils, NegativeSerialsCountTheTimeFromTheStartOfTheDate) {
    EXPECT_EQ(kvp::EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    EXPECT_EQ(kvp::DecodeDateTime(-1.25), (DateTimeParts{1899, 12, 29, 6, 0, 0, 0}));
    EXPECT_EQ(kvp::DecodeDateTime(-2.75), (DateTimeParts{1899, 12, 28, 18, 0, 0, 0}));
    // Between -1 and 0 the date is still day 0.
    EXPECT_EQ(kvp::DecodeDateTime(-0.5), (DateTimeParts{1899, 12, 30, 12, 0, 0, 0}));
    EXPECT_EQ(kvp::DecodeDateTime(kvp::kUndefinedDateTime), (DateTimeParts{1899, 12, 29, 0, 0, 0, 0}));
    EXPECT_EQ(kvp::DecodeDateTime(kvp::kUnsetDateTime), (DateTimeParts{1899, 12, 28, 0, 0, 0, 0}));
}

TEST(DateTimeUtils, DecodeRoundsToTheNearestMillisecond) {
    const TDateTime base = kvp::EncodeDateTime(2024, 5, 17, 10, 20, 30, 499);
    EXPECT_EQ(kvp::DecodeDateTime(base + 0.6 * kOneMSec).millisecond, 500);
    EXPECT_EQ(kvp::DecodeDateTime(base + 0.4 * kOneMSec).millisecond, 499);
    EXPECT_EQ(kvp::DecodeDateTime(base - 0.4 * kOneMSec).millisecond, 499);
    // Rounding can carry into the next day.
    const TDateTime almostMidnight = kvp::EncodeDateTime(2024, 12, 31, 23, 59, 59, 999) + 0.6 * kOneMSec;
    EXPECT_EQ(kvp::DecodeDateTime(almostMidnight), (DateTimeParts{2025, 1, 1, 0, 0, 0, 0}));
}

struct InvalidEncodeCase {
    int year, month, day, hour, minute, second, ms;
};

TEST(DateTimeUtils, InvalidFieldsFailToEncode) {
    const std::vector<InvalidEncodeCase> cases = {
        {1900, 2, 29, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0},
        {2024, 0, 1, 0, 0, 0, 0},  {2024, 4, 31, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0},
        {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
        {2024, 1, 1, -1, 0, 0, 0}, {2024, 1, 1, 0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day << ' ' << c.hour
                                        << ':' << c.minute << ':' << c.second << '.' << c.ms);
        TDateTime untouched = 42.0;
        EXPECT_FALSE(kvp::TryEncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms, untouched));
        EXPECT_EQ(untouched, 42.0);
        EXPECT_THROW(kvp::EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms),
                     kvp::FormatError);
    }
    try {
        kvp::EncodeDate(2023, 2, 29);
        FAIL() << "no exception";
    } catch (const kvp::FormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid argument to date encode"));
    }
    try {
        kvp::EncodeTime(25, 0, 0, 0);
        FAIL() << "no exception";
    } catch (const kvp::FormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid argument to time encode"));
    }
}

TEST(DateTimeUtils, ValuesOutsideTheRangeFailToDecode) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const double v : {std::nan(""), inf, -inf, 1e300, -1e300, 2958466.0, -693594.0, 1e15}) {
        SCOPED_TRACE(v);
        DateTimeParts parts;
        EXPECT_FALSE(kvp::TryDecodeDateTime(v, parts));
        EXPECT_THROW(kvp::DecodeDateTime(v), kvp::FormatError);
        EXPECT_THROW(kvp::DayOfWeek(v), kvp::FormatError);
        EXPECT_FALSE(kvp::DateTimeToQDateTimeUTC(v).isValid());
        EXPECT_FALSE(kvp::DateTimeToQDateTimeLocal(v).isValid());
        const double passed = kvp::UTCToLocal(v);
        EXPECT_TRUE(passed == v || (std::isnan(v) && std::isnan(passed)));
    }
    DateTimeParts parts;
    EXPECT_TRUE(kvp::TryDecodeDateTime(kvp::kMaxDateTime, parts));
    EXPECT_EQ(parts, (DateTimeParts{9999, 12, 31, 23, 59, 59, 999}));
}

TEST(DateTimeUtils, DayOfWeekCountsFromSunday) {
    EXPECT_EQ(kvp::DayOfWeek(0.0), 7);                              // Saturday
    EXPECT_EQ(kvp::DayOfWeek(kvp::EncodeDate(2024, 5, 17)), 6);     // Friday
    EXPECT_EQ(kvp::DayOfWeek(kvp::EncodeDate(2024, 5, 19) + 0.9), 1);  // Sunday
    EXPECT_EQ(kvp::DayOfWeek(-1.25), 6);                            // 1899-12-29, a Friday
    EXPECT_EQ(kvp::DayOfWeek(kvp::kMinDateTime), 2);                // 0001-01-01, a Monday
}

TEST(DateTimeUtils, DateOfAndTimeOfSplitAValue) {
    EXPECT_EQ(kvp::DateOf(2.75), 2.0);
    EXPECT_EQ(kvp::TimeOf(2.75), 0.75);
    EXPECT_EQ(kvp::DateOf(-1.25), -1.0);
    EXPECT_EQ(kvp::TimeOf(-1.25), 0.25);
    const TDateTime v = kvp::EncodeDateTime(2024, 5, 17, 10, 20, 30, 123);
    EXPECT_EQ(kvp::DateOf(v), kvp::EncodeDate(2024, 5, 17));
    EXPECT_EQ(kvp::DecodeDateTime(kvp::TimeOf(v)), (DateTimeParts{1899, 12, 30, 10, 20, 30, 123}));
}

TEST(DateTimeUtils, QDateTimeInterchangeInUTC) {
    const TDateTime v = kvp::EncodeDateTime(2024, 5, 17, 10, 20, 30, 123);
    const QDateTime q = kvp::DateTimeToQDateTimeUTC(v);
    EXPECT_EQ(q, QDateTime(QDate(2024, 5, 17), QTime(10, 20, 30, 123), Qt::UTC));
    EXPECT_EQ(q.timeSpec(), Qt::UTC);
    EXPECT_EQ(kvp::QDateTimeToDateTimeUTC(q), v);
    // A QDateTime in another zone is converted to UTC first.
    const QDateTime plusTwo(QDate(2024, 5, 17), QTime(12, 20, 30, 123), Qt::OffsetFromUTC, 7200);
    EXPECT_EQ(kvp::QDateTimeToDateTimeUTC(plusTwo), v);
    EXPECT_EQ(kvp::DateTimeToQDateTimeUTC(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC));
    EXPECT_EQ(kvp::QDateTimeToDateTimeUTC(QDateTime()), kvp::kUndefinedDateTime);
    EXPECT_EQ(kvp::QDateTimeToDateTimeUTC(QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC)),
              kvp::kUndefinedDateTime);
}

TEST(DateTimeUtils, QDateTimeInterchangeInLocalTime) {
    const TDateTime v = kvp::EncodeDateTime(2024, 6, 15, 12, 0, 0, 0);
    const QDateTime local = kvp::DateTimeToQDateTimeLocal(v);
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local.date(), QDate(2024, 6, 15));
    EXPECT_EQ(local.time(), QTime(12, 0));
    EXPECT_EQ(kvp::QDateTimeToDateTimeLocal(local), v);

    const QDateTime utc = kvp::DateTimeToQDateTimeUTC(v);
    const double offsetDays = utc.toLocalTime().offsetFromUtc() / 86400.0;
    EXPECT_NEAR(kvp::UTCToLocal(v) - v, offsetDays, 1e-9);
    EXPECT_EQ(kvp::LocalToUTC(kvp::UTCToLocal(v)), v);
    EXPECT_EQ(kvp::UTCToLocal(kvp::kUndefinedDateTime), kvp::kUndefinedDateTime);
    EXPECT_EQ(kvp::LocalToUTC(kvp::kUnsetDateTime), kvp::kUnsetDateTime);
}

TEST(DateTimeUtils, NowReadsTheClock) {
    const TDateTime beforeUtc = kvp::QDateTimeToDateTimeUTC(QDateTime::currentDateTimeUtc());
    const TDateTime nowUtc = kvp::NowUTC();
    const TDateTime afterUtc = kvp::QDateTimeToDateTimeUTC(QDateTime::currentDateTimeUtc());
    EXPECT_LE(beforeUtc, nowUtc);
    EXPECT_LE(nowUtc, afterUtc);

    const TDateTime beforeLocal = kvp::QDateTimeToDateTimeLocal(QDateTime::currentDateTime());
    const TDateTime nowLocal = kvp::Now();
    const TDateTime afterLocal = kvp::QDateTimeToDateTimeLocal(QDateTime::currentDateTime());
    EXPECT_LE(beforeLocal, nowLocal);
    EXPECT_LE(nowLocal, afterLocal);
}

}  // namespace
