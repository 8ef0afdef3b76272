#include "MSK_IRRuleLinkOperators.h"

namespace {

const QString OneRow = QStringLiteral("HAVING COUNT(*) = 1");
const QString LeftCount = QStringLiteral("HAVING COUNT(*) = MAX(L.CNT)");
const QString RightCount = QStringLiteral("HAVING COUNT(*) = MAX(R.CNT)");

}  // namespace

QStringList LinkSetSelect(bool AKeyPairs, bool ACountMatch, bool ASameStart, const QString& AHaving)
{
    QStringList lines{QStringLiteral("SELECT"),
                      AKeyPairs ? QStringLiteral("LBB AS BB, LID AS ID, RBB, RID") : QStringLiteral("LBB AS BB, LID AS ID"),
                      QStringLiteral("FROM IR_L L INNER JOIN IR_R R"),
                      ACountMatch ? QStringLiteral("ON L.OBB = R.OBB AND L.OID = R.OID AND L.CNT = R.CNT")
                                  : QStringLiteral("ON L.OBB = R.OBB AND L.OID = R.OID")};
    if (ASameStart)
        lines << QStringLiteral("AND L.LBB = R.RBB AND L.LID = R.RID");
    lines << (AKeyPairs ? QStringLiteral("GROUP BY L.LBB, L.LID, R.RBB, R.RID") : QStringLiteral("GROUP BY L.LBB, L.LID")) << AHaving;
    return lines;
}

int32_t TskIRRuleObjectLinksMatchOperator::BuildKeysSelect(TskIRSIInlineFunction& AFunction)
{
    AFunction.FSQLText << LinkSetSelect(true, false, false, OneRow);
    return 1;
}

int32_t TskIRRuleObjectLinksMatchOperator::BuildPropertyPathSelect(TskIRSIInlineFunction& AFunction)
{
    AFunction.FSQLText << LinkSetSelect(true, false, false, LeftCount);
    return 1;
}

int32_t TskIRRuleObjectLinksMatchOperator::BuildValuePathSelect(TskIRSIInlineFunction& AFunction)
{
    AFunction.FSQLText << LinkSetSelect(true, false, false, RightCount);
    return 1;
}

int32_t TskIRRuleObjectLinksMatchOperator::BuildPropertyAndValuePathSelect(bool ASameStart, TskIRSIInlineFunction& AFunction)
{
    AFunction.FSQLText << LinkSetSelect(true, true, ASameStart, LeftCount);
    return 1;
}

int32_t TskIRRuleObjectLinksMatchOperator::BuildParameterSelect(TskIRSIInlineFunction& AFunction)
{
    return TskIRRuleObjectLinksMatchOperator::BuildPropertyPathSelect(AFunction);
}

TskIRRuleLinkPathForm TskIRRuleObjectLinksMatchOperatorALL::PathForm() const
{
    TskIRRuleLinkPathForm form;
    form.CountBeforeSet = true;
    return form;
}
