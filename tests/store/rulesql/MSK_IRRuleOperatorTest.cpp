// The body lines of the base rule operator, by result type, operator and value type, and its
// result codes: one table, each row a rule and the exact lines (or the code) it gives.
#include "MSK_IRRuleOperator.h"

#include "IRRuleTestSupport.h"

#include <functional>

namespace kvtest {
namespace {

// Properties of Project (type 10): 33 Name (text), 30 Budget (number), 31 Due (date-time),
// 36 Stage (choice), 32 Tags (multi-choice), 34 Tasks (links to Task, type 20); 35 Title is
// a text of Task.
const RuleStep Name{33, 0};
const RuleStep Budget{30, 1};
const RuleStep DueByDay{31, 2, 0, 10, -1, 21};
const RuleStep DueAtTime{31, 2, 0, 10, -1, 22};
const RuleStep Stage{36, 3};
const RuleStep Tags{32, 9};
const RuleStep Tasks{34, 4, 0, 10, 20};
const RuleStep TaskProjects{34, 4, 1, 10, 20};
const RuleStep Title{35, 0, 0, 20};

struct OperatorCase {
    const char* Name;
    std::function<void(FakeRule&)> Setup;
    int32_t Code;
    std::optional<std::string> Body;  // the lines, "\n" between them; none: not compared
};

void Constant(FakeRule& R, uint8_t AOp, std::initializer_list<RuleStep> APath)
{
    R.VTYP = IRRuleValueConstant;
    R.OP = AOp;
    R.Property.Path(APath);
}

const char* const TextHead = "SELECT\n"
                             "K.BB AS BB\n"
                             ",K.ID AS ID\n"
                             "FROM\n"
                             "@LeftKeys K\n"
                             "INNER JOIN\n"
                             "[IX_VIEW_ST_1_5] T0 WITH (NOEXPAND) \n"
                             "ON K.ID = T0.OP_OID AND K.BB = T0.OP_OBB\n"
                             "WHERE\n"
                             "T0.OPV_OTPID = 33 AND T0.OPV_OTPBB = 1 AND T0.OPV_STAT = 1 AND T0.OPV_IC = 1 AND T0.OP_STAT = 1 \n"
                             "AND\n"
                             "(\n";

std::string NumberHead(int32_t AProperty)
{
    return "SELECT\n"
           "K.BB AS BB\n"
           ",K.ID AS ID\n"
           "FROM\n"
           "@LeftKeys K\n"
           "INNER JOIN\n"
           "[IX_VIEW_NDCME_1_5] T0 WITH (NOEXPAND) \n"
           "ON K.ID = T0.OP_OID AND K.BB = T0.OP_OBB\n"
           "WHERE\n"
           "T0.OPV_OTPID = "
        + std::to_string(AProperty)
        + " AND T0.OPV_OTPBB = 1 AND T0.OPV_STAT = 1 AND T0.OPV_IC = 1 AND T0.OP_STAT = 1 \n"
          "AND\n"
          "(\n";
}

const char* const KeysBody = "SELECT\n"
                             "KL.BB AS BB\n"
                             ",KL.ID AS ID\n"
                             "FROM\n"
                             "@LeftKeys KL\n"
                             "INNER JOIN\n"
                             "@RightKeys KR\n"
                             "ON\n"
                             "KL.BB = KR.BB\n"
                             "AND\n"
                             "KL.ID = KR.ID";

std::vector<OperatorCase> ValueCases()
{
    const std::string textHead = TextHead;
    const std::string budget = NumberHead(30), due = NumberHead(31), stage = NumberHead(36), tags = NumberHead(32);
    return {
        {"no path: every left key", [](FakeRule& R) { Constant(R, 8, {}); R.Property = FakeRuleReference(); },
         1, "SELECT BB, ID FROM @LeftKeys"},
        {"a path whose only step is deleted is no active path",
         [](FakeRule& R) { R.VTYP = 0; R.OP = 8; R.Property.Path({{33, 0, 0, 10, -1, -1, drsDelete}}); }, 1,
         "SELECT BB, ID FROM @LeftKeys"},
        {"a path marked for deletion is skipped for the next",
         [](FakeRule& R) { R.VTYP = 0; R.OP = 8; R.VNUM = 7; R.Property.Path({Name}, drsDelete).Path({Budget}); }, 1,
         (budget + "T0.OPV_VFLT  =  7\n)")},
        {"text contains it's in 1033",
         [](FakeRule& R) { Constant(R, 6, {Name}); R.VTXT = QStringLiteral("it's"); }, 1,
         (textHead + "T0.OPVTT_TXT  LIKE  '%'+N'it''s'+'%'\nAND\nT0.OPVTT_LANG = 1033\n)")},
        {"text not begins with adds the empty values",
         [](FakeRule& R) { Constant(R, 3, {Name}); R.VTXT = QStringLiteral("a"); R.VTXTLANG = 1031; }, 1,
         (textHead + "T0.OPVTT_TXT  NOT LIKE  N'a'+'%'\nAND\nT0.OPVTT_LANG = 1031\nOR\nT0.OPVTT_TXT IS NULL \n)")},
        {"text ends with",
         [](FakeRule& R) { Constant(R, 4, {Name}); R.VTXT = QStringLiteral("z"); }, 1,
         (textHead + "T0.OPVTT_TXT  LIKE  '%'+N'z'\nAND\nT0.OPVTT_LANG = 1033\n)")},
        {"operator 19 on a text compares with = without blanks",
         [](FakeRule& R) { Constant(R, 19, {Name}); R.VTXT = QStringLiteral("x"); }, 1,
         (textHead + "T0.OPVTT_TXT = N'x'\nAND\nT0.OPVTT_LANG = 1033\n)")},
        {"number not equal adds OR IS NULL",
         [](FakeRule& R) { Constant(R, 9, {Budget}); R.VNUM = 100.5; }, 1,
         (budget + "T0.OPV_VFLT  <>  100.5\nOR\nT0.OPV_VFLT IS NULL \n)")},
        {"number equal does not",
         [](FakeRule& R) { Constant(R, 8, {Budget}); R.VNUM = -0.25; }, 1, (budget + "T0.OPV_VFLT  =  -0.25\n)")},
        {"operator 255 compares with =",
         [](FakeRule& R) { Constant(R, 255, {Budget}); R.VNUM = 3; }, 1, (budget + "T0.OPV_VFLT  =  3\n)")},
        {"date by day in FLOOR",
         [](FakeRule& R) { Constant(R, 10, {DueByDay}); R.VDAT = 45000.5; }, 1,
         (due + "FLOOR(T0.OPV_VDAT)  >  45000.5\n)")},
        {"date of another sub-type raw",
         [](FakeRule& R) { Constant(R, 13, {DueAtTime}); R.VDAT = 45000.5; }, 1, (due + "T0.OPV_VDAT  <=  45000.5\n)")},
        {"choice in a list is enclosed",
         [](FakeRule& R) { Constant(R, 14, {Stage}); R.VCHC = 3; }, 1, (stage + "T0.OPV_VCHC  IN  (3)\n)")},
        {"choice not in a list is enclosed and adds the empty values",
         [](FakeRule& R) { Constant(R, 15, {Stage}); R.VCHC = 3; }, 1,
         (stage + "T0.OPV_VCHC  NOT IN  (3)\nOR\nT0.OPV_VCHC IS NULL \n)")},
        {"multi-choice 20 with 5", [](FakeRule& R) { Constant(R, 20, {Tags}); R.VCHC = 5; }, 1,
         (tags + "T0.OPV_VCHC & 5 > 0 \n)")},
        {"multi-choice 21 with 5", [](FakeRule& R) { Constant(R, 21, {Tags}); R.VCHC = 5; }, 1,
         (tags + "T0.OPV_VCHC & 5 = T0.OPV_VCHC\n)")},
        {"multi-choice 22 with 5", [](FakeRule& R) { Constant(R, 22, {Tags}); R.VCHC = 5; }, 1,
         (tags + "T0.OPV_VCHC & 5 = 5\n)")},
        {"multi-choice 23 with 5", [](FakeRule& R) { Constant(R, 23, {Tags}); R.VCHC = 5; }, 1,
         (tags + "T0.OPV_VCHC & 5 = 0 \n)")},
        {"multi-choice 8 with 5 the plain comparison", [](FakeRule& R) { Constant(R, 8, {Tags}); R.VCHC = 5; }, 1,
         (tags + "T0.OPV_VCHC  =  5\n)")},
        {"parameter rule on a number",
         [](FakeRule& R) { Constant(R, 12, {Budget}); R.VTYP = IRRuleValueParameter; R.ParameterID = 3; }, 1,
         (budget + "T0.OPV_VFLT  <  @P3\n)")},
        {"generated value without filter parameter is @P999",
         [](FakeRule& R) { Constant(R, 11, {Budget}); R.VTYP = IRRuleValueGenerated; }, 1,
         (budget + "T0.OPV_VFLT  >=  @P999\n)")},
        {"parameter rule on a text keeps prefix and suffix",
         [](FakeRule& R) { Constant(R, 2, {Name}); R.VTYP = IRRuleValueParameter; R.ParameterID = 4; }, 1,
         (textHead + "T0.OPVTT_TXT  LIKE  @P4+'%'\nAND\nT0.OPVTT_LANG = 1033\n)")},
        {"a text over a link: two steps",
         [](FakeRule& R) { Constant(R, 8, {Tasks, Title}); R.VTXT = QStringLiteral("alpha"); }, 1,
         "SELECT\n"
         "K.BB AS BB\n"
         ",K.ID AS ID\n"
         "FROM\n"
         "@LeftKeys K\n"
         "INNER JOIN\n"
         "[IX_VIEW_OL_1_5] T0 WITH (NOEXPAND) \n"
         "ON K.ID = T0.OP_OID AND K.BB = T0.OP_OBB\n"
         "INNER JOIN\n"
         "[IX_VIEW_ST_1_5] T1 WITH (NOEXPAND) \n"
         "ON T0.OPVOL_OID = T1.OP_OID AND T0.OPVOL_OBB = T1.OP_OBB\n"
         "WHERE\n"
         "T0.OPV_OTPID = 34 AND T0.OPV_OTPBB = 1 AND T0.OPV_STAT = 1 AND T0.OPV_IC = 1 AND T0.OP_STAT = 1 \n"
         "AND\n"
         "T1.OPV_OTPID = 35 AND T1.OPV_OTPBB = 1 AND T1.OPV_STAT = 1 AND T1.OPV_IC = 1 AND T1.OP_STAT = 1 \n"
         "AND\n"
         "(\n"
         "T1.OPVTT_TXT  =  N'alpha'\n"
         "AND\n"
         "T1.OPVTT_LANG = 1033\n"
         ")"},
        {"a link-valued parameter over a forward path joins the parameter's keys",
         [](FakeRule& R) { Constant(R, 8, {Tasks}); R.VTYP = IRRuleValueParameter; R.ParameterID = 5; }, 1,
         "SELECT\n"
         "KL.BB AS BB\n"
         ",KL.ID AS ID\n"
         "FROM\n"
         "@LeftKeys KL\n"
         "INNER JOIN [IX_VIEW_OL_1_5] TL0 WITH (NOEXPAND) \n"
         "ON KL.ID = TL0.OP_OID AND KL.BB = TL0.OP_OBB\n"
         "INNER JOIN @P5 KR\n"
         "ON TL0.OPVOL_OID = KR.ID AND TL0.OPVOL_OBB = KR.BB\n"
         "WHERE\n"
         "TL0.OPV_OTPID = 34 AND TL0.OPV_OTPBB = 1 AND TL0.OPV_STAT = 1 AND TL0.OPV_IC = 1 AND TL0.OP_STAT = 1 "},
        {"a link-valued parameter without path compares the keys with the parameter, whatever the value reference",
         [](FakeRule& R) {
             R.VTYP = IRRuleValueParameter; R.OP = 8; R.ParameterID = 5;
             R.Value.emplace(0); R.Value->Path({Tasks});
         },
         1,
         "SELECT\n"
         "KL.BB AS BB\n"
         ",KL.ID AS ID\n"
         "FROM\n"
         "@LeftKeys KL\n"
         "INNER JOIN\n"
         "@P5 KR\n"
         "ON\n"
         "KL.BB = KR.BB\n"
         "AND\n"
         "KL.ID = KR.ID"},
    };
}

std::vector<OperatorCase> ReferenceCases()
{
    return {
        {"two references without path: the left keys that are right keys",
         [](FakeRule& R) { R.VTYP = 1; R.OP = 8; R.Value.emplace(1); }, 1, KeysBody},
        {"a one-step value path joins KL by its end and KR by its start",
         [](FakeRule& R) { R.VTYP = 1; R.OP = 8; R.Value.emplace(1); R.Value->Path({Tasks}); }, 1,
         "SELECT\n"
         "KL.BB AS BB\n"
         ",KL.ID AS ID\n"
         "FROM\n"
         "@LeftKeys KL\n"
         "INNER JOIN [IX_VIEW_OL_1_5] TR0 WITH (NOEXPAND) \n"
         "ON KL.ID = TR0.OPVOL_OID AND KL.BB = TR0.OPVOL_OBB\n"
         "INNER JOIN @RightKeys KR\n"
         "ON TR0.OP_OID = KR.ID AND TR0.OP_OBB = KR.BB\n"
         "WHERE\n"
         "TR0.OPV_OTPID = 34 AND TR0.OPV_OTPBB = 1 AND TR0.OPV_STAT = 1 AND TR0.OPV_IC = 1 AND TR0.OP_STAT = 1 "},
        {"a reverse value step swaps the columns of both joins",
         [](FakeRule& R) { R.VTYP = 1; R.OP = 8; R.Value.emplace(1); R.Value->Path({TaskProjects}); }, 1,
         "SELECT\n"
         "KL.BB AS BB\n"
         ",KL.ID AS ID\n"
         "FROM\n"
         "@LeftKeys KL\n"
         "INNER JOIN [IX_VIEW_OL_1_5] TR0 WITH (NOEXPAND) \n"
         "ON KL.ID = TR0.OP_OID AND KL.BB = TR0.OP_OBB\n"
         "INNER JOIN @RightKeys KR\n"
         "ON TR0.OPVOL_OID = KR.ID AND TR0.OPVOL_OBB = KR.BB\n"
         "WHERE\n"
         "TR0.OPV_OTPID = 34 AND TR0.OPV_OTPBB = 1 AND TR0.OPV_STAT = 1 AND TR0.OPV_IC = 1 AND TR0.OP_STAT = 1 "},
        {"a two-step forward value path walked back joins the later start to the earlier end",
         [](FakeRule& R) { R.VTYP = 1; R.OP = 8; R.Value.emplace(1); R.Value->Path({Tasks, {43, 4, 0, 20, 10}}); }, 1,
         "SELECT\n"
         "KL.BB AS BB\n"
         ",KL.ID AS ID\n"
         "FROM\n"
         "@LeftKeys KL\n"
         "INNER JOIN [IX_VIEW_OL_1_5] TR1 WITH (NOEXPAND) \n"
         "ON KL.ID = TR1.OPVOL_OID AND KL.BB = TR1.OPVOL_OBB\n"
         "INNER JOIN [IX_VIEW_OL_1_5] TR0 WITH (NOEXPAND) \n"
         "ON TR1.OP_OID = TR0.OPVOL_OID AND TR1.OP_OBB = TR0.OPVOL_OBB\n"
         "INNER JOIN @RightKeys KR\n"
         "ON TR0.OP_OID = KR.ID AND TR0.OP_OBB = KR.BB\n"
         "WHERE\n"
         "TR0.OPV_OTPID = 34 AND TR0.OPV_OTPBB = 1 AND TR0.OPV_STAT = 1 AND TR0.OPV_IC = 1 AND TR0.OP_STAT = 1 \n"
         "AND\n"
         "TR1.OPV_OTPID = 43 AND TR1.OPV_OTPBB = 1 AND TR1.OPV_STAT = 1 AND TR1.OPV_IC = 1 AND TR1.OP_STAT = 1 "},
        {"a property path to the right keys",
         [](FakeRule& R) { R.VTYP = 1; R.OP = 8; R.Property.Path({TaskProjects}); R.Value.emplace(1); }, 1,
         "SELECT\n"
         "KL.BB AS BB\n"
         ",KL.ID AS ID\n"
         "FROM\n"
         "@LeftKeys KL\n"
         "INNER JOIN [IX_VIEW_OL_1_5] TL0 WITH (NOEXPAND) \n"
         "ON KL.ID = TL0.OPVOL_OID AND KL.BB = TL0.OPVOL_OBB\n"
         "INNER JOIN @RightKeys KR\n"
         "ON TL0.OP_OID = KR.ID AND TL0.OP_OBB = KR.BB\n"
         "WHERE\n"
         "TL0.OPV_OTPID = 34 AND TL0.OPV_OTPBB = 1 AND TL0.OPV_STAT = 1 AND TL0.OPV_IC = 1 AND TL0.OP_STAT = 1 "},
        {"two text paths from the objects under test: language lines on both sides and the same object",
         [](FakeRule& R) {
             R.VTYP = 1; R.OP = 8; R.VTXTLANG = 1031; R.Property.Path({Name});
             R.Value.emplace(0); R.Value->Path({{33, 0}});
         },
         1,
         "SELECT\n"
         "KL.BB AS BB\n"
         ",KL.ID AS ID\n"
         "FROM\n"
         "@LeftKeys KL\n"
         "INNER JOIN [IX_VIEW_ST_1_5] TL0 WITH (NOEXPAND) \n"
         "ON KL.ID = TL0.OP_OID AND KL.BB = TL0.OP_OBB\n"
         "INNER JOIN [IX_VIEW_ST_1_5] TR0 WITH (NOEXPAND) \n"
         "ON TL0.OPVTT_TXT  =  TR0.OPVTT_TXT\n"
         " AND \n"
         "TL0.OPVTT_LANG = 1031\n"
         " AND \n"
         "TR0.OPVTT_LANG = 1031\n"
         "INNER JOIN @RightKeys KR\n"
         "ON TR0.OP_OID = KR.ID AND TR0.OP_OBB = KR.BB\n"
         "WHERE\n"
         "TL0.OPV_OTPID = 33 AND TL0.OPV_OTPBB = 1 AND TL0.OPV_STAT = 1 AND TL0.OPV_IC = 1 AND TL0.OP_STAT = 1 \n"
         "AND\n"
         "TR0.OPV_OTPID = 33 AND TR0.OPV_OTPBB = 1 AND TR0.OPV_STAT = 1 AND TR0.OPV_IC = 1 AND TR0.OP_STAT = 1 \n"
         "AND\n"
         "KL.ID = KR.ID AND KL.BB = KR.BB"},
        {"two multi-choice paths, operator 21 repeats the left column, from the user: no same-object line",
         [](FakeRule& R) { R.VTYP = 1; R.OP = 21; R.Property.Path({Tags}); R.Value.emplace(1); R.Value->Path({Tags}); }, 1,
         "SELECT\n"
         "KL.BB AS BB\n"
         ",KL.ID AS ID\n"
         "FROM\n"
         "@LeftKeys KL\n"
         "INNER JOIN [IX_VIEW_NDCME_1_5] TL0 WITH (NOEXPAND) \n"
         "ON KL.ID = TL0.OP_OID AND KL.BB = TL0.OP_OBB\n"
         "INNER JOIN [IX_VIEW_NDCME_1_5] TR0 WITH (NOEXPAND) \n"
         "ON TL0.OPV_VCHC & TR0.OPV_VCHC = TL0.OPV_VCHC\n"
         "INNER JOIN @RightKeys KR\n"
         "ON TR0.OP_OID = KR.ID AND TR0.OP_OBB = KR.BB\n"
         "WHERE\n"
         "TL0.OPV_OTPID = 32 AND TL0.OPV_OTPBB = 1 AND TL0.OPV_STAT = 1 AND TL0.OPV_IC = 1 AND TL0.OP_STAT = 1 \n"
         "AND\n"
         "TR0.OPV_OTPID = 32 AND TR0.OPV_OTPBB = 1 AND TR0.OPV_STAT = 1 AND TR0.OPV_IC = 1 AND TR0.OP_STAT = 1 "},
    };
}

// Rules refused with a code, whatever lines they wrote first.
std::vector<OperatorCase> CodeCases()
{
    return {
        {"a constant on a file", [](FakeRule& R) { Constant(R, 8, {{39, 5}}); }, 39008, std::nullopt},
        {"a constant on object-type links", [](FakeRule& R) { Constant(R, 8, {{40, 6}}); }, 39008, std::nullopt},
        {"a constant on kind 8", [](FakeRule& R) { Constant(R, 8, {{41, 8}}); }, 39008, std::nullopt},
        {"a constant text on object links", [](FakeRule& R) { Constant(R, 8, {Tasks}); R.VTXT = QStringLiteral("x"); }, 39008, std::nullopt},
        {"a constant on reverse links", [](FakeRule& R) { Constant(R, 8, {{42, 10}}); }, 39008, std::nullopt},
        {"kind 7 has no value column", [](FakeRule& R) { Constant(R, 8, {{44, 7}}); }, 39008, std::nullopt},
        {"the undefined kind", [](FakeRule& R) { Constant(R, 8, {{45, 255}}); }, 121, std::nullopt},
        {"value type 9", [](FakeRule& R) { Constant(R, 8, {Budget}); R.VTYP = 9; }, 39009, std::nullopt},
        {"a path that cannot be expanded",
         [](FakeRule& R) { Constant(R, 8, {Budget}); R.Property.ExpandResult = 6500; }, 6500, std::nullopt},
        {"a path without steps has no last property", [](FakeRule& R) { Constant(R, 8, {}); }, 131, std::nullopt},
        {"a value path that cannot be expanded",
         [](FakeRule& R) { R.VTYP = 1; R.OP = 8; R.Value.emplace(1); R.Value->ExpandResult = 6500; }, 6500, std::nullopt},
        {"two file paths cannot be compared",
         [](FakeRule& R) { R.VTYP = 1; R.OP = 8; R.Property.Path({{39, 5}}); R.Value.emplace(1); R.Value->Path({{39, 5}}); },
         39008, std::nullopt},
    };
}

class IRRuleOperatorTest : public IRRuleTest {
protected:
    void Check(const std::vector<OperatorCase>& ACases)
    {
        for (const OperatorCase& c : ACases) {
            FakeRule rule;
            c.Setup(rule);
            TskIRRuleOperator ruleOperator(FConnection);
            TskIRSIInlineFunction function;
            EXPECT_EQ(ruleOperator.BuildRule(&rule, TskObjectTypeKey::Create(0, 1, 10), function), c.Code) << c.Name;
            if (c.Body) {
                EXPECT_EQ(Lines(function.FSQLText), *c.Body) << c.Name;
            }
            // Codes only: no message anywhere.
            EXPECT_TRUE(ruleOperator.Messages().isEmpty()) << c.Name;
            EXPECT_TRUE(FConnection->MessageList().isEmpty()) << c.Name;
        }
    }
};

TEST_F(IRRuleOperatorTest, ValueFormsGiveTheirLines) { Check(ValueCases()); }
TEST_F(IRRuleOperatorTest, ReferenceFormsGiveTheirLines) { Check(ReferenceCases()); }
TEST_F(IRRuleOperatorTest, RefusedRulesGiveTheirCodes) { Check(CodeCases()); }

TEST_F(IRRuleOperatorTest, NumbersUseThePointUnderACommaLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    FakeRule rule;
    Constant(rule, 8, {Budget});
    rule.VNUM = 1234.5;
    TskIRSIInlineFunction function;
    TskIRRuleOperator ruleOperator(FConnection);
    const int32_t result = ruleOperator.BuildRule(&rule, TskObjectTypeKey::Create(0, 1, 10), function);
    QLocale::setDefault(before);
    ASSERT_EQ(result, 1);
    EXPECT_TRUE(function.FSQLText.contains(QStringLiteral("T0.OPV_VFLT  =  1234.5"))) << Lines(function.FSQLText);
}

TEST_F(IRRuleOperatorTest, ALineBreakInATextStaysInsideTheLiteral)
{
    FakeRule rule;
    Constant(rule, 8, {Name});
    rule.VTXT = QStringLiteral("a\r\nGO\r\nDROP TABLE O");
    TskIRSIInlineFunction function;
    TskIRRuleOperator ruleOperator(FConnection);
    ASSERT_EQ(ruleOperator.BuildRule(&rule, TskObjectTypeKey::Create(0, 1, 10), function), 1);
    for (const QString& line : function.FSQLText) {
        EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();
        EXPECT_NE(line.trimmed(), QStringLiteral("GO"));
    }
}

}  // namespace
}  // namespace kvtest
