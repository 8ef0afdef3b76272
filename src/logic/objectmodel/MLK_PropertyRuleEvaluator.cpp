#include "MLK_PropertyRuleEvaluator.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_PropertyRuleInterfaces.h"
#include "MLK_QueryHandler.h"

#include "MSK_GlobalRoutines.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"

namespace {

// The organization type, its logo and its is-home-organization choice.
constexpr TskObjectTypeKey OrganizationTypeKey{0, 0, 3};
constexpr TskObjectTypePropertyKey OrganizationLogoKey{0, 38};
constexpr TskObjectTypePropertyKey IsHomeOrganizationKey{0, 213};
// The visible state that stands for hidden among the undefined ones.
constexpr uint8_t VisibleStateHidden = 255;

// A value read that fails with one of these simply finds no value.
bool IsNoValueResult(int32_t AResult) { return AResult == 20 || AResult == 130 || AResult == 131; }

template <typename V>
bool Compared(int8_t AOperator, V AObjectValue, V ARuleValue)
{
    switch (AOperator) {
    case RuleOperatorEqual: return AObjectValue == ARuleValue;
    case RuleOperatorNotEqual: return AObjectValue != ARuleValue;
    case RuleOperatorGreater: return AObjectValue > ARuleValue;
    case RuleOperatorGreaterOrEqual: return AObjectValue >= ARuleValue;
    case RuleOperatorLess: return AObjectValue < ARuleValue;
    default: return AObjectValue <= ARuleValue;
    }
}

bool IsOrderOperator(int8_t AOperator) { return AOperator >= RuleOperatorEqual && AOperator <= RuleOperatorLessOrEqual; }
bool IsEqualityOperator(int8_t AOperator) { return AOperator == RuleOperatorEqual || AOperator == RuleOperatorNotEqual; }

bool IsLive(const TdbBaseObject& AItem)
{
    const TdbRecordState state = AItem.RecordState();
    return state != drsDelete && state != drsDeleted;
}

// The key of the first live step of the path set's first path; undefined without one.
TskObjectTypePropertyKey FirstStepKey(TskFullQualifiedObjectTypePropertySet& APath)
{
    if (APath.Properties()->Count() == 0)
        return UndefinedObjectTypePropertyKey;
    TskFullQualifiedObjectTypePropertyItems* steps = APath.Properties()->ItemsByIndex(0)->PropertyItems();
    for (int32_t i = 0; i < steps->Count(); ++i)
        if (IsLive(*steps->ItemsByIndex(i)))
            return steps->ItemsByIndex(i)->ObjectTypePropertyKey();
    return UndefinedObjectTypePropertyKey;
}

// A group not yet stored has no identifier; its sub-groups know it by reference.
bool IsSubGroupOf(const TskObjectTypePropertyRuleGroup& AChild, const TskObjectTypePropertyRuleGroup& AGroup)
{
    return AGroup.GetRuleGroupID() != -1 ? AChild.GetParentRuleGroupID() == AGroup.GetRuleGroupID()
                                         : AChild.ParentRuleGroup() == &AGroup;
}

bool SameType(const TskObjectType* AType, const TskObjectTypeKey& AKey)
{
    return AType && (MatchKeys(AType->Key(), AKey) || MatchKeys(AType->NormalKey(), AKey));
}

}  // namespace

TlkPropertyRuleEvaluator::TlkPropertyRuleEvaluator(TskObjectTypeProperty& AProperty, TlkMeshvault* AMeshvault,
                                                   TlkMeshvaultObject& AObject)
    : FProperty(AProperty)
    , FMeshvault(AMeshvault)
    , FObject(AObject)
{
}

int32_t TlkPropertyRuleEvaluator::Fail(const QString& AText, const QString& ASite, int32_t AResult)
{
    FProperty.AddMessage(AText, ASite);
    return AResult;
}

bool TlkPropertyRuleEvaluator::OwnFlag(bool (*AFlagOf)(const TskObjectProperty&)) const
{
    const TskObjectProperty* property = FObject.PropertyByTypeKey(FProperty.Key());
    return property && AFlagOf(*property);
}

int32_t TlkPropertyRuleEvaluator::IncludedAnswer(int32_t (TlkPropertyRuleEvaluator::*AQuestion)(bool&), bool& AFlag)
{
    // Without an included object there is nothing that could make the property count.
    TlkMeshvaultObject* included = FObject.IncludedObject();
    if (!included) {
        AFlag = false;
        return 1;
    }
    TlkPropertyRuleEvaluator inner(FProperty, FMeshvault, *included);
    return (inner.*AQuestion)(AFlag);
}

int32_t TlkPropertyRuleEvaluator::IsVisible(bool& AFlag)
{
    switch (const uint8_t state = FProperty._GetVisibleState(FObject.ObjectType())) {
    case 0: AFlag = false; return 1;
    case 1: AFlag = true; return 1;
    case 2: return EvaluateRootRuleGroup(RuleGroupClassVisibility, AFlag);
    case 3: return IncludedAnswer(&TlkPropertyRuleEvaluator::IsVisible, AFlag);
    case 4: AFlag = OwnFlag([](const TskObjectProperty& P) { return P.GetIsVisible(); }); return 1;
    default:
        if (state == VisibleStateHidden) {
            AFlag = false;
            return 1;
        }
        return Fail(FProperty.Name()->Text() + QStringLiteral(" has unknown visible state"), QStringLiteral("IV"),
                    PropertyVisibleStateUnknown);
    }
}

int32_t TlkPropertyRuleEvaluator::IsMandatory(bool& AFlag)
{
    int32_t result = 1;
    switch (FProperty._GetMandatoryState(FObject.ObjectType())) {
    case 0: AFlag = false; break;
    case 1:
    case 3: AFlag = true; break;
    case 2: result = EvaluateRootRuleGroup(RuleGroupClassMandatory, AFlag); break;
    case 4: result = IncludedAnswer(&TlkPropertyRuleEvaluator::IsMandatory, AFlag); break;
    case 5: AFlag = OwnFlag([](const TskObjectProperty& P) { return P.GetIsMandatory(); }); break;
    default:
        return Fail(FProperty.Name()->Text() + QStringLiteral(" has unknown mandatory state"), QStringLiteral("IM"),
                    PropertyMandatoryStateUnknown);
    }
    if (result == 1 && !AFlag)
        AFlag = IsMandatoryHomeOrganizationLogo();
    return result;
}

int32_t TlkPropertyRuleEvaluator::IsLocked(bool& AFlag)
{
    switch (FProperty._GetLockState(FObject.ObjectType())) {
    case 0:
    case 2: AFlag = OwnFlag([](const TskObjectProperty& P) { return P.GetIsLocked(); }); return 1;
    case 1: return IncludedAnswer(&TlkPropertyRuleEvaluator::IsLocked, AFlag);
    default:
        return Fail(FProperty.Name()->Text() + QStringLiteral(" has unknown lock state"), QStringLiteral("IM"),
                    PropertyLockStateUnknown);
    }
}

bool TlkPropertyRuleEvaluator::IsMandatoryHomeOrganizationLogo()
{
    if (!MatchKeys(FProperty.Key(), OrganizationLogoKey) || !SameType(FObject.ObjectType(), OrganizationTypeKey))
        return false;
    int32_t isHomeOrganization = 0;
    return FObject.GetValueChoice(IsHomeOrganizationKey, isHomeOrganization) == 1 && isHomeOrganization == 1;
}

int32_t TlkPropertyRuleEvaluator::EvaluateRootRuleGroup(int8_t AClass, bool& AFlag)
{
    TskObjectTypePropertyRuleGroup* root = FProperty.RuleGroups()->_GetRootRuleGroup(AClass);
    if (!root) {
        AFlag = false;
        return 1;
    }
    return EvaluateRuleGroup(*root, AFlag);
}

int32_t TlkPropertyRuleEvaluator::Combine(int8_t AOperator, bool AOutcome, bool& AAny, bool& AFlag, bool& AStop,
                                          const QString& ASite)
{
    if (!AAny) {
        AAny = true;
        AFlag = AOutcome;
        return 1;
    }
    switch (AOperator) {
    case RuleGroupOperatorAnd:
        AFlag = AFlag && AOutcome;
        AStop = !AFlag;
        return 1;
    case RuleGroupOperatorOr:
        AFlag = AFlag || AOutcome;
        AStop = AFlag;
        return 1;
    default:
        return Fail(QStringLiteral("No Group Operator defined"), ASite, RuleGroupOperatorUnknown);
    }
}

int32_t TlkPropertyRuleEvaluator::EvaluateRuleGroup(TskObjectTypePropertyRuleGroup& AGroup, bool& AFlag)
{
    bool any = false;
    bool stop = false;
    bool flag = AFlag;
    TskObjectTypePropertyRuleGroupRuleList* rules = AGroup.Rules();
    for (int32_t i = 0; i < rules->Count() && !stop; ++i) {
        TskObjectTypePropertyRuleGroupRule* rule = rules->_GetItemsByIndex(i);
        if (!IsLive(*rule))
            continue;
        bool outcome = false;
        int32_t result = EvaluateRule(rule, outcome);
        if (result == 1)
            result = Combine(AGroup._GetOperator(), outcome, any, flag, stop, QStringLiteral("RR1"));
        if (result != 1)
            return result;
    }
    TskObjectTypePropertyRuleGroupList* groups = AGroup.RuleGroups();
    for (int32_t i = 0; i < groups->Count() && !stop; ++i) {
        TskObjectTypePropertyRuleGroup* child = groups->_GetItemsByIndex(i);
        if (!IsLive(*child) || !IsSubGroupOf(*child, AGroup))
            continue;
        bool outcome = false;
        int32_t result = EvaluateRuleGroup(*child, outcome);
        if (result == 1)
            result = Combine(AGroup._GetOperator(), outcome, any, flag, stop, QStringLiteral("RR2"));
        if (result != 1)
            return result;
    }
    if (!any) {
        FProperty.AddMessage(QStringLiteral("No rules"), QStringLiteral("RR3"));
        return 1;
    }
    AFlag = flag;
    return 1;
}

int32_t TlkPropertyRuleEvaluator::EvaluateRule(TskObjectTypePropertyRuleGroupRule* ARule, bool& AFlag)
{
    if (!ARule)
        return RuleMissing;
    const int32_t propertySteps = ARule->PropertyFQOTPS()->Count();
    const int32_t valueSteps = ARule->ValueFQOTPS()->Count();
    if (propertySteps == 1 && valueSteps == 0)
        return EvaluateDirectRule(*ARule, AFlag);
    if (propertySteps == 1 && valueSteps == 1)
        return EvaluateKeyRule(*ARule, AFlag);
    return EvaluateGeneratedRule(*ARule, AFlag);
}

int32_t TlkPropertyRuleEvaluator::EvaluateGeneratedRule(TskObjectTypePropertyRuleGroupRule& ARule, bool& AFlag)
{
    AFlag = false;
    IlkRuleQueryGenerator* generator = RuleQueryGenerator();
    if (!generator)
        return Fail(QStringLiteral("No query generator for rules"), QStringLiteral("RR7"), RuleQueryGeneratorMissing);
    QString sql;
    int32_t result = generator->GetRuleResultSQL(FMeshvault, ARule, FObject, sql);
    if (result != 1 || sql.isEmpty())
        return result;
    TlkQueryHandler handler(FObject.MeshvaultConnection());
    handler.SetCommandText(sql);
    int32_t count = 0;
    result = handler.ExecuteRecordCount(count, false, TskObjectPropertyValueDateTime{-2, -2}, FObject.GetAppKey());
    AFlag = result == 1 && count > 0;
    return result;
}

int32_t TlkPropertyRuleEvaluator::EvaluateDirectRule(TskObjectTypePropertyRuleGroupRule& ARule, bool& AFlag)
{
    AFlag = false;
    const TskObjectTypeProperty* owner = ARule.GetParentRuleGroupObjectTypeProperty();
    const TskObjectType* ownerType = owner ? owner->ParentObjectType() : nullptr;
    if (!owner || !SameType(FObject.ObjectType(), ownerType ? ownerType->Key() : owner->ObjectTypeKey()))
        return Fail(QStringLiteral("ObjectTypes do not match"), QStringLiteral("RR6"), RuleObjectTypesDiffer);
    TskObjectTypeProperty* ruleProperty = ARule.GetObjectTypeProperty();
    bool visible = false;
    if (!ruleProperty || TlkPropertyRuleEvaluator(*ruleProperty, FMeshvault, FObject).IsVisible(visible) != 1)
        return Fail(QStringLiteral("ObjectTypeProperty not found"), QStringLiteral("RR5"), RulePropertyNotFound);
    // A rule on a property the object does not show cannot hold.
    if (!visible)
        return 1;
    return CompareValue(ARule, *ruleProperty, AFlag);
}

int32_t TlkPropertyRuleEvaluator::CompareValue(TskObjectTypePropertyRuleGroupRule& ARule,
                                               const TskObjectTypeProperty& ARuleProperty, bool& AFlag)
{
    const TskObjectTypePropertyKey key = ARuleProperty.Key();
    const int8_t op = ARule._GetOperator();
    if (op == RuleOperatorIs) {
        const int64_t choice = ARule.GetValueChoice();
        if (choice == 255)
            return Fail(QStringLiteral("Undefined Rule value (Has)"), QStringLiteral("RR"), RuleHasValueIllegal);
        if (choice != 0 && choice != 1)
            return Fail(QStringLiteral("Illegal Rule value (Has)"), QStringLiteral("RR"), RuleHasValueIllegal);
        bool has = false;
        const int32_t result = FObject.PropertyHasValue(key, has);
        if (result != 1)
            return ValueReadFailed(result, AFlag);
        AFlag = has == (choice == 1);
        return 1;
    }
    int32_t result = 1;
    switch (ARuleProperty.PropertyType()->_GetType()) {
    case PropertyKindNumber: {
        if (!IsOrderOperator(op))
            return Fail(QStringLiteral("Illegal Rule Operator (Number)"), QStringLiteral("RR1"), RuleOperatorIllegal);
        double value = 0;
        result = FObject.GetValueNumberFloat(key, value);
        AFlag = result == 1 && Compared(op, value, ARule.GetValueNumber());
        break;
    }
    case PropertyKindDateTime: {
        if (!IsOrderOperator(op))
            return Fail(QStringLiteral("Illegal Rule Operator (DateTime)"), QStringLiteral("RR2"), RuleOperatorIllegal);
        double value = 0;
        result = FObject.GetValueDateTime(key, value);
        AFlag = result == 1 && Compared(op, value, ARule.GetValueDateTimeUTC());
        break;
    }
    case PropertyKindChoice: {
        if (!IsEqualityOperator(op))
            return Fail(QStringLiteral("Illegal Rule Operator (Choice)"), QStringLiteral("RR3"), RuleOperatorIllegal);
        int32_t value = 0;
        result = FObject.GetValueChoice(key, value);
        AFlag = result == 1 && Compared(op, int64_t(value), ARule.GetValueChoice());
        break;
    }
    case PropertyKindMultiChoice: {
        if (!IsEqualityOperator(op))
            return Fail(QStringLiteral("Illegal Rule Operator (Choice)"), QStringLiteral("RR3"), RuleOperatorIllegal);
        TskBitRange value;
        result = FObject.GetValueMultiChoice(key, value);
        const bool chosen = result == 1 && IsBitSet(value.Bits0, int32_t(ARule.GetValueChoice()));
        AFlag = result == 1 && (op == RuleOperatorEqual ? chosen : !chosen);
        break;
    }
    default:
        return Fail(QStringLiteral("ObjectTypeProperty not allowed in Rules"), QStringLiteral("RR4"),
                    RulePropertyNotAllowed);
    }
    return result == 1 ? 1 : ValueReadFailed(result, AFlag);
}

int32_t TlkPropertyRuleEvaluator::ValueReadFailed(int32_t AResult, bool& AFlag)
{
    AFlag = false;
    if (!IsNoValueResult(AResult)) {
        QStringList messages;
        FObject.GetMessageList(messages);
        for (const QString& message : messages)
            FProperty.AddMessage(message, QStringLiteral("RR"));
    }
    return 1;
}

int32_t TlkPropertyRuleEvaluator::EvaluateKeyRule(TskObjectTypePropertyRuleGroupRule& ARule, bool& AFlag)
{
    AFlag = false;
    TskObjectKeys left;
    TskObjectKeys right;
    int32_t result = GetPathObjectKeys(*ARule.PropertyFQOTPS(), left);
    if (result == 1)
        result = GetPathObjectKeys(*ARule.ValueFQOTPS(), right);
    if (result != 1)
        return result;
    for (const TskObjectKey& key : left)
        for (const TskObjectKey& other : right)
            if (MatchKeys(key, other)) {
                AFlag = true;
                return 1;
            }
    return 1;
}

int32_t TlkPropertyRuleEvaluator::GetPathObjectKeys(TskFullQualifiedObjectTypePropertySet& APath, TskObjectKeys& AKeys)
{
    AKeys.clear();
    const TskObjectTypePropertyKey first = FirstStepKey(APath);
    if (first.IsUndefinedKey())
        return RulePathEmpty;
    if (MatchKeys(first, CurrentAssociatePseudoKey)) {
        AKeys.append(FMeshvault ? FMeshvault->CurrentAssociateKey() : UndefinedObjectKey);
        return 1;
    }
    if (MatchKeys(first, CurrentHomeOrganizationPseudoKey)) {
        AKeys.append(FMeshvault ? FMeshvault->CurrentHomeOrganizationKey() : UndefinedObjectKey);
        return 1;
    }
    if (MatchKeys(first, SelfPseudoKey)) {
        AKeys.append(FObject.Key());
        return 1;
    }
    return FObject.GetValueLinks(first, AKeys);
}
