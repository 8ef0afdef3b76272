#include "DateTimeUtils.h"

#include "Exception.h"

#include <cmath>
#include <cstdlib>

namespace kvp {
namespace {

// Day 0 (1899-12-30) counted from 1970-01-01.
constexpr int64_t kUnixEpochDay = 25569;
constexpr int64_t kMinDay = -693593;  // 0001-01-01
constexpr int64_t kMaxDay = 2958465;  // 9999-12-31

// Days since 1970-01-01 of a proleptic Gregorian date (valid for any year).
int64_t daysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// A date-time as milliseconds on a continuous scale whose 0 is 1899-12-30 00:00. The
// conversion rounds to the nearest millisecond (ties to even) and reads negative values with
// their fraction measured forwards from the start of the date.
bool toLinearMSecs(TDateTime value, int64_t& linear) {
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) {
        return false;
    }
    const auto msecs = static_cast<int64_t>(std::nearbyint(value * static_cast<double>(kMSecsPerDay)));
    const int64_t days = msecs / kMSecsPerDay;  // truncates towards zero
    if (days < kMinDay || days > kMaxDay) {
        return false;
    }
    linear = days * kMSecsPerDay + std::llabs(msecs) % kMSecsPerDay;
    return true;
}

[[noreturn]] void throwInvalidDateTime(TDateTime value) {
    throw FormatError(QStringLiteral("'%1' is not a valid date and time").arg(value, 0, 'g', 15));
}

int64_t linearOrThrow(TDateTime value) {
    int64_t linear = 0;
    if (!toLinearMSecs(value, linear)) {
        throwInvalidDateTime(value);
    }
    return linear;
}

int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

TDateTime fromQDateAndTime(const QDate& date, const QTime& time) {
    TDateTime result = kUndefinedDateTime;
    if (!TryEncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                           time.second(), time.msec(), result)) {
        return kUndefinedDateTime;
    }
    return result;
}

bool isSpecial(TDateTime value) {
    return value == kUndefinedDateTime || value == kUnsetDateTime;
}

}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12) {
        return 0;
    }
    return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (day < 1 || day > DaysInMonth(year, month)) {
        return false;
    }
    result = static_cast<double>(daysFromCivil(year, month, day) + kUnixEpochDay);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result) {
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 ||
        millisecond < 0 || millisecond >= 1000) {
        return false;
    }
    const int64_t msecs = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    result = static_cast<double>(msecs) / static_cast<double>(kMSecsPerDay);
    return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, TDateTime& result) {
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(year, month, day, date) ||
        !TryEncodeTime(hour, minute, second, millisecond, time)) {
        return false;
    }
    result = date >= 0 ? date + time : date - time;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result)) {
        throw FormatError(QStringLiteral("Invalid argument to date encode"));
    }
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, result)) {
        throw FormatError(QStringLiteral("Invalid argument to time encode"));
    }
    return result;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
    const TDateTime date = EncodeDate(year, month, day);
    const TDateTime time = EncodeTime(hour, minute, second, millisecond);
    return date >= 0 ? date + time : date - time;
}

bool TryDecodeDateTime(TDateTime value, DateTimeParts& parts) {
    int64_t linear = 0;
    if (!toLinearMSecs(value, linear)) {
        return false;
    }
    const int64_t days = floorDiv(linear, kMSecsPerDay);
    int64_t msecs = linear - days * kMSecsPerDay;
    civilFromDays(days - kUnixEpochDay, parts.year, parts.month, parts.day);
    parts.millisecond = static_cast<int>(msecs % 1000);
    msecs /= 1000;
    parts.second = static_cast<int>(msecs % 60);
    msecs /= 60;
    parts.minute = static_cast<int>(msecs % 60);
    parts.hour = static_cast<int>(msecs / 60);
    return true;
}

DateTimeParts DecodeDateTime(TDateTime value) {
    DateTimeParts parts;
    if (!TryDecodeDateTime(value, parts)) {
        throwInvalidDateTime(value);
    }
    return parts;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    const DateTimeParts p = DecodeDateTime(value);
    year = p.year;
    month = p.month;
    day = p.day;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
    const DateTimeParts p = DecodeDateTime(value);
    hour = p.hour;
    minute = p.minute;
    second = p.second;
    millisecond = p.millisecond;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& millisecond) {
    const DateTimeParts p = DecodeDateTime(value);
    year = p.year;
    month = p.month;
    day = p.day;
    hour = p.hour;
    minute = p.minute;
    second = p.second;
    millisecond = p.millisecond;
}

int DayOfWeek(TDateTime value) {
    // Day 0 was a Saturday.
    const int64_t days = floorDiv(linearOrThrow(value), kMSecsPerDay);
    return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

TDateTime DateOf(TDateTime value) {
    return std::trunc(value);
}

TDateTime TimeOf(TDateTime value) {
    return std::fabs(value - std::trunc(value));
}

TDateTime Now() {
    return QDateTimeToDateTimeLocal(QDateTime::currentDateTime());
}

TDateTime NowUTC() {
    return QDateTimeToDateTimeUTC(QDateTime::currentDateTimeUtc());
}

QDateTime DateTimeToQDateTimeUTC(TDateTime value) {
    int64_t linear = 0;
    if (!toLinearMSecs(value, linear)) {
        return {};
    }
    return QDateTime::fromMSecsSinceEpoch(linear - kUnixEpochDay * kMSecsPerDay, Qt::UTC);
}

QDateTime DateTimeToQDateTimeLocal(TDateTime value) {
    DateTimeParts p;
    if (!TryDecodeDateTime(value, p)) {
        return {};
    }
    return QDateTime(QDate(p.year, p.month, p.day),
                     QTime(p.hour, p.minute, p.second, p.millisecond), Qt::LocalTime);
}

TDateTime QDateTimeToDateTimeUTC(const QDateTime& value) {
    if (!value.isValid()) {
        return kUndefinedDateTime;
    }
    const QDateTime utc = value.toUTC();
    return fromQDateAndTime(utc.date(), utc.time());
}

TDateTime QDateTimeToDateTimeLocal(const QDateTime& value) {
    if (!value.isValid()) {
        return kUndefinedDateTime;
    }
    const QDateTime local = value.toLocalTime();
    return fromQDateAndTime(local.date(), local.time());
}

TDateTime UTCToLocal(TDateTime value) {
    const QDateTime utc = DateTimeToQDateTimeUTC(value);
    if (isSpecial(value) || !utc.isValid()) {
        return value;
    }
    const TDateTime local = QDateTimeToDateTimeLocal(utc);
    return local == kUndefinedDateTime ? value : local;
}

TDateTime LocalToUTC(TDateTime value) {
    const QDateTime local = DateTimeToQDateTimeLocal(value);
    if (isSpecial(value) || !local.isValid()) {
        return value;
    }
    const TDateTime utc = QDateTimeToDateTimeUTC(local);
    return utc == kUndefinedDateTime ? value : utc;
}

}  // namespace kvp
