#pragma once
// Rules keeping the left objects that have a linked object the right side does not have, and
// those without any linked object (operator 23 on object links). The sets IR_L and IR_R are
// built with outer joins, so that an empty set still gives its object a row, and the final
// SELECT keeps the rows without a partner on the right.
//
// The all-objects twin reads a missing left key table as every live object of the result type
// (from the objects view, alias IXOR) and a missing right one likewise where its path starts;
// its path sides carry no count.

#include "MSK_IRRuleLinkSetOperator.h"

class TskIRRuleObjectLinksNotMatchOperator : public TskIRRuleObjectLinksSetOperator {
public:
    using TskIRRuleObjectLinksSetOperator::TskIRRuleObjectLinksSetOperator;

    // Every form closes with the same lines; the two-path form may add the same-object line.
    int32_t BuildKeysSelect(TskIRSIInlineFunction& AFunction) override;
    int32_t BuildPropertyPathSelect(TskIRSIInlineFunction& AFunction) override;
    int32_t BuildValuePathSelect(TskIRSIInlineFunction& AFunction) override;
    int32_t BuildPropertyAndValuePathSelect(bool ASameStart, TskIRSIInlineFunction& AFunction) override;
    int32_t BuildParameterSelect(TskIRSIInlineFunction& AFunction) override;

protected:
    TskIRRuleLinkPathForm PathForm() const override;
};

class TskIRRuleObjectLinksNotMatchOperatorALL : public TskIRRuleObjectLinksNotMatchOperator {
public:
    using TskIRRuleObjectLinksNotMatchOperator::TskIRRuleObjectLinksNotMatchOperator;

protected:
    bool AllObjects() const override { return true; }
    TskIRRuleLinkPathForm PathForm() const override;
};
