#pragma once
// The script of one rule's function: the builder names the function, declares its parameters,
// adds its option, lets the rule operator that fits the rule write the body, and turns the
// whole into a drop-and-create script, or a drop script when the rule is being deleted.
//
// The given-keys function "dbo.IRRULE_K_<BB>_<ID>" receives the objects to test as @LeftKeys
// and returns the keys (BB, ID) of those that satisfy the rule. The all-objects function
// "dbo.IRRULE_A_<BB>_<ID>" declares a key table only for a reference that does not start at
// the objects under test, and then starts from every object instead.

#include "MSK_BaseClasses.h"
#include "MSK_IRRuleModel.h"
#include "MSK_IRSIInlineFunction.h"

#include <QStringList>
#include <memory>
#include <vector>

class TskIRRuleOperator;

class TskIRRuleMatchFunctionBuilder : public TKernObject {
public:
    explicit TskIRRuleMatchFunctionBuilder(TskMeshvaultConnection* AMeshvaultConnection);

    // By the rule's state: live rules get the create script, rules being deleted the drop
    // script, others an empty script; 1 on success. AResultObjectTypeKey is the result object
    // type of the filter that owns the rule.
    int32_t GenerateScript(IskIRRuleGroupRule* ARule, const TskObjectTypeKey& AResultObjectTypeKey);

    QStringList FScript;
    IskIRRuleGroupRule* FRule = nullptr;
    TskIRSIInlineFunction FStoredProc;

protected:
    virtual int32_t AddParameters();
    virtual int32_t BuildFunctionBody(const TskObjectTypeKey& AResultObjectTypeKey);
    virtual int32_t SetFunctionName();
    virtual std::unique_ptr<TskIRRuleOperator> CreateRuleOperator(uint8_t AOperator, uint8_t AResultType);

private:
    int32_t GenerateCreateFunctionScript(const TskObjectTypeKey& AResultObjectTypeKey);
    int32_t GenerateDropFunctionScript();
};

class TskIRRuleMatchFunctionBuilderALL : public TskIRRuleMatchFunctionBuilder {
public:
    using TskIRRuleMatchFunctionBuilder::TskIRRuleMatchFunctionBuilder;

protected:
    int32_t AddParameters() override;
    int32_t SetFunctionName() override;
    std::unique_ptr<TskIRRuleOperator> CreateRuleOperator(uint8_t AOperator, uint8_t AResultType) override;
};

// The builders of a filter's rules; owns them.
class TskIRRuleMatchFunctionBuilderList {
public:
    TskIRRuleMatchFunctionBuilder* Add(std::unique_ptr<TskIRRuleMatchFunctionBuilder> ABuilder);
    int32_t Count() const { return int32_t(FItems.size()); }
    TskIRRuleMatchFunctionBuilder* Items(int32_t AIndex) const { return FItems.at(size_t(AIndex)).get(); }
    // The first builder, in list order, that last built ARule (the same object); nullptr.
    TskIRRuleMatchFunctionBuilder* _GetItemsByRule(const IskIRRuleGroupRule* ARule) const;

private:
    std::vector<std::unique_ptr<TskIRRuleMatchFunctionBuilder>> FItems;
};
