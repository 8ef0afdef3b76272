#include "MLK_FilterRule.h"

#include "MLK_Globals.h"

#include "MSK_SqlLiteral.h"

#include "Exception.h"
#include "FormatUtils.h"

#include <array>
#include <cmath>

namespace {

const QString CRLF = QStringLiteral("\r\n");

struct TRuleOperator {
    const char* Comparison;
    bool Prefix;   // the value gets "%" before it
    bool Suffix;   // the value gets "%" after it
    bool Negated;
};

constexpr std::array<TRuleOperator, 22> RuleOperators{{
    {" LIKE ", false, false, false},      {" NOT LIKE ", false, false, true},
    {" LIKE ", false, true, false},       {" NOT LIKE ", false, true, true},
    {" LIKE ", true, false, false},       {" NOT LIKE ", true, false, true},
    {" LIKE ", true, true, false},        {" NOT LIKE ", true, true, true},
    {" = ", false, false, false},         {" <> ", false, false, true},
    {" > ", false, false, false},         {" >= ", false, false, false},
    {" < ", false, false, false},         {" <= ", false, false, false},
    {" BETWEEN ", false, false, false},   {" NOT BETWEEN ", false, false, true},
    {" > ", false, false, false},         {" < ", false, false, false},
    {" IS ", false, false, false},        {"", false, false, false},
    {"", false, false, false},            {" = ", false, false, false},
}};

bool IsDecorated(uint8_t AOperator)
{
    return AOperator >= 2 && AOperator <= 7;
}

QString WholeNumber(double AValue)
{
    return std::isfinite(AValue) ? QString::number(int64_t(std::trunc(AValue))) : QStringLiteral("0");
}

// The decimal value of the 64-bit set with only bit ABit set; none for a bit outside 0..63.
std::optional<QString> SingleBitSet(double ABit)
{
    if (!std::isfinite(ABit) || std::trunc(ABit) < 0 || std::trunc(ABit) > 63)
        return std::nullopt;
    return QString::number(int64_t(uint64_t(1) << int(std::trunc(ABit))));
}

}  // namespace

QString RuleOperatorComparison(uint8_t AOperator)
{
    return AOperator < RuleOperators.size() ? QString::fromLatin1(RuleOperators[AOperator].Comparison) : QString();
}

bool IsNegatedRuleOperator(uint8_t AOperator)
{
    return AOperator < RuleOperators.size() && RuleOperators[AOperator].Negated;
}

QString RuleColumnField(uint8_t AKind)
{
    switch (AKind) {
    case dkText:
    case dkLongText: return QStringLiteral("OPVTT_TXT");
    case dkNumber:
    case dkCounter: return QStringLiteral("OPV_VFLT");
    case dkDateTime: return QStringLiteral("OPV_VDAT");
    case dkChoice:
    case dkKind8:
    case dkMultiChoice: return QStringLiteral("OPV_VCHC");
    case dkObjectLink:
    case dkReverseLink: return QStringLiteral("OKEY");
    case dkObjectTypeLink: return QStringLiteral("OTKEY");
    case dkFile: return QStringLiteral("OPVWF_FID");
    default: return QString();
    }
}

bool IsComparableRuleOperator(uint8_t AOperator, uint8_t AKind)
{
    if (RuleOperatorComparison(AOperator).isEmpty())
        return false;
    if (AOperator == RuleOperatorBetween || AOperator == RuleOperatorNotBetween)
        return AKind == dkDateTime;
    // Files, reverse links and counters have no value to compare with: only the emptiness
    // test applies (comparing a number column with an empty text fails when the query runs).
    if (AKind == dkFile || AKind == dkReverseLink || AKind == dkCounter)
        return AOperator == RuleOperatorIs;
    return true;
}

// ---------------------------------------------------------------------------------------

TlkFilterRule::TlkFilterRule(IlkFilterRuleContext* AContext, const TskObjectTypeKey& AResultOTKey)
    : FContext(AContext), FResultOTKey(AResultOTKey)
{
}

void TlkFilterRule::Assign(const TlkFilterRule& ASource)
{
    FContext = ASource.FContext;
    FResultOTKey = ASource.FResultOTKey;
    FKey = ASource.FKey;
    FRecordState = ASource.FRecordState;
    FOrder = ASource.FOrder;
    FRuleProperty = ASource.FRuleProperty;
    FOperator = ASource.FOperator;
    FValueText = ASource.FValueText;
    FValueTextLanguage = ASource.FValueTextLanguage;
    FValueDateTimeUTC = ASource.FValueDateTimeUTC;
    FValueNumber = ASource.FValueNumber;
}

bool TlkFilterRule::GetIsActive() const
{
    return FRecordState == drsNew || FRecordState == drsSync || FRecordState == drsChanged;
}

bool TlkFilterRule::Resolve(TlkRulePropertyInfo& AInfo) const
{
    return FContext && !FResultOTKey.IsUndefinedKey() && FContext->RuleProperty(FResultOTKey, FRuleProperty, AInfo);
}

// The value X of every kind but date-time.
QString TlkFilterRule::ValueText(uint8_t AKind) const
{
    const double number = GetValueNumber();
    switch (AKind) {
    case dkText:
    case dkLongText:
        return FOperator == RuleOperatorIs && FValueText.isEmpty() ? WholeNumber(number) : FValueText;
    case dkNumber: return SqlNumberLiteral(number);
    case dkChoice:
    case dkKind8: return WholeNumber(number);
    case dkObjectLink:
        return FOperator == RuleOperatorIs ? SqlNumberLiteral(number) : SqlNarrowTextLiteral(FValueText);
    case dkObjectTypeLink: return SqlNarrowTextLiteral(FValueText.mid(2, 16));
    case dkMultiChoice:
        if (FOperator == RuleOperatorIs || FOperator == RuleOperatorBitMask)
            return WholeNumber(number);
        return SingleBitSet(number).value_or(QString());
    default: return QString();
    }
}

// The column of a date rule and its value X: whole local day numbers compared with the
// stored UTC time moved to local time, for the plain and the negated operators alike, so
// that "= D" and "<> D" split the objects between them.
QString TlkFilterRule::DateCondition(const QString& AColumn, QString& AValue) const
{
    TlkRuleValue value(FContext->RuleValueSource());
    value.SetSyntaxString(FValueDateTimeUTC);
    if (FOperator == RuleOperatorBetween || FOperator == RuleOperatorNotBetween)
        AValue = value.GetBeginDateTime() + QStringLiteral(" AND ") + value.GetEndDateTime();
    else if (FOperator == RuleOperatorIs)
        AValue = FValueDateTimeUTC;
    else
        AValue = value.GetDateTime(FOperator);
    return QStringLiteral("FLOOR(") + AColumn + QStringLiteral(" + ") + SqlNumberLiteral(FContext->LocalTimeOffset()) + u')';
}

QString TlkFilterRule::Comparison(const QString& AColumn, uint8_t AKind, const QString& AValue) const
{
    const QString comparison = RuleOperatorComparison(FOperator);
    if (IsDecorated(FOperator))
        return u'(' + AColumn + comparison + SqlTextLiteral(AValue) + u')';
    if (FOperator == RuleOperatorIs)
        return u'(' + AColumn + comparison + AValue + u')';
    switch (AKind) {
    case dkNumber:
    case dkDateTime:
    case dkChoice:
    case dkObjectLink:
    case dkObjectTypeLink:
    case dkKind7: return u'(' + AColumn + comparison + AValue + u')';
    case dkMultiChoice: return u'(' + AColumn + u'&' + AValue + comparison + AValue + u')';
    default: break;
    }
    if (FUseFuzzySearch && (AKind == dkText || AKind == dkLongText) && FOperator == RuleOperatorEqual)
        return QStringLiteral("(dbo.FUNC_FUZZY_MATCH_STR(") + SqlTextLiteral(RemoveSymbols(AValue)) + u',' + AColumn +
               QStringLiteral(") = 1)");
    return u'(' + AColumn + comparison + SqlTextLiteral(AValue) + u')';
}

QString TlkFilterRule::SQL(int32_t ARuleGroupID, int32_t ARuleID, bool AIncludeRightToView) const
{
    TlkRulePropertyInfo info;
    if (!GetIsActive() || !Resolve(info))
        return QString();
    const QString field = RuleColumnField(info.Kind);
    if (field.isEmpty() || !IsComparableRuleOperator(FOperator, info.Kind))
        return QString::fromUtf16(RuleMatchesNothing) + CRLF;
    QString column = FValueTextLanguage < 1
                         ? info.IndexedViewName + u'.' + field
                         : QStringLiteral("%1_RULE_%2_%3_%4.%5").arg(info.IndexedViewName).arg(ARuleGroupID).arg(ARuleID)
                               .arg(FValueTextLanguage).arg(field);
    const QString emptyColumn = column;
    QString value;
    if (info.Kind == dkNumber && info.PrecisionResult == 1 && info.Precision < 1)
        column = QStringLiteral("FLOOR(") + column + u')';
    else if (info.Kind == dkNumber && info.PrecisionResult != 1 && info.PrecisionResult != 133)
        return QString();
    if (info.Kind == dkDateTime) {
        try {
            column = DateCondition(column, value);
        } catch (const kvp::Exception&) {
            return QString::fromUtf16(RuleMatchesNothing) + CRLF;  // a stored syntax string that is no rule value
        }
    } else {
        value = ValueText(info.Kind);
        if (info.Kind == dkMultiChoice && value.isEmpty())
            return QString::fromUtf16(RuleMatchesNothing) + CRLF;  // no bit 0..63 to test
    }
    if (IsDecorated(FOperator)) {
        const TRuleOperator& op = RuleOperators[FOperator];
        value = (op.Prefix ? QStringLiteral("%") : QString()) + value + (op.Suffix ? QStringLiteral("%") : QString());
    } else if (FOperator == RuleOperatorIs) {
        int32_t flag = -1;
        if (!kvp::TryStrToInt(value, flag))
            flag = -1;
        value = (flag & 0xFF) == 1 ? QStringLiteral(" NOT NULL ") : QStringLiteral(" NULL ");
    }
    QString result = Comparison(column, info.Kind, value) + CRLF;
    if (IsNegatedRuleOperator(FOperator))
        result = u'(' + result + QStringLiteral(" OR ") + QStringLiteral(" ( ") + (info.Kind == dkDateTime ? emptyColumn : column) +
                 QStringLiteral(" IS NULL ) ") + u')';
    if (AIncludeRightToView && info.PropertyClass != 0 && info.PropertyClass != 2)
        result = QStringLiteral(" ( ") + result + QStringLiteral(" ) ");
    return result;
}

int32_t TlkFilterRule::GetRightToViewConditionSQL(const QStringList& AColumns, QString& ASQL) const
{
    const QString marker = QStringLiteral("[%1_%2_C_").arg(FRuleProperty.Birthbase).arg(FRuleProperty.Identifier);
    for (const QString& line : AColumns) {
        const qsizetype at = line.indexOf(marker);
        if (at < 0)
            continue;
        const qsizetype as = line.indexOf(QStringLiteral(" AS "), at + marker.size());
        const QString alias = as >= 0 ? line.mid(as + 4) : line.mid(at, line.size() - 1 - at);
        ASQL = QStringLiteral(" ISNULL(") + alias + u',' + u'1' + u')' + u'=' + u'1';
        break;
    }
    return 1;
}

void TlkFilterRule::NPRLimitationConditions(QStringList& AConditions) const
{
    if (FResultOTKey.IsUndefinedKey())
        return;
    AConditions << QStringLiteral("( DBO.NPR.OTPID = %1 AND DBO.NPR.OTPBB = %2 )")
                       .arg(FRuleProperty.Identifier)
                       .arg(FRuleProperty.Birthbase);
}

int32_t TlkFilterRule::HasRightToView(const TskObjectKey& AAppKey) const
{
    constexpr int32_t AccessDeniedPropertyValueView = 1014;
    TlkRulePropertyInfo info;
    if (FResultOTKey.IsUndefinedKey() || !FContext)
        return AccessDeniedPropertyValueView;
    if (!FContext->RuleProperty(FResultOTKey, FRuleProperty, info))
        return 1;
    return FContext->CanViewObjectTypeProperty(AAppKey, FResultOTKey, FRuleProperty);
}

bool TlkFilterRule::ContainsNonCaptionFields() const
{
    TlkRulePropertyInfo info;
    return Resolve(info) && !info.InCaption;
}

bool TlkFilterRule::ContainsGeneratedFields() const
{
    TlkRulePropertyInfo info;
    return Resolve(info) && info.Generated;
}

int32_t TlkFilterRule::CheckWrite()
{
    if (FRecordState == drsDelete)
        return 1;
    TlkRulePropertyInfo info;
    const bool resolved = Resolve(info);
    const bool comparable = resolved ? IsComparableRuleOperator(FOperator, info.Kind)
                                     : !RuleOperatorComparison(FOperator).isEmpty();
    if (comparable)
        return 1;
    FMessages << QStringLiteral(" [%1.CW] \tThe rule operator %2 has no comparison for the data kind of its property.")
                     .arg(GetMessageClassCode())
                     .arg(FOperator);
    return FilterRuleOperatorNotComparable;
}

int32_t TlkFilterRule::AddToObjectWriteQueue(IlkFilterWriteQueue& AQueue)
{
    const int32_t check = CheckWrite();
    if (check != 1)
        return check;
    return AQueue.QueueObject(GetMessageClassCode(), FKey, FRecordState);
}

// ---------------------------------------------------------------------------------------

void TlkFilterRuleList::Assign(const TlkFilterRuleList& ASource)
{
    FItems.clear();
    for (const auto& source : ASource.FItems) {
        auto rule = std::make_unique<TlkFilterRule>(FContext, source->ResultOTKey());
        rule->Assign(*source);
        FItems.push_back(std::move(rule));
    }
}

