#pragma once
#include <QDateTime>
#include <cstdint>

namespace kvp {

// A point in time as a count of days since 1899-12-30 00:00; the fraction is the time of day.
// For negative values the fraction is measured forwards from the start of the date, so -1.25
// is 1899-12-29 06:00 (not 1899-12-28 18:00). Store values are UTC.
using TDateTime = double;

// Marker values the system stores in place of a real date-time.
inline constexpr TDateTime kUndefinedDateTime = -1.0;
inline constexpr TDateTime kUnsetDateTime = -2.0;

// The whole range a TDateTime may take: 0001-01-01 00:00 up to 9999-12-31 23:59:59.999.
inline constexpr TDateTime kMinDateTime = -693593.0;
inline constexpr TDateTime kMaxDateTime = 2958465.99999999;

inline constexpr int64_t kMSecsPerDay = 86400000;

// The calendar fields of one date-time, after rounding to the nearest millisecond.
struct DateTimeParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const DateTimeParts&) const = default;
};

bool IsLeapYear(int year);
// 0 when the year or month is out of range.
int DaysInMonth(int year, int month);

// Encoding. The Try forms return false on a field out of range (year 1..9999, a real day of the
// month, hour < 24, minute < 60, second < 60, millisecond < 1000) and leave the result alone;
// the others throw FormatError.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result);
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond);

// Decoding rounds to the nearest millisecond first, so 23:59:59.9996 is the next day's 00:00.
// The Try form returns false for NaN, infinities and values outside kMinDateTime..kMaxDateTime;
// the others throw FormatError for those.
bool TryDecodeDateTime(TDateTime value, DateTimeParts& parts);
DateTimeParts DecodeDateTime(TDateTime value);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& millisecond);

// 1 = Sunday ... 7 = Saturday. Throws FormatError for a value out of range.
int DayOfWeek(TDateTime value);

// The date part (truncated towards zero, as the system does) and the time of day as a
// non-negative fraction of a day; for -1.25 these are -1.0 and 0.25.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// The current time on the local clock and in UTC.
TDateTime Now();
TDateTime NowUTC();

// Qt interchange. A TDateTime carries no zone: the UTC forms read and write it as UTC wall
// time, the local forms as local wall time. A value that cannot be decoded gives an invalid
// QDateTime; an invalid QDateTime gives kUndefinedDateTime.
QDateTime DateTimeToQDateTimeUTC(TDateTime value);
QDateTime DateTimeToQDateTimeLocal(TDateTime value);
TDateTime QDateTimeToDateTimeUTC(const QDateTime& value);
TDateTime QDateTimeToDateTimeLocal(const QDateTime& value);

// Store values are UTC; these convert for display and back. Special values (-1.0, -2.0)
// and values that cannot be decoded pass through unchanged.
TDateTime UTCToLocal(TDateTime value);
TDateTime LocalToUTC(TDateTime value);

}  // namespace kvp
