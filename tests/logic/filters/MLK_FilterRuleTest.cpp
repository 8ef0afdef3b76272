#include "MLK_FilterRuleGroup.h"

#include "FilterRuleTestSupport.h"
#include "../platform/PrintQString.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

const QString CRLF = QStringLiteral("\r\n");

enum : int32_t { PText = 500, PFloor = 501, PNumber = 502, PDate = 503, PChoice = 504, PMulti = 505, PLink = 506,
                 PTypeLink = 507, PFile = 508, PKind7 = 509, PBadPrecision = 510, PRightsText = 511 };

class FilterRuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.AddProperty(PText, dkText);
        context.AddProperty(PFloor, dkNumber).PrecisionResult = 1;
        context.AddProperty(PNumber, dkNumber);
        context.AddProperty(PDate, dkDateTime);
        context.AddProperty(PChoice, dkChoice);
        context.AddProperty(PMulti, dkMultiChoice);
        context.AddProperty(PLink, dkObjectLink);
        context.AddProperty(PTypeLink, dkObjectTypeLink);
        context.AddProperty(PFile, dkFile);
        context.AddProperty(PKind7, dkKind7);
        context.AddProperty(PBadPrecision, dkNumber).PrecisionResult = 5;
        context.AddProperty(PRightsText, dkText).PropertyClass = 1;
    }

    std::unique_ptr<TlkFilterRule> Rule(int32_t AProperty, uint8_t AOperator)
    {
        auto rule = std::make_unique<TlkFilterRule>(&context, RuleResultType);
        rule->SetRuleProperty({0, AProperty});
        rule->SetOperator(AOperator);
        return rule;
    }

    TRuleContextDouble context;
};

struct ConditionCase {
    const char* Name;
    int32_t Property;
    uint8_t Operator;
    QString Text;
    std::optional<double> Number;
    QString Condition;
    QString Date = QString();
    bool Fuzzy = false;
};

// Columns of the cases.
const QString T = QStringLiteral("OPV_IX_0_500_7_1.OPVTT_TXT");
const QString N = QStringLiteral("OPV_IX_0_502_7_1.OPV_VFLT");
const QString D = QStringLiteral("OPV_IX_0_503_7_1.OPV_VDAT");
const QString C = QStringLiteral("OPV_IX_0_504_7_1.OPV_VCHC");
const QString M = QStringLiteral("OPV_IX_0_505_7_1.OPV_VCHC");

QString OrEmpty(const QString& ACondition, const QString& AColumn)
{
    return u'(' + ACondition + CRLF + QStringLiteral(" OR  ( ") + AColumn + QStringLiteral(" IS NULL ) )");
}

TEST_F(FilterRuleTest, ConditionsByDataKindAndOperator)
{
    const QString dec = QString::number(DayOf(2026, 12, 1)), dec31 = QString::number(DayOf(2026, 12, 31));
    const std::vector<ConditionCase> cases = {
        {"contains", PText, 6, QStringLiteral("abc"), {}, u'(' + T + QStringLiteral(" LIKE N'%abc%')") + CRLF},
        {"does not contain", PText, 7, QStringLiteral("abc"), {}, OrEmpty(u'(' + T + QStringLiteral(" NOT LIKE N'%abc%')"), T)},
        {"starts with", PText, 2, QStringLiteral("ab"), {}, u'(' + T + QStringLiteral(" LIKE N'ab%')") + CRLF},
        {"ends with", PText, 4, QStringLiteral("ab"), {}, u'(' + T + QStringLiteral(" LIKE N'%ab')") + CRLF},
        {"plain like", PText, 0, QStringLiteral("a_b"), {}, u'(' + T + QStringLiteral(" LIKE N'a_b')") + CRLF},
        {"quote doubled", PText, 8, QStringLiteral("it's"), {}, u'(' + T + QStringLiteral(" = N'it''s')") + CRLF},
        {"line GO stays a literal", PText, 8, QStringLiteral("a\r\nGO\r\nb"), {},
         u'(' + T + QStringLiteral(" = (N'a' + NCHAR(13) + NCHAR(10) + N'GO' + NCHAR(13) + NCHAR(10) + N'b'))") + CRLF},
        {"is not null", PText, 18, QStringLiteral("1"), {}, u'(' + T + QStringLiteral(" IS  NOT NULL )") + CRLF},
        {"is null from the number", PText, 18, QString(), 0.0, u'(' + T + QStringLiteral(" IS  NULL )") + CRLF},
        {"is not null from the number", PText, 18, QString(), 257.0, u'(' + T + QStringLiteral(" IS  NOT NULL )") + CRLF},
        {"fuzzy", PText, 8, QStringLiteral("a;b's"), {},
         QStringLiteral("(dbo.FUNC_FUZZY_MATCH_STR(N'abs',") + T + QStringLiteral(") = 1)") + CRLF, QString(), true},
        {"multi-choice bit", PMulti, 8, QString(), 3.0, u'(' + M + QStringLiteral("&8 = 8)") + CRLF},
        {"multi-choice mask", PMulti, 21, QString(), 3.0, u'(' + M + QStringLiteral("&3 = 3)") + CRLF},
        {"multi-choice top bit", PMulti, 8, QString(), 63.0,
         u'(' + M + QStringLiteral("&-9223372036854775808 = -9223372036854775808)") + CRLF},
        {"multi-choice bit beyond 63", PMulti, 8, QString(), 64.0, QStringLiteral("(1 = 0)") + CRLF},
        {"precision 0", PFloor, 10, QString(), 2.5, QStringLiteral("(FLOOR(OPV_IX_0_501_7_1.OPV_VFLT) > 2.5)") + CRLF},
        {"no precision", PNumber, 13, QString(), -2.5, u'(' + N + QStringLiteral(" <= -2.5)") + CRLF},
        {"no number", PNumber, 8, QString(), {}, u'(' + N + QStringLiteral(" = 0)") + CRLF},
        {"unusable precision", PBadPrecision, 8, QString(), 1.0, QString()},
        {"choice not equal", PChoice, 9, QString(), 2.9, OrEmpty(u'(' + C + QStringLiteral(" <> 2)"), C)},
        {"object link", PLink, 8, QStringLiteral("000000070000000000001F41"), {},
         QStringLiteral("(OPV_IX_0_506_7_1.OKEY = '000000070000000000001F41')") + CRLF},
        {"object link is null", PLink, 18, QString(), 1.0, QStringLiteral("(OPV_IX_0_506_7_1.OKEY IS  NOT NULL )") + CRLF},
        {"object-type link", PTypeLink, 8, QStringLiteral("000000000100000002"), {},
         QStringLiteral("(OPV_IX_0_507_7_1.OTKEY = '0000000100000002')") + CRLF},
        {"file is null", PFile, 18, QString(), 0.0, QStringLiteral("(OPV_IX_0_508_7_1.OPVWF_FID IS  NULL )") + CRLF},
        {"file compared with a value", PFile, 8, QString(), 1.0, QStringLiteral("(1 = 0)") + CRLF},
        {"counter compared with a value", PNumber + 0, 8, QString(), 1.0, u'(' + N + QStringLiteral(" = 1)") + CRLF},
        {"kind without column", PKind7, 8, QString(), 1.0, QStringLiteral("(1 = 0)") + CRLF},
        {"date range", PDate, 14, QString(), {}, QStringLiteral("(FLOOR(") + D + QStringLiteral(" + 0.125) BETWEEN ") + dec +
                                                       QStringLiteral(" AND ") + dec31 + u')' + CRLF, QStringLiteral("3;7")},
        {"date not in range", PDate, 15, QString(), {},
         OrEmpty(QStringLiteral("(FLOOR(") + D + QStringLiteral(" + 0.125) NOT BETWEEN ") + dec + QStringLiteral(" AND ") + dec31 + u')', D),
         QStringLiteral("3;7")},
        {"date not equal compares the local day", PDate, 9, QString(), {},
         OrEmpty(QStringLiteral("(FLOOR(") + D + QStringLiteral(" + 0.125) <> 46000)"), D), QStringLiteral("13;46000")},
        {"date after the period", PDate, 16, QString(), {},
         QStringLiteral("(FLOOR(") + D + QStringLiteral(" + 0.125) > ") + dec31 + u')' + CRLF, QStringLiteral("3;7")},
        {"date is not null", PDate, 18, QString(), {}, QStringLiteral("(FLOOR(") + D + QStringLiteral(" + 0.125) IS  NOT NULL )") + CRLF,
         QStringLiteral("1")},
        {"date syntax that is no rule value", PDate, 8, QString(), {}, QStringLiteral("(1 = 0)") + CRLF, QStringLiteral("3;x")},
        {"operator 19", PText, 19, QStringLiteral("a"), {}, QStringLiteral("(1 = 0)") + CRLF},
        {"operator 20", PText, 20, QStringLiteral("a"), {}, QStringLiteral("(1 = 0)") + CRLF},
        {"operator above 21", PText, 22, QStringLiteral("a"), {}, QStringLiteral("(1 = 0)") + CRLF},
        {"between on a number", PNumber, 14, QString(), 1.0, QStringLiteral("(1 = 0)") + CRLF},
        {"unset operator", PNumber, 255, QString(), 1.0, QStringLiteral("(1 = 0)") + CRLF},
        {"property not on the type", 4711, 8, QStringLiteral("a"), {}, QString()},
    };
    for (const ConditionCase& c : cases) {
        auto rule = Rule(c.Property, c.Operator);
        rule->SetValueText(c.Text);
        if (c.Number)
            rule->SetValueNumber(*c.Number);
        rule->SetValueDateTimeUTC(c.Date);
        rule->UseFuzzySearch(c.Fuzzy);
        EXPECT_EQ(rule->SQL(1, 0, false), c.Condition) << c.Name;
    }
}

TEST_F(FilterRuleTest, ValueNumberWithoutAValueIsZero)
{
    EXPECT_EQ(Rule(PNumber, 8)->GetValueNumber(), 0.0);
}

TEST_F(FilterRuleTest, OnlyActiveRulesOfAKnownTypeYieldConditions)
{
    auto rule = Rule(PText, 8);
    for (TdbRecordState state : {drsNew, drsSync, drsChanged, drsUndefined, drsDelete, drsDeleted}) {
        rule->SetRecordState(state);
        const bool active = state == drsNew || state == drsSync || state == drsChanged;
        EXPECT_EQ(rule->SQL(1, 0, false).isEmpty(), !active) << int(state);
    }
    TlkFilterRule unknownType(&context, TskObjectTypeKey{0, 7, 301});
    unknownType.SetRuleProperty({0, PText});
    unknownType.SetOperator(8);
    EXPECT_EQ(unknownType.SQL(1, 0, false), QString());
}

TEST_F(FilterRuleTest, LanguageBoundRulesUseTheirOwnAliasAndRightsWrapTheCondition)
{
    auto rule = Rule(PText, 8);
    rule->SetValueText(QStringLiteral("x"));
    rule->SetValueTextLanguage(1033);
    EXPECT_EQ(rule->SQL(5, 1, false), QStringLiteral("(OPV_IX_0_500_7_1_RULE_5_1_1033.OPVTT_TXT = N'x')") + CRLF);
    EXPECT_EQ(rule->SQL(5, 1, true), rule->SQL(5, 1, false)) << "class 0 is not wrapped";
    auto rights = Rule(PRightsText, 8);
    rights->SetValueText(QStringLiteral("x"));
    EXPECT_EQ(rights->SQL(1, 0, true), QStringLiteral(" ( (OPV_IX_0_511_7_1.OPVTT_TXT = N'x')") + CRLF + QStringLiteral(" ) "));
}

TEST_F(FilterRuleTest, GroupsJoinTheirPartsAndCountTheRules)
{
    TlkFilterRuleGroup group(&context, RuleResultType, TskObjectKey::Create(-1, -1));
    TlkFilterRuleGroup* sub = group.AddRuleGroup();
    sub->SetOperator(1);
    for (const char* text : {"a", "b"}) {
        TlkFilterRule* rule = sub->AddRule();
        rule->SetRuleProperty({0, PText});
        rule->SetOperator(8);
        rule->SetValueText(QString::fromLatin1(text));
    }
    TlkFilterRule* own = group.AddRule();
    own->SetRuleProperty({0, PText});
    own->SetOperator(8);
    own->SetValueText(QStringLiteral("c"));
    TlkFilterRule* bound = group.AddRule();
    bound->SetRuleProperty({0, PText});
    bound->SetOperator(8);
    bound->SetValueText(QStringLiteral("d"));
    bound->SetValueTextLanguage(1033);
    int32_t counter = 1;  // the sub-group's rules take 2 and 3, the own rules 4 and 5
    const QString a = u'(' + T + QStringLiteral(" = N'a')") + CRLF, b = u'(' + T + QStringLiteral(" = N'b')") + CRLF;
    const QString c = u'(' + T + QStringLiteral(" = N'c')") + CRLF;
    const QString d = QStringLiteral("(OPV_IX_0_500_7_1_RULE_5_1_1033.OPVTT_TXT = N'd')") + CRLF;
    const QString inner = u'(' + a + QStringLiteral(" OR ") + b + CRLF + u')';
    EXPECT_EQ(group.SQL(counter, false).toStdString(), QString(u'(' + inner + QStringLiteral(" AND ") + c + CRLF + QStringLiteral(" AND ") + d + CRLF + u')').toStdString());
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(group.GetRule({0, PText}), own);
    QStringList npr;
    group.NPRLimitationConditions(npr);
    EXPECT_EQ(npr.size(), 4);
    EXPECT_EQ(npr.front(), QStringLiteral("( DBO.NPR.OTPID = 500 AND DBO.NPR.OTPBB = 0 )"));
    TlkFilterRuleGroup empty(&context, RuleResultType, TskObjectKey::Create(-1, -1));
    int32_t unchanged = 0;
    EXPECT_EQ(empty.SQL(unchanged, false), QString());
    EXPECT_EQ(unchanged, 0);
}

TEST_F(FilterRuleTest, CopiesOfGroupsKeepTheirTreeAndDeleteByKey)
{
    TlkFilterRuleGroup group(&context, RuleResultType, TskObjectKey::Create(-1, -1));
    group.SetOperator(1);
    TlkFilterRuleGroup* sub = group.AddRuleGroup();
    sub->SetKey(TskObjectKey::Create(7, 30));
    TlkFilterRule* rule = sub->AddRule();
    rule->SetRuleProperty({0, PText});
    rule->SetOperator(8);
    rule->SetValueText(QStringLiteral("x"));
    TlkFilterRuleGroup copy(&context, UndefinedObjectTypeKey, TskObjectKey::Create(-1, -1));
    copy.Assign(group);
    int32_t a = 0, b = 0;
    EXPECT_EQ(copy.SQL(a, false), group.SQL(b, false));
    EXPECT_EQ(copy.RuleGroupCount(), 1);
    EXPECT_NE(copy.RuleGroups()->Items(0), sub) << "a deep copy";
    group.DeleteRuleGroup(copy.RuleGroups()->Items(0));
    EXPECT_EQ(group.RuleGroupCount(), 0) << "the sub-group with the same key is deleted";
    EXPECT_EQ(copy.RuleGroupCount(), 1);
    copy.DeleteRule(nullptr);
    copy.RuleGroups()->Items(0)->DeleteRule(copy.RuleGroups()->Items(0)->Rules()->Items(0));
    EXPECT_EQ(copy.RuleGroups()->Items(0)->RuleCount(), 0);
}

TEST_F(FilterRuleTest, RightToViewConditionsComeFromTheClassifiedColumns)
{
    TlkFilterRuleGroup group(&context, RuleResultType, TskObjectKey::Create(-1, -1));
    for (int32_t property : {PText, PNumber}) {
        TlkFilterRule* rule = group.AddRule();
        rule->SetRuleProperty({0, property});
    }
    const QStringList columns = {QStringLiteral("O.OKEY,"), QStringLiteral("  [0_500_C_3] AS R500,")};
    QString sql;
    EXPECT_EQ(TlkFilterRuleGroup::GetRightToViewConditionsSQL(columns, sql, &group), 1);
    EXPECT_EQ(sql, QStringLiteral(" ISNULL(R500,,1)=1"));
    sql.clear();
    EXPECT_EQ(TlkFilterRuleGroup::GetRightToViewConditionsSQL({QStringLiteral("x [0_502_C_1],")}, sql, &group), 1);
    EXPECT_EQ(sql, QStringLiteral(" ISNULL([0_502_C_1],1)=1"));
    EXPECT_EQ(TlkFilterRuleGroup::GetRightToViewConditionsSQL(columns, sql, nullptr), SecurityInvalidRuleGroup);
}

TEST_F(FilterRuleTest, RightsOfRules)
{
    EXPECT_EQ(TlkFilterRule(&context, UndefinedObjectTypeKey).HasRightToView(TskObjectKey::Create(0, 1)), 1014);
    EXPECT_EQ(Rule(4711, 8)->HasRightToView(TskObjectKey::Create(0, 1)), 1);
    context.ViewAnswer = 1003;
    EXPECT_EQ(Rule(PText, 8)->HasRightToView(TskObjectKey::Create(0, 1)), 1003);
}

TEST_F(FilterRuleTest, QueueingRefusesRulesWithoutAComparisonAndDropsEmptyGroups)
{
    TWriteQueueLog queue;
    TlkFilterRuleGroup group(&context, RuleResultType, TskObjectKey::Create(-1, -1));
    group.SetKey(TskObjectKey::Create(7, 10));
    TlkFilterRule* rule = group.AddRule();
    rule->SetKey(TskObjectKey::Create(7, 11));
    rule->SetRuleProperty({0, PNumber});
    rule->SetOperator(14);
    EXPECT_EQ(group.AddToObjectWriteQueue(queue), FilterRuleOperatorNotComparable);
    EXPECT_EQ(rule->MessageList().size(), 1);
    EXPECT_TRUE(queue.Entries.isEmpty());
    rule->SetOperator(13);
    EXPECT_EQ(group.AddToObjectWriteQueue(queue), 1);
    EXPECT_EQ(queue.Entries, QStringList({"LK_FR 7;11 1", "+ link 7;10 0;163 7;11", "LK_FRG 7;10 1"}));

    queue.Entries.clear();
    RegisterFilterWriteQueue([&queue] { return &queue; });
    EXPECT_EQ(group.AddToObjectWriteQueue(), 1);
    RegisterFilterWriteQueue(nullptr);
    EXPECT_EQ(queue.Entries.size(), 3) << "the thread's queue takes the same entries";
    EXPECT_EQ(group.AddToObjectWriteQueue(), 1);
    EXPECT_EQ(queue.Entries.size(), 3) << "without a queue nothing is queued";

    queue.Entries.clear();
    TlkFilterRuleGroup stored(&context, RuleResultType, TskObjectKey::Create(-1, -1));
    stored.SetKey(TskObjectKey::Create(7, 20));
    stored.SetRecordState(drsSync);
    EXPECT_EQ(stored.AddToObjectWriteQueue(queue), 1);
    EXPECT_EQ(queue.Entries, QStringList({"LK_FRG 7;20 4"}));
    EXPECT_EQ(stored.RecordState(), drsDelete);
}

}  // namespace
}  // namespace kvtest
