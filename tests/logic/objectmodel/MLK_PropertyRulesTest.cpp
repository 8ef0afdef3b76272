// The rules of a property's rule groups against one object: the rule table of operators and
// kinds, the group operators, empty groups, sub-groups and the key rules.
#include "ObjectTypePropertyTestSupport.h"

#include "MLK_PropertyRuleInterfaces.h"

#include "MSK_GlobalRoutines.h"
#include "MSK_MeshvaultDatasets.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

// The object's value of the rule's property (none: no value).
struct ObjectValue {
    std::optional<double> Number;
    std::optional<double> DateTime;
    std::optional<int32_t> Choice;
    std::optional<int64_t> Bits;
};

ObjectValue None() { return {std::nullopt, std::nullopt, std::nullopt, std::nullopt}; }
ObjectValue Num(double AValue) { return {AValue, std::nullopt, std::nullopt, std::nullopt}; }
ObjectValue Dat(double AValue) { return {std::nullopt, AValue, std::nullopt, std::nullopt}; }
ObjectValue Chc(int32_t AValue) { return {std::nullopt, std::nullopt, AValue, std::nullopt}; }
ObjectValue Bits(int64_t AValue) { return {std::nullopt, std::nullopt, std::nullopt, AValue}; }

struct RuleCase {
    const char* Name;
    TskObjectTypePropertyKey Property;
    int8_t Operator;
    double Number;      // the rule's number or date-time
    int64_t Choice;     // the rule's choice
    ObjectValue Value;
    int32_t Result;
    bool Flag;
    const char* Message;  // expected in the property's messages, or nullptr
};

const RuleCase RuleCases[] = {
    {"number_greater_5_3", RuleNumber, 10, 3, 0, Num(5.0), 1, true, nullptr},
    {"number_greater_3_3", RuleNumber, 10, 3, 0, Num(3.0), 1, false, nullptr},
    {"number_greater_or_equal_5_3", RuleNumber, 11, 3, 0, Num(5.0), 1, true, nullptr},
    {"number_greater_or_equal_3_3", RuleNumber, 11, 3, 0, Num(3.0), 1, true, nullptr},
    {"number_greater_or_equal_2_3", RuleNumber, 11, 3, 0, Num(2.0), 1, false, nullptr},
    {"number_equal_3_3", RuleNumber, 8, 3, 0, Num(3.0), 1, true, nullptr},
    {"number_equal_5_3", RuleNumber, 8, 3, 0, Num(5.0), 1, false, nullptr},
    {"number_not_equal_5_3", RuleNumber, 9, 3, 0, Num(5.0), 1, true, nullptr},
    {"number_not_equal_3_3", RuleNumber, 9, 3, 0, Num(3.0), 1, false, nullptr},
    {"number_less_3_5", RuleNumber, 12, 5, 0, Num(3.0), 1, true, nullptr},
    {"number_less_5_5", RuleNumber, 12, 5, 0, Num(5.0), 1, false, nullptr},
    {"number_less_or_equal_5_5", RuleNumber, 13, 5, 0, Num(5.0), 1, true, nullptr},
    {"number_less_or_equal_6_5", RuleNumber, 13, 5, 0, Num(6.0), 1, false, nullptr},
    {"number_without_value", RuleNumber, 8, 3, 0, None(), 1, false, nullptr},
    {"number_illegal_operator", RuleNumber, 14, 3, 0, Num(5.0), 53270, false, "Illegal Rule Operator (Number)"},
    {"datetime_greater", RuleDateTime, 10, 45000, 0, Dat(45001.5), 1, true, nullptr},
    {"datetime_less", RuleDateTime, 12, 45000, 0, Dat(45001.5), 1, false, nullptr},
    {"datetime_equal", RuleDateTime, 8, 45000.25, 0, Dat(45000.25), 1, true, nullptr},
    {"datetime_illegal_operator", RuleDateTime, 18 + 1, 45000, 0, Dat(45001), 53270, false,
     "Illegal Rule Operator (DateTime)"},
    {"choice_equal", RuleChoice, 8, 0, 2, Chc(2), 1, true, nullptr},
    {"choice_equal_other", RuleChoice, 8, 0, 3, Chc(2), 1, false, nullptr},
    {"choice_not_equal", RuleChoice, 9, 0, 2, Chc(2), 1, false, nullptr},
    {"choice_illegal_operator", RuleChoice, 10, 0, 2, Chc(2), 53270, false,
     "Illegal Rule Operator (Choice)"},
    {"multichoice_equal_chosen", RuleMultiChoice, 8, 0, 3, Bits(0b1010), 1, true, nullptr},
    {"multichoice_equal_not_chosen", RuleMultiChoice, 8, 0, 2, Bits(0b1010), 1, false,
     nullptr},
    {"multichoice_not_equal_not_chosen", RuleMultiChoice, 9, 0, 2, Bits(0b1010), 1,
     true, nullptr},
    {"multichoice_not_equal_chosen", RuleMultiChoice, 9, 0, 1, Bits(0b1010), 1, false,
     nullptr},
    {"multichoice_illegal_operator", RuleMultiChoice, 11, 0, 1, Bits(0b1010), 53270,
     false, "Illegal Rule Operator (Choice)"},
    {"has_value_0_without_value", RuleNumber, 18, 0, 0, None(), 1, true, nullptr},
    {"has_value_0_with_value", RuleNumber, 18, 0, 0, Num(5.0), 1, false, nullptr},
    {"has_value_1_with_value", RuleNumber, 18, 0, 1, Num(5.0), 1, true, nullptr},
    {"has_value_1_without_value", RuleNumber, 18, 0, 1, None(), 1, false, nullptr},
    {"has_value_7", RuleNumber, 18, 0, 7, Num(5.0), 53269, false, "Illegal Rule value (Has)"},
    {"has_value_255", RuleNumber, 18, 0, 255, Num(5.0), 53269, false, "Undefined Rule value (Has)"},
    {"text_not_allowed", RuleTarget, 8, 0, 0, None(), 53271, false, "ObjectTypeProperty not allowed in Rules"},
    {"invisible_property", RuleHidden, 8, 3, 0, Num(3.0), 1, false, nullptr},
};

// Cases print as their names.
void PrintTo(const RuleCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class RuleTable : public ObjectTypePropertyTest, public ::testing::WithParamInterface<RuleCase> {};

void SetValue(TlkMeshvaultObject& AObject, const RuleCase& ACase)
{
    const ObjectValue& v = ACase.Value;
    if (v.Number) {
        ASSERT_EQ(AObject.SetValueNumberFloat(ACase.Property, *v.Number), 1) << AObject.GetMessages().toStdString();
    }
    if (v.DateTime) {
        ASSERT_EQ(AObject.SetValueDateTime(ACase.Property, *v.DateTime), 1) << AObject.GetMessages().toStdString();
    }
    if (v.Choice) {
        ASSERT_EQ(AObject.SetValueChoice(ACase.Property, *v.Choice), 1) << AObject.GetMessages().toStdString();
    }
    if (v.Bits) {
        ASSERT_EQ(AObject.SetValueMultiChoice(ACase.Property, TskBitRange{*v.Bits}), 1)
            << AObject.GetMessages().toStdString();
    }
}

TEST_P(RuleTable, OneRuleOfTheVisibilityGroup)
{
    const RuleCase& c = GetParam();
    TlkObjectTypeProperty* target = Custom(RuleType, RuleTarget);
    TlkObjectTypeProperty* hidden = Custom(RuleType, RuleHidden);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(hidden->SetVisibleState(0, Type(RuleType)), 1);
    TskObjectTypePropertyRuleGroup* group = target->RuleGroups()->New(-1, RuleGroupClassVisibility);
    TskObjectTypePropertyRuleGroupRule* rule = group->Rules()->New();
    rule->_SetOperator(c.Operator);
    rule->SetValueNumber(c.Number);
    rule->SetValueDateTimeUTC(c.Number);
    rule->SetValueChoice(c.Choice);
    rule->PropertyFQOTPS()->Properties()->Add()->PropertyItems()->Add(Type(RuleType)->Properties()->ItemsByKey(c.Property),
                                                                      Type(RuleType));
    auto object = NewObject(RuleType);
    SetValue(*object, c);
    bool flag = !c.Flag;
    EXPECT_EQ(target->GetRulesResult(&Session(), object.get(), RuleGroupClassVisibility, flag), c.Result)
        << target->GetMessages().toStdString();
    if (c.Result == 1) {
        EXPECT_EQ(flag, c.Flag);
    }
    if (c.Message)
        EXPECT_TRUE(target->GetMessages().contains(QString::fromUtf8(c.Message))) << target->GetMessages().toStdString();
    else
        EXPECT_TRUE(target->GetMessages().isEmpty()) << target->GetMessages().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleTable, ::testing::ValuesIn(RuleCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// ---- groups

class RuleGroups : public ObjectTypePropertyTest {
protected:
    void SetUp() override
    {
        ObjectTypePropertyTest::SetUp();
        target = Custom(RuleType, RuleTarget);
        object = NewObject(RuleType);
        ASSERT_EQ(object->SetValueNumberFloat(RuleNumber, 5), 1);
    }

    // A rule "number op 3" that holds or not as asked.
    void AddNumberRule(TskObjectTypePropertyRuleGroup& AGroup, bool AHolds)
    {
        TskObjectTypePropertyRuleGroupRule* rule = AGroup.Rules()->New();
        rule->_SetOperator(AHolds ? 10 : 12);
        rule->SetValueNumber(3);
        rule->PropertyFQOTPS()->Properties()->Add()->PropertyItems()->Add(
            Type(RuleType)->Properties()->ItemsByKey(RuleNumber), Type(RuleType));
    }

    int32_t Evaluate(bool& AFlag) { return target->GetRulesResult(&Session(), object.get(), 0, AFlag); }

    TlkObjectTypeProperty* target = nullptr;
    std::unique_ptr<TlkMeshvaultObject> object;
};

struct GroupCase {
    int8_t Operator;
    bool First;
    bool Second;
    int32_t Result;
    bool Flag;
};

TEST_F(RuleGroups, TheGroupOperatorCombinesTheRules)
{
    const GroupCase cases[] = {{0, true, true, 1, true},  {0, true, false, 1, false}, {0, false, true, 1, false},
                               {1, false, true, 1, true}, {1, false, false, 1, false}, {1, true, false, 1, true},
                               {2, true, true, 53278, false}};
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Operator) << c.First << c.Second);
        target->RuleGroups()->Clear();
        target->ClearMessages();
        TskObjectTypePropertyRuleGroup* group = target->RuleGroups()->New(-1, 0);
        group->_SetOperator(c.Operator);
        AddNumberRule(*group, c.First);
        AddNumberRule(*group, c.Second);
        bool flag = !c.Flag;
        EXPECT_EQ(Evaluate(flag), c.Result);
        if (c.Result == 1)
            EXPECT_EQ(flag, c.Flag);
        else
            EXPECT_TRUE(target->GetMessages().contains("No Group Operator defined")) << target->GetMessages().toStdString();
    }
}

TEST_F(RuleGroups, AnEmptyGroupKeepsTheFlagWithNoRules)
{
    target->RuleGroups()->New(-1, 0);
    for (const bool start : {true, false}) {
        target->ClearMessages();
        bool flag = start;
        EXPECT_EQ(Evaluate(flag), 1);
        EXPECT_EQ(flag, start);
        EXPECT_TRUE(target->GetMessages().contains("No rules")) << target->GetMessages().toStdString();
    }
}

TEST_F(RuleGroups, WithoutRootGroupTheFlagIsFalse)
{
    bool flag = true;
    EXPECT_EQ(Evaluate(flag), 1);
    EXPECT_FALSE(flag);
}

TEST_F(RuleGroups, SubGroupsJoinByTheParentsOperator)
{
    TskObjectTypePropertyRuleGroup* root = target->RuleGroups()->New(-1, 0);
    root->_SetOperator(RuleGroupOperatorOr);
    AddNumberRule(*root, false);
    TskObjectTypePropertyRuleGroup* child = root->AddRuleGroup(root, 0);
    AddNumberRule(*child, true);
    bool flag = false;
    EXPECT_EQ(Evaluate(flag), 1) << target->GetMessages().toStdString();
    EXPECT_TRUE(flag);
    root->_SetOperator(RuleGroupOperatorAnd);
    AddNumberRule(*root, true);
    EXPECT_EQ(Evaluate(flag), 1);
    EXPECT_FALSE(flag) << "the rules already decided";
}

TEST_F(RuleGroups, AClassOf255OrAMissingObjectIsRefused)
{
    bool flag = false;
    EXPECT_EQ(target->GetRulesResult(&Session(), object.get(), int8_t(255), flag), 53267);
    EXPECT_EQ(target->GetRulesResult(&Session(), nullptr, 0, flag), 53267);
    EXPECT_EQ(target->GetRulesResult(nullptr, object.get(), 0, flag), 53267);
}

TEST_F(RuleGroups, ARuleOfAnotherTypesPropertyDoesNotMatch)
{
    TskObjectTypePropertyRuleGroup* group = target->RuleGroups()->New(-1, 0);
    AddNumberRule(*group, true);
    auto other = NewObject(PlainType);
    bool flag = true;
    EXPECT_EQ(target->GetRulesResult(&Session(), other.get(), 0, flag), 53273);
    EXPECT_TRUE(target->GetMessages().contains("ObjectTypes do not match"));
}

// ---- key rules: the pseudo keys of the property path against the links of the value path

struct KeyRuleCase {
    const char* Name;
    TskObjectTypePropertyKey First;
    bool Linked;  // the link property holds the key the pseudo key stands for
};

void PrintTo(const KeyRuleCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class KeyRules : public ObjectTypePropertyTest, public ::testing::WithParamInterface<KeyRuleCase> {};

TEST_P(KeyRules, APseudoKeyAgainstTheLinks)
{
    const KeyRuleCase& c = GetParam();
    TlkObjectTypeProperty* target = Custom(RuleType, RuleTarget);
    const TskObjectKey self = TskObjectKey::Create(7, 7401);
    AddObject(self, RuleType, TskObjectKey::Create(0, 0));
    TlkMeshvault& s = Session();
    const TskObjectKey meant = MatchKeys(c.First, SelfPseudoKey)            ? self
                               : MatchKeys(c.First, CurrentAssociatePseudoKey) ? s.CurrentAssociateKey()
                                                                               : s.CurrentHomeOrganizationKey();
    // Three distinct keys, so that a key rule that takes the wrong one fails.
    ASSERT_FALSE(MatchKeys(self, s.CurrentAssociateKey()));
    ASSERT_FALSE(MatchKeys(self, s.CurrentHomeOrganizationKey()));
    ASSERT_FALSE(MatchKeys(s.CurrentAssociateKey(), s.CurrentHomeOrganizationKey()));
    TlkMeshvaultObject object(&s, {0, 0, RuleType});
    object.BB = self.Birthbase;
    object.ID = self.Identifier;
    TskObjectKeys links = {TskObjectKey::Create(7, 9999)};
    if (c.Linked)
        links.append(meant);
    ASSERT_EQ(object.SetValueLinks(RuleLinks, links), 1);
    TskObjectTypePropertyRuleGroupRule* rule = target->RuleGroups()->New(-1, 0)->Rules()->New();
    rule->_SetOperator(8);
    rule->PropertyFQOTPS()->Properties()->Add()->PropertyItems()->Add(nullptr, nullptr)->SetObjectTypePropertyKey(c.First);
    rule->ValueFQOTPS()->Properties()->Add()->PropertyItems()->Add(Type(RuleType)->Properties()->ItemsByKey(RuleLinks),
                                                                   Type(RuleType));
    bool flag = !c.Linked;
    EXPECT_EQ(target->GetRulesResult(&s, &object, 0, flag), 1) << target->GetMessages().toStdString();
    EXPECT_EQ(flag, c.Linked);
}

const KeyRuleCase KeyRuleCases[] = {
    {"self_linked", SelfPseudoKey, true},
    {"self_not_linked", SelfPseudoKey, false},
    {"associate_linked", CurrentAssociatePseudoKey, true},
    {"associate_not_linked", CurrentAssociatePseudoKey, false},
    {"home_organization_linked", CurrentHomeOrganizationPseudoKey, true},
    {"home_organization_not_linked", CurrentHomeOrganizationPseudoKey, false},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyRules, ::testing::ValuesIn(KeyRuleCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

// ---- rules and value selections whose SQL the query generator builds

class GeneratorDouble : public IlkRuleQueryGenerator {
public:
    int32_t GetRuleResultSQL(TlkMeshvault*, TskObjectTypePropertyRuleGroupRule&, TskObject&, QString& ASQL) override
    {
        ++Calls;
        ASQL = SQL;
        return Answer;
    }
    int32_t GetValueSelectionSQL(TlkMeshvault*, TskObjectTypePropertyRuleGroup* AGroup, TskObject*,
                                 const TskObjectPropertyValueDateTime&, const QString&, QString& ASQL) override
    {
        Group = AGroup;
        ASQL = SQL;
        return Answer;
    }
    int32_t GetValueSelectionSQLKeys(TlkMeshvault*, TskObjectTypePropertyRuleGroup* AGroup, TskObject*,
                                     const TskObjectPropertyValueDateTime&, bool, bool, QString& ASQL) override
    {
        Group = AGroup;
        ASQL = SQL;
        return Answer;
    }
    int32_t GetRuleGroupSQL(TlkMeshvault*, TskObjectTypePropertyRuleGroup*, TskObject*,
                            const TskObjectPropertyValueDateTime&, QString& ASQL) override
    {
        ASQL = SQL;
        return Answer;
    }
    QString SQL;
    int32_t Answer = 1;
    int Calls = 0;
    TskObjectTypePropertyRuleGroup* Group = nullptr;
};

class GeneratedRules : public ObjectTypePropertyTest {
protected:
    void TearDown() override
    {
        RegisterRuleQueryGenerator(nullptr);
        ObjectTypePropertyTest::TearDown();
    }

    // A rule over the link to the plain type and that type's number: two steps, so SQL decides.
    TlkObjectTypeProperty* TargetWithPathRule()
    {
        TlkObjectTypeProperty* target = Custom(RuleType, RuleTarget);
        TskObjectTypePropertyRuleGroupRule* rule = target->RuleGroups()->New(-1, 0)->Rules()->New();
        rule->_SetOperator(8);
        TskFullQualifiedObjectTypePropertyItems* steps = rule->PropertyFQOTPS()->Properties()->Add()->PropertyItems();
        steps->Add(Type(RuleType)->Properties()->ItemsByKey(RuleLinks), Type(RuleType));
        steps->Add(Type(PlainType)->Properties()->ItemsByKey(PlainNumber), Type(PlainType));
        return target;
    }
    GeneratorDouble generator;
};

struct GeneratedRuleCase {
    const char* Sql;
    int32_t Answer;
    int32_t Result;
    bool Flag;
};

TEST_F(GeneratedRules, TheRowsOfTheGeneratedSqlDecide)
{
    RegisterRuleQueryGenerator(&generator);
    // The flag of a failed evaluation means nothing; it is looked at only on success.
    const GeneratedRuleCase cases[] = {
        {"SELECT O_BB, O_ID FROM O WHERE O_OTBB = 0 AND O_OTID = 52", 1, 1, true},
        {"SELECT O_BB, O_ID FROM O WHERE O_OTBB = 0 AND O_OTID = 4711", 1, 1, false},
        {"", 1, 1, false},
        {"SELECT 1", 6500, 6500, false},
    };
    TlkObjectTypeProperty* target = TargetWithPathRule();
    auto object = NewObject(RuleType);
    for (const GeneratedRuleCase& c : cases) {
        SCOPED_TRACE(c.Sql);
        generator.SQL = QString::fromUtf8(c.Sql);
        generator.Answer = c.Answer;
        bool flag = !c.Flag;
        EXPECT_EQ(target->GetRulesResult(&Session(), object.get(), 0, flag), c.Result) << target->GetMessages().toStdString();
        if (c.Result == 1) {
            EXPECT_EQ(flag, c.Flag);
        }
    }
    EXPECT_EQ(generator.Calls, 4);
}

TEST_F(GeneratedRules, WithoutGeneratorAPathRuleFails)
{
    TlkObjectTypeProperty* target = TargetWithPathRule();
    auto object = NewObject(RuleType);
    bool flag = true;
    EXPECT_EQ(target->GetRulesResult(&Session(), object.get(), 0, flag), RuleQueryGeneratorMissing);
    EXPECT_TRUE(target->GetMessages().contains("No query generator for rules")) << target->GetMessages().toStdString();
}

TEST_F(GeneratedRules, TheValueSelectionRunsTheGeneratedSqlThroughTheQueryHandler)
{
    RegisterRuleQueryGenerator(&generator);
    TlkObjectTypeProperty* links = Custom(RuleType, RuleLinks);
    EXPECT_FALSE(links->ValueSelectionRulesExist());
    links->RuleGroups()->New(-1, 0);
    TskObjectTypePropertyRuleGroup* selection = links->RuleGroups()->New(-1, RuleGroupClassValueSelection);
    EXPECT_TRUE(links->ValueSelectionRulesExist());
    EXPECT_EQ(links->GetValueSelectionRuleGroup(), selection);
    generator.SQL = QStringLiteral("SELECT O_BB, O_ID FROM O WHERE O_OTBB = 0 AND O_OTID = 52");
    auto object = NewObject(RuleType);
    TskMeshvaultADODataset rows;
    ASSERT_EQ(links->GetValueSelectionDataSet(&Session(), object.get(), &rows, QString(), PastDateTime, 0, selection), 1)
        << links->GetMessages().toStdString();
    EXPECT_EQ(generator.Group, selection);
    ASSERT_EQ(rows.Dataset().recordCount(), 1);
    rows.Dataset().first();
    EXPECT_EQ(rows.Dataset().field(1).asLargeInt(), PlainObject.Identifier);
    generator.Answer = 6500;
    EXPECT_EQ(links->GetValueSelectionDataSet(&Session(), object.get(), &rows, QString(), PastDateTime, 0, selection), 6500);
}

}  // namespace
}  // namespace kvtest
