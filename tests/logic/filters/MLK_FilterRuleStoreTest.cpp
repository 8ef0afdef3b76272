// Rule conditions run on the embedded store: every operator on every data kind gives SQL the
// store accepts, date rules split the objects near local midnight between "= D" and "<> D",
// and a text holding a line "GO" stays one value through a script.
#include "MLK_FilterRuleGroup.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_SqlLiteral.h"

#include "FilterRuleTestSupport.h"
#include "StoreConnectionTestSupport.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

struct KindRow {
    int32_t Property;
    uint8_t Kind;
    const char* Columns;  // one row of the property's view, its columns named as the rules read them
};

const std::vector<KindRow>& KindRows()
{
    static const std::vector<KindRow> rows = {
        {600, dkText, "N'abc' AS OPVTT_TXT"},
        {601, dkNumber, "CONVERT(FLOAT, 2.5) AS OPV_VFLT"},
        {602, dkDateTime, "CONVERT(FLOAT, 46000.5) AS OPV_VDAT"},
        {603, dkChoice, "3 AS OPV_VCHC"},
        {604, dkObjectLink, "'000000070000000000001F41' AS OKEY"},
        {605, dkFile, "5 AS OPVWF_FID"},
        {606, dkObjectTypeLink, "'0000000100000002' AS OTKEY"},
        {607, dkKind7, "1 AS X"},
        {608, dkKind8, "2 AS OPV_VCHC"},
        {609, dkMultiChoice, "CONVERT(BIGINT, 6) AS OPV_VCHC"},
        {610, dkReverseLink, "'000000070000000000001F41' AS OKEY"},
        {611, dkLongText, "N'long' AS OPVTT_TXT"},
        {612, dkCounter, "CONVERT(FLOAT, 7) AS OPV_VFLT"},
    };
    return rows;
}

class FilterRuleStoreTest : public StoreConnectionTest {
protected:
    void SetUp() override
    {
        StoreConnectionTest::SetUp();
        for (const KindRow& row : KindRows())
            context.AddProperty(row.Property, row.Kind);
    }

    // The keys (OKEY of the rows) that meet ACondition, in order.
    QStringList Matching(const QString& AFrom, const QString& ACondition)
    {
        TskMeshvaultADOQuery query(connection->GetADOConnection());
        query.SetSQL(QStringLiteral("SELECT OKEY FROM ") + AFrom + QStringLiteral(" WHERE ") + ACondition +
                     QStringLiteral(" ORDER BY OKEY"));
        query.Open();
        QStringList keys;
        kvp::db::Dataset& data = query.Dataset();
        for (data.first(); !data.eof(); data.next())
            keys << data.fieldByName(QStringLiteral("OKEY")).asString();
        return keys;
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

TEST_F(FilterRuleStoreTest, EveryOperatorOnEveryKindIsValidSQL)
{
    TskMeshvaultConnection& c = LoggedIn();
    QString from;
    for (const KindRow& row : KindRows())
        from += (from.isEmpty() ? QString() : QStringLiteral(" CROSS JOIN ")) +
                QStringLiteral("(SELECT %1) AS OPV_IX_0_%2_7_1").arg(QString::fromLatin1(row.Columns)).arg(row.Property);
    for (const KindRow& row : KindRows()) {
        for (int op = 0; op <= 23; ++op) {
            auto rule = Rule(row.Property, uint8_t(op));
            rule->SetValueText(op == 18 ? QStringLiteral("1") : QStringLiteral("a'b\r\nGO\r\n"));
            rule->SetValueNumber(op == 21 ? 6 : 2);
            rule->SetValueDateTimeUTC(op == 18 ? QStringLiteral("1") : QStringLiteral("8;3;7"));
            for (bool fuzzy : {false, true}) {
                rule->UseFuzzySearch(fuzzy);
                const QString condition = rule->SQL(1, 0, false);
                ASSERT_FALSE(condition.isEmpty()) << row.Property << " " << op;
                TskMeshvaultADOQuery query(c.GetADOConnection());
                query.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM ") + from + QStringLiteral(" WHERE ") + condition);
                EXPECT_NO_THROW(query.Open()) << "kind " << int(row.Kind) << " operator " << op << ": " << condition.toStdString();
            }
        }
    }
}

// Objects whose stored UTC times lie just before and after local midnight (three hours east)
// fall on one side of "= D" or the other of "<> D", never on both or neither.
TEST_F(FilterRuleStoreTest, EqualAndNotEqualDatesPartitionTheObjects)
{
    LoggedIn();
    context.Offset = 0.125;
    const QString from = QStringLiteral(
        "(SELECT 1 AS OKEY, CONVERT(FLOAT, 46000.874) AS OPV_VDAT UNION ALL SELECT 2, 46000.876"
        " UNION ALL SELECT 3, 46001.874 UNION ALL SELECT 4, 46000.0 UNION ALL SELECT 5, NULL"
        " UNION ALL SELECT 6, 46001.876) AS OPV_IX_0_602_7_1");
    auto equal = Rule(602, 8);
    equal->SetValueDateTimeUTC(QStringLiteral("13;46001"));
    auto notEqual = Rule(602, 9);
    notEqual->SetValueDateTimeUTC(QStringLiteral("13;46001"));
    EXPECT_EQ(Matching(from, equal->SQL(1, 0, false)), QStringList({"2", "3"}));
    EXPECT_EQ(Matching(from, notEqual->SQL(1, 0, false)), QStringList({"1", "4", "5", "6"}));
    // Between on the same day and its negation split them as well.
    auto between = Rule(602, 14);
    between->SetValueDateTimeUTC(QStringLiteral("14;46001;46001"));
    auto notBetween = Rule(602, 15);
    notBetween->SetValueDateTimeUTC(QStringLiteral("14;46001;46001"));
    EXPECT_EQ(Matching(from, between->SQL(1, 0, false)), QStringList({"2", "3"}));
    EXPECT_EQ(Matching(from, notBetween->SQL(1, 0, false)), QStringList({"1", "4", "5", "6"}));
}

// A rule value holding CR LF "GO" CR LF: the condition inside a script finds exactly the
// object with that text, and the script runs as one batch.
TEST_F(FilterRuleStoreTest, ATextWithALineGOComesBackThroughAScript)
{
    TskMeshvaultConnection& c = LoggedIn();
    const QString text = QStringLiteral("a\r\nGO\r\nDELETE FROM KVSC");
    const QString write = QStringLiteral("DECLARE @S%2 NVARCHAR(100) = %1\nEXEC dbo.KVSC_W @K=%2, @S=@S%2\n");
    ASSERT_EQ(ExecuteScript(&c, write.arg(SqlTextLiteral(text)).arg(1) + write.arg(SqlTextLiteral(QStringLiteral("a"))).arg(2), 0), 1);
    auto rule = Rule(600, 8);
    rule->SetValueText(text);
    const QString condition = rule->SQL(1, 0, false);
    EXPECT_FALSE(condition.contains(QStringLiteral("\nGO")));
    const QString script = QStringLiteral("DECLARE @found NVARCHAR(100)\r\n"
                                          "SELECT @found = OPVTT_TXT FROM (SELECT K AS OKEY, S AS OPVTT_TXT FROM KVSC) AS "
                                          "OPV_IX_0_600_7_1 WHERE ") +
                           condition + QStringLiteral("EXEC dbo.KVSC_W @K=3, @S=@found\r\nGO\r\n");
    ASSERT_EQ(ExecuteScript(&c, script, 0), 1);
    EXPECT_EQ(StoredRows(), QStringList({"1=" + text, "2=a", "3=" + text}));
}

}  // namespace
}  // namespace kvtest
