// The rule match-function builders: names, parameters by value type, options, the create and
// drop scripts by the rule's state, the operator chosen, and the list lookup by rule.
#include "MSK_IRRulesSPBuilder.h"

#include "IRRuleTestSupport.h"

namespace kvtest {
namespace {

const RuleStep Budget{30, 1};
const RuleStep Name{33, 0};
const RuleStep Tasks{34, 4, 0, 10, 20};
const TskObjectTypeKey Project = TskObjectTypeKey::Create(0, 1, 10);

class IRRulesSPBuilderTest : public IRRuleTest {
protected:
    // The parameter lines the builder declares, or its code.
    template <class Builder>
    QStringList Parameters(FakeRule& ARule, int32_t AExpected = 1)
    {
        Builder builder(FConnection);
        EXPECT_EQ(builder.GenerateScript(&ARule, Project), AExpected);
        return builder.FStoredProc.FParams;
    }
};

TEST_F(IRRulesSPBuilderTest, GivenKeysParametersByValueType)
{
    struct Case {
        uint8_t ValueType;
        std::optional<int16_t> Parameter;
        RuleStep Step;
        QStringList Expected;
    };
    const QString left = QStringLiteral("@LeftKeys KEYTBL_TYPE READONLY");
    const std::vector<Case> cases{
        {0, {}, Budget, {left}},
        {1, {}, Budget, {left, QStringLiteral("@RightKeys KEYTBL_TYPE READONLY")}},
        {3, 7, Budget, {left, QStringLiteral("@P7 NUMERIC(26,10)")}},
        {2, {}, Budget, {left, QStringLiteral("@P999 NUMERIC(26,10)")}},
        {3, 2, Name, {left, QStringLiteral("@P2 NVARCHAR(450)")}},
        {3, 2, {31, 2}, {left, QStringLiteral("@P2 FLOAT")}},
        {3, 2, {36, 3}, {left, QStringLiteral("@P2 BIGINT")}},
        {3, 2, {32, 9}, {left, QStringLiteral("@P2 BIGINT")}},
        {3, 2, {38, 12}, {left, QStringLiteral("@P2 BIGINT")}},
        {3, 2, {37, 11}, {left, QStringLiteral("@P2 NVARCHAR(MAX)")}},
        {3, 2, Tasks, {left, QStringLiteral("@P2 KEYTBL_TYPE READONLY")}},
    };
    for (const Case& c : cases) {
        FakeRule rule;
        rule.VTYP = c.ValueType;
        rule.ParameterID = c.Parameter;
        rule.Property.Path({c.Step});
        rule.Value.emplace(1);
        EXPECT_EQ(Parameters<TskIRRuleMatchFunctionBuilder>(rule), c.Expected) << int(c.ValueType) << int(c.Step.Kind);
    }
}

TEST_F(IRRulesSPBuilderTest, ValueTypeAndParameterTypeCodes)
{
    struct Case {
        uint8_t ValueType;
        RuleStep Step;
        int32_t Code;
        int32_t Lines;
    };
    // 255 and other value types declare nothing; a parameter of a kind without SQL type keeps
    // only @LeftKeys.
    for (const Case& c : {Case{255, Budget, 39007, 0}, Case{4, Budget, 39009, 0}, Case{3, {39, 5}, 39008, 1},
                          Case{3, {45, 255}, 39008, 1}}) {
        FakeRule rule;
        rule.VTYP = c.ValueType;
        rule.Property.Path({c.Step});
        TskIRRuleMatchFunctionBuilder builder(FConnection);
        builder.FScript << QStringLiteral("before");
        EXPECT_EQ(builder.GenerateScript(&rule, Project), c.Code) << int(c.ValueType);
        EXPECT_EQ(builder.FStoredProc.FParams.size(), c.Lines);
        EXPECT_EQ(builder.FScript, QStringList{QStringLiteral("before")});
        EXPECT_TRUE(builder.Messages().isEmpty());
        EXPECT_TRUE(FConnection->MessageList().isEmpty());
    }
}

TEST_F(IRRulesSPBuilderTest, CreateScriptIsEncryptedWithoutGrants)
{
    FakeRule rule;
    rule.BB = 4;
    rule.ID = 17;
    rule.VNUM = 3;
    rule.Property.Path({Budget});
    TskIRRuleMatchFunctionBuilder builder(FConnection);
    ASSERT_EQ(builder.GenerateScript(&rule, Project), 1);
    const QStringList& s = builder.FScript;
    ASSERT_GE(s.size(), 14);
    EXPECT_EQ(Lines(s.mid(0, 12)), "IF EXISTS (SELECT 1 FROM sysobjects WHERE id = object_id('dbo.IRRULE_K_4_17'))\n"
                                   "DROP FUNCTION dbo.IRRULE_K_4_17\n"
                                   "GO\n"
                                   "CREATE FUNCTION dbo.IRRULE_K_4_17\n"
                                   "(\n"
                                   "@LeftKeys KEYTBL_TYPE READONLY\n"
                                   ")\n"
                                   "RETURNS TABLE\n"
                                   "WITH\n"
                                   "ENCRYPTION\n"
                                   "AS\n"
                                   "RETURN");
    EXPECT_EQ(s.mid(12, builder.FStoredProc.FSQLText.size() + 1), QStringList{QStringLiteral("(")} + builder.FStoredProc.FSQLText);
    EXPECT_EQ(Lines(s.mid(s.size() - 2)), ")\nGO");
    for (const QString& line : s)
        EXPECT_FALSE(line.contains(QStringLiteral("GRANT")));
}

TEST_F(IRRulesSPBuilderTest, StatesChooseTheScript)
{
    struct Case {
        TdbRecordState State;
        const char* Script;
    };
    const char* const drop = "IF EXISTS (SELECT 1 FROM sysobjects WHERE id = object_id('dbo.IRRULE_K_-3_9'))\n"
                             "DROP FUNCTION dbo.IRRULE_K_-3_9\n"
                             "GO";
    for (const Case& c : {Case{drsDelete, drop}, Case{drsDeleted, drop}, Case{drsUndefined, ""}}) {
        FakeRule rule;
        rule.BB = -3;
        rule.ID = 9;
        rule.State = c.State;
        rule.Property.Path({Budget});
        TskIRRuleMatchFunctionBuilder builder(FConnection);
        builder.FScript << QStringLiteral("old");
        EXPECT_EQ(builder.GenerateScript(&rule, Project), 1);
        EXPECT_EQ(Lines(builder.FScript), c.Script) << int(c.State);
        EXPECT_EQ(builder.FRule, &rule);
    }
}

TEST_F(IRRulesSPBuilderTest, ALinkSetOperatorOnlyForLinkResults)
{
    // Operator 19 on a number uses the value comparison; on links the set comparison.
    FakeRule number;
    number.OP = 19;
    number.VTYP = 1;
    number.Property.Path({Budget});
    number.Value.emplace(1);
    TskIRRuleMatchFunctionBuilder numbers(FConnection);
    ASSERT_EQ(numbers.GenerateScript(&number, Project), 1);
    EXPECT_FALSE(numbers.FStoredProc.FSQLText.contains(QStringLiteral("IR_L")));
    FakeRule link = FakeRule();
    link.OP = 19;
    link.VTYP = 1;
    link.Property.Path({Tasks});
    link.Value.emplace(1);
    TskIRRuleMatchFunctionBuilder links(FConnection);
    ASSERT_EQ(links.GenerateScript(&link, Project), 1);
    EXPECT_TRUE(links.FStoredProc.FSQLText.contains(QStringLiteral("IR_L")));
}

TEST_F(IRRulesSPBuilderTest, TheListFindsTheFirstBuilderOfARule)
{
    FakeRule a, b;
    a.Property.Path({Budget});
    b.Property.Path({Budget});
    TskIRRuleMatchFunctionBuilderList list;
    TskIRRuleMatchFunctionBuilder* first = list.Add(std::make_unique<TskIRRuleMatchFunctionBuilder>(FConnection));
    TskIRRuleMatchFunctionBuilder* second = list.Add(std::make_unique<TskIRRuleMatchFunctionBuilder>(FConnection));
    EXPECT_EQ(list._GetItemsByRule(&a), nullptr);
    first->GenerateScript(&a, Project);
    second->GenerateScript(&a, Project);
    EXPECT_EQ(list._GetItemsByRule(&a), first);
    EXPECT_EQ(list._GetItemsByRule(&b), nullptr);
}

// --- all-objects builder

TEST_F(IRRulesSPBuilderTest, AllObjectsParametersOnlyForReferencesNotStartingAtTheObjects)
{
    struct Case {
        uint8_t ValueType;
        int8_t PropertySP;
        int8_t ValueSP;
        QStringList Expected;
    };
    const QString left = QStringLiteral("@LeftKeys KEYTBL_TYPE READONLY");
    const QString right = QStringLiteral("@RightKeys KEYTBL_TYPE READONLY");
    const std::vector<Case> cases{
        {0, 0, 0, {}},
        {0, 1, 0, {left}},
        {1, 0, 1, {right}},
        {1, 2, 0, {left}},
        {1, 3, 4, {left, right}},
        {3, 0, 0, {QStringLiteral("@P6 NUMERIC(26,10)")}},
        {3, 1, 0, {left, QStringLiteral("@P6 NUMERIC(26,10)")}},
    };
    for (const Case& c : cases) {
        FakeRule rule;
        rule.VTYP = c.ValueType;
        rule.ParameterID = 6;
        rule.Property.SP = c.PropertySP;
        rule.Property.Path({Budget});
        rule.Value.emplace(c.ValueSP);
        rule.Value->Path({Budget});
        EXPECT_EQ(Parameters<TskIRRuleMatchFunctionBuilderALL>(rule), c.Expected)
            << int(c.ValueType) << " " << int(c.PropertySP) << " " << int(c.ValueSP);
    }
}

TEST_F(IRRulesSPBuilderTest, AllObjectsConstantRuleOnTheObjectsHasNoParameters)
{
    FakeRule rule;
    rule.BB = 4;
    rule.ID = 17;
    rule.VNUM = 3;
    rule.Property.Path({Budget});
    TskIRRuleMatchFunctionBuilderALL builder(FConnection);
    ASSERT_EQ(builder.GenerateScript(&rule, Project), 1);
    EXPECT_EQ(Lines(builder.FScript.mid(0, 7)), "IF EXISTS (SELECT 1 FROM sysobjects WHERE id = object_id('dbo.IRRULE_A_4_17'))\n"
                                                "DROP FUNCTION dbo.IRRULE_A_4_17\n"
                                                "GO\n"
                                                "CREATE FUNCTION dbo.IRRULE_A_4_17\n"
                                                "(\n"
                                                ")\n"
                                                "RETURNS TABLE");
    EXPECT_EQ(Lines(builder.FStoredProc.FSQLText.mid(0, 5)), "SELECT\n"
                                                             "T0.OP_OBB AS BB\n"
                                                             ",T0.OP_OID AS ID\n"
                                                             "FROM\n"
                                                             "[IX_VIEW_NDCME_1_5] T0 WITH (NOEXPAND) ");
}

TEST_F(IRRulesSPBuilderTest, AllObjectsRuleOnTheUserKeepsTheGivenKeysBody)
{
    FakeRule rule;
    rule.OP = 6;
    rule.VTXT = QStringLiteral("a");
    rule.Property.SP = 1;
    rule.Property.Path({Name});
    TskIRRuleMatchFunctionBuilder given(FConnection);
    TskIRRuleMatchFunctionBuilderALL all(FConnection);
    ASSERT_EQ(given.GenerateScript(&rule, Project), 1);
    ASSERT_EQ(all.GenerateScript(&rule, Project), 1);
    EXPECT_EQ(all.FStoredProc.FParams, QStringList{QStringLiteral("@LeftKeys KEYTBL_TYPE READONLY")});
    EXPECT_EQ(Lines(all.FStoredProc.FSQLText), Lines(given.FStoredProc.FSQLText));
}

TEST_F(IRRulesSPBuilderTest, AllObjectsKeyToKeyIs39501)
{
    // The objects under test compared with the user, no path on either side.
    FakeRule rule;
    rule.VTYP = 1;
    rule.Value.emplace(1);
    TskIRRuleMatchFunctionBuilderALL builder(FConnection);
    EXPECT_EQ(builder.GenerateScript(&rule, Project), 39501);
    EXPECT_TRUE(builder.FScript.isEmpty());
}

TEST_F(IRRulesSPBuilderTest, AllObjectsWithoutActivePathNamesNoRow)
{
    FakeRule rule;
    rule.Property = FakeRuleReference();
    TskIRRuleMatchFunctionBuilderALL all(FConnection);
    ASSERT_EQ(all.GenerateScript(&rule, Project), 1);
    EXPECT_EQ(Lines(all.FStoredProc.FSQLText), "SELECT CAST(NULL AS INT) AS BB, CAST(NULL AS BIGINT) AS ID WHERE 1=2");
    TskIRRuleMatchFunctionBuilder given(FConnection);
    ASSERT_EQ(given.GenerateScript(&rule, Project), 1);
    EXPECT_EQ(Lines(given.FStoredProc.FSQLText), "SELECT BB, ID FROM @LeftKeys");
}

}  // namespace
}  // namespace kvtest
