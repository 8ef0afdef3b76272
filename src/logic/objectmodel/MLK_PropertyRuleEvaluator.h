#pragma once
// Decides for one object whether a property of its type is visible, mandatory or locked, and
// evaluates the property's rule groups against that object. The property's per-type state says
// whether the answer is fixed, the object's own flag, the included object's answer or the
// outcome of a rule group. Every message goes to the property's message list.

#include "MLK_RuleOperators.h"
#include "MSK_Globals.h"

#include <QString>
#include <cstdint>

class TlkMeshvault;
class TlkMeshvaultObject;
class TskFullQualifiedObjectTypePropertySet;
class TskObjectTypeProperty;
class TskObjectTypePropertyRuleGroup;
class TskObjectTypePropertyRuleGroupRule;

// Codes of the evaluation.
inline constexpr int32_t PropertyEvaluationArgumentMissing = 53267;
inline constexpr int32_t RuleHasValueIllegal = 53269;
inline constexpr int32_t RuleOperatorIllegal = 53270;
inline constexpr int32_t RulePropertyNotAllowed = 53271;
inline constexpr int32_t RulePropertyNotFound = 53272;
inline constexpr int32_t RuleObjectTypesDiffer = 53273;
inline constexpr int32_t PropertyMandatoryStateUnknown = 53274;
inline constexpr int32_t PropertyVisibleStateUnknown = 53275;
inline constexpr int32_t RuleMissing = 53276;
inline constexpr int32_t RulePathEmpty = 53277;
inline constexpr int32_t RuleGroupOperatorUnknown = 53278;
inline constexpr int32_t PropertyLockStateUnknown = 53505;

// The pseudo properties a rule path may start with.
inline constexpr TskObjectTypePropertyKey CurrentAssociatePseudoKey{-2, -3};
inline constexpr TskObjectTypePropertyKey CurrentHomeOrganizationPseudoKey{-2, -4};
inline constexpr TskObjectTypePropertyKey SelfPseudoKey{-2, -5};

class TlkPropertyRuleEvaluator {
public:
    TlkPropertyRuleEvaluator(TskObjectTypeProperty& AProperty, TlkMeshvault* AMeshvault, TlkMeshvaultObject& AObject);

    int32_t IsVisible(bool& AFlag);
    int32_t IsMandatory(bool& AFlag);
    int32_t IsLocked(bool& AFlag);
    // The property's first root group of the class; without one the flag is false (1).
    int32_t EvaluateRootRuleGroup(int8_t AClass, bool& AFlag);
    // The rules, then the sub-groups, combined by the group's operator; an empty group leaves
    // AFlag as it is.
    int32_t EvaluateRuleGroup(TskObjectTypePropertyRuleGroup& AGroup, bool& AFlag);
    int32_t EvaluateRule(TskObjectTypePropertyRuleGroupRule* ARule, bool& AFlag);

private:
    // AOutcome joins AFlag (the first outcome becomes it); AStop once the rest cannot change it.
    int32_t Combine(int8_t AOperator, bool AOutcome, bool& AAny, bool& AFlag, bool& AStop, const QString& ASite);
    int32_t EvaluateDirectRule(TskObjectTypePropertyRuleGroupRule& ARule, bool& AFlag);
    int32_t EvaluateKeyRule(TskObjectTypePropertyRuleGroupRule& ARule, bool& AFlag);
    int32_t EvaluateGeneratedRule(TskObjectTypePropertyRuleGroupRule& ARule, bool& AFlag);
    // The rule's comparison of the object's value; 1 with AFlag, or the rule's failure.
    int32_t CompareValue(TskObjectTypePropertyRuleGroupRule& ARule, const TskObjectTypeProperty& ARuleProperty,
                         bool& AFlag);
    // A failed value read makes the rule false; other than "no value" the object says why.
    int32_t ValueReadFailed(int32_t AResult, bool& AFlag);
    int32_t GetPathObjectKeys(TskFullQualifiedObjectTypePropertySet& APath, TskObjectKeys& AKeys);
    int32_t IncludedAnswer(int32_t (TlkPropertyRuleEvaluator::*AQuestion)(bool&), bool& AFlag);
    bool OwnFlag(bool (*AFlagOf)(const class TskObjectProperty&)) const;
    bool IsMandatoryHomeOrganizationLogo();
    int32_t Fail(const QString& AText, const QString& ASite, int32_t AResult);

    TskObjectTypeProperty& FProperty;
    TlkMeshvault* FMeshvault;
    TlkMeshvaultObject& FObject;
};
