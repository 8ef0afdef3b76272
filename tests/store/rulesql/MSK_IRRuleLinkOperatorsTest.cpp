// The link-set operators' lines: the two common table expressions and the final SELECT of
// match, subset, superset and not-match, given-keys and all-objects.
#include "MSK_IRRulesSPBuilder.h"

#include "IRRuleTestSupport.h"

namespace kvtest {
namespace {

const RuleStep Tasks{34, 4, 0, 10, 20};
const RuleStep TaskProjects{34, 4, 1, 10, 20};
const RuleStep Reverse{42, 10, 0, 20, 10};
const TskObjectTypeKey Project = TskObjectTypeKey::Create(0, 1, 10);

class IRRuleLinkOperatorsTest : public IRRuleTest {
protected:
    // The body the builder writes for a link-set rule: property path AProperty, the value
    // reference starting at AValueSP with path AValue.
    template <class Builder = TskIRRuleMatchFunctionBuilder>
    QStringList Body(uint8_t AOp, std::initializer_list<RuleStep> AProperty, std::initializer_list<RuleStep> AValue = {},
                     int8_t APropertySP = 0, int8_t AValueSP = 1)
    {
        FakeRule rule;
        rule.OP = AOp;
        rule.VTYP = IRRuleValueReference;
        rule.Property.SP = APropertySP;
        if (AProperty.size())
            rule.Property.Path(AProperty);
        rule.Value.emplace(AValueSP);
        if (AValue.size())
            rule.Value->Path(AValue);
        Builder builder(FConnection);
        EXPECT_EQ(builder.GenerateScript(&rule, Project), 1);
        return builder.FStoredProc.FSQLText;
    }
};

const char* const RightKeysWithCount = ")\n"
                                       ",\n"
                                       "IR_R\n"
                                       "AS\n"
                                       "(\n"
                                       "SELECT\n"
                                       "KR.BB AS RBB\n"
                                       ",KR.ID AS RID\n"
                                       ",KR.BB AS OBB\n"
                                       ",KR.ID AS OID\n"
                                       ",COUNT(*) OVER () AS CNT\n"
                                       "FROM\n"
                                       "@RightKeys KR\n"
                                       ")\n";

TEST_F(IRRuleLinkOperatorsTest, MatchWithAOneStepReversePathAndRightKeys)
{
    EXPECT_EQ(Lines(Body(19, {TaskProjects})),
              std::string("WITH\n"
                          "IR_L\n"
                          "AS\n"
                          "(\n"
                          "SELECT\n"
                          "KL.BB AS LBB\n"
                          ",KL.ID AS LID\n"
                          ",TL0.OP_OBB AS OBB\n"
                          ",TL0.OP_OID AS OID\n"
                          ", COUNT(*) OVER (PARTITION BY KL.BB, KL.ID) AS CNT \n"
                          "FROM\n"
                          "@LeftKeys KL\n"
                          "INNER JOIN [IX_VIEW_OL_1_5] TL0 WITH (NOEXPAND) \n"
                          "ON KL.ID = TL0.OPVOL_OID AND KL.BB = TL0.OPVOL_OBB\n"
                          "INNER JOIN [IX_VIEW_O_1_5] IXO WITH (NOEXPAND) \n"
                          "ON TL0.OP_OID = IXO.O_ID AND TL0.OP_OBB = IXO.O_BB\n"
                          "WHERE\n"
                          "TL0.OPV_OTPID = 34 AND TL0.OPV_OTPBB = 1 AND TL0.OPV_STAT = 1 AND TL0.OPV_IC = 1 AND TL0.OP_STAT = 1 \n"
                          "AND\n"
                          "IXO.O_OTID = 10 AND IXO.O_OTBB = 1 AND IXO.O_STAT = 1 \n")
                  + RightKeysWithCount
                  + "SELECT\n"
                    "LBB AS BB, LID AS ID, RBB, RID\n"
                    "FROM IR_L L INNER JOIN IR_R R\n"
                    "ON L.OBB = R.OBB AND L.OID = R.OID\n"
                    "GROUP BY L.LBB, L.LID, R.RBB, R.RID\n"
                    "HAVING COUNT(*) = MAX(L.CNT)");
}

TEST_F(IRRuleLinkOperatorsTest, NoPathFormsHaveNoCountAndEndWithOneRow)
{
    const char* const expected = "WITH\n"
                                 "IR_L\n"
                                 "AS\n"
                                 "(\n"
                                 "SELECT\n"
                                 "KL.BB AS LBB\n"
                                 ",KL.ID AS LID\n"
                                 ",KL.BB AS OBB\n"
                                 ",KL.ID AS OID\n"
                                 "FROM\n"
                                 "@LeftKeys KL\n"
                                 ")\n"
                                 ",\n"
                                 "IR_R\n"
                                 "AS\n"
                                 "(\n"
                                 "SELECT\n"
                                 "KR.BB AS RBB\n"
                                 ",KR.ID AS RID\n"
                                 ",KR.BB AS OBB\n"
                                 ",KR.ID AS OID\n"
                                 "FROM\n"
                                 "@RightKeys KR\n"
                                 ")\n"
                                 "SELECT\n"
                                 "LBB AS BB, LID AS ID, RBB, RID\n"
                                 "FROM IR_L L INNER JOIN IR_R R\n"
                                 "ON L.OBB = R.OBB AND L.OID = R.OID\n"
                                 "GROUP BY L.LBB, L.LID, R.RBB, R.RID\n"
                                 "HAVING COUNT(*) = 1";
    // Subset and superset write the match operator's lines here.
    for (uint8_t op : {19, 21, 22})
        EXPECT_EQ(Lines(Body(op, {})), expected) << int(op);
}

TEST_F(IRRuleLinkOperatorsTest, FinalSelectsByOperatorAndForm)
{
    struct Case {
        uint8_t Op;
        std::vector<RuleStep> Property;
        std::vector<RuleStep> Value;
        int8_t ValueSP;
        const char* Tail;
    };
    const std::vector<Case> cases{
        {21, {Tasks}, {}, 1, "SELECT\nLBB AS BB, LID AS ID\nFROM IR_L L INNER JOIN IR_R R\nON L.OBB = R.OBB AND L.OID = R.OID\n"
                             "GROUP BY L.LBB, L.LID\nHAVING COUNT(*) = MAX(L.CNT)"},
        {22, {Tasks}, {}, 1, "SELECT\nLBB AS BB, LID AS ID\nFROM IR_L L INNER JOIN IR_R R\nON L.OBB = R.OBB AND L.OID = R.OID\n"
                             "GROUP BY L.LBB, L.LID\nHAVING COUNT(*) = MAX(R.CNT)"},
        {19, {}, {Tasks}, 1, "SELECT\nLBB AS BB, LID AS ID, RBB, RID\nFROM IR_L L INNER JOIN IR_R R\n"
                             "ON L.OBB = R.OBB AND L.OID = R.OID\nGROUP BY L.LBB, L.LID, R.RBB, R.RID\nHAVING COUNT(*) = MAX(R.CNT)"},
        {21, {}, {Tasks}, 1, "SELECT\nLBB AS BB, LID AS ID, RBB, RID\nFROM IR_L L INNER JOIN IR_R R\n"
                             "ON L.OBB = R.OBB AND L.OID = R.OID\nGROUP BY L.LBB, L.LID, R.RBB, R.RID\nHAVING COUNT(*) = MAX(R.CNT)"},
        {19, {Tasks}, {Tasks}, 0, "SELECT\nLBB AS BB, LID AS ID, RBB, RID\nFROM IR_L L INNER JOIN IR_R R\n"
                                  "ON L.OBB = R.OBB AND L.OID = R.OID AND L.CNT = R.CNT\nAND L.LBB = R.RBB AND L.LID = R.RID\n"
                                  "GROUP BY L.LBB, L.LID, R.RBB, R.RID\nHAVING COUNT(*) = MAX(L.CNT)"},
        {19, {Tasks}, {Tasks}, 2, "SELECT\nLBB AS BB, LID AS ID, RBB, RID\nFROM IR_L L INNER JOIN IR_R R\n"
                                  "ON L.OBB = R.OBB AND L.OID = R.OID AND L.CNT = R.CNT\n"
                                  "GROUP BY L.LBB, L.LID, R.RBB, R.RID\nHAVING COUNT(*) = MAX(L.CNT)"},
        {22, {Tasks}, {Tasks}, 0, "SELECT\nLBB AS BB, LID AS ID\nFROM IR_L L INNER JOIN IR_R R\nON L.OBB = R.OBB AND L.OID = R.OID\n"
                                  "AND L.LBB = R.RBB AND L.LID = R.RID\nGROUP BY L.LBB, L.LID\nHAVING COUNT(*) = MAX(R.CNT)"},
        {23, {Tasks}, {Tasks}, 0, "SELECT\nLBB AS BB, LID AS ID, RBB, RID\nFROM IR_L L LEFT JOIN IR_R R\n"
                                  "ON L.OBB = R.OBB AND L.OID = R.OID\nAND L.LBB = R.RBB AND L.LID = R.RID\n"
                                  "WHERE R.OBB IS NULL AND R.OID IS NULL"},
        {23, {}, {}, 1, "SELECT\nLBB AS BB, LID AS ID, RBB, RID\nFROM IR_L L LEFT JOIN IR_R R\n"
                        "ON L.OBB = R.OBB AND L.OID = R.OID\nWHERE R.OBB IS NULL AND R.OID IS NULL"},
    };
    for (const Case& c : cases) {
        FakeRule rule;
        rule.OP = c.Op;
        rule.VTYP = IRRuleValueReference;
        if (!c.Property.empty())
            rule.Property.Path({c.Property[0]});
        rule.Value.emplace(c.ValueSP);
        if (!c.Value.empty())
            rule.Value->Path({c.Value[0]});
        TskIRRuleMatchFunctionBuilder builder(FConnection);
        ASSERT_EQ(builder.GenerateScript(&rule, Project), 1);
        const QStringList& body = builder.FStoredProc.FSQLText;
        const qsizetype tail = QString::fromUtf8(c.Tail).count(u'\n') + 1;
        EXPECT_EQ(Lines(body.mid(body.size() - tail)), c.Tail) << int(c.Op) << " " << int(c.ValueSP);
    }
}

TEST_F(IRRuleLinkOperatorsTest, ATwoStepPathEndingReverseTakesTheOpColumnsOfItsLastStep)
{
    const QStringList body = Body(19, {Tasks, {44, 4, 1, 30, 20}});
    EXPECT_TRUE(body.contains(QStringLiteral(",TL1.OP_OBB AS OBB")));
    EXPECT_TRUE(body.contains(QStringLiteral(",TL1.OP_OID AS OID")));
    EXPECT_TRUE(body.contains(QStringLiteral("ON TL0.OPVOL_OID = TL1.OPVOL_OID AND TL0.OPVOL_OBB = TL1.OPVOL_OBB")));
    // A reverse last step filters by the parent type of its property.
    EXPECT_TRUE(body.contains(QStringLiteral("IXO.O_OTID = 30 AND IXO.O_OTBB = 1 AND IXO.O_STAT = 1 ")));
}

TEST_F(IRRuleLinkOperatorsTest, AReverseLinkLastStepJoinsTheObjectsViewWithoutTypeFilterExceptForNotMatch)
{
    // Reverse links end the value path here: a rule on object links compares with it.
    const QStringList match = Body(19, {}, {Reverse});
    EXPECT_TRUE(match.contains(QStringLiteral("INNER JOIN [IX_VIEW_O_1_5] IXO WITH (NOEXPAND) ")));
    EXPECT_FALSE(match.join(u'\n').contains(QStringLiteral("IXO.O_OTID")));
    const QStringList notMatch = Body(23, {}, {Reverse});
    EXPECT_TRUE(notMatch.contains(QStringLiteral("LEFT JOIN [IX_VIEW_O_1_5] IXO WITH (NOEXPAND) ")));
    EXPECT_TRUE(notMatch.contains(QStringLiteral("IXO.O_OTID = 10 AND IXO.O_OTBB = 1 AND IXO.O_STAT = 1 ")));
}

TEST_F(IRRuleLinkOperatorsTest, NotMatchPathSelectJoinsOuterWithTheFiltersInTheJoin)
{
    const QStringList body = Body(23, {Tasks});
    EXPECT_EQ(Lines(body.mid(10, 10)),
              "FROM\n"
              "@LeftKeys KL\n"
              "LEFT JOIN [IX_VIEW_OL_1_5] TL0 WITH (NOEXPAND) \n"
              "ON KL.ID = TL0.OP_OID AND KL.BB = TL0.OP_OBB\n"
              "AND\n"
              "TL0.OPV_OTPID = 34 AND TL0.OPV_OTPBB = 1 AND TL0.OPV_STAT = 1 AND TL0.OPV_IC = 1 AND TL0.OP_STAT = 1 \n"
              "LEFT JOIN [IX_VIEW_O_1_5] IXO WITH (NOEXPAND) \n"
              "ON TL0.OPVOL_OID = IXO.O_ID AND TL0.OPVOL_OBB = IXO.O_BB\n"
              "AND\n"
              "IXO.O_OTID = 20 AND IXO.O_OTBB = 1 AND IXO.O_STAT = 1 ");
    EXPECT_FALSE(body.mid(0, body.indexOf(QStringLiteral("IR_R"))).contains(QStringLiteral("WHERE")));
}

TEST_F(IRRuleLinkOperatorsTest, AllObjectsNotMatchStartsFromTheLiveObjectsOfTheResultType)
{
    const QStringList body = Body<TskIRRuleMatchFunctionBuilderALL>(23, {Tasks});
    EXPECT_EQ(Lines(body.mid(0, 22)),
              "WITH\n"
              "IR_L\n"
              "AS\n"
              "(\n"
              "SELECT\n"
              "IXOR.O_BB AS LBB\n"
              ",IXOR.O_ID AS LID\n"
              ",TL0.OPVOL_OBB AS OBB\n"
              ",TL0.OPVOL_OID AS OID\n"
              "FROM\n"
              "[IX_VIEW_O_1_5] IXOR WITH (NOEXPAND) \n"
              "LEFT JOIN [IX_VIEW_OL_1_5] TL0 WITH (NOEXPAND) \n"
              "ON IXOR.O_ID = TL0.OP_OID AND IXOR.O_BB = TL0.OP_OBB\n"
              "AND\n"
              "TL0.OPV_OTPID = 34 AND TL0.OPV_OTPBB = 1 AND TL0.OPV_STAT = 1 AND TL0.OPV_IC = 1 AND TL0.OP_STAT = 1 \n"
              "LEFT JOIN [IX_VIEW_O_1_5] IXOL WITH (NOEXPAND) \n"
              "ON TL0.OPVOL_OID = IXOL.O_ID AND TL0.OPVOL_OBB = IXOL.O_BB\n"
              "AND\n"
              "IXOL.O_OTID = 20 AND IXOL.O_OTBB = 1 AND IXOL.O_STAT = 1 \n"
              "WHERE\n"
              "IXOR.O_OTID = 10 AND IXOR.O_OTBB = 1 AND IXOR.O_STAT = 1 \n"
              ")");
}

TEST_F(IRRuleLinkOperatorsTest, AllObjectsNotMatchRightPathFiltersItsStartOnlyAfterALinkStep)
{
    // The value path starts at the objects under test: no right key table.
    const QStringList link = Body<TskIRRuleMatchFunctionBuilderALL>(23, {}, {Tasks}, 1, 0);
    const QStringList right = link.mid(link.indexOf(QStringLiteral("IR_R")));
    EXPECT_TRUE(right.contains(QStringLiteral("[IX_VIEW_O_1_5] IXOR WITH (NOEXPAND) ")));
    EXPECT_EQ(right.value(right.indexOf(QStringLiteral("WHERE")) + 1),
              QStringLiteral("IXOR.O_OTID = 10 AND IXOR.O_OTBB = 1 AND IXOR.O_STAT = 1 "));
    const QStringList reverse = Body<TskIRRuleMatchFunctionBuilderALL>(23, {}, {Reverse}, 1, 0);
    EXPECT_FALSE(reverse.mid(reverse.indexOf(QStringLiteral("IR_R"))).contains(QStringLiteral("WHERE")));
}

TEST_F(IRRuleLinkOperatorsTest, AllObjectsMatchReadsAMissingKeyTableAsEveryObjectOfTheType)
{
    const QStringList body = Body<TskIRRuleMatchFunctionBuilderALL>(19, {}, {}, 0, 1);
    EXPECT_EQ(Lines(body.mid(0, 16)),
              "WITH\n"
              "IR_L\n"
              "AS\n"
              "(\n"
              "SELECT\n"
              "KL.BB AS LBB\n"
              ",KL.ID AS LID\n"
              ",KL.BB AS OBB\n"
              ",KL.ID AS OID\n"
              "FROM\n"
              "(\n"
              "SELECT O_BB AS BB, O_ID AS ID FROM [IX_VIEW_O_1_5] AS IXO WITH (NOEXPAND)\n"
              "WHERE IXO.O_OTID = 10 AND IXO.O_OTBB = 1\n"
              ")KL\n"
              ")\n"
              ",");
}

TEST_F(IRRuleLinkOperatorsTest, AllObjectsMatchPathStartsAtItsFirstStepWithTheCountBeforeTheSet)
{
    const QStringList body = Body<TskIRRuleMatchFunctionBuilderALL>(19, {TaskProjects});
    EXPECT_EQ(Lines(body.mid(4, 8)),
              "SELECT\n"
              "TL0.OPVOL_OBB AS LBB\n"
              ",TL0.OPVOL_OID AS LID\n"
              ", COUNT(*) OVER (PARTITION BY TL0.OPVOL_OBB, TL0.OPVOL_OID) AS CNT \n"
              ",TL0.OP_OBB AS OBB\n"
              ",TL0.OP_OID AS OID\n"
              "FROM\n"
              "[IX_VIEW_OL_1_5] TL0 WITH (NOEXPAND) ");
}

}  // namespace
}  // namespace kvtest
