#include "StoreTestSupport.h"

using kvp::db::cmdStoredProc;
using kvp::db::cmdText;
using kvtest::dbErrorOf;
using kves::FaultInjector;
using kves::FaultKind;

namespace {

class FaultInjectorTest : public kvtest::StoreTest {
protected:
    void TearDown() override { FaultInjector::clear(); }

    kvp::db::DatabaseError run(kves::Session& session, kvp::db::CommandType type, const QString& text) {
        QList<kvp::db::Parameter> params;
        return dbErrorOf([&] { session.execute({type, text, 0}, params); });
    }
};

// Without a fault the placeholder dispatch answers: an unknown procedure, or a syntax error.
constexpr int32_t kUnknownProcedure = 2812;

TEST_F(FaultInjectorTest, EachKindFailsTheWayTheStoreWould) {
    struct Case {
        FaultKind kind;
        int32_t nativeError;
        int32_t number;
        const char* messagePart;
    };
    const Case cases[] = {
        {FaultKind::Deadlock, 1205, kvp::db::kCommandError, "deadlock victim"},
        {FaultKind::DuplicateKey, 2627, kvp::db::kCommandError, "PK_OPV"},
        {FaultKind::ConnectionLost, 0, kvp::db::kUnspecifiedError, ""},
    };
    for (const Case& c : cases) {
        auto session = openAdmin();
        FaultInjector::armFault(QStringLiteral("OPV_W"), c.kind);
        const auto error = run(*session, cmdStoredProc, QStringLiteral("dbo.OPV_WN"));
        EXPECT_EQ(error.nativeError(), c.nativeError);
        EXPECT_EQ(error.number(), c.number);
        EXPECT_TRUE(error.message().contains(QLatin1String(c.messagePart))) << error.message().toStdString();
        EXPECT_EQ(FaultInjector::armedCount(), 0);
    }
}

TEST_F(FaultInjectorTest, FiresOnlyOnTheNextMatchingCallAndOnce) {
    auto session = openAdmin();
    FaultInjector::armFault(QStringLiteral("opv_w"), FaultKind::DuplicateKey);
    EXPECT_EQ(run(*session, cmdStoredProc, QStringLiteral("dbo.O_NONE")).nativeError(), kUnknownProcedure);
    EXPECT_EQ(FaultInjector::armedCount(), 1);
    EXPECT_EQ(run(*session, cmdStoredProc, QStringLiteral("dbo.OPV_WU")).nativeError(), 2627);
    EXPECT_EQ(run(*session, cmdStoredProc, QStringLiteral("dbo.OPV_WU")).nativeError(), kUnknownProcedure);
}

TEST_F(FaultInjectorTest, FaultsFireInTheOrderArmedEachAfterItsPasses) {
    struct Case {
        const char* name;
        std::vector<std::pair<FaultKind, int>> armed;  // kind, matching calls it lets through
        std::vector<int32_t> errors;                  // native error of each call of dbo.OPV_W
    };
    const Case cases[] = {
        {"third call", {{FaultKind::DuplicateKey, 2}}, {kUnknownProcedure, kUnknownProcedure, 2627, kUnknownProcedure}},
        {"no passes is the next", {{FaultKind::Deadlock, 0}}, {1205, kUnknownProcedure}},
        {"two in a row", {{FaultKind::DuplicateKey, 0}, {FaultKind::DuplicateKey, 0}}, {2627, 2627, kUnknownProcedure}},
        {"the second counts only after the first fired",
         {{FaultKind::DuplicateKey, 0}, {FaultKind::Deadlock, 1}},
         {2627, kUnknownProcedure, 1205, kUnknownProcedure}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = openAdmin();
        for (const auto& [kind, n] : c.armed) FaultInjector::armFault(QStringLiteral("OPV_W"), kind, n);
        // A call that does not match is not counted.
        EXPECT_EQ(run(*session, cmdStoredProc, QStringLiteral("dbo.O_NONE")).nativeError(), kUnknownProcedure);
        for (int32_t expected : c.errors)
            EXPECT_EQ(run(*session, cmdStoredProc, QStringLiteral("dbo.OPV_W")).nativeError(), expected);
        EXPECT_EQ(FaultInjector::armedCount(), 0);
    }
}

TEST_F(FaultInjectorTest, MatchesCommandTextToo) {
    auto session = openAdmin();
    FaultInjector::armFault(QStringLiteral("insert into opv"), FaultKind::Deadlock);
    EXPECT_EQ(run(*session, cmdText, QStringLiteral("FROBNICATE 1")).nativeError(), 102);
    EXPECT_EQ(run(*session, cmdText, QStringLiteral("INSERT INTO OPV (X) VALUES (1)")).nativeError(), 1205);
}

TEST_F(FaultInjectorTest, ClearDisarms) {
    auto session = openAdmin();
    FaultInjector::armFault(QStringLiteral("OPV"), FaultKind::Deadlock);
    FaultInjector::clear();
    EXPECT_EQ(run(*session, cmdStoredProc, QStringLiteral("dbo.OPV_NONE")).nativeError(), kUnknownProcedure);
}

TEST_F(FaultInjectorTest, DeadlockRollsBackTheVictimsTransaction) {
    auto session = openAdmin();
    exec(*session, "CREATE TABLE probe (x)");
    session->beginTransaction();
    session->beginTransaction();
    exec(*session, "INSERT INTO probe VALUES (1)");
    FaultInjector::armFault(QStringLiteral("OPV_W"), FaultKind::Deadlock);
    EXPECT_EQ(run(*session, cmdStoredProc, QStringLiteral("dbo.OPV_W")).nativeError(), 1205);
    EXPECT_EQ(session->transactionCount(), 0);
    EXPECT_EQ(count(*session, QStringLiteral("SELECT count(*) FROM probe")), 0);
}

TEST_F(FaultInjectorTest, LostConnectionClosesTheSessionUntilReopened) {
    auto session = openAdmin();
    FaultInjector::armFault(QStringLiteral("GVI"), FaultKind::ConnectionLost);
    EXPECT_EQ(run(*session, cmdStoredProc, QStringLiteral("dbo.GVI")).number(), kvp::db::kUnspecifiedError);
    EXPECT_FALSE(session->isOpen());
    EXPECT_EQ(run(*session, cmdStoredProc, QStringLiteral("dbo.GVI")).number(), kvp::db::kUnspecifiedError);
    auto reopened = openAdmin();  // the fault was used up: a new session runs the procedure
    QList<kvp::db::Parameter> params;
    EXPECT_EQ(reopened->execute({cmdStoredProc, QStringLiteral("dbo.GVI"), 0}, params).recordSets.size(), 1u);
}

}  // namespace

// A fault with passes lets that many matching calls through (non-matching ones do not count)
// and tells how many passes are left, so a run's matching calls can be counted.
TEST_F(FaultInjectorTest, PassesLetMatchingCallsThroughFirstAndAreCounted) {
    auto session = openAdmin();
    FaultInjector::armFault(QStringLiteral("OPV_W"), FaultKind::DuplicateKey, 2);
    EXPECT_EQ(FaultInjector::passesLeft(), 2);
    EXPECT_EQ(run(*session, cmdStoredProc, QStringLiteral("dbo.O_NONE")).nativeError(), kUnknownProcedure);
    EXPECT_EQ(FaultInjector::passesLeft(), 2);
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(run(*session, cmdStoredProc, QStringLiteral("dbo.OPV_WNONE")).nativeError(), kUnknownProcedure);
    EXPECT_EQ(FaultInjector::passesLeft(), 0);
    EXPECT_EQ(run(*session, cmdStoredProc, QStringLiteral("dbo.OPV_WNONE")).nativeError(), 2627);
    EXPECT_EQ(FaultInjector::armedCount(), 0);
}
