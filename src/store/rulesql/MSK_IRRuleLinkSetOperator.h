#pragma once
// What the link-set operators (match, subset, superset, not-match) share: each of the six
// reference forms writes the sets IR_L and IR_R of the form and closes with the form's final
// SELECT, which each operator writes its own way.
//
// In an all-objects function a key table the function does not declare is read as every
// object of the result type, or the side starts at its path.

#include "MSK_IRRuleLinkSetSql.h"
#include "MSK_IRRuleOperator.h"

class TskIRRuleObjectLinksSetOperator : public TskIRRuleOperator {
public:
    using TskIRRuleOperator::TskIRRuleOperator;

    int32_t BuildKeysSQL(TskIRSIInlineFunction& AFunction) override;
    int32_t BuildPropertyPathSQL(IskIRRulePath& ALeft, TskIRSIInlineFunction& AFunction) override;
    int32_t BuildValuePathSQL(IskIRRulePath& ARight, TskIRSIInlineFunction& AFunction) override;
    int32_t BuildPropertyAndValuePathSQL(IskIRRulePath* ALeft, IskIRRulePath* ARight, uint8_t AOperator, int32_t ALanguage,
                                         bool ASameStart, TskIRSIInlineFunction& AFunction) override;
    int32_t BuildPropertyPathParameterSQL(IskIRRulePath& ALeft, const QString& AParameter,
                                          TskIRSIInlineFunction& AFunction) override;
    int32_t BuildParameterSQL(const QString& AParameter, TskIRSIInlineFunction& AFunction) override;

    // The final SELECTs: keys to keys (and to a parameter's keys), property path to the
    // right keys, value path from the left keys, two paths, property path to a parameter.
    virtual int32_t BuildKeysSelect(TskIRSIInlineFunction& AFunction) = 0;
    virtual int32_t BuildPropertyPathSelect(TskIRSIInlineFunction& AFunction) = 0;
    virtual int32_t BuildValuePathSelect(TskIRSIInlineFunction& AFunction) = 0;
    virtual int32_t BuildPropertyAndValuePathSelect(bool ASameStart, TskIRSIInlineFunction& AFunction) = 0;
    virtual int32_t BuildParameterSelect(TskIRSIInlineFunction& AFunction) = 0;

protected:
    // The all-objects twins answer true: then only the declared key tables are read.
    virtual bool AllObjects() const { return false; }
    // How the path sides are written.
    virtual TskIRRuleLinkPathForm PathForm() const = 0;

private:
    TskIRRuleLinkSetSql SetSql() const;
    TskIRRuleLinkSide Left(const TskIRSIInlineFunction& AFunction) const;
    TskIRRuleLinkSide Right(const TskIRSIInlineFunction& AFunction) const;
};
