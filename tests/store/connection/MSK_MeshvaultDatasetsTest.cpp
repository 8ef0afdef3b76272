#include "MSK_MeshvaultDatasets.h"

#include "StoreConnectionTestSupport.h"

#include "DbError.h"
#include "FaultInjector.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class ScriptTest : public kvtest::StoreConnectionTest {
protected:
    void TearDown() override
    {
        kves::FaultInjector::clear();
        StoreConnectionTest::TearDown();
    }

    // The next object identifier, taken in a session of its own (the counter moves by one).
    int64_t TakeNextObjectId() const
    {
        auto session = OpenStoreSession();
        QList<kvp::db::Parameter> params{
            {QStringLiteral("COUNT"), kvp::db::ftInteger, kvp::db::pdInput, 0, 1},
            {QStringLiteral("FIRST"), kvp::db::ftLargeint, kvp::db::pdInputOutput, 0, qint64(-1)}};
        session->execute({kvp::db::cmdStoredProc, QStringLiteral("dbo.R_OID"), 0}, params);
        return params[1].value.toLongLong();
    }
};

QString Write(int AKey, const QString& AText)
{
    return QStringLiteral("EXEC dbo.KVSC_W @K=%1, @S=N'%2'").arg(AKey).arg(AText);
}

// A batch that runs once.
TScriptBatch Once(const QString& AText)
{
    return TScriptBatch{AText, 1};
}

struct SplitCase {
    const char* Name;
    QString Script;
    QList<TScriptBatch> Batches;
};

void ExpectSplits(const std::vector<SplitCase>& ACases)
{
    for (const SplitCase& c : ACases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SplitScriptIntoBatches(c.Script), c.Batches);
    }
}

}  // namespace

void PrintTo(const TScriptBatch& ABatch, std::ostream* AStream)
{
    *AStream << '"' << ABatch.Text.toStdString() << "\" x" << ABatch.RepeatCount;
}

TEST(ScriptSplitTest, SeparatorLines)
{
    ExpectSplits({
        {"upper case", "A\nGO\nB", {Once("A"), Once("B")}},
        {"lower case with blanks and CR LF", "A\r\n  go \r\nB\r\n", {Once("A"), Once("B")}},
        {"repeat count", "A\nGO 2\nB", {{"A", 2}, Once("B")}},
        {"no separator", "A\nB", {Once("A\nB")}},
        {"GOTO is text", "A\nGOTO done\nB\nGO\nC", {Once("A\nGOTO done\nB"), Once("C")}},
        {"GOAL is text", "A\nGOAL\nB", {Once("A\nGOAL\nB")}},
        {"two separators in a row", "A\nGO\nGO\nB", {Once("A"), Once("B")}},
        {"separator first", "GO\nA", {Once("A")}},
        {"blank lines", "\n\nA\n\n\nGO\n\n", {Once("A")}},
        {"empty", "", {}},
        {"blank", " \n\t\n", {}},
        {"only separators", "GO\ngo 3\n", {}},
        {"line comment after GO", "A\nGO -- note\nB", {Once("A"), Once("B")}},
        {"line comment right after GO", "A\nGO--note\nB", {Once("A"), Once("B")}},
        {"block comment after the count", "A\nGO 2 /* x */\nB", {{"A", 2}, Once("B")}},
        {"comment between GO and the count", "A\nGO/* x */2\nB", {{"A", 2}, Once("B")}},
        {"block comment before GO", "A\n/* x */ GO\nB", {Once("A"), Once("B")}},
        {"comment left open on a GO line: no separator", "A\nGO /* x\nGO\n*/ B", {Once("A\nGO /* x\nGO\n*/ B")}},
        {"large repeat count kept once", "SELECT 1\nGO 20000000", {{"SELECT 1", 20000000}}},
        {"GO as a word of a line", "A GO\nGO", {Once("A GO")}},
        {"a minus and a slash alone are code", "A - 1 / 2 -\nGO\nB /", {Once("A - 1 / 2 -"), Once("B /")}},
        {"comment mark at the end of a line", "A --\nGO--\nB /*\n*/", {Once("A --"), Once("B /*\n*/")}},
    });
}

// Nothing inside a literal, a quoted name or a comment ever splits; the text around it stays
// exactly as written.
TEST(ScriptSplitTest, NoSeparatorInsideLiteralsNamesOrComments)
{
    ExpectSplits({
        {"inside N'...'", "EXEC X @T=N'a\ngo\nGO 2\nGo ahead'\nGO", {Once("EXEC X @T=N'a\ngo\nGO 2\nGo ahead'")}},
        {"inside '...'", "EXEC X @T='\nGO 0\n'", {Once("EXEC X @T='\nGO 0\n'")}},
        {"doubled quotes stay inside", "EXEC X @T=N'it''s\nGO\n'''\nGO\nB",
         {Once("EXEC X @T=N'it''s\nGO\n'''"), Once("B")}},
        {"literal closed, then a separator", "A 'x'\nGO\nB", {Once("A 'x'"), Once("B")}},
        {"two literals on two lines", "A 'x'\n'y'\nGO\nB", {Once("A 'x'\n'y'"), Once("B")}},
        {"inside a bracketed name", "SELECT [a\ngo\n]]b]\nGO\nB", {Once("SELECT [a\ngo\n]]b]"), Once("B")}},
        {"doubled ] stays inside a name", "SELECT [a]]\ngo\n]", {Once("SELECT [a]]\ngo\n]")}},
        {"inside a double-quoted name", "SELECT \"a\nGO\nb\"", {Once("SELECT \"a\nGO\nb\"")}},
        {"inside a block comment", "A /*\ngo\nGO x\n*/\nGO\nB", {Once("A /*\ngo\nGO x\n*/"), Once("B")}},
        {"inside nested block comments", "A /* /* */\nGO\n*/\nGO\nB", {Once("A /* /* */\nGO\n*/"), Once("B")}},
        {"quote inside a line comment", "A -- it's\nGO\nB", {Once("A -- it's"), Once("B")}},
        {"block comment mark inside a line comment", "A -- /*\nGO\nB", {Once("A -- /*"), Once("B")}},
        {"line comment mark inside a literal", "A '--'\nGO\nB", {Once("A '--'"), Once("B")}},
        {"comment marks inside a literal", "A '/*'\nGO\nB", {Once("A '/*'"), Once("B")}},
        {"quote inside a block comment", "A /* it's */\nGO\nB", {Once("A /* it's */"), Once("B")}},
        {"unclosed literal runs to the end", "A 'x\nGO\nB", {Once("A 'x\nGO\nB")}},
    });
}

TEST(ScriptSplitTest, ACountThatIsNoPositiveNumberIsAnError)
{
    for (const char* script : {"A\nGO x\nB", "A\nGO 0\nB", "A\nGO -1\nB", "A\nGO 2 3\nB", "A\nGO 99999999999\nB",
                               "A\nGO 'x'", "A\nGO 2 -- 0\nGO 0 /* 2 */"}) {
        SCOPED_TRACE(script);
        EXPECT_THROW(SplitScriptIntoBatches(QString::fromLatin1(script)), kvp::FormatError);
    }
}

TEST_F(ScriptTest, ScriptsCommitOrRollBackAsAWhole)
{
    struct Case {
        const char* Name;
        QString Script;
        int32_t Result;  // -1: raises
        QStringList Rows;
    };
    const Case cases[] = {
        {"two batches", Write(1, "a") + "\nGO\n" + Write(2, "b"), 1, {"1=a", "2=b"}},
        {"lower-case go", Write(1, "a") + "\ngo\n" + Write(2, "b"), 1, {"1=a", "2=b"}},
        {"two separators in a row", Write(1, "a") + "\nGO\nGO\n" + Write(2, "b"), 1, {"1=a", "2=b"}},
        {"blank lines", "\n\n" + Write(3, "c") + "\n\n\nGO\n\n", 1, {"3=c"}},
        {"empty", "", 4, {}},
        {"blank", "  \n \n", 4, {}},
        {"failing second batch", Write(1, "a") + "\nGO\nEXEC dbo.KVSC_WN @K=1, @S=N'dup'", -1, {}},
        {"GOTO is not split", Write(1, "a") + "\nGOTO x", -1, {}},
        {"separator lines inside a text", Write(1, "a\ngo\nGO 2\n/*") + "\nGO\n" + Write(2, "b"), 1,
         {"1=a\ngo\nGO 2\n/*", "2=b"}},
    };
    TskMeshvaultConnection& c = LoggedIn();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        OpenStoreSession()->query("DELETE FROM KVSC");
        if (k.Result < 0)
            EXPECT_THROW(ExecuteScript(&c, k.Script, 0), kvp::db::DatabaseError);
        else
            EXPECT_EQ(ExecuteScript(&c, k.Script, 0), k.Result);
        EXPECT_FALSE(c.GetADOConnection()->inTransaction()) << "no transaction remains open";
        EXPECT_EQ(StoredRows(), k.Rows);
    }
}

TEST_F(ScriptTest, RepeatCountRunsTheBatchAgain)
{
    TskMeshvaultConnection& c = LoggedIn();
    EXPECT_EQ(ExecuteScript(&c, Write(1, "a") + "\nGO 2", 0), 1);
    EXPECT_EQ(StoredRows(), QStringList{"1=a"});
    EXPECT_THROW(ExecuteScript(&c, "EXEC dbo.KVSC_WN @K=5, @S=N'once'\nGO 2", 0), kvp::db::DatabaseError)
        << "the second run of the batch meets the first one's row";
    EXPECT_EQ(StoredRows(), QStringList{"1=a"});
}

// Every route honours a batch's repeat count: the reservation procedure moves its counter once
// per run, so the counter tells how often the batches ran.
TEST_F(ScriptTest, EveryRouteRunsABatchAsOftenAsItsCountSays)
{
    enum class Route { Plain, Admin, WithObject };
    struct Case {
        const char* Name;
        Route Via;
        QStringList Lines;
        int64_t Runs;
    };
    const QString reserve = QStringLiteral("EXEC dbo.R_OID @COUNT=1, @FIRST=0");
    const Case cases[] = {
        {"once", Route::Plain, {reserve}, 1},
        {"GO 3", Route::Plain, {reserve, "GO 3"}, 3},
        {"counts of two batches", Route::Plain, {reserve, "GO 3", reserve, "go 2 -- twice"}, 5},
        {"GO 1", Route::Plain, {reserve, "GO 1"}, 1},
        {"administrative route", Route::Admin, {reserve, "GO 3"}, 3},
        {"around an attached procedure", Route::WithObject, {reserve, "GO 2", "", reserve, "GO 3"}, 2 + 1 + 3},
    };
    ConfigureAccessCode(kvtest::TestAccessCode, kvtest::TestAccessCode);
    TskMeshvaultConnection& c = LoggedIn();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TskMeshvaultScript script;
        for (const QString& line : k.Lines) {
            if (!line.isEmpty()) {
                script.append(line);
                continue;
            }
            auto procedure = std::make_unique<TskMeshvaultADOStoredProc>();
            procedure->SetProcedureName(QStringLiteral("dbo.R_OID"));
            procedure->CreateParameter(QStringLiteral("COUNT"), kvp::db::ftInteger, kvp::db::pdInput, 0, 1);
            procedure->CreateParameter(QStringLiteral("FIRST"), kvp::db::ftLargeint, kvp::db::pdInputOutput, 0, qint64(0));
            script.AddObject(QStringLiteral("   EXEC  CONTAINS OBJECT "), std::move(procedure));
        }
        script.SetRequiresElevatedRights(k.Via == Route::Admin);
        const int64_t before = TakeNextObjectId();
        EXPECT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
        EXPECT_EQ(TakeNextObjectId(), before + 1 + k.Runs);
    }
}

TEST_F(ScriptTest, ACallersTransactionIsLeftToTheCaller)
{
    TskMeshvaultConnection& c = LoggedIn();
    TskMeshvaultADOConnection* connection = c.GetADOConnection();
    connection->beginTrans();
    EXPECT_EQ(ExecuteScript(&c, Write(1, "a") + "\nGO\n" + Write(2, "b"), 0), 1);
    EXPECT_EQ(connection->transactionCount(), 1) << "no commit was issued";
    EXPECT_TRUE(StoredRows().isEmpty()) << "nothing committed yet";
    EXPECT_THROW(ExecuteScript(&c, Write(3, "c") + "\nGO\nEXEC dbo.KVSC_WN @K=1, @S=N'dup'", 0), kvp::db::DatabaseError);
    EXPECT_EQ(connection->transactionCount(), 1) << "no rollback was issued";
    connection->commitTrans();
    EXPECT_EQ(StoredRows(), (QStringList{"1=a", "2=b", "3=c"})) << "earlier batches stay in the caller's transaction";
}

TEST_F(ScriptTest, ADeadlockedBatchRollsBackTheRoutinesTransaction)
{
    TskMeshvaultConnection& c = LoggedIn();
    kves::FaultInjector::armFault(QStringLiteral("@K=2"), kves::FaultKind::Deadlock);
    try {
        ExecuteScript(&c, Write(1, "a") + "\nGO\n" + Write(2, "b"), 0);
        FAIL() << "no exception";
    } catch (const kvp::db::DatabaseError& E) {
        EXPECT_EQ(E.nativeError(), 1205);
    }
    EXPECT_TRUE(StoredRows().isEmpty());
    EXPECT_EQ(ExecuteScript(&c, Write(4, "d"), 0), 1) << "the session goes on";
}

TEST_F(ScriptTest, AnUnregisteredWorkerCannotRunAScript)
{
    TskMeshvaultConnection& c = LoggedIn();
    std::thread([&] { EXPECT_THROW(ExecuteScript(&c, Write(1, "a"), 0), kvp::Exception); }).join();
    EXPECT_TRUE(StoredRows().isEmpty());
}

TEST_F(ScriptTest, AdministrativeScripts)
{
    struct Case {
        const char* Name;
        QString User;
        QString Password;
        QString ClientCode;
        QString StoreCode;
        int32_t Expected;  // result, or the HandleException code of the failure
    };
    const QString other = QString(40, u'x');
    const Case cases[] = {
        {"administrator with the code", kvtest::StoreAdmin, kvtest::StoreAdminPassword, kvtest::TestAccessCode,
         kvtest::TestAccessCode, 1},
        {"wrong code", kvtest::StoreAdmin, kvtest::StoreAdminPassword, other, kvtest::TestAccessCode, 1000},
        {"store without a code", kvtest::StoreAdmin, kvtest::StoreAdminPassword, kvtest::TestAccessCode, QString(), 1000},
        {"no administrator", kvtest::StoreUser, kvtest::StoreUserPassword, kvtest::TestAccessCode, kvtest::TestAccessCode,
         53005},
        {"code not configured", kvtest::StoreAdmin, kvtest::StoreAdminPassword, QStringLiteral("short"),
         kvtest::TestAccessCode, 53005},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        OpenStoreSession()->query("DELETE FROM KVSC");
        ConfigureAccessCode(k.ClientCode, k.StoreCode);
        TskMeshvaultConnection& c = LoggedIn(k.User, k.Password);
        int32_t result = 0;
        try {
            result = ExecuteScriptAsAdmin(&c, Write(1, "a") + "\nGO\n" + Write(2, "b"), 30);
        } catch (const std::exception& E) {
            result = c.HandleException("SK_TEST", E, "ES");
        }
        EXPECT_EQ(result, k.Expected);
        EXPECT_EQ(StoredRows(), k.Expected == 1 ? (QStringList{"1=a", "2=b"}) : QStringList());
        EXPECT_EQ(ExecuteScriptAsAdmin(&c, "GO\n \n", 30), 5);
        const QString log = LogLines().join(u'\n');
        EXPECT_FALSE(log.contains(kvtest::TestAccessCode)) << "the access code never reaches the log";
    }
}

TEST_F(ScriptTest, ScriptListsChooseTheirRoute)
{
    ConfigureAccessCode(kvtest::TestAccessCode, kvtest::TestAccessCode);
    TskMeshvaultConnection& c = LoggedIn();
    TskMeshvaultScript script{Write(1, "a"), "GO", Write(2, "b")};
    EXPECT_FALSE(script.RequiresElevatedRights());
    EXPECT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    script = TskMeshvaultScript{Write(3, "c")};
    script.SetRequiresElevatedRights(true);
    EXPECT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    EXPECT_EQ(StoredRows(), (QStringList{"1=a", "2=b", "3=c"}));
}

TEST_F(ScriptTest, StoredProcDatasetStatesNestAndRestoreInReverseOrder)
{
    TskMeshvaultConnection& c = LoggedIn();
    ASSERT_EQ(ExecuteScript(&c, Write(1, "a") + "\n" + Write(2, "b") + "\n" + Write(3, "c"), 0), 1);
    TskMeshvaultADOQuery read(c.GetADOConnection());
    TskMeshvaultADOStoredProc shared(c.GetADOConnection());
    shared.SetProcedureName(QStringLiteral("dbo.KVSC_R"));
    shared.CreateParameter(QStringLiteral("K"), kvp::db::ftInteger, kvp::db::pdInput, 0, 2);
    shared.Open();
    ASSERT_EQ(shared.Dataset().recordCount(), 1);
    // A dataset of three rows to move around in: the generic read gives one row, so load all
    // three into the shared procedure's dataset through XML.
    kvp::db::RecordSet rows;
    rows.fields = {kvp::db::FieldDef{"K", kvp::db::ftInteger, 0}};
    rows.rows = {{QVariant(1)}, {QVariant(2)}, {QVariant(3)}};
    shared.Dataset() = kvp::db::Dataset({std::make_shared<const kvp::db::RecordSet>(rows)});
    kvp::db::Dataset& data = shared.Dataset();
    data.last();
    shared.StoreState();
    data.setFilter(QStringLiteral("K <> 3"));
    data.setFiltered(true);
    data.first();
    shared.StoreState();
    data.setFilter(QStringLiteral("K = 2"));
    EXPECT_EQ(shared.StateCount(), 2);
    shared.RestoreState();
    EXPECT_EQ(data.filter(), QStringLiteral("K <> 3"));
    EXPECT_EQ(data.fieldByName("K").asInteger(), 1);
    shared.RestoreState();
    EXPECT_FALSE(data.filtered());
    EXPECT_EQ(data.fieldByName("K").asInteger(), 3);
    EXPECT_EQ(shared.StateCount(), 0);
    // Balanced: another thread can take and give back the dataset.
    std::thread([&] {
        shared.StoreState();
        shared.RestoreState();
    }).join();
}
