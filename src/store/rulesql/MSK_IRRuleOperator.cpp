#include "MSK_IRRuleOperator.h"

#include "MSK_IRRuleHasOperator.h"
#include "MSK_IRRuleSqlFragments.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_SqlLiteral.h"

namespace {

bool IsLinkResult(uint8_t AType) { return AType == 4 || AType == 10; }

// Kinds whose constant the rule cannot state as a value of their column.
bool HasNoConstantForm(uint8_t AType) { return IsLinkResult(AType) || AType == 5 || AType == 6 || AType == 8; }

QStringList KeySelect(const QString& AKeys)
{
    return {QStringLiteral("SELECT"), AKeys + QStringLiteral(".BB AS BB"), u',' + AKeys + QStringLiteral(".ID AS ID")};
}

// The key columns read from a path step's own columns when the key table is missing.
QStringList StepKeySelect(const QString& AAlias, const QString& ABB, const QString& AID)
{
    return {QStringLiteral("SELECT"), AAlias + u'.' + ABB + QStringLiteral(" AS BB"), u',' + AAlias + u'.' + AID + QStringLiteral(" AS ID")};
}

}  // namespace

QString NoRowsSelect() { return QStringLiteral("SELECT CAST(NULL AS INT) AS BB, CAST(NULL AS BIGINT) AS ID WHERE 1=2"); }

TskIRRuleOperator::TskIRRuleOperator(TskMeshvaultConnection* AMeshvaultConnection) : TKernObject(AMeshvaultConnection) {}

TskObjectKey TskIRRuleOperator::Home() const { return MeshvaultConnection()->HomeOrganizationKey; }

int32_t TskIRRuleOperator::BuildRule(IskIRRuleGroupRule* ARule, const TskObjectTypeKey& AResultObjectTypeKey,
                                     TskIRSIInlineFunction& AFunction)
{
    FRule = ARule;
    FResultObjectTypeKey = AResultObjectTypeKey;
    return BuildRuleSQL(AFunction);
}

QString TskIRRuleOperator::ConstantValueText(uint8_t AResultType) const
{
    switch (AResultType) {
    case 1:
    case 12: return SqlNumberLiteral(FRule->GetValueNumber());
    case 2: return SqlNumberLiteral(FRule->GetValueDateTime());
    case 3: return QString::number(FRule->GetValueChoice());
    case 9: return QString::number(int64_t(FRule->GetValueMultiChoice()));
    case 0:
    case 11: return SqlTextLiteral(FRule->GetValueText());
    default: return {};
    }
}

int32_t TskIRRuleOperator::BuildRuleSQL(TskIRSIInlineFunction& AFunction)
{
    const uint8_t op = FRule->GetOP();
    if (op == HasValueOperator) {
        std::unique_ptr<TskIRRuleHasOperator> has = GetHasOperatorClass();
        return has->BuildRule(FRule, FResultObjectTypeKey, AFunction);
    }
    IskIRRuleInformationReference* property = FRule->GetPropertyInformationReference();
    const uint8_t valueType = FRule->GetVTYP();
    if (valueType == IRRuleValueReference)
        return BuildReferenceSQL(property, op, FRule->GetValueInformationReference(), FRule->GetValueTextLanguageCode(), {},
                                 AFunction);
    if (valueType != IRRuleValueConstant && valueType != IRRuleValueGenerated && valueType != IRRuleValueParameter)
        return IRRuleValueTypeUnknown;
    uint8_t resultType = 255;
    uint16_t subType = 0;
    int32_t result = property->GetResultType(resultType, subType, false);
    if (result != 1)
        return result;
    QString value;
    if (valueType == IRRuleValueConstant) {
        if (HasNoConstantForm(resultType)) {
            // Only a reference without path passes every key; with a path the rule would
            // compare a column with a value of another kind.
            IskIRRulePath* path = nullptr;
            result = GetActivePath(property, path);
            if (result != 1)
                return result;
            if (path)
                return IRRuleValueKindNotSupported;
        }
        value = ConstantValueText(resultType);
    } else if (IsLinkResult(resultType)) {
        return BuildReferenceSQL(property, op, FRule->GetValueInformationReference(), FRule->GetValueTextLanguageCode(),
                                 FRule->GetValueParameter(), AFunction);
    } else {
        value = FRule->GetValueParameter();
    }
    return BuildValueSQL(property, op, value, FRule->GetValueTextLanguageCode(), AFunction);
}

int32_t TskIRRuleOperator::BuildValueSQL(IskIRRuleInformationReference* AProperty, uint8_t AOperator, const QString& AValue,
                                         int32_t ALanguage, TskIRSIInlineFunction& AFunction)
{
    return WriteValueSQL(AProperty, AOperator, AValue, ALanguage, true, AFunction.FSQLText);
}

int32_t TskIRRuleOperator::WriteValueSQL(IskIRRuleInformationReference* AProperty, uint8_t AOperator, const QString& AValue,
                                         int32_t ALanguage, bool ALeftKeys, QStringList& ALines)
{
    IskIRRulePath* path = nullptr;
    int32_t result = GetActivePath(AProperty, path);
    if (result != 1)
        return result;
    if (!path) {
        ALines << (ALeftKeys ? QStringLiteral("SELECT BB, ID FROM @LeftKeys") : NoRowsSelect());
        return 1;
    }
    const int32_t n = path->Count();
    const IskIRRulePathStep& first = *path->Step(0);
    const IskIRRulePathStep& last = *path->Step(n - 1);
    const QString lastAlias = StepAlias(QStringLiteral("T"), n - 1);
    ALines << (ALeftKeys ? KeySelect(QStringLiteral("K")) : StepKeySelect(QStringLiteral("T0"), StepStartBB(first), StepStartID(first)));
    TskIRRuleValueColumn column;
    result = GetValueColumn(last, lastAlias, false, column);
    if (result != 1)
        return result;
    ALines << QStringLiteral("FROM");
    if (ALeftKeys)
        ALines << QStringLiteral("@LeftKeys K");
    for (int32_t i = 0; i < n; ++i) {
        const IskIRRulePathStep& step = *path->Step(i);
        const QString alias = StepAlias(QStringLiteral("T"), i);
        if (i == 0 && !ALeftKeys) {
            ALines << StepViewLine(step, alias, Home());
            continue;
        }
        ALines << QStringLiteral("INNER JOIN") << StepViewLine(step, alias, Home())
               << (i == 0 ? KeyJoinLine(QStringLiteral("K"), alias, step)
                          : StepJoinLine(StepAlias(QStringLiteral("T"), i - 1), *path->Step(i - 1), alias, step));
    }
    if (JoinsEndObject(last))
        ALines << QStringLiteral("INNER JOIN") << EndObjectViewLine(Home()) << EndObjectJoinLine(lastAlias, last);
    ALines << QStringLiteral("WHERE");
    WriteStepFilters(*path, QStringLiteral("T"), ALines);
    ALines << QStringLiteral("AND") << QStringLiteral("(");
    WriteValueCondition(last, column, AOperator, AValue, ALanguage, ALines);
    ALines << QStringLiteral(")");
    return 1;
}

void TskIRRuleOperator::WriteValueCondition(const IskIRRulePathStep& ALast, const TskIRRuleValueColumn& AColumn,
                                            uint8_t AOperator, const QString& AValue, int32_t ALanguage, QStringList& ALines)
{
    const bool multiChoice = ALast.GetPropertyType() == 9;
    const QString& c = AColumn.Column;
    if (multiChoice && AOperator == 20)
        ALines << c + QStringLiteral(" & ") + AValue + QStringLiteral(" > 0 ");
    else if (multiChoice && AOperator == 21)
        ALines << c + QStringLiteral(" & ") + AValue + QStringLiteral(" = ") + c;
    else if (multiChoice && AOperator == 22)
        ALines << c + QStringLiteral(" & ") + AValue + QStringLiteral(" = ") + AValue;
    else if (multiChoice && AOperator == 23)
        ALines << c + QStringLiteral(" & ") + AValue + QStringLiteral(" = 0 ");
    else
        ALines << ComparisonLine(c, AOperator, AValue);
    if (!AColumn.LanguageColumn.isEmpty())
        ALines << QStringLiteral("AND") << AColumn.LanguageColumn + QStringLiteral(" = ") + QString::number(ALanguage);
    if (ALast.GetPropertyType() == 4)
        ALines << QStringLiteral("AND") << EndObjectFilterLine(ALast);
    if (IncludesNullValues(AOperator))
        ALines << QStringLiteral("OR") << c + QStringLiteral(" IS NULL ");
}

void TskIRRuleOperator::WriteStepFilters(IskIRRulePath& APath, const QString& APrefix, QStringList& ALines)
{
    for (int32_t i = 0; i < APath.Count(); ++i) {
        if (i > 0)
            ALines << QStringLiteral("AND");
        ALines << StepFilterLine(StepAlias(APrefix, i), *APath.Step(i));
    }
}

std::unique_ptr<TskIRRuleHasOperator> TskIRRuleOperator::GetHasOperatorClass()
{
    return std::make_unique<TskIRRuleHasOperator>(MeshvaultConnection());
}

int32_t TskIRRuleOperator::BuildReferenceSQL(IskIRRuleInformationReference* AProperty, uint8_t AOperator,
                                             IskIRRuleInformationReference* AValue, int32_t ALanguage,
                                             const QString& AParameter, TskIRSIInlineFunction& AFunction)
{
    IskIRRulePath* left = nullptr;
    int32_t result = GetActivePath(AProperty, left);
    if (result != 1)
        return result;
    if (!AParameter.isEmpty())
        return left ? BuildPropertyPathParameterSQL(*left, AParameter, AFunction) : BuildParameterSQL(AParameter, AFunction);
    IskIRRulePath* right = nullptr;
    result = GetActivePath(AValue, right);
    if (result != 1)
        return result;
    if (left && right) {
        const bool sameStart = AProperty->GetSP() == 0 && AValue->GetSP() == 0;
        return BuildPropertyAndValuePathSQL(left, right, AOperator, ALanguage, sameStart, AFunction);
    }
    if (left)
        return BuildPropertyPathSQL(*left, AFunction);
    if (right)
        return BuildValuePathSQL(*right, AFunction);
    return BuildKeysSQL(AFunction);
}

void TskIRRuleOperator::WriteKeyTableSQL(const QString& ARightTable, QStringList& ALines)
{
    ALines << KeySelect(QStringLiteral("KL")) << QStringLiteral("FROM") << QStringLiteral("@LeftKeys KL")
           << QStringLiteral("INNER JOIN") << ARightTable << QStringLiteral("ON") << QStringLiteral("KL.BB = KR.BB")
           << QStringLiteral("AND") << QStringLiteral("KL.ID = KR.ID");
}

int32_t TskIRRuleOperator::BuildKeysSQL(TskIRSIInlineFunction& AFunction)
{
    WriteKeyTableSQL(QStringLiteral("@RightKeys KR"), AFunction.FSQLText);
    return 1;
}

int32_t TskIRRuleOperator::BuildParameterSQL(const QString& AParameter, TskIRSIInlineFunction& AFunction)
{
    WriteKeyTableSQL(AParameter + QStringLiteral(" KR"), AFunction.FSQLText);
    return 1;
}

void TskIRRuleOperator::WriteLeftWalk(IskIRRulePath& APath, const QString& APrefix, const QString& AKeys, QStringList& ALines)
{
    for (int32_t i = 0; i < APath.Count(); ++i) {
        const IskIRRulePathStep& step = *APath.Step(i);
        const QString alias = StepAlias(APrefix, i);
        if (i == 0 && AKeys.isEmpty()) {
            ALines << StepViewLine(step, alias, Home());
            continue;
        }
        ALines << QStringLiteral("INNER JOIN ") + StepViewLine(step, alias, Home())
               << (i == 0 ? KeyJoinLine(AKeys, alias, step) : StepJoinLine(StepAlias(APrefix, i - 1), *APath.Step(i - 1), alias, step));
    }
}

void TskIRRuleOperator::WritePropertyPathSQL(IskIRRulePath& ALeft, const QString& ARightTable, bool ALeftKeys, QStringList& ALines)
{
    const IskIRRulePathStep& first = *ALeft.Step(0);
    const IskIRRulePathStep& last = *ALeft.Step(ALeft.Count() - 1);
    const QString lastAlias = StepAlias(QStringLiteral("TL"), ALeft.Count() - 1);
    ALines << (ALeftKeys ? KeySelect(QStringLiteral("KL")) : StepKeySelect(QStringLiteral("TL0"), StepStartBB(first), StepStartID(first)))
           << QStringLiteral("FROM");
    if (ALeftKeys)
        ALines << QStringLiteral("@LeftKeys KL");
    WriteLeftWalk(ALeft, QStringLiteral("TL"), ALeftKeys ? QStringLiteral("KL") : QString(), ALines);
    if (!ARightTable.isEmpty())
        ALines << QStringLiteral("INNER JOIN ") + ARightTable
               << QStringLiteral("ON ") + lastAlias + u'.' + StepEndID(last) + QStringLiteral(" = KR.ID AND ") + lastAlias + u'.'
                      + StepEndBB(last) + QStringLiteral(" = KR.BB");
    ALines << QStringLiteral("WHERE");
    WriteStepFilters(ALeft, QStringLiteral("TL"), ALines);
}

int32_t TskIRRuleOperator::BuildPropertyPathSQL(IskIRRulePath& ALeft, TskIRSIInlineFunction& AFunction)
{
    WritePropertyPathSQL(ALeft, QStringLiteral("@RightKeys KR"), true, AFunction.FSQLText);
    return 1;
}

int32_t TskIRRuleOperator::BuildPropertyPathParameterSQL(IskIRRulePath& ALeft, const QString& AParameter,
                                                         TskIRSIInlineFunction& AFunction)
{
    WritePropertyPathSQL(ALeft, AParameter + QStringLiteral(" KR"), true, AFunction.FSQLText);
    return 1;
}

void TskIRRuleOperator::WriteBackwardWalk(IskIRRulePath& APath, const QStringList& AFirstJoin, bool AFirstAsSource,
                                          bool ARightKeys, QStringList& ALines)
{
    const int32_t m = APath.Count();
    for (int32_t i = m - 1; i >= 0; --i) {
        const IskIRRulePathStep& step = *APath.Step(i);
        const QString alias = StepAlias(QStringLiteral("TR"), i);
        if (i == m - 1) {
            ALines << (AFirstAsSource ? StepViewLine(step, alias, Home()) : QStringLiteral("INNER JOIN ") + StepViewLine(step, alias, Home()))
                   << AFirstJoin;
            continue;
        }
        const QString next = StepAlias(QStringLiteral("TR"), i + 1);
        const IskIRRulePathStep& later = *APath.Step(i + 1);
        ALines << QStringLiteral("INNER JOIN ") + StepViewLine(step, alias, Home())
               << QStringLiteral("ON ") + next + u'.' + StepStartID(later) + QStringLiteral(" = ") + alias + u'.' + StepEndID(step)
                      + QStringLiteral(" AND ") + next + u'.' + StepStartBB(later) + QStringLiteral(" = ") + alias + u'.'
                      + StepEndBB(step);
    }
    if (ARightKeys) {
        const IskIRRulePathStep& first = *APath.Step(0);
        ALines << QStringLiteral("INNER JOIN @RightKeys KR")
               << QStringLiteral("ON TR0.") + StepStartID(first) + QStringLiteral(" = KR.ID AND TR0.") + StepStartBB(first)
                      + QStringLiteral(" = KR.BB");
    }
}

void TskIRRuleOperator::WriteValuePathSQL(IskIRRulePath& ARight, bool ALeftKeys, bool ARightKeys, QStringList& ALines)
{
    const int32_t m = ARight.Count();
    const IskIRRulePathStep& last = *ARight.Step(m - 1);
    const QString lastAlias = StepAlias(QStringLiteral("TR"), m - 1);
    QStringList firstJoin;
    if (ALeftKeys) {
        ALines << KeySelect(QStringLiteral("KL")) << QStringLiteral("FROM") << QStringLiteral("@LeftKeys KL");
        firstJoin << QStringLiteral("ON KL.ID = ") + lastAlias + u'.' + StepEndID(last) + QStringLiteral(" AND KL.BB = ") + lastAlias
                         + u'.' + StepEndBB(last);
    } else {
        ALines << StepKeySelect(lastAlias, StepEndBB(last), StepEndID(last)) << QStringLiteral("FROM");
    }
    WriteBackwardWalk(ARight, firstJoin, !ALeftKeys, ARightKeys, ALines);
    ALines << QStringLiteral("WHERE");
    WriteStepFilters(ARight, QStringLiteral("TR"), ALines);
}

int32_t TskIRRuleOperator::BuildValuePathSQL(IskIRRulePath& ARight, TskIRSIInlineFunction& AFunction)
{
    WriteValuePathSQL(ARight, true, true, AFunction.FSQLText);
    return 1;
}

QStringList TskIRRuleOperator::ValueJoinLines(const IskIRRulePathStep& ARightLast, const QString& ARightAlias, const TskIRRuleValueColumn& ALeft,
                                              const TskIRRuleValueColumn& ARight, uint8_t AOperator, int32_t ALanguage,
                                              uint8_t ALeftKind)
{
    const QString& a = ALeft.Column;
    const QString& r = ARight.Column;
    if (ALeftKind == 4)
        return {QStringLiteral("ON ") + ALeft.IDColumn + QStringLiteral(" = ") + ARightAlias + u'.' + StepEndID(ARightLast)
                + QStringLiteral(" AND ") + a + QStringLiteral(" = ") + ARightAlias + u'.' + StepEndBB(ARightLast)};
    if (ALeftKind == 9) {
        switch (AOperator) {
        case 19: return {QStringLiteral("ON ") + a + QStringLiteral(" = ") + r};
        case 20: return {QStringLiteral("ON ") + a + QStringLiteral(" & ") + r + QStringLiteral(" > 0 ")};
        case 21: return {QStringLiteral("ON ") + a + QStringLiteral(" & ") + r + QStringLiteral(" = ") + a};
        case 22: return {QStringLiteral("ON ") + a + QStringLiteral(" & ") + r + QStringLiteral(" = ") + r};
        case 23: return {QStringLiteral("ON ") + a + QStringLiteral(" != ") + r};
        default: return {QStringLiteral("ON ") + a + GetComparisonText(AOperator) + r};
        }
    }
    QStringList lines{QStringLiteral("ON ") + ComparisonLine(a, AOperator, r)};
    if (!ALeft.LanguageColumn.isEmpty())
        lines << QStringLiteral(" AND ") << ALeft.LanguageColumn + QStringLiteral(" = ") + QString::number(ALanguage)
              << QStringLiteral(" AND ") << ARight.LanguageColumn + QStringLiteral(" = ") + QString::number(ALanguage);
    return lines;
}

int32_t TskIRRuleOperator::WritePropertyAndValuePathSQL(IskIRRulePath& ALeft, IskIRRulePath& ARight, uint8_t AOperator,
                                                        int32_t ALanguage, bool ASameStart, bool ALeftKeys, bool ARightKeys,
                                                        QStringList& ALines)
{
    const int32_t n = ALeft.Count();
    const int32_t m = ARight.Count();
    const IskIRRulePathStep& leftFirst = *ALeft.Step(0);
    const IskIRRulePathStep& leftLast = *ALeft.Step(n - 1);
    const QString leftAlias = StepAlias(QStringLiteral("TL"), n - 1);
    const QString rightAlias = StepAlias(QStringLiteral("TR"), m - 1);
    ALines << (ALeftKeys ? KeySelect(QStringLiteral("KL"))
                         : StepKeySelect(QStringLiteral("TL0"), StepStartBB(leftFirst), StepStartID(leftFirst)));
    TskIRRuleValueColumn left;
    int32_t result = GetValueColumn(leftLast, leftAlias, true, left);
    if (result != 1)
        return result;
    TskIRRuleValueColumn right;
    GetValueColumn(leftLast, rightAlias, true, right);
    ALines << QStringLiteral("FROM");
    if (ALeftKeys)
        ALines << QStringLiteral("@LeftKeys KL");
    WriteLeftWalk(ALeft, QStringLiteral("TL"), ALeftKeys ? QStringLiteral("KL") : QString(), ALines);
    const IskIRRulePathStep& rightLast = *ARight.Step(m - 1);
    WriteBackwardWalk(ARight,
                      ValueJoinLines(rightLast, rightAlias, left, right, AOperator, ALanguage,
                                     rightLast.GetPropertyType()),
                      false, ARightKeys, ALines);
    ALines << QStringLiteral("WHERE");
    WriteStepFilters(ALeft, QStringLiteral("TL"), ALines);
    ALines << QStringLiteral("AND");
    WriteStepFilters(ARight, QStringLiteral("TR"), ALines);
    if (ASameStart) {
        ALines << QStringLiteral("AND");
        if (ALeftKeys || ARightKeys) {
            ALines << QStringLiteral("KL.ID = KR.ID AND KL.BB = KR.BB");
        } else {
            const IskIRRulePathStep& rightFirst = *ARight.Step(0);
            ALines << QStringLiteral("TL0.") + StepStartID(leftFirst) + QStringLiteral(" = TR0.") + StepStartID(rightFirst)
                          + QStringLiteral(" AND TL0.") + StepStartBB(leftFirst) + QStringLiteral(" = TR0.") + StepStartBB(rightFirst);
        }
    }
    return 1;
}

int32_t TskIRRuleOperator::BuildPropertyAndValuePathSQL(IskIRRulePath* ALeft, IskIRRulePath* ARight, uint8_t AOperator,
                                                        int32_t ALanguage, bool ASameStart, TskIRSIInlineFunction& AFunction)
{
    if (!ALeft || !ARight)
        return IRRuleKeysComparisonNotPossible;
    return WritePropertyAndValuePathSQL(*ALeft, *ARight, AOperator, ALanguage, ASameStart, true, true, AFunction.FSQLText);
}

// ---------------------------------------------------------------------------------------
// All-objects operator

int32_t TskIRRuleOperatorALL::BuildValueSQL(IskIRRuleInformationReference* AProperty, uint8_t AOperator, const QString& AValue,
                                            int32_t ALanguage, TskIRSIInlineFunction& AFunction)
{
    return WriteValueSQL(AProperty, AOperator, AValue, ALanguage, AFunction.HasParameter(LeftKeysParameter), AFunction.FSQLText);
}

int32_t TskIRRuleOperatorALL::BuildKeysSQL(TskIRSIInlineFunction&) { return IRRuleKeysComparisonNotPossible; }

int32_t TskIRRuleOperatorALL::BuildParameterSQL(const QString&, TskIRSIInlineFunction&)
{
    return IRRuleKeysComparisonNotPossible;
}

int32_t TskIRRuleOperatorALL::BuildPropertyPathSQL(IskIRRulePath& ALeft, TskIRSIInlineFunction& AFunction)
{
    const QString right = AFunction.HasParameter(RightKeysParameter) ? QStringLiteral("@RightKeys KR") : QString();
    WritePropertyPathSQL(ALeft, right, AFunction.HasParameter(LeftKeysParameter), AFunction.FSQLText);
    return 1;
}

int32_t TskIRRuleOperatorALL::BuildPropertyPathParameterSQL(IskIRRulePath& ALeft, const QString& AParameter,
                                                            TskIRSIInlineFunction& AFunction)
{
    WritePropertyPathSQL(ALeft, AParameter + QStringLiteral(" KR"), AFunction.HasParameter(LeftKeysParameter), AFunction.FSQLText);
    return 1;
}

int32_t TskIRRuleOperatorALL::BuildValuePathSQL(IskIRRulePath& ARight, TskIRSIInlineFunction& AFunction)
{
    WriteValuePathSQL(ARight, AFunction.HasParameter(LeftKeysParameter), AFunction.HasParameter(RightKeysParameter),
                      AFunction.FSQLText);
    return 1;
}

int32_t TskIRRuleOperatorALL::BuildPropertyAndValuePathSQL(IskIRRulePath* ALeft, IskIRRulePath* ARight, uint8_t AOperator,
                                                           int32_t ALanguage, bool ASameStart, TskIRSIInlineFunction& AFunction)
{
    if (!ALeft || !ARight)
        return IRRuleKeysComparisonNotPossible;
    return WritePropertyAndValuePathSQL(*ALeft, *ARight, AOperator, ALanguage, ASameStart,
                                        AFunction.HasParameter(LeftKeysParameter), AFunction.HasParameter(RightKeysParameter),
                                        AFunction.FSQLText);
}

std::unique_ptr<TskIRRuleHasOperator> TskIRRuleOperatorALL::GetHasOperatorClass()
{
    return std::make_unique<TskIRRuleHasOperatorALL>(MeshvaultConnection());
}
