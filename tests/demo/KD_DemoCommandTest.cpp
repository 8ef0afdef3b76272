// The demo command: what it says, that a second run refuses, that a failure at any write leaves
// the store as it was, and the bulk objects' progress line.
#include "DemoTestSupport.h"

namespace kvtest {
namespace {

using kves::FaultInjector;
using kves::FaultKind;

class DemoCommandTest : public DemoStoreTest {};

TEST_F(DemoCommandTest, TheDemoIsAddedOnceAndASecondRunRefusesLeavingTheStoreAsItIs)
{
    const ToolRun first = RunDemo();
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("Added the demo organisation \"Kovalin Demo\"")))
        << first.out.toStdString();
    EXPECT_FALSE(first.out.contains(DemoPersonPasswords[1])) << "passwords from the file are never printed";
    const QStringList after = Dump();
    const ToolRun second = RunDemo();
    EXPECT_EQ(second.code, kves::StoreTool::kFailed);
    EXPECT_TRUE(second.err.contains(QStringLiteral("already holds a demo organisation"))) << second.err.toStdString();
    EXPECT_EQ(Dump(), after);
}

// The writes of a demo run are the calls of the store's write procedures ("<table>_W", "_WN",
// "_WU" and the objects' own): a fault at the first, one in the middle and the last leaves
// every table as before the run, and the command reports the failure.
TEST_F(DemoCommandTest, AFailureAtTheFirstAMiddleOrTheLastWriteLeavesTheStoreAsItWas)
{
    const QString write = QStringLiteral("_W");
    // The run's writes, counted on a store of their own.
    MakeStore(QStringLiteral("Count"));
    constexpr int kMany = 1000000;
    FaultInjector::armFault(write, FaultKind::Deadlock, kMany);
    ASSERT_EQ(RunDemo({}, QStringLiteral("Count")).code, 0);
    const int writes = kMany - FaultInjector::passesLeft();
    FaultInjector::clear();
    ASSERT_GT(writes, 10) << "the demo writes through the store's procedures";

    const QStringList before = Dump();
    for (const int passes : {0, writes / 2, writes - 1}) {
        SCOPED_TRACE(passes);
        FaultInjector::armFault(write, FaultKind::Deadlock, passes);
        const ToolRun failed = RunDemo();
        EXPECT_EQ(failed.code, kves::StoreTool::kFailed) << failed.out.toStdString();
        EXPECT_TRUE(failed.err.contains(QStringLiteral(" failed ("))) << failed.err.toStdString();
        EXPECT_EQ(FaultInjector::armedCount(), 0) << "the fault fired";
        FaultInjector::clear();
        EXPECT_EQ(Dump(), before);
    }
    // And the store still takes the demo afterwards.
    EXPECT_EQ(RunDemo().code, 0);
}

// A step that fails without a store error (the password policy refuses the last person's
// password after the organisation, the types and two persons are made): the command undoes
// all of it.
TEST_F(DemoCommandTest, ARefusedStepAfterOthersSucceededUndoesEverythingTheCommandMade)
{
    const QStringList before = Dump();
    const ToolRun run = Run({QStringLiteral("demo"), StoreFolder(), DemoDatabase, QStringLiteral("--password-file"),
                             PasswordFile({DemoStoreAdminPassword, DemoPersonPasswords[0], DemoPersonPasswords[1],
                                           QStringLiteral("weak")})});
    EXPECT_EQ(run.code, kves::StoreTool::kFailed);
    EXPECT_TRUE(run.err.contains(QStringLiteral("demo.ben"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("weak"))) << "no password in messages";
    EXPECT_EQ(Dump(), before);
}

TEST_F(DemoCommandTest, BulkObjectsAreWrittenInBatchesWithAProgressLine)
{
    const ToolRun run = RunDemo({QStringLiteral("--objects"), QStringLiteral("1201")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("\rObjects written: 500 of 1201"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("\rObjects written: 1201 of 1201\n"))) << run.out.toStdString();
    kves::SqliteHandle db = kves::Store::open(StoreFolder(), DemoDatabase);
    kves::Statement count(
        db.get(), QStringLiteral("SELECT COUNT(*) FROM O o JOIN OT t ON t.OT_BB = o.O_OTBB AND t.OT_ID = o.O_OTID"
                                 " JOIN TT n ON n.TT_TBB = t.OT_TBB AND n.TT_TID = t.OT_TID AND n.TT_LANG = 1033"
                                 " WHERE n.TT_TXT = 'Measurement'"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.integer(0), 1201);
}

TEST_F(DemoCommandTest, WithoutAFileTheAdministratorIsAskedAndTheFirstPasswordsArePrintedOnce)
{
    answers << DemoStoreAdminPassword;
    const ToolRun run = Run({QStringLiteral("demo"), StoreFolder(), DemoDatabase});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("First passwords of the demo logins"))) << run.out.toStdString();
    for (const char* login : {"demo.admin", "demo.anna", "demo.ben"})
        EXPECT_TRUE(run.out.contains(QStringLiteral("  %1").arg(QLatin1String(login)))) << login;
    EXPECT_FALSE(run.out.contains(DemoStoreAdminPassword)) << "the administrator's password is never shown";
}

TEST_F(DemoCommandTest, WrongCommandLinesAndPasswordFilesAreRefusedBeforeAnythingIsWritten)
{
    const QStringList before = Dump();
    struct Case {
        QStringList arguments;
        int code;
        const char* message;
    };
    const QString shortFile = PasswordFile({DemoStoreAdminPassword, DemoPersonPasswords[0]});
    const QString wrongAdmin = PasswordFile(QStringList{QStringLiteral("Not-the-pw-1")} + DemoPersonPasswords);
    const Case cases[] = {
        {{QStringLiteral("demo"), StoreFolder()}, kves::StoreTool::kUsageError, "needs a folder and a database name"},
        {{QStringLiteral("demo"), StoreFolder(), DemoDatabase, QStringLiteral("--objects"), QStringLiteral("many")},
         kves::StoreTool::kUsageError,
         "needs a number"},
        {{QStringLiteral("demo"), StoreFolder(), DemoDatabase, QStringLiteral("--colour")},
         kves::StoreTool::kUsageError,
         "Unknown option"},
        {{QStringLiteral("demo"), StoreFolder(), DemoDatabase, QStringLiteral("--password-file"), shortFile},
         kves::StoreTool::kFailed,
         "needs 4 lines"},
        {{QStringLiteral("demo"), StoreFolder(), DemoDatabase, QStringLiteral("--password-file"), wrongAdmin},
         kves::StoreTool::kFailed,
         "login failed"},
        {{QStringLiteral("demo"), StoreFolder(), DemoDatabase}, kves::StoreTool::kFailed, "No terminal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ToolRun run = Run(c.arguments);
        EXPECT_EQ(run.code, c.code);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message), Qt::CaseInsensitive)) << run.err.toStdString();
    }
    EXPECT_EQ(Dump(), before);
}

}  // namespace
}  // namespace kvtest
