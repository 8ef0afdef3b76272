// Identifier reservations (dbo.R_<kind>): blocks never overlap across sessions, threads and
// processes, and follow the caller's transaction.
#include "IdReservations.h"
#include "ProcedureRegistry.h"
#include "ProcedureTestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <chrono>

#include <limits>
#include <thread>

using namespace kvp::db;
using kvtest::callProcedure;
using kvtest::inOut;
using kvtest::param;

namespace {

const char* const kReserverFolderVariable = "KOVALIN_TEST_RESERVER_FOLDER";
const QByteArray kReadyMarker = "RESERVER-READY";
const QByteArray kDoneMarker = "RESERVATIONS-DONE";
const QString kGoFile = QStringLiteral("reserve.go");  // in the store folder: both start together
constexpr int kBlocksPerProcess = 150;
constexpr int kBlockSize = 3;

int64_t reserve(kves::Session& session, const QString& kind, const QVariant& count) {
    return callProcedure(session, QStringLiteral("dbo.R_") + kind,
                         {param(QStringLiteral("COUNT"), ftInteger, count), inOut(QStringLiteral("FIRST"), ftLargeint, qint64(-1))})
        .value(QStringLiteral("FIRST"))
        .toLongLong();
}

// Adds the block's identifiers to `taken`; false when one of them was taken already.
bool claim(QSet<int64_t>& taken, int64_t first, int count) {
    bool fresh = first > 0;
    for (int64_t id = first; id < first + count; ++id) {
        fresh = fresh && !taken.contains(id);
        taken.insert(id);
    }
    return fresh;
}

// The child: reserves blocks and prints their first identifiers.
KVTEST_CHILD(ReserveIdBlocks) {
    const QString folder = qEnvironmentVariable(kReserverFolderVariable);
    auto session = kves::Session::open(folder, kvtest::kDatabase, kvtest::kAdmin, kvtest::kAdminPassword);
    printf("%s\n", kReadyMarker.constData());
    fflush(stdout);
    for (int i = 0; i < 3000 && !QFile::exists(QDir(folder).filePath(kGoFile)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < kBlocksPerProcess; ++i) printf("BLOCK %lld\n", (long long)reserve(*session, QStringLiteral("OID"), kBlockSize));
    printf("%s\n", kDoneMarker.constData());
    fflush(stdout);
    return 0;
}

class IdReservationsTest : public kvtest::StoreTest {};

TEST_F(IdReservationsTest, EveryKindHasItsProcedureWithTheClientsSignature) {
    const auto& kinds = kves::idKinds();
    ASSERT_EQ(kinds.size(), 28u);
    QSet<QString> codes;
    for (const kves::IdKind& kind : kinds) {
        SCOPED_TRACE(kind.code.toStdString());
        codes.insert(kind.code);
        const kves::ProcedureDef* def = kves::ProcedureRegistry::instance().find(QStringLiteral("dbo.R_") + kind.code);
        ASSERT_NE(def, nullptr);
        ASSERT_EQ(def->params.size(), 2u);
        EXPECT_EQ(def->params[0].name, QStringLiteral("COUNT"));
        EXPECT_EQ(def->params[0].type, ftInteger);
        EXPECT_FALSE(def->params[0].output);
        EXPECT_EQ(def->params[1].name, QStringLiteral("FIRST"));
        EXPECT_EQ(def->params[1].type, ftLargeint);
        EXPECT_TRUE(def->params[1].output);
    }
    EXPECT_EQ(codes.size(), 28);
    for (const char* code : {"OID", "OTID", "OPVWFBID", "FQOTPSSID", "IRFLTPARAMID", "OTPTCAMID", "CNDID"})
        EXPECT_TRUE(codes.contains(QString::fromLatin1(code))) << code;
}

TEST_F(IdReservationsTest, BlocksFollowEachOtherAndKindsCountApart) {
    auto session = openAdmin();
    const int64_t first = reserve(*session, QStringLiteral("OTID"), 5);
    EXPECT_GE(first, 1);
    EXPECT_EQ(reserve(*session, QStringLiteral("OTID"), 2), first + 5);
    EXPECT_EQ(reserve(*openAdmin(), QStringLiteral("OTID"), 1), first + 7) << "another session goes on from there";
    EXPECT_EQ(reserve(*session, QStringLiteral("TID"), 1), 1) << "each kind has its own counter";
}

TEST_F(IdReservationsTest, ACountBelowOneReservesNothing) {
    auto session = openAdmin();
    const int64_t before = reserve(*session, QStringLiteral("GVID"), 1);
    for (const QVariant& count : {QVariant(0), QVariant(-3), QVariant()}) {
        SCOPED_TRACE(count.toString().toStdString());
        EXPECT_EQ(reserve(*session, QStringLiteral("GVID"), count), -1);
    }
    EXPECT_EQ(reserve(*session, QStringLiteral("GVID"), 1), before + 1);
}

TEST_F(IdReservationsTest, AReservationFollowsTheCallersTransaction) {
    auto session = openAdmin();
    session->beginTransaction();
    const int64_t rolledBack = reserve(*session, QStringLiteral("OID"), 4);
    session->rollbackTransaction();
    EXPECT_EQ(reserve(*session, QStringLiteral("OID"), 4), rolledBack) << "the rolled-back block is handed out again";

    session->beginTransaction();
    const int64_t committed = reserve(*session, QStringLiteral("OID"), 4);
    session->commitTransaction();
    EXPECT_EQ(committed, rolledBack + 4);
    EXPECT_EQ(reserve(*openAdmin(), QStringLiteral("OID"), 1), committed + 4);
}

TEST_F(IdReservationsTest, WideKindsPassLargeIdentifiersAndNarrowKindsStopAtInt) {
    auto session = openAdmin();
    exec(*session, "UPDATE kvsys_id_counters SET next_id = 3000000000 WHERE kind = 'OAMID'");
    EXPECT_EQ(reserve(*session, QStringLiteral("OAMID"), 2), 3000000000LL);

    exec(*session, "UPDATE kvsys_id_counters SET next_id = 2147483646 WHERE kind = 'LCID'");
    EXPECT_EQ(reserve(*session, QStringLiteral("LCID"), 2), 2147483646LL);
    const DatabaseError overflow = kvtest::dbErrorOf([&] { reserve(*session, QStringLiteral("LCID"), 1); });
    EXPECT_EQ(overflow.nativeError(), 8115);
    EXPECT_EQ(count(*session, QStringLiteral("SELECT next_id FROM kvsys_id_counters WHERE kind = 'LCID'")), 2147483648LL)
        << "a refused block moves nothing";
}

TEST_F(IdReservationsTest, SessionsOnSeveralThreadsNeverGetOverlappingBlocks) {
    constexpr int kThreads = 4;
    constexpr int kBlocks = 60;
    std::vector<std::vector<std::pair<int64_t, int>>> blocks(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto session = openAdmin();
            for (int i = 0; i < kBlocks; ++i) {
                const int size = 1 + (i + t) % 5;
                blocks[size_t(t)].emplace_back(reserve(*session, QStringLiteral("OTPID"), size), size);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    QSet<int64_t> taken;
    int total = 0;
    for (const auto& list : blocks) {
        ASSERT_EQ(list.size(), size_t(kBlocks));
        for (const auto& [first, size] : list) {
            EXPECT_TRUE(claim(taken, first, size)) << first;
            total += size;
        }
    }
    EXPECT_EQ(taken.size(), total);
}

TEST_F(IdReservationsTest, TwoProcessesNeverGetOverlappingBlocks) {
    auto child = kvtest::startChild("ReserveIdBlocks", kReserverFolderVariable, folder.path());
    ASSERT_TRUE(child->waitForStarted(30000));
    auto session = openAdmin();
    QByteArray output = kvtest::readUntil(*child, kReadyMarker);
    ASSERT_TRUE(output.contains(kReadyMarker)) << child->readAllStandardError().toStdString();
    QFile go(QDir(folder.path()).filePath(kGoFile));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    QSet<int64_t> taken;
    for (int i = 0; i < kBlocksPerProcess; ++i)
        EXPECT_TRUE(claim(taken, reserve(*session, QStringLiteral("OID"), kBlockSize), kBlockSize));

    output = kvtest::readUntil(*child, kDoneMarker, output);
    ASSERT_TRUE(output.contains(kDoneMarker)) << child->readAllStandardError().toStdString();
    ASSERT_TRUE(child->waitForFinished(30000));
    int childBlocks = 0;
    for (const QByteArray& line : output.split('\n')) {
        if (!line.startsWith("BLOCK ")) continue;
        ++childBlocks;
        EXPECT_TRUE(claim(taken, line.mid(6).trimmed().toLongLong(), kBlockSize)) << line.constData();
    }
    EXPECT_EQ(childBlocks, kBlocksPerProcess);
    EXPECT_EQ(taken.size(), 2 * kBlocksPerProcess * kBlockSize);
}

}  // namespace
