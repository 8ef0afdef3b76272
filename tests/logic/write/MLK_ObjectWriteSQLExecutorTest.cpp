// The statement batch of a write: how text commands are grouped into executions, the order of
// text and object commands, the error classes, and the retry rule with its transactions, on
// the embedded store with injected faults.
#include "WriteTestSupport.h"

#include "MLK_MeshvaultTransaction.h"

#include "MSK_RecordMachinery.h"

#include "DbCommand.h"
#include "DbError.h"

namespace kvtest {
namespace {

using kves::FaultInjector;
using kves::FaultKind;

TEST(ObjectSQLExecutorRule, BatchSizeAndTimeOutFollowTheCount)
{
    const struct {
        qsizetype Count;
        int32_t Size;
    } cases[] = {{0, 1}, {1, 1}, {49, 1}, {99, 1}, {100, 2}, {120, 2}, {149, 2}, {150, 3}, {2500, 50}, {2549, 50}};
    for (const auto& c : cases) {
        EXPECT_EQ(TlkMeshvaultObjectSQLExecutor::BatchSize(c.Count), c.Size) << c.Count;
        EXPECT_EQ(TlkMeshvaultObjectSQLExecutor::BatchTimeout(c.Count), c.Size * 60) << c.Count;
    }
}

class ObjectSQLExecutorTest : public WriteTest {
protected:
    // ACount text commands "   EXEC dbo.X @N=i".
    static void AddTextCommands(TlkMeshvaultObjectWriteSQLCommands& ACommands, int ACount)
    {
        for (int i = 0; i < ACount; ++i)
            ACommands.append(QStringLiteral("   EXEC dbo.X                    @N=%1").arg(i));
    }
};

TEST_F(ObjectSQLExecutorTest, TextCommandsGoOutInGroupsOfTheBatchSizeWithTheFirstOneLarger)
{
    Model();
    const struct {
        int Count;
        std::vector<int32_t> FirstSizes;
        int32_t Timeout;
    } cases[] = {{120, {3, 2, 2, 2}, 120}, {99, {2, 1, 1, 1}, 60}, {10, {2, 1, 1}, 60}, {1, {1}, 60}, {2, {2}, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Count);
        TlkMeshvaultObjectWriteProgressTracker tracker(1);
        RecordingSQLExecutor executor(&Connection(), &tracker, false);
        TlkMeshvaultObjectWriteSQLCommands commands;
        AddTextCommands(commands, c.Count);
        EXPECT_EQ(executor.Execute(commands), 1);
        int32_t total = 0;
        for (size_t i = 0; i < executor.Sent.size(); ++i) {
            if (i < c.FirstSizes.size()) {
                EXPECT_EQ(executor.Sent[i].Commands, c.FirstSizes[i]) << i;
            }
            EXPECT_EQ(executor.Sent[i].Timeout, c.Timeout);
            total += executor.Sent[i].Commands;
        }
        EXPECT_EQ(total, c.Count);
        EXPECT_EQ(executor.Sent.size(), c.Count == 120 ? 60u : size_t(std::max(1, c.Count - 1)));
    }
}

TEST_F(ObjectSQLExecutorTest, AnObjectCommandRunsAfterTheTextCollectedBeforeIt)
{
    Model();
    TlkMeshvaultObjectWriteProgressTracker tracker(1);
    RecordingSQLExecutor executor(&Connection(), &tracker, false);
    TlkMeshvaultObjectWriteSQLCommands commands;
    AddTextCommands(commands, 1);
    commands.AddScript(std::make_unique<TskMeshvaultScript>());
    AddTextCommands(commands, 1);
    EXPECT_EQ(executor.Execute(commands), 1);
    ASSERT_EQ(executor.Sent.size(), 3u);
    EXPECT_EQ(executor.Sent[0].Commands, 1);
    EXPECT_EQ(executor.Sent[1].Commands, -1);
    EXPECT_EQ(executor.Sent[2].Commands, 1);
}

TEST_F(ObjectSQLExecutorTest, AScriptFindsTheRowsOfTheTextLinesBeforeIt)
{
    Model();
    TlkMeshvaultObjectWriteProgressTracker tracker(1);
    TlkMeshvaultObjectSQLExecutor executor(&Connection(), &tracker);
    TlkMeshvaultObjectWriteSQLCommands commands;
    const QString row = QStringLiteral(
        "   EXEC dbo.O_WN                  @MID=1, @AID=1, @CHOBB=0, @CHOID=0, @UOBB=0, @UOID=0, @EXBY=0, @OBB=9,"
        " @OID=%1, @OTBB=1, @OTID=60, @HB=1, @HOBB=0, @HOID=0, @APPBB=0, @APPID=0, @STAT=1, @LANG=1033, @SU=0");
    // The first text command waits for a second one (the counter starts at 0), so it is still
    // pending when the script that updates its row comes.
    commands.append(row.arg(1));
    auto script = std::make_unique<TskMeshvaultScript>();
    script->append(QStringLiteral("EXEC dbo.O_WU @MID=1, @AID=1, @CHOBB=0, @CHOID=0, @UOBB=0, @UOID=0, @EXBY=0, @OBB=9,"
                                  " @OID=1, @OTBB=1, @OTID=60, @HB=1, @HOBB=0, @HOID=0, @APPBB=0, @APPID=0, @STAT=3,"
                                  " @LANG=1033, @SU=0"));
    commands.AddScript(std::move(script));
    ASSERT_EQ(executor.Execute(commands), 1) << Connection().MessageList().join(u'\n').toStdString();
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM O WHERE O_BB = 9 AND O_STAT = 3")), 1);
}

TEST_F(ObjectSQLExecutorTest, CommentLinesNeverReachTheServer)
{
    Model();
    TlkMeshvaultObjectWriteSQLCommands commands;
    commands.append(QStringLiteral("/* Property (a) */"));
    AddTextCommands(commands, 1);
    commands.AddScript(std::make_unique<TskMeshvaultScript>());
    commands.append(QStringLiteral("-- a comment"));
    TlkMeshvaultObjectWriteSQLCommentRemover().Execute(commands);
    ASSERT_EQ(commands.size(), 2);
    EXPECT_TRUE(commands.at(0).startsWith(QLatin1String("   EXEC dbo.X")));
    EXPECT_NE(commands.Scripts(1), nullptr);
}

TEST_F(ObjectSQLExecutorTest, TheErrorDetectorTellsDuplicatesAndDeadlocksFromEverythingElse)
{
    Model();
    const struct {
        const char* Name;
        std::optional<FaultKind> Fault;
        const char* Text;
        int32_t Expected;
    } cases[] = {
        {"duplicate value key", FaultKind::DuplicateKey, nullptr, 42},
        {"deadlock victim", FaultKind::Deadlock, nullptr, 53400},
        {"lost connection", FaultKind::ConnectionLost, nullptr, 0},
        {"text naming the key", std::nullopt, "Violation of PRIMARY KEY constraint 'PK_OPV'", 42},
        {"text in other case", std::nullopt, "violation of constraint 'pk_opv'", 0},
        {"text of a deadlock", std::nullopt, "Transaction was DEADLOCKED on lock resources", 53400},
        {"other text", std::nullopt, "Conversion failed", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TlkMeshvaultObjectWriteErrorDetector detector(&Connection());
        if (!c.Fault) {
            EXPECT_EQ(detector.Execute(kvp::Exception(QString::fromLatin1(c.Text))), c.Expected);
            continue;
        }
        FaultInjector::armFault(QStringLiteral("dbo.GVI"), *c.Fault);
        try {
            kvp::db::Command command(Connection().GetADOConnection());
            command.setCommandText(QStringLiteral("EXEC dbo.GVI"));
            command.execute();
            ADD_FAILURE() << "no fault";
        } catch (const std::exception& E) {
            EXPECT_EQ(detector.Execute(E), c.Expected);
        }
        if (c.Fault == FaultKind::ConnectionLost) {
            EXPECT_EQ(Connection().ReOpenADOConnection(), 1);
        }
    }
}

// ---- retries -------------------------------------------------------------------------------

class ObjectWriteRetryTest : public WriteTest {};

TEST_F(ObjectWriteRetryTest, DuplicatesOnTwoTriesStoreAtTheThirdUnitLater)
{
    Model();
    auto object = NewNumberObject(5.0);
    FaultInjector::armFault(QStringLiteral("OPV_WN"), FaultKind::DuplicateKey);
    FaultInjector::armFault(QStringLiteral("OPV_WN"), FaultKind::DuplicateKey);
    TskObjectPropertyValueDateTime at = Earlier;
    ASSERT_EQ(WriteBatch({object.get()}, at), 1) << Connection().MessageList().join(u'\n').toStdString();
    EXPECT_EQ(at.Date, Earlier.Date);
    EXPECT_EQ(at.Time, Earlier.Time + 2);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPV WHERE OPV_DAT = %1 AND OPV_TIM = %2")
                              .arg(Earlier.Date)
                              .arg(Earlier.Time + 2)),
              1);
    EXPECT_EQ(object->RecordState(), drsSync);
}

TEST_F(ObjectWriteRetryTest, DuplicatesOnAllThreeTriesGive42AndStoreNothing)
{
    Model();
    auto object = NewNumberObject(5.0);
    for (int i = 0; i < 3; ++i)
        FaultInjector::armFault(QStringLiteral("OPV_WN"), FaultKind::DuplicateKey);
    TskObjectPropertyValueDateTime at = Earlier;
    EXPECT_EQ(WriteBatch({object.get()}, at), 42);
    EXPECT_EQ(at.Time, Earlier.Time + 3);
    EXPECT_EQ(Values(), 0);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM O")), 0);
    EXPECT_EQ(object->RecordState(), drsNew);
}

TEST_F(ObjectWriteRetryTest, ADeadlockReopensTheConnectionAndTheWriteIsStored)
{
    Model();
    auto object = NewNumberObject(5.0);
    TskMeshvaultADOConnection* before = Connection().GetADOConnection();
    // A temporary table lives as long as its session: gone after the reopen.
    auto run = [this](const QString& ASql) {
        kvp::db::Command command(Connection().GetADOConnection());
        command.setCommandText(ASql);
        command.execute();
    };
    run(QStringLiteral("CREATE TABLE #session_probe (X int)"));
    run(QStringLiteral("SELECT X FROM #session_probe"));
    FaultInjector::armFault(QStringLiteral("OPV_WN"), FaultKind::Deadlock);
    TskObjectPropertyValueDateTime at = Earlier;
    ASSERT_EQ(WriteBatch({object.get()}, at), 1) << Connection().MessageList().join(u'\n').toStdString();
    EXPECT_EQ(at.Time, Earlier.Time);
    EXPECT_EQ(Values(), 1);
    EXPECT_EQ(Connection().GetADOConnection(), before);  // the thread's connection, opened again
    EXPECT_ANY_THROW(run(QStringLiteral("SELECT X FROM #session_probe")));  // as a new session
    EXPECT_EQ(FaultInjector::armedCount(), 0);
}

TEST_F(ObjectWriteRetryTest, AnotherErrorGivesZeroWithoutRetryAndStoresNothing)
{
    Model();
    auto object = NewNumberObject(5.0);
    FaultInjector::armFault(QStringLiteral("OPV_WN"), FaultKind::ConnectionLost);
    FaultInjector::armFault(QStringLiteral("OPV_WN"), FaultKind::DuplicateKey);  // reached only by a retry
    TskObjectPropertyValueDateTime at = Earlier;
    EXPECT_EQ(WriteBatch({object.get()}, at), 0);
    EXPECT_EQ(FaultInjector::armedCount(), 1);
    EXPECT_EQ(Values(), 0);
}

class CallerTransactionTest : public WriteTest {
protected:
    void CallerRow()
    {
        TdbParameterList p;
        p.Integer(QStringLiteral("OBB"), 9).Largeint(QStringLiteral("OID"), 99).Integer(QStringLiteral("UBB"), 1);
        p.Largeint(QStringLiteral("UID"), 1).Integer(QStringLiteral("HOBB"), 0).Largeint(QStringLiteral("HOID"), 0);
        RunOrAppendProcedure(&Connection(), QStringLiteral("dbo.LKMV_ACSO"), p, nullptr);
    }
    int64_t CallerRows() { return StoredCount(QStringLiteral("SELECT COUNT(*) FROM CSO")); }
};

TEST_F(CallerTransactionTest, ADuplicateIsRetriedFromTheSavepointAndTheCallersRowsStay)
{
    Model();
    auto object = NewNumberObject(5.0);
    TskMeshvaultADOConnection* ado = Connection().GetADOConnection();
    ado->beginTrans();
    CallerRow();
    FaultInjector::armFault(QStringLiteral("OPV_WN"), FaultKind::DuplicateKey);
    TskObjectPropertyValueDateTime at = Earlier;
    ASSERT_EQ(WriteBatch({object.get()}, at), 1) << Connection().MessageList().join(u'\n').toStdString();
    EXPECT_TRUE(ado->inTransaction());  // neither committed nor rolled back
    ado->commitTrans();
    EXPECT_EQ(CallerRows(), 1);
    EXPECT_EQ(Values(), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM O")), 1);  // the failed try left no row
}

TEST_F(CallerTransactionTest, AFailedWriteReturnsToTheSavepointAndTheCallerGoesOn)
{
    Model();
    auto object = NewNumberObject(5.0);
    TskMeshvaultADOConnection* ado = Connection().GetADOConnection();
    ado->beginTrans();
    CallerRow();
    for (int i = 0; i < 3; ++i)
        FaultInjector::armFault(QStringLiteral("OPV_WN"), FaultKind::DuplicateKey);
    TskObjectPropertyValueDateTime at = Earlier;
    EXPECT_EQ(WriteBatch({object.get()}, at), 42);
    ASSERT_TRUE(ado->inTransaction());
    ado->commitTrans();
    EXPECT_EQ(CallerRows(), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM O")), 0);
}

TEST_F(CallerTransactionTest, ADeadlockGives53400WithoutRetry)
{
    Model();
    auto object = NewNumberObject(5.0);
    TskMeshvaultADOConnection* ado = Connection().GetADOConnection();
    ado->beginTrans();
    CallerRow();
    FaultInjector::armFault(QStringLiteral("OPV_WN"), FaultKind::Deadlock);
    TskObjectPropertyValueDateTime at = Earlier;
    EXPECT_EQ(WriteBatch({object.get()}, at), 53400);
    EXPECT_FALSE(ado->inTransaction());  // the victim lost the caller's transaction
    EXPECT_EQ(Values(), 0);
    EXPECT_EQ(CallerRows(), 0);
}

TEST(MeshvaultTransactionRule, NextUnitCarriesIntoTheNextDay)
{
    EXPECT_EQ(TlkMeshvaultObjectWriteRetryHandler::NextUnit({45000, 7}).Time, 8);
    const TskObjectPropertyValueDateTime last = TlkMeshvaultObjectWriteRetryHandler::NextUnit({45000, 999999999});
    EXPECT_EQ(last.Date, 45001);
    EXPECT_EQ(last.Time, 0);
}

}  // namespace
}  // namespace kvtest
