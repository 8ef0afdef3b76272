#pragma once
// Rules comparing sets of linked objects (a property reference ending in object links): match
// (19), subset (21) and superset (22). The subset and superset operators differ from the match
// operator only in the final SELECT of the path forms.
//
// The all-objects twins read a missing key table as every object of the result type, or start
// a path side at its first step, with the count before the set columns.

#include "MSK_IRRuleLinkSetOperator.h"

class TskIRRuleObjectLinksMatchOperator : public TskIRRuleObjectLinksSetOperator {
public:
    using TskIRRuleObjectLinksSetOperator::TskIRRuleObjectLinksSetOperator;

    int32_t BuildKeysSelect(TskIRSIInlineFunction& AFunction) override;
    int32_t BuildPropertyPathSelect(TskIRSIInlineFunction& AFunction) override;
    int32_t BuildValuePathSelect(TskIRSIInlineFunction& AFunction) override;
    int32_t BuildPropertyAndValuePathSelect(bool ASameStart, TskIRSIInlineFunction& AFunction) override;
    int32_t BuildParameterSelect(TskIRSIInlineFunction& AFunction) override;

protected:
    TskIRRuleLinkPathForm PathForm() const override { return {}; }
};

class TskIRRuleObjectLinksMatchOperatorALL : public TskIRRuleObjectLinksMatchOperator {
public:
    using TskIRRuleObjectLinksMatchOperator::TskIRRuleObjectLinksMatchOperator;

protected:
    bool AllObjects() const override { return true; }
    TskIRRuleLinkPathForm PathForm() const override;
};

// The path forms' final SELECTs of subset (the left set's count reached: every linked object
// is on the right) and superset (the right count reached: every right object is linked),
// over the given-keys or the all-objects match operator.
template <class TMatch, bool ARightCount>
class TskIRRuleObjectLinksContainmentOperator : public TMatch {
public:
    using TMatch::TMatch;

    int32_t BuildPropertyPathSelect(TskIRSIInlineFunction& AFunction) override
    {
        return BuildPropertyAndValuePathSelect(false, AFunction);
    }
    int32_t BuildPropertyAndValuePathSelect(bool ASameStart, TskIRSIInlineFunction& AFunction) override;
    int32_t BuildParameterSelect(TskIRSIInlineFunction& AFunction) override
    {
        return BuildPropertyAndValuePathSelect(false, AFunction);
    }
};

class TskIRRuleObjectLinksSubsetOperator
    : public TskIRRuleObjectLinksContainmentOperator<TskIRRuleObjectLinksMatchOperator, false> {
public:
    using TskIRRuleObjectLinksContainmentOperator::TskIRRuleObjectLinksContainmentOperator;
};

class TskIRRuleObjectLinksSupersetOperator
    : public TskIRRuleObjectLinksContainmentOperator<TskIRRuleObjectLinksMatchOperator, true> {
public:
    using TskIRRuleObjectLinksContainmentOperator::TskIRRuleObjectLinksContainmentOperator;
};

class TskIRRuleObjectLinksSubsetOperatorALL
    : public TskIRRuleObjectLinksContainmentOperator<TskIRRuleObjectLinksMatchOperatorALL, false> {
public:
    using TskIRRuleObjectLinksContainmentOperator::TskIRRuleObjectLinksContainmentOperator;
};

class TskIRRuleObjectLinksSupersetOperatorALL
    : public TskIRRuleObjectLinksContainmentOperator<TskIRRuleObjectLinksMatchOperatorALL, true> {
public:
    using TskIRRuleObjectLinksContainmentOperator::TskIRRuleObjectLinksContainmentOperator;
};

// The final SELECT lines of the match family: AKeyPairs keeps RBB, RID in the result,
// ACountMatch adds "AND L.CNT = R.CNT", ASameStart the same-object line, AHaving closes.
QStringList LinkSetSelect(bool AKeyPairs, bool ACountMatch, bool ASameStart, const QString& AHaving);

template <class TMatch, bool ARightCount>
int32_t TskIRRuleObjectLinksContainmentOperator<TMatch, ARightCount>::BuildPropertyAndValuePathSelect(
    bool ASameStart, TskIRSIInlineFunction& AFunction)
{
    AFunction.FSQLText << LinkSetSelect(false, false, ASameStart,
                                        ARightCount ? QStringLiteral("HAVING COUNT(*) = MAX(R.CNT)")
                                                    : QStringLiteral("HAVING COUNT(*) = MAX(L.CNT)"));
    return 1;
}
