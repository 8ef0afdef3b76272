// Application locks (dbo.GAL, dbo.RAL) between sessions, threads and processes.
#include "AppLocks.h"
#include "ProcedureTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace kvp::db;
using kvtest::callProcedure;
using kvtest::param;

namespace {

const char* const kHolderFolderVariable = "KOVALIN_TEST_APPLOCK_HOLDER_FOLDER";
const QByteArray kHeldMarker = "APPLOCK-HELD";
const QString kLockName = QStringLiteral("ALICE_1");

int getLock(kves::Session& session, const QString& resource, int timeoutMs, const QString& mode = QStringLiteral("Exclusive"),
            const QString& owner = QStringLiteral("Session")) {
    return callProcedure(session, QStringLiteral("dbo.GAL"),
                         {param(QStringLiteral("RES"), ftWideString, resource, 255),
                          param(QStringLiteral("LM"), ftString, mode, 32), param(QStringLiteral("LO"), ftString, owner, 32),
                          param(QStringLiteral("LT"), ftInteger, timeoutMs),
                          param(QStringLiteral("DBP"), ftString, QStringLiteral("public"), 128)})
        .returnValue()
        .toInt();
}

int releaseLock(kves::Session& session, const QString& resource) {
    return callProcedure(session, QStringLiteral("dbo.RAL"),
                         {param(QStringLiteral("RES"), ftWideString, resource, 255),
                          param(QStringLiteral("LO"), ftString, QStringLiteral("Session"), 32),
                          param(QStringLiteral("DBP"), ftString, QStringLiteral("public"), 128)})
        .returnValue()
        .toInt();
}

// The child: takes the lock, reports, and waits to be killed (bounded).
KVTEST_CHILD(HoldAppLock) {
    auto session = kves::Session::open(qEnvironmentVariable(kHolderFolderVariable), kvtest::kDatabase, kvtest::kAdmin,
                                       kvtest::kAdminPassword);
    if (getLock(*session, kLockName, 0) != 0) return kvtest::childFailed(QStringLiteral("the lock was not granted"));
    printf("\n%s\n", kHeldMarker.constData());
    fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(120));
    return 0;
}

class AppLocksTest : public kvtest::StoreTest {};

TEST_F(AppLocksTest, ASecondSessionIsNotGrantedTheLockUntilTheFirstReleasesIt) {
    auto first = openAdmin();
    auto second = openAdmin();
    EXPECT_EQ(getLock(*first, kLockName, 0), kves::AppLocks::kGranted);
    EXPECT_EQ(getLock(*second, kLockName, 0), kves::AppLocks::kTimedOut);
    EXPECT_EQ(getLock(*second, kLockName, 50), kves::AppLocks::kTimedOut) << "not within its time-out either";
    EXPECT_EQ(getLock(*second, QStringLiteral("alice_1"), 0), kves::AppLocks::kGranted) << "names are case-sensitive";
    EXPECT_EQ(releaseLock(*first, kLockName), kves::AppLocks::kGranted);
    EXPECT_EQ(getLock(*second, kLockName, 0), kves::AppLocks::kGranted);
}

TEST_F(AppLocksTest, EachGrantNeedsItsOwnRelease) {
    auto owner = openAdmin();
    auto other = openAdmin();
    EXPECT_EQ(getLock(*owner, kLockName, 0), 0);
    EXPECT_EQ(getLock(*owner, kLockName, 0), 0) << "the holder may take its lock again";
    EXPECT_EQ(owner->appLocks()->heldCount(kLockName), 2);
    EXPECT_EQ(releaseLock(*owner, kLockName), 0);
    EXPECT_EQ(getLock(*other, kLockName, 0), -1) << "one grant is still held";
    EXPECT_EQ(releaseLock(*owner, kLockName), 0);
    EXPECT_EQ(releaseLock(*owner, kLockName), kves::AppLocks::kCallError) << "nothing left to release";
    EXPECT_EQ(releaseLock(*other, QStringLiteral("NEVER_TAKEN")), kves::AppLocks::kCallError);
    EXPECT_EQ(getLock(*other, kLockName, 0), 0);
}

TEST_F(AppLocksTest, AWaitingRequestIsGrantedWhenTheHolderReleases) {
    const QString path = kves::Store::filePath(folder.path(), kvtest::kDatabase);
    kves::AppLocks holder(path);
    kves::AppLocks waiter(path);
    ASSERT_EQ(holder.acquire(kLockName, true, 0, {}), kves::AppLocks::kGranted);
    std::atomic<bool> waiting{false};
    int result = 99;
    std::thread thread([&] { result = waiter.acquire(kLockName, true, 60000, [&] { waiting = true; }); });
    for (int i = 0; i < 6000 && !waiting; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(waiting.load()) << "the request waits while the lock is held";
    EXPECT_EQ(holder.release(kLockName), kves::AppLocks::kGranted);
    thread.join();
    EXPECT_EQ(result, kves::AppLocks::kGrantedAfterWaiting);
    EXPECT_EQ(waiter.heldCount(kLockName), 1);
    EXPECT_EQ(holder.acquire(kLockName, false, 0, {}), kves::AppLocks::kTimedOut);
}

TEST_F(AppLocksTest, ACancelledSessionStopsWaiting) {
    auto holder = openAdmin();
    auto waiter = openAdmin();
    ASSERT_EQ(getLock(*holder, kLockName, 0), 0);
    std::atomic<bool> done{false};
    std::thread canceller([&] {  // until the call ends: a cancel before it starts is forgotten
        for (int i = 0; i < 3000 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            waiter->cancel();
        }
    });
    const DatabaseError error = kvtest::dbErrorOf([&] { getLock(*waiter, kLockName, 60000); });
    done = true;
    canceller.join();
    EXPECT_EQ(error.number(), kCancelled);
    EXPECT_EQ(waiter->appLocks()->heldCount(kLockName), 0);
}

TEST_F(AppLocksTest, SharedLocksShareAndExcludeExclusiveOnes) {
    auto a = openAdmin();
    auto b = openAdmin();
    EXPECT_EQ(getLock(*a, kLockName, 0, QStringLiteral("Shared")), 0);
    EXPECT_EQ(getLock(*b, kLockName, 0, QStringLiteral("Shared")), 0);
    EXPECT_EQ(getLock(*b, kLockName, 0, QStringLiteral("Exclusive")), -1) << "a cannot be upgraded past a";
    EXPECT_EQ(releaseLock(*a, kLockName), 0);
    EXPECT_EQ(getLock(*b, kLockName, 0, QStringLiteral("Exclusive")), 0);
    EXPECT_EQ(getLock(*a, kLockName, 0, QStringLiteral("Shared")), -1);
}

TEST_F(AppLocksTest, ClosingTheSessionReleasesItsLocks) {
    auto other = openAdmin();
    {
        auto holder = openAdmin();
        ASSERT_EQ(getLock(*holder, kLockName, 0), 0);
        ASSERT_EQ(getLock(*holder, kLockName, 0), 0);
        EXPECT_EQ(getLock(*other, kLockName, 0), -1);
        holder->close();
    }
    EXPECT_EQ(getLock(*other, kLockName, 0), 0);
}

TEST_F(AppLocksTest, ALockOutlivesTheTransactionItWasTakenIn) {
    auto holder = openAdmin();
    auto other = openAdmin();
    holder->beginTransaction();
    ASSERT_EQ(getLock(*holder, kLockName, 0), 0);
    holder->rollbackTransaction();
    EXPECT_EQ(getLock(*other, kLockName, 0), -1) << "the owner is the session, not the transaction";
    other->beginTransaction();  // another session's write lock does not hold up a lock request
    EXPECT_EQ(getLock(*holder, QStringLiteral("OTHER"), 0), 0);
    other->rollbackTransaction();
}

TEST_F(AppLocksTest, ALockOfTheTransactionEndsWithIt) {
    auto holder = openAdmin();
    auto other = openAdmin();
    const QString transaction = QStringLiteral("Transaction");
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        holder->beginTransaction();
        ASSERT_EQ(getLock(*holder, kLockName, 0, QStringLiteral("Exclusive"), transaction), 0);
        ASSERT_EQ(getLock(*holder, kLockName, 0, QStringLiteral("Exclusive"), transaction), 0);
        EXPECT_EQ(getLock(*other, kLockName, 0), -1);
        commit ? holder->commitTransaction() : holder->rollbackTransaction();
        EXPECT_EQ(holder->appLocks()->heldCount(kLockName), 0);
        EXPECT_EQ(getLock(*other, kLockName, 0), 0);
        EXPECT_EQ(releaseLock(*other, kLockName), 0);
    }
    // A session-owned grant of the same resource stays after the transaction.
    holder->beginTransaction();
    ASSERT_EQ(getLock(*holder, kLockName, 0, QStringLiteral("Exclusive"), transaction), 0);
    ASSERT_EQ(getLock(*holder, kLockName, 0), 0);
    holder->rollbackTransaction();
    EXPECT_EQ(holder->appLocks()->heldCount(kLockName), 1);
}

TEST_F(AppLocksTest, RequestsTheStoreCannotServeAnswerCallError) {
    auto session = openAdmin();
    struct Case {
        const char* what;
        QString resource;
        QString mode;
        QString owner;
    };
    const Case cases[] = {
        {"empty resource", QString(), QStringLiteral("Exclusive"), QStringLiteral("Session")},
        {"unknown mode", kLockName, QStringLiteral("Mine"), QStringLiteral("Session")},
        {"intent mode", kLockName, QStringLiteral("IntentExclusive"), QStringLiteral("Session")},
        {"transaction owner without a transaction", kLockName, QStringLiteral("Exclusive"), QStringLiteral("Transaction")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(getLock(*session, c.resource, 0, c.mode, c.owner), kves::AppLocks::kCallError);
    }
    EXPECT_EQ(session->appLocks()->heldCount(kLockName), 0);
}

TEST_F(AppLocksTest, TheLockOfAKilledProcessIsTakenOver) {
    auto child = kvtest::startChild("HoldAppLock", kHolderFolderVariable, folder.path());
    ASSERT_TRUE(child->waitForStarted(30000));
    ASSERT_TRUE(kvtest::readUntil(*child, kHeldMarker).contains(kHeldMarker)) << child->readAllStandardError().toStdString();

    auto session = openAdmin();
    EXPECT_EQ(getLock(*session, kLockName, 0), -1) << "held by the other process";
    child->kill();  // SIGKILL: no chance to release
    ASSERT_TRUE(child->waitForFinished(30000));
    EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(getLock(*session, kLockName, 0), 0);
}

}  // namespace
