// Generated functions, procedures, table types and grants kept in the store file: they outlive
// the session that made them, and a query another session translated before follows a function
// made anew.
#include "ModuleCatalogue.h"
#include "StoreTestSupport.h"
#include "TestSession.h"

#include <gtest/gtest.h>

namespace {

using namespace kvp::db;

class ModuleCatalogueTest : public kvtest::StoreTest {
protected:
    void SetUp() override {
        kvestest::registerSampleTables();
        StoreTest::SetUp();
    }

    static QStringList run(kves::Session& session, const QString& batch) { return kvtest::batchRows(session, batch); }

    static int32_t errorOf(kves::Session& session, const QString& batch) {
        try {
            run(session, batch);
        } catch (const DatabaseError& e) {
            return e.nativeError();
        }
        return 0;
    }
};

// The name a multi-part text gives, with and without brackets (a text without them takes a
// shorter way, which must agree).
TEST(ModuleCatalogueNameTest, ObjectNameOfMultiPartTexts) {
    const struct {
        const char16_t* text;
        const char16_t* name;
    } cases[] = {
        {u"X", u"X"},
        {u"dbo.X", u"X"},
        {u" dbo . X ", u"X"},
        {u"DBO.X", u"X"},
        {u"[dbo].[X]", u"X"},
        {u"[ dbo ].[ X ]", u"X"},
        {u"store.dbo.X", u"X"},
        {u"store..X", u"X"},
        {u"[store]..[X]", u"X"},
        {u"other.X", u""},
        {u"[other].X", u""},
        {u"a.b.dbo.X", u""},
        {u"tempdb..#t", u"#t"},
        {u"other.#t", u"#t"},
        {u"[a.b]", u"a.b"},
        {u"[x]]y]", u"x]y"},
        {u"x]y", u"x]y"},
        {u"dbo.", u""},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kves::ModuleCatalogue::objectName(QString::fromUtf16(c.text)), QString::fromUtf16(c.name))
            << QString::fromUtf16(c.text).toStdString();
}

TEST_F(ModuleCatalogueTest, ModulesTypesAndGrantsSurviveReopening) {
    {
        auto session = openAdmin();
        run(*session, QStringLiteral("CREATE TYPE dbo.PAIR AS TABLE (A INT, B NVARCHAR(10))"));
        run(*session, QStringLiteral("CREATE FUNCTION dbo.F_PAIRS (@P PAIR READONLY, @MIN INT) RETURNS TABLE WITH ENCRYPTION AS "
                                     "RETURN (SELECT A, B FROM @P WHERE A >= @MIN)"));
        run(*session, QStringLiteral("CREATE PROCEDURE dbo.P_PAIRS @MIN INT AS DECLARE @P PAIR INSERT INTO @P VALUES (1, N'one'), "
                                     "(2, N'two') SELECT A, B FROM dbo.F_PAIRS(@P, @MIN)"));
        run(*session, QStringLiteral("GRANT EXECUTE ON dbo.P_PAIRS TO MeshvaultUser"));
        run(*session, QStringLiteral("CREATE PROCEDURE dbo.P_HIDDEN AS SELECT 1 AS A"));
    }
    addPerson(QStringLiteral("reader"), QStringLiteral("Reader-Secret-1"));
    auto reader = open(QStringLiteral("reader"), QStringLiteral("Reader-Secret-1"));
    EXPECT_EQ(run(*reader, QStringLiteral("EXEC dbo.P_PAIRS 2")), QStringList{QStringLiteral("2,two")});
    EXPECT_EQ(errorOf(*reader, QStringLiteral("EXEC dbo.P_HIDDEN")), 229);

    auto admin = openAdmin();
    EXPECT_EQ(run(*admin, QStringLiteral("SELECT name, xtype FROM sysobjects WHERE xtype IN ('IF', 'P') ORDER BY name")),
              (QStringList{QStringLiteral("F_PAIRS,IF"), QStringLiteral("P_HIDDEN,P"), QStringLiteral("P_PAIRS,P")}));
    const RecordSetPtr catalogue = admin->query(QStringLiteral("SELECT PARAMETERS, RESULT FROM KV_MODULES WHERE NAME = 'F_PAIRS'"));
    ASSERT_EQ(catalogue->rows.size(), 1u);
    EXPECT_EQ(catalogue->rows[0][0].toString(), QStringLiteral("@P PAIR READONLY, @MIN INT"));
    EXPECT_EQ(catalogue->rows[0][1].toString(), QStringLiteral("TABLE (A int, B nvarchar)"));
}

TEST_F(ModuleCatalogueTest, AQueryFollowsAFunctionMadeAnewInAnotherSession) {
    auto first = openAdmin();
    auto second = openAdmin();
    run(*first, QStringLiteral("CREATE FUNCTION dbo.F_NOW (@X INT) RETURNS INT AS BEGIN RETURN @X + 1 END"));
    const QString query = QStringLiteral("SELECT dbo.F_NOW(1) AS V");
    EXPECT_EQ(run(*first, query), QStringList{QStringLiteral("2")});
    run(*second, QStringLiteral("DROP FUNCTION dbo.F_NOW"));
    run(*second, QStringLiteral("CREATE FUNCTION dbo.F_NOW (@X INT) RETURNS INT AS BEGIN RETURN @X * 10 END"));
    EXPECT_EQ(run(*first, query), QStringList{QStringLiteral("10")});
    run(*second, QStringLiteral("DROP FUNCTION dbo.F_NOW"));
    EXPECT_EQ(errorOf(*first, query), 4121);
}

TEST_F(ModuleCatalogueTest, AnInlineFunctionThatDoesNotTranslateIsNotKept) {
    auto admin = openAdmin();
    EXPECT_EQ(errorOf(*admin, QStringLiteral("CREATE FUNCTION dbo.F_BAD (@K KEYTBL_TYPE READONLY) RETURNS TABLE AS RETURN "
                                             "(SELECT K.NOPE FROM @K K)")),
              207);
    EXPECT_EQ(run(*admin, QStringLiteral("SELECT COUNT(*) FROM sysobjects WHERE name = 'F_BAD'")), QStringList{QStringLiteral("0")});
    run(*admin, QStringLiteral("CREATE FUNCTION dbo.F_BAD (@K KEYTBL_TYPE READONLY) RETURNS TABLE AS RETURN (SELECT K.ID FROM @K K)"));
    EXPECT_EQ(run(*admin, QStringLiteral("SELECT COUNT(*) FROM sysobjects WHERE name = 'F_BAD'")), QStringList{QStringLiteral("1")});
}

TEST_F(ModuleCatalogueTest, TemporaryTablesBelongToTheirSession) {
    auto first = openAdmin();
    auto second = openAdmin();
    run(*first, QStringLiteral("CREATE TABLE #MINE (A INT)"));
    run(*first, QStringLiteral("INSERT INTO #MINE SELECT 1"));
    EXPECT_EQ(run(*first, QStringLiteral("SELECT A FROM #MINE")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(errorOf(*second, QStringLiteral("SELECT A FROM #MINE")), 208);
    run(*second, QStringLiteral("CREATE TABLE #MINE (B NVARCHAR(5))"));
    run(*second, QStringLiteral("INSERT INTO #MINE SELECT N'x'"));
    EXPECT_EQ(run(*second, QStringLiteral("SELECT B FROM #MINE")), QStringList{QStringLiteral("x")});
    EXPECT_EQ(run(*first, QStringLiteral("SELECT A FROM #MINE")), QStringList{QStringLiteral("1")});
}

}  // namespace
