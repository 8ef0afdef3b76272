#pragma once
// Rules asking whether an object has a value for the property at the end of the rule's path
// (operator 18). The path is walked with outer joins, so that objects without a value stay,
// and the value column is tested for NULL. The wanted answer is the rule's choice value (1 has
// a value, 0 has none) or, for generated values and filter parameters, a text parameter ("1"
// has a value, the empty text has none).
//
// The all-objects twin starts from every live object of the filter's result type when its
// function has no @LeftKeys.

#include "MSK_BaseClasses.h"
#include "MSK_IRRuleModel.h"
#include "MSK_IRSIInlineFunction.h"

class TskIRRuleHasOperator : public TKernObject {
public:
    explicit TskIRRuleHasOperator(TskMeshvaultConnection* AMeshvaultConnection);

    int32_t BuildRule(IskIRRuleGroupRule* ARule, const TskObjectTypeKey& AResultObjectTypeKey, TskIRSIInlineFunction& AFunction);
    // AAnswer: "1" or "0" for a constant, else the parameter's name. ALanguage is not used.
    virtual int32_t BuildHasSQL(IskIRRuleGroupRule* ARule, IskIRRuleInformationReference* AProperty, uint8_t AOperator,
                                const QString& AAnswer, int32_t ALanguage, TskIRSIInlineFunction& AFunction);

protected:
    // The walk from AKeys (the key table "K", or with AObjectsCondition the objects view's
    // alias) and the WHERE conditions; AObjectsCondition comes first after "WHERE".
    int32_t WriteHasSQL(IskIRRulePath& APath, const QString& AKeys, const QStringList& ASource,
                        const QString& AObjectsCondition, const QString& AAnswer, bool AConstant, QStringList& ALines);

    TskObjectTypeKey FResultObjectTypeKey;
};

class TskIRRuleHasOperatorALL : public TskIRRuleHasOperator {
public:
    using TskIRRuleHasOperator::TskIRRuleHasOperator;

    int32_t BuildHasSQL(IskIRRuleGroupRule* ARule, IskIRRuleInformationReference* AProperty, uint8_t AOperator,
                        const QString& AAnswer, int32_t ALanguage, TskIRSIInlineFunction& AFunction) override;
};
