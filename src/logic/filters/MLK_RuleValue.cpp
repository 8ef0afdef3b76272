#include "MLK_RuleValue.h"

#include "MLK_Meshvault.h"

#include "MSK_GlobalRoutines.h"
#include "MSK_MeshvaultConnection.h"

#include "DateTimeUtils.h"
#include "Exception.h"
#include "FormatSettings.h"
#include "FormatUtils.h"

#include <QDate>

#include <cmath>

namespace {

// Date operators.
enum : uint8_t {
    doToday, doYesterday, doTomorrow, doCurrentPeriod, doRestOfPeriod, doNextWeekDay, doLastWeekDay,
    doNextPeriods, doLastPeriods, doNextMonth, doLastMonth, doMovedDay, doNoDate, doFixedDate, doFixedRange
};
// Periods: 0 to 5 roll from today, 6 to 10 are calendar periods.
enum : uint8_t { pDays, pWeeks, pMonths, pQuarters, pHalfYears, pYears, pCalendarWeek, pCalendarMonth,
                 pCalendarQuarter, pCalendarHalfYear, pCalendarYear };
// Rule operators that ask for a period's end or start.
constexpr uint8_t RuleOperatorAfter = 16;
constexpr uint8_t RuleOperatorBefore = 17;

const QDate DayZero(1899, 12, 30);

int32_t DayNumber(const QDate& ADate)
{
    return int32_t(DayZero.daysTo(ADate));
}

QDate DateOfDay(double ADay)
{
    return DayZero.addDays(qint64(std::trunc(ADay)));
}

bool IsRolling(uint8_t APeriod)
{
    return APeriod <= pYears;
}

bool IsCalendar(uint8_t APeriod)
{
    return APeriod >= pCalendarWeek && APeriod <= pCalendarYear;
}

// First month of the quarter or half-year (1-based) that holds AMonth.
int FirstMonthOf(int AMonth, int ASpan)
{
    return (AMonth - 1) / ASpan * ASpan + 1;
}

QDate StartOfPeriod(uint8_t APeriod, const QDate& AToday)
{
    const int year = AToday.year(), month = AToday.month();
    switch (APeriod) {
    case pCalendarWeek: return AToday.addDays(1 - AToday.dayOfWeek());
    case pCalendarMonth: return QDate(year, month, 1);
    case pCalendarQuarter: return QDate(year, FirstMonthOf(month, 3), 1);
    case pCalendarHalfYear: return QDate(year, FirstMonthOf(month, 6), 1);
    case pCalendarYear: return QDate(year, 1, 1);
    default: return AToday;
    }
}

QDate EndOfPeriod(uint8_t APeriod, const QDate& AToday)
{
    switch (APeriod) {
    case pCalendarWeek: return StartOfPeriod(APeriod, AToday).addDays(6);
    case pCalendarMonth: return StartOfPeriod(APeriod, AToday).addMonths(1).addDays(-1);
    case pCalendarQuarter: return StartOfPeriod(APeriod, AToday).addMonths(3).addDays(-1);
    case pCalendarHalfYear: return StartOfPeriod(APeriod, AToday).addMonths(6).addDays(-1);
    case pCalendarYear: return QDate(AToday.year(), 12, 31);
    default: return AToday;
    }
}

// ADate moved by ACount periods: days and weeks by days, the others by months, keeping the day
// number where the target month has it and taking its last day otherwise (also for a date that
// is the end of a period). Other periods leave the date.
QDate MovedByPeriods(const QDate& ADate, uint8_t APeriod, qint64 ACount)
{
    // Beyond any calendar: no date, and the caller falls back to today.
    constexpr qint64 LargestCount = 100000;
    if (ACount > LargestCount || ACount < -LargestCount)
        return QDate();
    const qint64 count = ACount;
    switch (APeriod) {
    case pDays: return ADate.addDays(count);
    case pWeeks:
    case pCalendarWeek: return ADate.addDays(7 * count);
    case pMonths:
    case pCalendarMonth: return ADate.addMonths(int(count));
    case pQuarters:
    case pCalendarQuarter: return ADate.addMonths(int(3 * count));
    case pHalfYears:
    case pCalendarHalfYear: return ADate.addMonths(int(6 * count));
    case pYears:
    case pCalendarYear: return ADate.addMonths(int(12 * count));
    default: return ADate;
    }
}

// From AFrom, one month at a time in ADirection until the month is AMonth (0 = January); an
// unset or impossible month takes the first candidate.
QDate SearchMonth(QDate AFrom, int ADirection, uint8_t AMonth)
{
    if (AMonth > 11)
        return AFrom;
    for (int i = 0; i < 12 && AFrom.month() - 1 != AMonth; ++i)
        AFrom = AFrom.addMonths(ADirection);
    return AFrom;
}

QDate FirstOfMonth(const QDate& ADate)
{
    return QDate(ADate.year(), ADate.month(), 1);
}

QDate LastOfMonth(const QDate& ADate)
{
    return FirstOfMonth(ADate).addMonths(1).addDays(-1);
}

// The day after (ADirection 1) or before (-1) AToday whose week day is AWeekDay (0 = Monday).
QDate NextWeekDay(const QDate& AToday, int ADirection, uint8_t AWeekDay)
{
    QDate day = AToday.addDays(ADirection);
    if (AWeekDay > 6)
        return day;
    while (day.dayOfWeek() - 1 != AWeekDay)
        day = day.addDays(ADirection);
    return day;
}

// One part of a syntax string: the text before the next ";", the rest for the last.
class TSyntaxParts {
public:
    explicit TSyntaxParts(const QString& AText) : FText(AText) {}
    QString Next()
    {
        const qsizetype end = FText.indexOf(u';', FPosition);
        const QString part = end < 0 ? FText.mid(FPosition) : FText.mid(FPosition, end - FPosition);
        FPosition = end < 0 ? FText.size() : end + 1;
        return part;
    }
    int32_t NextInteger() { return kvp::StrToInt(Next()); }
    int32_t NextIntegerOr(int32_t AFallback, bool* AValid = nullptr)
    {
        int32_t value = 0;
        const bool valid = kvp::TryStrToInt(Next(), value);
        if (AValid)
            *AValid = valid;
        return valid ? value : AFallback;
    }

private:
    QString FText;
    qsizetype FPosition = 0;
};

// A fixed date in the user's short date format; a day the calendar cannot show as its number.
QString DateText(const QString& AFormat, double ADay)
{
    try {
        return kvp::FormatDateTime(AFormat, std::trunc(ADay));
    } catch (const kvp::Exception&) {
        return QString::number(qint64(std::trunc(ADay)));
    }
}

QStringList DelimitedList(const QString& AText)
{
    // Names hold blanks ("calendar month"): only the comma separates.
    DelimitedTextList list;
    list.StrictDelimiter = true;
    list.SetDelimitedText(AText);
    return list.Strings;
}

class TMeshvaultRuleValueSource : public IlkRuleValueSource {
public:
    explicit TMeshvaultRuleValueSource(TlkMeshvault* AMeshvault) : FMeshvault(AMeshvault) {}

    double CurrentDateTimeUTC() override
    {
        TskObjectPropertyValueDateTime now;
        now.SetUndefined();
        const int32_t result = FMeshvault && FMeshvault->Connection() ? FMeshvault->Connection()->CurrentDateTimeUTC(now) : 12;
        // 13 (the server clock behind the store's latest time) still gives the server time.
        if ((result == 1 || result == 13) && now.Date > 0)
            return now.Date + now.Time / 86400000.0;
        return kvp::NowUTC();
    }

    QString SystemText(int32_t AId) override
    {
        return FMeshvault ? FMeshvault->SystemTexts(PackTextKey(TskTextKey{0, AId})) : QString();
    }

private:
    TlkMeshvault* FMeshvault;
};

}  // namespace

double IlkRuleValueSource::UTCToLocal(double AUTC)
{
    return kvp::UTCToLocal(AUTC);
}

QString IlkRuleValueSource::ShortDateFormat()
{
    return kvp::FormatSettings::system().ShortDateFormat;
}

std::unique_ptr<IlkRuleValueSource> CreateMeshvaultRuleValueSource(TlkMeshvault* AMeshvault)
{
    return std::make_unique<TMeshvaultRuleValueSource>(AMeshvault);
}

TlkRuleValue::TlkRuleValue(TlkMeshvault* AMeshvault) : TlkRuleValue(std::shared_ptr<IlkRuleValueSource>(CreateMeshvaultRuleValueSource(AMeshvault)))
{
}

TlkRuleValue::TlkRuleValue(std::shared_ptr<IlkRuleValueSource> ASource) : FSource(std::move(ASource))
{
    Reset();
    UpdateLanguage();
}

void TlkRuleValue::UpdateLanguage()
{
    FRuleOperatorsTranslations = DelimitedList(FSource->SystemText(RuleOperatorsTextId));
    FDateOperatorsTranslations = DelimitedList(FSource->SystemText(DateOperatorsTextId));
    FDatePeriodTranslations = DelimitedList(FSource->SystemText(DatePeriodTextId));
    FDatePeriodsTranslations = DelimitedList(FSource->SystemText(DatePeriodsTextId));
    FPeriodExtensionTranslations = DelimitedList(FSource->SystemText(PeriodExtensionTextId));
    FDateWeekDayTranslations = DelimitedList(FSource->SystemText(DateWeekDayTextId));
    FMonthsTranslations = DelimitedList(FSource->SystemText(MonthsTextId));
}

void TlkRuleValue::Reset()
{
    DateOperator = RuleValueUnset;
    Number1 = Number2 = -1;
    Period1 = Period2 = WeekDay = Months = PeriodExtension1 = PeriodExtension2 = RuleValueUnset;
    Date1 = Today();
    Date2 = Date1 + 1;
}

int32_t TlkRuleValue::Today() const
{
    return int32_t(std::floor(FSource->UTCToLocal(FSource->CurrentDateTimeUTC())));
}

QString TlkRuleValue::SyntaxString() const
{
    if (DateOperator == RuleValueUnset)
        return QString();
    QStringList parts{QString::number(DateOperator)};
    switch (DateOperator) {
    case doCurrentPeriod:
    case doRestOfPeriod: parts << QString::number(Period1); break;
    case doNextWeekDay:
    case doLastWeekDay: parts << QString::number(WeekDay); break;
    case doNextPeriods:
    case doLastPeriods: parts << QString::number(Number1) << QString::number(Period1); break;
    case doNextMonth:
    case doLastMonth: parts << QString::number(Months); break;
    case doMovedDay:
        parts << QString::number(Number1) << QString::number(Period1) << QString::number(PeriodExtension1);
        break;
    case doFixedDate: parts << QString::number(qint64(std::trunc(Date1))); break;
    case doFixedRange: parts << QString::number(qint64(std::trunc(Date1))) << QString::number(qint64(std::trunc(Date2))); break;
    default: break;
    }
    return parts.join(u';');
}

void TlkRuleValue::SetSyntaxString(const QString& AText)
{
    Reset();
    TSyntaxParts parts(AText);
    DateOperator = uint8_t(parts.NextInteger());
    switch (DateOperator) {
    case doCurrentPeriod:
    case doRestOfPeriod: Period1 = uint8_t(parts.NextInteger()); break;
    case doNextWeekDay:
    case doLastWeekDay: WeekDay = uint8_t(parts.NextInteger()); break;
    case doNextPeriods:
    case doLastPeriods:
        Number1 = parts.NextIntegerOr(1);
        Period1 = uint8_t(parts.NextInteger());
        break;
    case doNextMonth:
    case doLastMonth: Months = uint8_t(parts.NextInteger()); break;
    case doMovedDay:
        Number1 = parts.NextIntegerOr(1);
        Period1 = uint8_t(parts.NextInteger());
        PeriodExtension1 = uint8_t(parts.NextInteger());
        break;
    case doFixedDate: Date1 = parts.NextIntegerOr(Today()); break;
    case doFixedRange: {
        bool valid1 = false, valid2 = false;
        const int32_t day1 = parts.NextIntegerOr(0, &valid1);
        const int32_t day2 = parts.NextIntegerOr(0, &valid2);
        if (valid1 && valid2) {
            Date1 = day1;
            Date2 = day2;
        }
        break;
    }
    default: break;
    }
}

QString TlkRuleValue::NameOf(const QStringList& AList, int32_t AIndex) const
{
    // A value the list has no name for shows its number, so the display never hides it.
    return AIndex >= 0 && AIndex < AList.size() ? AList[AIndex] : QString::number(AIndex);
}

QString TlkRuleValue::PeriodName(int32_t ACount) const
{
    if (ACount == 1)
        return NameOf(FDatePeriodTranslations, Period1);
    return QString::number(ACount) + u' ' + NameOf(FDatePeriodsTranslations, Period1);
}

QString TlkRuleValue::DisplayString() const
{
    if (DateOperator == RuleValueUnset)
        return QString();
    QStringList words{NameOf(FDateOperatorsTranslations, DateOperator)};
    const QString dateFormat = FSource->ShortDateFormat();
    switch (DateOperator) {
    case doCurrentPeriod:
    case doRestOfPeriod: words << NameOf(FDatePeriodTranslations, Period1); break;
    case doNextWeekDay:
    case doLastWeekDay: words << NameOf(FDateWeekDayTranslations, WeekDay); break;
    case doNextPeriods:
    case doLastPeriods: words << PeriodName(Number1); break;
    case doNextMonth:
    case doLastMonth: words << NameOf(FMonthsTranslations, Months); break;
    case doMovedDay:
        words << QString::number(Number1)
              << NameOf(Number1 == 1 ? FDatePeriodTranslations : FDatePeriodsTranslations, Period1)
              << NameOf(FPeriodExtensionTranslations, PeriodExtension1 == 0 ? 0 : 1);
        break;
    case doFixedDate: words << DateText(dateFormat, Date1); break;
    case doFixedRange: words << DateText(dateFormat, Date1) + QStringLiteral(" & ") + DateText(dateFormat, Date2); break;
    default: break;
    }
    return words.join(u' ');
}

QString TlkRuleValue::RuleOperatorText(int32_t AIndex) const { return FRuleOperatorsTranslations.value(AIndex); }
QString TlkRuleValue::DateOperatorText(int32_t AIndex) const { return FDateOperatorsTranslations.value(AIndex); }
QString TlkRuleValue::WeekDayText(int32_t AIndex) const { return FDateWeekDayTranslations.value(AIndex); }
QString TlkRuleValue::PeriodText(int32_t AIndex) const { return FDatePeriodTranslations.value(AIndex); }
QString TlkRuleValue::PeriodsText(int32_t AIndex) const { return FDatePeriodsTranslations.value(AIndex); }
QString TlkRuleValue::PeriodExtensionText(int32_t AIndex) const { return FPeriodExtensionTranslations.value(AIndex); }
QString TlkRuleValue::MonthsText(int32_t AIndex) const { return FMonthsTranslations.value(AIndex); }

int32_t TlkRuleValue::DateDay(uint8_t AOperator) const
{
    const QDate today = DateOfDay(Today());
    QDate result = today;
    switch (DateOperator) {
    case doYesterday: result = today.addDays(-1); break;
    case doTomorrow: result = today.addDays(1); break;
    case doNextWeekDay: result = NextWeekDay(today, 1, WeekDay); break;
    case doLastWeekDay: result = NextWeekDay(today, -1, WeekDay); break;
    case doMovedDay:
        result = IsRolling(Period1) ? MovedByPeriods(today, Period1, PeriodExtension1 == 0 ? Number1 : -qint64(Number1)) : today;
        break;
    case doFixedDate: result = DateOfDay(Date1); break;
    case doCurrentPeriod:
        if (AOperator == RuleOperatorAfter)
            result = EndOfPeriod(Period1, today);
        else if (AOperator == RuleOperatorBefore)
            result = StartOfPeriod(Period1, today);
        break;
    case doNextPeriods:
    case doLastPeriods: {
        const qint64 count = DateOperator == doNextPeriods ? qint64(Number1) : -qint64(Number1);
        if (IsRolling(Period1))
            result = (AOperator == RuleOperatorAfter || AOperator == RuleOperatorBefore) ? MovedByPeriods(today, Period1, count) : today;
        else if (IsCalendar(Period1) && AOperator == RuleOperatorAfter)
            result = MovedByPeriods(EndOfPeriod(Period1, today), Period1, count);
        else if (IsCalendar(Period1) && AOperator == RuleOperatorBefore)
            result = MovedByPeriods(StartOfPeriod(Period1, today), Period1, count);
        break;
    }
    case doNextMonth:
    case doLastMonth: {
        const int direction = DateOperator == doNextMonth ? 1 : -1;
        if (AOperator == RuleOperatorAfter)
            result = LastOfMonth(SearchMonth(FirstOfMonth(today.addMonths(direction)), direction, Months));
        else if (AOperator == RuleOperatorBefore)
            result = SearchMonth(FirstOfMonth(today.addMonths(direction)), direction, Months);
        break;
    }
    default: break;
    }
    return result.isValid() ? DayNumber(result) : DayNumber(today);
}

int32_t TlkRuleValue::BeginDay() const
{
    const QDate today = DateOfDay(Today());
    QDate result = today;
    switch (DateOperator) {
    case doCurrentPeriod: result = StartOfPeriod(Period1, today); break;
    case doNextPeriods:
        if (IsRolling(Period1))
            result = today.addDays(1);
        else if (IsCalendar(Period1))
            result = MovedByPeriods(StartOfPeriod(Period1, today), Period1, Number1);
        break;
    case doLastPeriods:
        if (IsRolling(Period1))
            result = MovedByPeriods(today, Period1, -qint64(Number1));
        else if (IsCalendar(Period1))
            result = MovedByPeriods(StartOfPeriod(Period1, today), Period1, -qint64(Number1));
        break;
    case doNextMonth: result = SearchMonth(FirstOfMonth(today.addMonths(1)), 1, Months); break;
    case doLastMonth: result = SearchMonth(FirstOfMonth(today.addMonths(-1)), -1, Months); break;
    case doFixedRange: result = DateOfDay(Date1); break;
    default: break;
    }
    return result.isValid() ? DayNumber(result) : DayNumber(today);
}

int32_t TlkRuleValue::EndDay() const
{
    const QDate today = DateOfDay(Today());
    QDate result = today;
    switch (DateOperator) {
    case doCurrentPeriod:
    case doRestOfPeriod: result = EndOfPeriod(Period1, today); break;
    case doNextPeriods:
        result = IsRolling(Period1) || IsCalendar(Period1)
                     ? MovedByPeriods(IsRolling(Period1) ? today : EndOfPeriod(Period1, today), Period1, Number1)
                     : today;
        break;
    case doLastPeriods:
        if (IsRolling(Period1))
            result = today.addDays(-1);
        else if (Period1 == pCalendarWeek)
            result = StartOfPeriod(pCalendarWeek, today).addDays(-1);
        else if (Period1 == pCalendarMonth)
            result = FirstOfMonth(today).addDays(-1);
        else if (Period1 == pCalendarYear)
            result = QDate(today.year() - 1, 12, 31);
        else if (IsCalendar(Period1))
            result = MovedByPeriods(EndOfPeriod(Period1, today), Period1, -1);
        break;
    case doNextMonth: result = LastOfMonth(SearchMonth(FirstOfMonth(today.addMonths(1)), 1, Months)); break;
    case doLastMonth: result = LastOfMonth(SearchMonth(FirstOfMonth(today.addMonths(-1)), -1, Months)); break;
    case doFixedRange: result = DateOfDay(Date2); break;
    default: break;
    }
    return result.isValid() ? DayNumber(result) : DayNumber(today);
}

QString TlkRuleValue::GetDateTime(uint8_t AOperator) const
{
    return FloatToStr(DateDay(AOperator));
}

QString TlkRuleValue::GetBeginDateTime() const
{
    return FloatToStr(BeginDay());
}

QString TlkRuleValue::GetEndDateTime() const
{
    return FloatToStr(EndDay());
}
