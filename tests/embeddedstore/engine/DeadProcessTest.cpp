// A process that dies while it holds the store's write lock must not lock the store for good.
// The test binary starts itself as the child that takes the lock.
#include "ChildProcess.h"
#include "StoreTestSupport.h"

#include <chrono>
#include <thread>

namespace {

const char* const kChildFolderVariable = "KOVALIN_TEST_LOCK_HOLDER_FOLDER";
const QByteArray kLockedMarker = "LOCK-HELD";

// The child: takes the write lock with an uncommitted row, reports, and waits to be killed
// (bounded, so a forgotten child ends by itself).
KVTEST_CHILD(HoldWriteTransaction) {
    auto session = kves::Session::open(qEnvironmentVariable(kChildFolderVariable), kvtest::kDatabase, kvtest::kAdmin,
                                       kvtest::kAdminPassword);
    session->beginTransaction();
    kves::execSql(session->db(), "INSERT INTO probe (note) VALUES ('from the dead')");
    printf("\n%s\n", kLockedMarker.constData());
    fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(120));
    return 0;
}

class DeadProcessTest : public kvtest::StoreTest {};

// True when a write transaction can start right now (no waiting).
bool writeLockIsFree(const QString& path) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    kves::SqliteHandle probe(raw);
    const bool free = sqlite3_exec(probe.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (free) sqlite3_exec(probe.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return free;
}

TEST_F(DeadProcessTest, KilledLockHolderReleasesTheStore) {
    exec(*openAdmin(), "CREATE TABLE probe (id INTEGER PRIMARY KEY, note TEXT)");
    auto child = kvtest::startChild("HoldWriteTransaction", kChildFolderVariable, folder.path());
    ASSERT_TRUE(child->waitForStarted(30000));
    ASSERT_TRUE(kvtest::readUntil(*child, kLockedMarker).contains(kLockedMarker)) << child->readAllStandardError().toStdString();

    const QString path = kves::Store::filePath(folder.path(), kvtest::kDatabase);
    EXPECT_FALSE(writeLockIsFree(path));

    child->kill();  // SIGKILL: no chance to roll back or unlock
    ASSERT_TRUE(child->waitForFinished(30000));
    EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);

    auto session = openAdmin();
    session->beginTransaction();
    exec(*session, "INSERT INTO probe (note) VALUES ('survivor')");
    session->commitTransaction();
    EXPECT_EQ(count(*session, QStringLiteral("SELECT count(*) FROM probe")), 1);
    EXPECT_EQ(count(*session, QStringLiteral("SELECT count(*) FROM probe WHERE note = 'from the dead'")), 0);
}

}  // namespace
