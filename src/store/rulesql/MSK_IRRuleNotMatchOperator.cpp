#include "MSK_IRRuleNotMatchOperator.h"

namespace {

QStringList NotMatchSelect(bool ASameStart)
{
    QStringList lines{QStringLiteral("SELECT"), QStringLiteral("LBB AS BB, LID AS ID, RBB, RID"),
                      QStringLiteral("FROM IR_L L LEFT JOIN IR_R R"), QStringLiteral("ON L.OBB = R.OBB AND L.OID = R.OID")};
    if (ASameStart)
        lines << QStringLiteral("AND L.LBB = R.RBB AND L.LID = R.RID");
    lines << QStringLiteral("WHERE R.OBB IS NULL AND R.OID IS NULL");
    return lines;
}

}  // namespace

TskIRRuleLinkPathForm TskIRRuleObjectLinksNotMatchOperator::PathForm() const
{
    TskIRRuleLinkPathForm form;
    form.OuterJoins = true;
    return form;
}

int32_t TskIRRuleObjectLinksNotMatchOperator::BuildKeysSelect(TskIRSIInlineFunction& AFunction)
{
    return TskIRRuleObjectLinksNotMatchOperator::BuildPropertyAndValuePathSelect(false, AFunction);
}

int32_t TskIRRuleObjectLinksNotMatchOperator::BuildPropertyPathSelect(TskIRSIInlineFunction& AFunction)
{
    return TskIRRuleObjectLinksNotMatchOperator::BuildPropertyAndValuePathSelect(false, AFunction);
}

int32_t TskIRRuleObjectLinksNotMatchOperator::BuildValuePathSelect(TskIRSIInlineFunction& AFunction)
{
    return TskIRRuleObjectLinksNotMatchOperator::BuildPropertyAndValuePathSelect(false, AFunction);
}

int32_t TskIRRuleObjectLinksNotMatchOperator::BuildPropertyAndValuePathSelect(bool ASameStart, TskIRSIInlineFunction& AFunction)
{
    AFunction.FSQLText << NotMatchSelect(ASameStart);
    return 1;
}

int32_t TskIRRuleObjectLinksNotMatchOperator::BuildParameterSelect(TskIRSIInlineFunction& AFunction)
{
    return TskIRRuleObjectLinksNotMatchOperator::BuildPropertyAndValuePathSelect(false, AFunction);
}

TskIRRuleLinkPathForm TskIRRuleObjectLinksNotMatchOperatorALL::PathForm() const
{
    TskIRRuleLinkPathForm form;
    form.OuterJoins = true;
    form.CountLine = false;
    form.ObjectsSource = true;
    form.Objects = QStringLiteral("IXOL");
    return form;
}
