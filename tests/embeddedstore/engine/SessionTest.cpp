#include "StoreTestSupport.h"

#include <QSet>

#include <future>

using kvtest::dbErrorOf;

namespace {

class SessionTest : public kvtest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        auto admin = openAdmin();
        exec(*admin, "CREATE TABLE probe (id INTEGER PRIMARY KEY, note TEXT)");
    }
};

TEST_F(SessionTest, EverySessionHasItsOwnSpidAboveFifty) {
    QSet<int32_t> spids;
    std::vector<std::unique_ptr<kves::Session>> sessions;
    for (int i = 0; i < 3; ++i) {
        sessions.push_back(openAdmin());
        EXPECT_GT(sessions.back()->spid(), 50);
        spids.insert(sessions.back()->spid());
    }
    EXPECT_EQ(spids.size(), 3);
}

TEST_F(SessionTest, UncommittedWriteIsInvisibleToOthersUntilCommit) {
    auto writer = openAdmin();
    auto reader = openAdmin();
    writer->beginTransaction();
    exec(*writer, "INSERT INTO probe (note) VALUES ('pending')");
    EXPECT_EQ(count(*writer, QStringLiteral("SELECT count(*) FROM probe")), 1);
    EXPECT_EQ(count(*reader, QStringLiteral("SELECT count(*) FROM probe")), 0);
    writer->commitTransaction();
    EXPECT_EQ(count(*reader, QStringLiteral("SELECT count(*) FROM probe")), 1);
}

TEST_F(SessionTest, RolledBackWriteIsGone) {
    auto writer = openAdmin();
    writer->beginTransaction();
    exec(*writer, "INSERT INTO probe (note) VALUES ('undone')");
    writer->rollbackTransaction();
    EXPECT_EQ(writer->transactionCount(), 0);
    EXPECT_EQ(count(*openAdmin(), QStringLiteral("SELECT count(*) FROM probe")), 0);
}

TEST_F(SessionTest, TransactionsNestLikeSqlServer) {
    auto session = openAdmin();
    session->beginTransaction();
    session->beginTransaction();
    EXPECT_EQ(session->transactionCount(), 2);
    exec(*session, "INSERT INTO probe (note) VALUES ('inner')");
    session->commitTransaction();  // inner commit only lowers the count
    EXPECT_EQ(session->transactionCount(), 1);
    EXPECT_EQ(count(*openAdmin(), QStringLiteral("SELECT count(*) FROM probe")), 0);
    session->commitTransaction();
    EXPECT_EQ(session->transactionCount(), 0);
    EXPECT_EQ(count(*openAdmin(), QStringLiteral("SELECT count(*) FROM probe")), 1);

    session->beginTransaction();
    session->beginTransaction();
    exec(*session, "INSERT INTO probe (note) VALUES ('both levels')");
    session->rollbackTransaction();  // rolls back every level
    EXPECT_EQ(session->transactionCount(), 0);
    EXPECT_EQ(count(*session, QStringLiteral("SELECT count(*) FROM probe")), 1);
}

TEST_F(SessionTest, CommitOrRollbackWithoutBeginFails) {
    auto session = openAdmin();
    EXPECT_EQ(dbErrorOf([&] { session->commitTransaction(); }).nativeError(), 3902);
    EXPECT_EQ(dbErrorOf([&] { session->rollbackTransaction(); }).nativeError(), 3903);
    EXPECT_EQ(session->transactionCount(), 0);
}

TEST_F(SessionTest, CancelFromAnotherThreadStopsALongQuery) {
    auto session = openAdmin();
    auto running = std::async(std::launch::async, [&] {
        return dbErrorOf([&] {
            session->query(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                          "WHERE x < 1000000000) SELECT count(*) FROM c"));
        });
    });
    // Cancel until the query gives up; a cancel that lands before the query starts stays in force.
    for (int i = 0; i < 6000 && running.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++i)
        session->cancel();
    ASSERT_EQ(running.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const auto error = running.get();
    EXPECT_EQ(error.number(), kvp::db::kCancelled);
    EXPECT_THROW(session->checkCancelled(), kvp::db::DatabaseError);
}

TEST_F(SessionTest, CancelWhenNothingRunsIsHarmless) {
    auto session = openAdmin();
    session->cancel();
    QList<kvp::db::Parameter> params;
    // The next command runs normally: here it reaches the procedures, which do not know the name.
    EXPECT_EQ(dbErrorOf([&] { session->execute({kvp::db::cmdStoredProc, QStringLiteral("dbo.NOPE"), 0}, params); })
                  .nativeError(),
              2812);
    EXPECT_EQ(count(*session, QStringLiteral("SELECT count(*) FROM probe")), 0);
    session->close();
    session->cancel();
    EXPECT_FALSE(session->isOpen());
}

TEST_F(SessionTest, ClosedSessionFailsAsLostConnection) {
    auto session = openAdmin();
    session->beginTransaction();
    exec(*session, "INSERT INTO probe (note) VALUES ('dropped with the session')");
    session->close();
    QList<kvp::db::Parameter> params;
    EXPECT_EQ(dbErrorOf([&] { session->execute({kvp::db::cmdText, QStringLiteral("SELECT 1"), 0}, params); }).number(),
              kvp::db::kUnspecifiedError);
    EXPECT_EQ(dbErrorOf([&] { session->beginTransaction(); }).number(), kvp::db::kUnspecifiedError);
    EXPECT_EQ(count(*openAdmin(), QStringLiteral("SELECT count(*) FROM probe")), 0);
}

TEST_F(SessionTest, ClosedSessionsIdIsFreeAgain) {
    auto first = openAdmin();
    const int32_t spid = first->spid();
    const QString path = first->storeFilePath();
    EXPECT_TRUE(kves::SpidLease::isInUse(path, spid));
    first->close();
    EXPECT_FALSE(kves::SpidLease::isInUse(path, spid));
    EXPECT_EQ(openAdmin()->spid(), spid);
}

}  // namespace
