// The has operator's lines, given-keys and all-objects, and its codes.
#include "MSK_IRRuleHasOperator.h"
#include "MSK_IRRulesSPBuilder.h"

#include "IRRuleTestSupport.h"

namespace kvtest {
namespace {

const RuleStep Name{33, 0};
const RuleStep Tasks{34, 4, 0, 10, 20};
const TskObjectTypeKey Project = TskObjectTypeKey::Create(0, 1, 10);

class IRRuleHasOperatorTest : public IRRuleTest {
protected:
    template <class Builder = TskIRRuleMatchFunctionBuilder>
    std::string Body(RuleStep AStep, int64_t AAnswer, uint8_t AValueType = IRRuleValueConstant, int8_t ASP = 0)
    {
        FakeRule rule;
        rule.Property.SP = ASP;
        rule.OP = 18;
        rule.VTYP = AValueType;
        rule.VCHC = AAnswer;
        rule.ParameterID = 2;
        rule.Property.Path({AStep});
        Builder builder(FConnection);
        EXPECT_EQ(builder.GenerateScript(&rule, Project), 1);
        return Lines(builder.FStoredProc.FSQLText);
    }
};

const char* const TextWalk = "FROM\n"
                             "@LeftKeys K\n"
                             "LEFT OUTER JOIN\n"
                             "[IX_VIEW_ST_1_5] T0 WITH (NOEXPAND) \n"
                             "ON K.ID = T0.OP_OID AND K.BB = T0.OP_OBB\n"
                             "AND\n"
                             "T0.OPV_OTPID = 33 AND T0.OPV_OTPBB = 1 AND T0.OPV_STAT = 1 AND T0.OPV_IC = 1 AND T0.OP_STAT = 1 \n"
                             "WHERE\n";

TEST_F(IRRuleHasOperatorTest, HasAValueOnAText)
{
    EXPECT_EQ(Body(Name, 1), std::string("SELECT\nK.BB AS BB\n,K.ID AS ID\n") + TextWalk + "T0.OPVTT_TXT IS NOT NULL ");
}

TEST_F(IRRuleHasOperatorTest, TheConstantIsItsLowByte)
{
    EXPECT_EQ(Body(Name, 256), std::string("SELECT\nK.BB AS BB\n,K.ID AS ID\n") + TextWalk + "T0.OPVTT_TXT IS NULL ");
}

TEST_F(IRRuleHasOperatorTest, LinksJoinTheObjectsViewAndHasAValueAsksItsState)
{
    const std::string walk = "SELECT\n"
                             "K.BB AS BB\n"
                             ",K.ID AS ID\n"
                             "FROM\n"
                             "@LeftKeys K\n"
                             "LEFT OUTER JOIN\n"
                             "[IX_VIEW_OL_1_5] T0 WITH (NOEXPAND) \n"
                             "ON K.ID = T0.OP_OID AND K.BB = T0.OP_OBB\n"
                             "AND\n"
                             "T0.OPV_OTPID = 34 AND T0.OPV_OTPBB = 1 AND T0.OPV_STAT = 1 AND T0.OPV_IC = 1 AND T0.OP_STAT = 1 \n"
                             "LEFT OUTER JOIN\n"
                             "[IX_VIEW_O_1_5] IXO WITH (NOEXPAND) \n"
                             "ON T0.OPVOL_OID = IXO.O_ID AND T0.OPVOL_OBB = IXO.O_BB\n"
                             "WHERE\n";
    EXPECT_EQ(Body(Tasks, 0), walk + "T0.OPVOL_OBB IS NULL ");
    EXPECT_EQ(Body(Tasks, 1), walk + "T0.OPVOL_OBB IS NOT NULL \nAND\nIXO.O_STAT = 1");
    EXPECT_EQ(Body(Tasks, 0, IRRuleValueParameter),
              walk + "(@P2 = '' AND T0.OPVOL_OBB IS NULL)\nOR\n(@P2 = '1' AND T0.OPVOL_OBB IS NOT NULL)\nAND\nIXO.O_STAT = 1");
}

TEST_F(IRRuleHasOperatorTest, AHasParameterIsDeclaredAsText)
{
    FakeRule rule;
    rule.OP = 18;
    rule.VTYP = IRRuleValueParameter;
    rule.ParameterID = 2;
    rule.Property.Path({{30, 1}});
    TskIRRuleMatchFunctionBuilder builder(FConnection);
    ASSERT_EQ(builder.GenerateScript(&rule, Project), 1);
    EXPECT_EQ(builder.FStoredProc.FParams.value(1), QStringLiteral("@P2 NVARCHAR(450)"));
}

TEST_F(IRRuleHasOperatorTest, AllObjectsStartsFromTheLiveObjectsOfTheResultType)
{
    EXPECT_EQ(Body<TskIRRuleMatchFunctionBuilderALL>(Name, 1),
              "SELECT\n"
              "IXO1.O_BB AS BB\n"
              ",IXO1.O_ID AS ID\n"
              "FROM\n"
              "[IX_VIEW_O_1_5] IXO1 WITH (NOEXPAND) \n"
              "LEFT OUTER JOIN\n"
              "[IX_VIEW_ST_1_5] T0 WITH (NOEXPAND) \n"
              "ON IXO1.O_ID = T0.OP_OID AND IXO1.O_BB = T0.OP_OBB\n"
              "AND\n"
              "T0.OPV_OTPID = 33 AND T0.OPV_OTPBB = 1 AND T0.OPV_STAT = 1 AND T0.OPV_IC = 1 AND T0.OP_STAT = 1 \n"
              "WHERE\n"
              "IXO1.O_OTID = 10 AND IXO1.O_OTBB = 1 AND IXO1.O_STAT = 1\n"
              "AND\n"
              "T0.OPVTT_TXT IS NOT NULL ");
}

TEST_F(IRRuleHasOperatorTest, AllObjectsOnTheUserKeepsTheGivenKeysBody)
{
    EXPECT_EQ(Body<TskIRRuleMatchFunctionBuilderALL>(Tasks, 1, IRRuleValueConstant, 1), Body(Tasks, 1));
    EXPECT_EQ(Body<TskIRRuleMatchFunctionBuilderALL>(Name, 0, IRRuleValueConstant, 1), Body(Name, 0));
}

TEST_F(IRRuleHasOperatorTest, Codes)
{
    struct Case {
        const char* Name;
        uint8_t Op;
        uint8_t ValueType;
        int64_t Answer;
        RuleStep Step;
        int32_t Code;
        bool Lines;  // lines written before the refusal stay
    };
    const Case cases[] = {
        {"another operator", 8, 0, 1, Name, 39011, false},
        {"value of another reference", 18, 1, 1, Name, 39012, false},
        {"undefined value type", 18, 255, 1, Name, 39012, false},
        {"an answer other than 0 and 1", 18, 0, 2, Name, 39008, false},
        {"a reverse-link value", 18, 0, 1, {42, 10}, 39008, true},
        {"kind 7", 18, 0, 1, {44, 7}, 39008, true},
        {"the undefined kind", 18, 0, 1, {45, 255}, 121, true},
    };
    for (const Case& c : cases) {
        FakeRule rule;
        rule.OP = c.Op;
        rule.VTYP = c.ValueType;
        rule.VCHC = c.Answer;
        rule.Property.Path({c.Step});
        TskIRRuleHasOperator has(FConnection);
        TskIRSIInlineFunction function;
        EXPECT_EQ(has.BuildRule(&rule, Project, function), c.Code) << c.Name;
        EXPECT_EQ(!function.FSQLText.isEmpty(), c.Lines) << c.Name;
        EXPECT_TRUE(has.Messages().isEmpty()) << c.Name;
        EXPECT_TRUE(FConnection->MessageList().isEmpty()) << c.Name;
    }
}

}  // namespace
}  // namespace kvtest
