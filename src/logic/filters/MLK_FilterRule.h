#pragma once
// A rule of a filter: one property of the filter's result type tested with an operator and a
// value. Its main product is the T-SQL condition the filter's SQL builder puts into the WHERE
// clause; every value reaches that text as a literal (MSK_SqlLiteral), never as code.
//
// A rule whose operator has no comparison for the property's data kind (14 and 15 on kinds
// other than date-time, 19, 20 and above 21, every operator but 18 on files, reverse links and
// counters, which have no value to compare with), and a rule on a kind without a value column,
// yields a condition that matches no object rather than invalid SQL, and is refused when
// queued for writing.
#include "MLK_FilterItemList.h"
#include "MLK_FilterWriteQueue.h"
#include "MLK_RuleOperators.h"
#include "MLK_RuleValue.h"

#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// What a rule needs to know of its property in the session's type model.
struct TlkRulePropertyInfo {
    uint8_t Kind = 255;          // the kind code (TYP) of the property type
    int32_t PropertyClass = 0;   // the property's class (0 and 2: no rights apply)
    QString IndexedViewName;     // "OPV_IX_" + property + "_" + home organisation, "-" as "x"
    int32_t PrecisionResult = 133;  // 1: Precision holds the number setting; 133: none; else a failure
    int32_t Precision = 0;
    bool InCaption = false;      // the property is part of the result type's caption
    bool Generated = false;      // the property is of a generated kind
};

// The session as the filter rules use it; the query generator's session gives the real one.
class IlkFilterRuleContext {
public:
    virtual ~IlkFilterRuleContext() = default;
    // False when the result type is unknown or the property is not one of its properties.
    virtual bool RuleProperty(const TskObjectTypeKey& AResultOTKey, const TskObjectTypePropertyKey& APropertyKey,
                              TlkRulePropertyInfo& AInfo) = 0;
    // The local time's offset from UTC in days, added to a stored UTC date-time before its day is taken.
    virtual double LocalTimeOffset() = 0;
    // The store clock and texts of the rule values of date rules.
    virtual std::shared_ptr<IlkRuleValueSource> RuleValueSource() = 0;
    // 1 when the app may view the property of the type, else the rights code.
    virtual int32_t CanViewObjectTypeProperty(const TskObjectKey& AAppKey, const TskObjectTypeKey& AResultOTKey,
                                              const TskObjectTypePropertyKey& APropertyKey) = 0;
};

// Data kinds of rule properties.
enum : uint8_t {
    dkText = 0, dkNumber = 1, dkDateTime = 2, dkChoice = 3, dkObjectLink = 4, dkFile = 5, dkObjectTypeLink = 6,
    dkKind7 = 7, dkKind8 = 8, dkMultiChoice = 9, dkReverseLink = 10, dkLongText = 11, dkCounter = 12
};

// A rule whose operator has no comparison for its data kind is refused when queued.
inline constexpr int32_t FilterRuleOperatorNotComparable = 53410;

// The comparison text of an operator (" LIKE ", " = ", ...); empty for 19, 20 and above 21.
QString RuleOperatorComparison(uint8_t AOperator);
// The negated operators (1, 3, 5, 7, 9, 15) also accept an empty column.
bool IsNegatedRuleOperator(uint8_t AOperator);
// The value column of a data kind ("OPVTT_TXT", "OPV_VFLT", ...); empty for kinds without one.
QString RuleColumnField(uint8_t AKind);
// The operator has a comparison for the data kind.
bool IsComparableRuleOperator(uint8_t AOperator, uint8_t AKind);

// The condition that no object meets, for rules that cannot compare.
inline constexpr char16_t RuleMatchesNothing[] = u"(1 = 0)";

class TlkFilterRule {
public:
    TlkFilterRule(IlkFilterRuleContext* AContext, const TskObjectTypeKey& AResultOTKey);
    virtual ~TlkFilterRule() = default;

    QString GetMessageClassCode() const { return QStringLiteral("LK_FR"); }
    void Assign(const TlkFilterRule& ASource);

    // ---- stored values
    int32_t GetOrder() const { return FOrder; }
    // Stored as a signed 16-bit value.
    void SetOrder(int32_t AOrder) { FOrder = int16_t(AOrder); }
    TskObjectTypePropertyKey GetRuleProperty() const { return FRuleProperty; }
    void SetRuleProperty(const TskObjectTypePropertyKey& AKey) { FRuleProperty = AKey; }
    uint8_t GetOperator() const { return FOperator; }
    void SetOperator(uint8_t AOperator) { FOperator = AOperator; }
    QString GetValueText() const { return FValueText; }
    void SetValueText(const QString& AText) { FValueText = AText; }
    int32_t GetValueTextLanguage() const { return FValueTextLanguage; }
    void SetValueTextLanguage(int32_t ALanguage) { FValueTextLanguage = ALanguage; }
    // The source text of the date value: a rule value's syntax string.
    QString GetValueDateTimeUTC() const { return FValueDateTimeUTC; }
    void SetValueDateTimeUTC(const QString& ASyntax) { FValueDateTimeUTC = ASyntax; }
    // 0 when the rule holds no number.
    double GetValueNumber() const { return FValueNumber.value_or(0); }
    void SetValueNumber(double AValue) { FValueNumber = AValue; }

    TskObjectTypeKey ResultOTKey() const { return FResultOTKey; }
    void SetResultOTKey(const TskObjectTypeKey& AKey) { FResultOTKey = AKey; }
    void UseFuzzySearch(bool AUse) { FUseFuzzySearch = AUse; }
    TskObjectKey Key() const { return FKey; }
    void SetKey(const TskObjectKey& AKey) { FKey = AKey; }
    TdbRecordState RecordState() const { return FRecordState; }
    void SetRecordState(TdbRecordState AState) { FRecordState = AState; }
    // New, in sync or changed.
    bool GetIsActive() const;

    // ---- SQL
    // The condition text, ending in CR LF; empty when the rule yields none.
    QString SQL(int32_t ARuleGroupID, int32_t ARuleID, bool AIncludeRightToView) const;
    // Always 1; ASQL is the rule's right-to-view condition when its classified column is among AColumns.
    int32_t GetRightToViewConditionSQL(const QStringList& AColumns, QString& ASQL) const;
    void NPRLimitationConditions(QStringList& AConditions) const;
    int32_t HasRightToView(const TskObjectKey& AAppKey) const;
    bool ContainsNonCaptionFields() const;
    bool ContainsGeneratedFields() const;

    // ---- writing
    // 1, or FilterRuleOperatorNotComparable (with a message) for an operator without a comparison.
    int32_t CheckWrite();
    int32_t AddToObjectWriteQueue(IlkFilterWriteQueue& AQueue);
    const QStringList& MessageList() const { return FMessages; }

private:
    bool Resolve(TlkRulePropertyInfo& AInfo) const;
    QString ValueText(uint8_t AKind) const;
    QString DateCondition(const QString& AColumn, QString& AValue) const;
    QString Comparison(const QString& AColumn, uint8_t AKind, const QString& AValue) const;

    IlkFilterRuleContext* FContext;
    TskObjectTypeKey FResultOTKey;
    bool FUseFuzzySearch = false;
    TskObjectKey FKey = TskObjectKey::Create(-1, -1);
    TdbRecordState FRecordState = drsNew;
    int32_t FOrder = -1;
    TskObjectTypePropertyKey FRuleProperty = TskObjectTypePropertyKey::Create(-1, -1);
    uint8_t FOperator = RuleOperatorUnset;
    QString FValueText;
    int32_t FValueTextLanguage = -1;
    QString FValueDateTimeUTC;
    std::optional<double> FValueNumber;
    QStringList FMessages;
};

// The rules of a group; owns them.
class TlkFilterRuleList : public TlkFilterItemList<TlkFilterRule> {
public:
    using TlkFilterItemList::TlkFilterItemList;
    QString GetMessageClassCode() const { return QStringLiteral("LK_FRL"); }
    void Assign(const TlkFilterRuleList& ASource);
};
