#pragma once
// The relative date of a date rule (the last 3 calendar months, the next Monday, ...). A date
// rule stores no date but a short syntax string ("8;3;7"); TlkRuleValue parses and writes it,
// turns it into whole day numbers for the rule's SQL and builds the localized display string
// from the store's system texts 206 to 212.
//
// "Today" is the local date of the store's current time, so that a rule on "today" means the
// user's today. The store clock and the texts come through IlkRuleValueSource, which tests
// replace with a fixed day.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TlkMeshvault;

// Where a rule value gets the store's time and its texts.
class IlkRuleValueSource {
public:
    virtual ~IlkRuleValueSource() = default;
    // The store's current date-time in UTC (days since 1899-12-30).
    virtual double CurrentDateTimeUTC() = 0;
    // The local wall time of a UTC date-time.
    virtual double UTCToLocal(double AUTC);
    // The delimited text of the system text (birthbase 0, identifier AId) in the current language.
    virtual QString SystemText(int32_t AId) = 0;
    // The user's short date format.
    virtual QString ShortDateFormat();
};

// The session's store clock and system texts. When the store cannot give its time (logged
// out, a failing call) the machine's UTC clock stands in, so a rule still compares with a
// sensible today.
std::unique_ptr<IlkRuleValueSource> CreateMeshvaultRuleValueSource(TlkMeshvault* AMeshvault);

// System texts of the display names.
inline constexpr int32_t RuleOperatorsTextId = 206;
inline constexpr int32_t DateOperatorsTextId = 207;
inline constexpr int32_t DatePeriodTextId = 208;
inline constexpr int32_t DatePeriodsTextId = 209;
inline constexpr int32_t PeriodExtensionTextId = 210;
inline constexpr int32_t DateWeekDayTextId = 211;
inline constexpr int32_t MonthsTextId = 212;

inline constexpr uint8_t RuleValueUnset = 255;

class TlkRuleValue {
public:
    // All values unset, Date1 today, Date2 tomorrow; the lists read from the session.
    explicit TlkRuleValue(TlkMeshvault* AMeshvault);
    explicit TlkRuleValue(std::shared_ptr<IlkRuleValueSource> ASource);

    // Reloads the seven display lists (after a language change).
    void UpdateLanguage();

    // The empty text without a date operator; else the operator and its parts joined by ";".
    QString SyntaxString() const;
    // Resets every value, then reads the parts left to right. A part that is not an integer
    // raises kvp::FormatError, except the counts of 7, 8 and 11 (then 1) and the dates of 13
    // and 14 (then today, and today and tomorrow).
    void SetSyntaxString(const QString& AText);
    QString DisplayString() const;

    // The i-th name of a display list (the empty text beyond its end), for the editors.
    QString RuleOperatorText(int32_t AIndex) const;
    QString DateOperatorText(int32_t AIndex) const;
    QString WeekDayText(int32_t AIndex) const;
    QString PeriodText(int32_t AIndex) const;
    QString PeriodsText(int32_t AIndex) const;
    QString PeriodExtensionText(int32_t AIndex) const;
    QString MonthsText(int32_t AIndex) const;

    // Whole day numbers in the fixed number format: the single comparison date for a rule
    // operator, and the begin and end of a range (rule operators 14 and 15).
    QString GetDateTime(uint8_t AOperator) const;
    QString GetBeginDateTime() const;
    QString GetEndDateTime() const;
    // The same as day numbers.
    int32_t DateDay(uint8_t AOperator) const;
    int32_t BeginDay() const;
    int32_t EndDay() const;
    // Today's local day number.
    int32_t Today() const;

    uint8_t DateOperator = RuleValueUnset;
    int32_t Number1 = -1;
    uint8_t Period1 = RuleValueUnset;
    uint8_t WeekDay = RuleValueUnset;
    uint8_t Months = RuleValueUnset;
    uint8_t PeriodExtension1 = RuleValueUnset;
    int32_t Number2 = -1;
    uint8_t Period2 = RuleValueUnset;
    uint8_t PeriodExtension2 = RuleValueUnset;
    double Date1 = 0;
    double Date2 = 0;

private:
    void Reset();
    QString NameOf(const QStringList& AList, int32_t AIndex) const;
    QString PeriodName(int32_t ACount) const;

    std::shared_ptr<IlkRuleValueSource> FSource;
    QStringList FRuleOperatorsTranslations;
    QStringList FDateOperatorsTranslations;
    QStringList FDateWeekDayTranslations;
    QStringList FDatePeriodTranslations;
    QStringList FDatePeriodsTranslations;
    QStringList FPeriodExtensionTranslations;
    QStringList FMonthsTranslations;
};
