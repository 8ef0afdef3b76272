#include "MSK_SqlLiteral.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_RecordMachinery.h"

#include "StoreConnectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using kvtest::StoreConnectionTest;

const QString CRLF = QStringLiteral("\r\n");

struct TextCase {
    const char* Name;
    QString Text;
    QString Literal;
};

// Every form the writer has: plain, quoted, runs around breaks, breaks at either end, only
// breaks, a lone CR and a lone LF, lines reading "GO" and the empty text.
const std::vector<TextCase>& TextCases()
{
    static const std::vector<TextCase> cases = {
        {"empty", QString(), QStringLiteral("N''")},
        {"plain", QStringLiteral("abc"), QStringLiteral("N'abc'")},
        {"quote doubled", QStringLiteral("it's"), QStringLiteral("N'it''s'")},
        {"only quotes", QStringLiteral("''"), QStringLiteral("N''''''")},
        {"CR LF between runs", QStringLiteral("a") + CRLF + QStringLiteral("b"),
         QStringLiteral("(N'a' + NCHAR(13) + NCHAR(10) + N'b')")},
        {"GO line between runs", QStringLiteral("x'") + CRLF + QStringLiteral("GO") + CRLF + QStringLiteral("DROP TABLE KVSC"),
         QStringLiteral("(N'x''' + NCHAR(13) + NCHAR(10) + N'GO' + NCHAR(13) + NCHAR(10) + N'DROP TABLE KVSC')")},
        {"only CR LF", CRLF, QStringLiteral("(NCHAR(13) + NCHAR(10))")},
        {"lone LF", QStringLiteral("\n"), QStringLiteral("NCHAR(10)")},
        {"lone CR", QStringLiteral("\r"), QStringLiteral("NCHAR(13)")},
        {"starts with breaks", CRLF + CRLF + QStringLiteral("GO"),
         QStringLiteral("(NCHAR(13) + NCHAR(10) + NCHAR(13) + NCHAR(10) + N'GO')")},
        {"ends with LF", QStringLiteral("GO\n"), QStringLiteral("(N'GO' + NCHAR(10))")},
        {"comment marks and brackets", QStringLiteral("-- /* ]"), QStringLiteral("N'-- /* ]'")},
        {"non-Latin letters", QStringLiteral("Ωμέγα"), QStringLiteral("N'Ωμέγα'")},
    };
    return cases;
}

TEST(SqlLiteralTest, TextsAreWrittenInTheirForm)
{
    for (const TextCase& c : TextCases()) {
        SCOPED_TRACE(c.Name);
        const QString literal = SqlTextLiteral(c.Text);
        EXPECT_EQ(literal, c.Literal);
        EXPECT_FALSE(literal.contains(u'\r') || literal.contains(u'\n')) << "a line break is never inside a literal";
    }
}

TEST(SqlLiteralTest, NarrowTextsUseTheNarrowForms)
{
    EXPECT_EQ(SqlNarrowTextLiteral(QString()), QStringLiteral("''"));
    EXPECT_EQ(SqlNarrowTextLiteral(QStringLiteral("0000000100000002")), QStringLiteral("'0000000100000002'"));
    EXPECT_EQ(SqlNarrowTextLiteral(QStringLiteral("a'\r\n")), QStringLiteral("('a''' + CHAR(13) + CHAR(10))"));
}

TEST(SqlLiteralTest, ALongMultiPartTextIsJoinedWithoutACut)
{
    const QString longRun(4000, u'x');
    EXPECT_EQ(SqlTextLiteral(longRun), u'N' + QuotedSqlText(longRun, QString()));
    EXPECT_EQ(SqlTextLiteral(longRun + QStringLiteral("\n")),
              QStringLiteral("(CONVERT(NVARCHAR(MAX), N'%1') + NCHAR(10))").arg(longRun));
}

TEST(SqlLiteralTest, NumbersUseThePointAndNoGrouping)
{
    struct NumberCase {
        double Value;
        const char* Literal;
    };
    const std::vector<NumberCase> cases = {
        {0, "0"},          {42, "42"},         {-7, "-7"},         {0.5, "0.5"},
        {-3.25, "-3.25"},  {1234567.5, "1234567.5"}, {1e20, "1E20"}, {1e-5, "1E-5"},
        {9007199254740993.0, "9007199254740992"},
        {std::nan(""), "NULL"},
        {std::numeric_limits<double>::infinity(), "NULL"},
        {-std::numeric_limits<double>::infinity(), "NULL"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(SqlNumberLiteral(c.Value), QString::fromLatin1(c.Literal)) << c.Value;
}

TEST(SqlLiteralTest, ScriptArgumentsShareTheQuoting)
{
    // An EXEC argument cannot be an expression: the script line keeps its one quoted form.
    kvp::db::Parameter parameter;
    parameter.type = kvp::db::ftWideString;
    parameter.value = QStringLiteral("it's");
    EXPECT_EQ(ParameterValueToText(parameter), QStringLiteral("N'it''s'"));
    EXPECT_EQ(QuotedSQLString(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
}

using SqlLiteralStoreTest = StoreConnectionTest;

// The text SELECT <literal> gives on the store connection.
QString SelectedText(TskMeshvaultConnection& AConnection, const QString& ALiteral)
{
    TskMeshvaultADOQuery query(AConnection.GetADOConnection());
    query.SetSQL(QStringLiteral("SELECT ") + ALiteral + QStringLiteral(" AS T"));
    query.Open();
    EXPECT_EQ(query.Dataset().recordCount(), 1);
    return query.Dataset().fieldByName(QStringLiteral("T")).asString();
}

// SELECT <literal> on the embedded store gives every text back unchanged.
TEST_F(SqlLiteralStoreTest, TheStoreReadsEveryLiteralBack)
{
    TskMeshvaultConnection& c = LoggedIn();
    for (const TextCase& t : TextCases())
        EXPECT_EQ(SelectedText(c, SqlTextLiteral(t.Text)), t.Text) << t.Name;
    const QString longText = QString(4000, u'y') + CRLF + QStringLiteral("z");
    EXPECT_EQ(SelectedText(c, SqlTextLiteral(longText)), longText);
    EXPECT_EQ(SelectedText(c, QStringLiteral("CONVERT(NVARCHAR(40), %1)").arg(SqlNumberLiteral(-3.25))), QStringLiteral("-3.25"));
}

// A text holding a line "GO" runs as one value through a script: the batch is not cut inside it
// and nothing after the break runs as SQL of its own.
TEST_F(SqlLiteralStoreTest, AScriptKeepsATextWithALineGOWhole)
{
    TskMeshvaultConnection& c = LoggedIn();
    int key = 0;
    QStringList expected;
    for (const TextCase& t : TextCases()) {
        ++key;
        const QString script = QStringLiteral("DECLARE @S NVARCHAR(100) = %1\nEXEC dbo.KVSC_W @K=%2, @S=@S\nGO\n")
                                   .arg(SqlTextLiteral(t.Text))
                                   .arg(key);
        EXPECT_EQ(ExecuteScript(&c, script, 0), 1) << t.Name;
        expected << QStringLiteral("%1=%2").arg(key).arg(t.Text);
    }
    EXPECT_EQ(StoredRows(), expected);
}

}  // namespace
