#include "MSK_IRRuleHasOperator.h"

#include "MSK_IRRuleOperator.h"
#include "MSK_IRRuleSqlFragments.h"
#include "MSK_MeshvaultConnection.h"

TskIRRuleHasOperator::TskIRRuleHasOperator(TskMeshvaultConnection* AMeshvaultConnection) : TKernObject(AMeshvaultConnection) {}

int32_t TskIRRuleHasOperator::BuildRule(IskIRRuleGroupRule* ARule, const TskObjectTypeKey& AResultObjectTypeKey,
                                        TskIRSIInlineFunction& AFunction)
{
    FResultObjectTypeKey = AResultObjectTypeKey;
    if (ARule->GetOP() != HasValueOperator)
        return IRRuleHasOperatorExpected;
    QString answer;
    switch (ARule->GetVTYP()) {
    case IRRuleValueConstant: {
        // Only "has" and "has not" exist; any other answer would leave the WHERE without a test.
        const uint8_t constant = uint8_t(ARule->GetValueChoice() & 0xFF);
        if (constant > 1)
            return IRRuleValueKindNotSupported;
        answer = QString::number(constant);
        break;
    }
    case IRRuleValueGenerated:
    case IRRuleValueParameter: answer = ARule->GetValueParameter(); break;
    default: return IRRuleHasValueTypeNotSupported;
    }
    return BuildHasSQL(ARule, ARule->GetPropertyInformationReference(), ARule->GetOP(), answer, 0, AFunction);
}

int32_t TskIRRuleHasOperator::BuildHasSQL(IskIRRuleGroupRule* ARule, IskIRRuleInformationReference* AProperty, uint8_t,
                                          const QString& AAnswer, int32_t, TskIRSIInlineFunction& AFunction)
{
    IskIRRulePath* path = nullptr;
    const int32_t result = GetActivePath(AProperty, path);
    if (result != 1)
        return result;
    if (!path) {
        AFunction.FSQLText << QStringLiteral("SELECT BB, ID FROM @LeftKeys");
        return 1;
    }
    AFunction.FSQLText << QStringLiteral("SELECT") << QStringLiteral("K.BB AS BB") << QStringLiteral(",K.ID AS ID");
    return WriteHasSQL(*path, QStringLiteral("K"), {QStringLiteral("@LeftKeys K")}, {}, AAnswer,
                       ARule->GetVTYP() == IRRuleValueConstant, AFunction.FSQLText);
}

int32_t TskIRRuleHasOperator::WriteHasSQL(IskIRRulePath& APath, const QString& AKeys, const QStringList& ASource,
                                          const QString& AObjectsCondition, const QString& AAnswer, bool AConstant,
                                          QStringList& ALines)
{
    const TskObjectKey home = MeshvaultConnection()->HomeOrganizationKey;
    const int32_t n = APath.Count();
    const IskIRRulePathStep& last = *APath.Step(n - 1);
    const QString lastAlias = StepAlias(QStringLiteral("T"), n - 1);
    TskIRRuleValueColumn column;
    const int32_t result = GetValueColumn(last, lastAlias, false, column);
    if (result != 1 || last.GetPropertyType() == 10)
        return result != 1 ? result : IRRuleValueKindNotSupported;
    ALines << QStringLiteral("FROM") << ASource;
    for (int32_t i = 0; i < n; ++i) {
        const IskIRRulePathStep& step = *APath.Step(i);
        const QString alias = StepAlias(QStringLiteral("T"), i);
        ALines << QStringLiteral("LEFT OUTER JOIN") << StepViewLine(step, alias, home)
               << (i == 0 ? (AObjectsCondition.isEmpty() ? KeyJoinLine(AKeys, alias, step) : ObjectsJoinLine(AKeys, alias, step))
                          : StepJoinLine(StepAlias(QStringLiteral("T"), i - 1), *APath.Step(i - 1), alias, step))
               << QStringLiteral("AND") << StepFilterLine(alias, step);
    }
    const bool objects = last.GetPropertyType() == 4;
    if (objects)
        ALines << QStringLiteral("LEFT OUTER JOIN") << EndObjectViewLine(home) << EndObjectJoinLine(lastAlias, last);
    ALines << QStringLiteral("WHERE");
    if (!AObjectsCondition.isEmpty())
        ALines << AObjectsCondition << QStringLiteral("AND");
    const QString& c = column.Column;
    if (!AConstant) {
        ALines << u'(' + AAnswer + QStringLiteral(" = '' AND ") + c + QStringLiteral(" IS NULL)") << QStringLiteral("OR")
               << u'(' + AAnswer + QStringLiteral(" = '1' AND ") + c + QStringLiteral(" IS NOT NULL)");
        if (objects)
            ALines << QStringLiteral("AND") << QStringLiteral("IXO.O_STAT = 1");
    } else if (AAnswer == u"1") {
        ALines << c + QStringLiteral(" IS NOT NULL ");
        if (objects)
            ALines << QStringLiteral("AND") << QStringLiteral("IXO.O_STAT = 1");
    } else {
        ALines << c + QStringLiteral(" IS NULL ");
    }
    return 1;
}

int32_t TskIRRuleHasOperatorALL::BuildHasSQL(IskIRRuleGroupRule* ARule, IskIRRuleInformationReference* AProperty,
                                             uint8_t AOperator, const QString& AAnswer, int32_t ALanguage,
                                             TskIRSIInlineFunction& AFunction)
{
    if (AFunction.HasParameter(LeftKeysParameter))
        return TskIRRuleHasOperator::BuildHasSQL(ARule, AProperty, AOperator, AAnswer, ALanguage, AFunction);
    IskIRRulePath* path = nullptr;
    const int32_t result = GetActivePath(AProperty, path);
    if (result != 1)
        return result;
    if (!path) {
        AFunction.FSQLText << NoRowsSelect();
        return 1;
    }
    const TskObjectKey home = MeshvaultConnection()->HomeOrganizationKey;
    const QString objects = QStringLiteral("IXO1");
    QStringList lines{QStringLiteral("SELECT"), objects + QStringLiteral(".O_BB AS BB"), u',' + objects + QStringLiteral(".O_ID AS ID")};
    const QString condition = ObjectTypeCondition(objects, FResultObjectTypeKey) + QStringLiteral(" AND ") + objects
        + QStringLiteral(".O_STAT = 1");
    // The key columns belong only to a kind the operator supports; the check comes first.
    const int32_t written = WriteHasSQL(*path, objects, {EndObjectViewLine(home, objects)}, condition, AAnswer,
                                        ARule->GetVTYP() == IRRuleValueConstant, lines);
    if (written != 1)
        return written;
    AFunction.FSQLText << lines;
    return 1;
}
