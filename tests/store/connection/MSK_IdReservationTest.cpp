// Identifier reservations of the store connection: every member reserves from its own kind,
// blocks never overlap between threads and processes, and the reservation is part of the
// caller's transaction.
#include "MeshvaultSessionTestSupport.h"

#include <QSet>

#include <functional>
#include <thread>

namespace {

using kvtest::MeshvaultSessionTest;

const char* const kReserverVariable = "KOVALIN_TEST_CONNECTION_RESERVER_STORE";
const QByteArray kDoneMarker = "CONNECTION-RESERVATIONS-DONE";
constexpr int kBlocks = 60;
constexpr int kBlockSize = 4;

using TReserve = std::function<int32_t(TskMeshvaultConnection&, int32_t, int64_t&)>;

struct Member {
    const char* Name;
    QString Kind;  // dbo.R_<Kind>
    TReserve Reserve;
};

// A member of either width, called with a caller's variable of the member's own type.
template <typename TId>
TReserve Call(int32_t (TskMeshvaultConnection::*AMember)(int32_t, TId&))
{
    return [AMember](TskMeshvaultConnection& c, int32_t ACount, int64_t& AFirst) {
        TId first = static_cast<TId>(AFirst);
        const int32_t result = (c.*AMember)(ACount, first);
        AFirst = first;
        return result;
    };
}

#define KV_MEMBER(Member, Kind) {#Member, QStringLiteral(Kind), Call(&TskMeshvaultConnection::Member)}

const std::vector<Member>& Members()
{
    static const std::vector<Member> members = {
        KV_MEMBER(ReserveOIDs, "OID"),
        KV_MEMBER(ReserveOPIDs, "OPID"),
        KV_MEMBER(ReserveOPVTTSTIDs, "OPVTTSTID"),
        KV_MEMBER(ReserveOPVTTLTIDs, "OPVTTLTID"),
        KV_MEMBER(ReserveOPVWFBID, "OPVWFBID"),
        KV_MEMBER(ReserveOTIDs, "OTID"),
        KV_MEMBER(ReserveOTPIDs, "OTPID"),
        KV_MEMBER(ReserveOTPTIDs, "OTPTID"),
        KV_MEMBER(ReserveTIDs, "TID"),
        KV_MEMBER(ReserveOTPRGIDs, "OTPRGID"),
        KV_MEMBER(ReserveOTPRGRIDs, "OTPRGRID"),
        KV_MEMBER(ReserveFQOTPSSIDs, "FQOTPSSID"),
        KV_MEMBER(ReserveACIDs, "ACID"),
        KV_MEMBER(ReserveGVSIDs, "GVSID"),
        KV_MEMBER(ReserveGVIDs, "GVID"),
        KV_MEMBER(ReserveSetIDs, "IRSID"),
        KV_MEMBER(ReserveIRFilterIDs, "IRFLTID"),
        KV_MEMBER(ReserveIRRuleGroupIDs, "IRRGID"),
        KV_MEMBER(ReserveIRRuleGroupRuleIDs, "IRRGRID"),
        KV_MEMBER(ReserveIRFilterParameterIDs, "IRFLTPARAMID"),
        KV_MEMBER(ReserveIAIDs, "IAID"),
        KV_MEMBER(ReserveOTAMIDs, "OTAMID"),
        KV_MEMBER(ReserveOTPAMIDs, "OTPAMID"),
        KV_MEMBER(ReserveOTPTCAMIDs, "OTPTCAMID"),
        KV_MEMBER(ReserveOAMIDs, "OAMID"),
        KV_MEMBER(ReserveGAMIDs, "GAMID"),
        KV_MEMBER(ReserveLCIDs, "LCID"),
        KV_MEMBER(ReserveConditionIDs, "CNDID"),
    };
    return members;
}

#undef KV_MEMBER

// Adds the block's identifiers to ATaken; false when one of them was taken already.
bool Claim(QSet<int64_t>& ATaken, int64_t AFirst, int ACount)
{
    bool fresh = AFirst > 0;
    for (int64_t id = AFirst; id < AFirst + ACount; ++id) {
        if (ATaken.contains(id))
            fresh = false;
        ATaken.insert(id);
    }
    return fresh;
}

class IdReservationTest : public MeshvaultSessionTest {
protected:
    // The next identifier of a kind, as the store hands it out to a session of its own.
    int64_t NextFromStore(const QString& AKind)
    {
        auto session = OpenStoreSession();
        QList<kvp::db::Parameter> params{{QStringLiteral("COUNT"), kvp::db::ftInteger, kvp::db::pdInput, 0, 1},
                                         {QStringLiteral("FIRST"), kvp::db::ftLargeint, kvp::db::pdInputOutput, 0, qint64(-1)}};
        session->execute({kvp::db::cmdStoredProc, QStringLiteral("dbo.R_") + AKind, 0}, params);
        return params[1].value.toLongLong();
    }
};

// The child of the two-process test: reserves blocks of object types and prints them.
KVTEST_CHILD(ReserveObjectTypeIdBlocks)
{
    kvtest::PrepareChildProcess();
    kvtest::TempFolder debug;
    TskMeshvaultConnection c(kvtest::SessionProperties(debug.path(), 4));
    if (c.RegisterThread(kvtest::SessionThreadName) != 1)
        return kvtest::childFailed(QStringLiteral("the thread was not registered"));
    if (c.Login(QStringLiteral("embedded:") + qEnvironmentVariable(kReserverVariable), kvtest::StoreDatabase,
                kvtest::StoreAdmin, kvtest::StoreAdminPassword) != 1)
        return kvtest::childFailed(QStringLiteral("the login failed"));
    for (int i = 0; i < kBlocks; ++i) {
        int32_t first = -1;
        if (c.ReserveOTIDs(kBlockSize, first) != 1)
            return kvtest::childFailed(QStringLiteral("a reservation failed"));
        printf("BLOCK %d\n", first);
    }
    printf("%s\n", kDoneMarker.constData());
    fflush(stdout);
    return 0;
}

TEST_F(IdReservationTest, EveryMemberReservesABlockOfItsOwnKind)
{
    ASSERT_EQ(Members().size(), 28u);
    TskMeshvaultConnection& c = LoggedInUser();
    for (const Member& m : Members()) {
        SCOPED_TRACE(m.Name);
        int64_t first = 0;
        ASSERT_EQ(m.Reserve(c, 5, first), 1);
        EXPECT_GE(first, 1);
        int64_t second = 0;
        ASSERT_EQ(m.Reserve(c, 2, second), 1);
        EXPECT_EQ(second, first + 5) << "the block after the first";
        EXPECT_EQ(NextFromStore(m.Kind), second + 2) << "the member used dbo.R_" << m.Kind.toStdString();
    }
    EXPECT_TRUE(c.MessageList().isEmpty());
}

TEST_F(IdReservationTest, WideMembersPassLargeIdentifiersThrough)
{
    OpenStoreSession()->query(QStringLiteral("UPDATE kvsys_id_counters SET next_id = 3000000000 WHERE kind = 'OAMID'"));
    TskMeshvaultConnection& c = LoggedInUser();
    int64_t first = 0;
    EXPECT_EQ(c.ReserveOAMIDs(3, first), 1);
    EXPECT_EQ(first, 3000000000LL);
}

TEST_F(IdReservationTest, NoCountNoCallAndLoggedOutNoChange)
{
    TskMeshvaultConnection& c = LoggedInUser();
    kves::FaultInjector::armFault(QStringLiteral("R_OTID"), kves::FaultKind::Deadlock);
    for (int32_t count : {0, -3}) {
        int32_t first = 55;
        EXPECT_EQ(c.ReserveOTIDs(count, first), 1);
        EXPECT_EQ(first, -1);
    }
    EXPECT_EQ(kves::FaultInjector::armedCount(), 1) << "the store was not called";
    kves::FaultInjector::clear();

    c.Logout();
    int32_t first32 = 77;
    int64_t first64 = 88;
    EXPECT_EQ(c.ReserveOTIDs(5, first32), 12);
    EXPECT_EQ(c.ReserveOIDs(5, first64), 12);
    EXPECT_EQ(first32, 77);
    EXPECT_EQ(first64, 88);
    EXPECT_TRUE(c.MessageList().isEmpty());
}

TEST_F(IdReservationTest, AFailingReservationGivesItsCodeAMessageAndMinusOne)
{
    TskMeshvaultConnection& c = LoggedInUser();
    kves::FaultInjector::armFault(QStringLiteral("R_FQOTPSSID"), kves::FaultKind::Deadlock);
    int32_t first = 9;
    EXPECT_EQ(c.ReserveFQOTPSSIDs(2, first), 53005);
    EXPECT_EQ(first, -1);
    ASSERT_EQ(c.MessageList().size(), 1);
    EXPECT_TRUE(c.MessageList().first().startsWith(" [SK_MC.RFQOTPSSID] \t")) << c.MessageList().first().toStdString();
}

TEST_F(IdReservationTest, TheReservationIsPartOfTheCallersTransaction)
{
    TskMeshvaultConnection& c = LoggedInUser();
    TskMeshvaultADOConnection* session = c.GetADOConnection();
    session->beginTrans();
    int32_t first = -1;
    ASSERT_EQ(c.ReserveTIDs(3, first), 1);
    EXPECT_TRUE(session->inTransaction()) << "the member opens and closes no transaction";
    session->rollbackTrans();
    int32_t again = -1;
    ASSERT_EQ(c.ReserveTIDs(3, again), 1);
    EXPECT_EQ(again, first) << "rolled back with the caller's transaction";
}

TEST_F(IdReservationTest, ThreadsNeverGetOverlappingBlocks)
{
    TskMeshvaultConnection& c = LoggedInUser();
    constexpr int threadCount = 4;
    std::vector<std::vector<int64_t>> blocks(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&c, &blocks, t] {
            if (c.RegisterThread(QStringLiteral("Reserver%1").arg(t)) != 1)
                return;
            for (int i = 0; i < kBlocks; ++i) {
                int64_t first = -1;
                if (c.ReserveOIDs(kBlockSize, first) == 1)
                    blocks[size_t(t)].push_back(first);
            }
            c.UnRegisterThread();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QSet<int64_t> taken;
    for (const auto& list : blocks) {
        EXPECT_EQ(list.size(), size_t(kBlocks));
        for (int64_t first : list)
            EXPECT_TRUE(Claim(taken, first, kBlockSize)) << "block at " << first << " overlaps";
    }
}

TEST_F(IdReservationTest, TwoProcessesNeverGetOverlappingBlocks)
{
    TskMeshvaultConnection& c = LoggedInUser();
    auto child = kvtest::startChild("ReserveObjectTypeIdBlocks", kReserverVariable, store.path());
    ASSERT_TRUE(child->waitForStarted(30000));
    QSet<int64_t> taken;
    for (int i = 0; i < kBlocks; ++i) {
        int32_t first = -1;
        ASSERT_EQ(c.ReserveOTIDs(kBlockSize, first), 1);
        EXPECT_TRUE(Claim(taken, first, kBlockSize));
    }
    const QByteArray output = kvtest::readUntil(*child, kDoneMarker);
    ASSERT_TRUE(output.contains(kDoneMarker)) << output.toStdString() << child->readAllStandardError().toStdString();
    ASSERT_TRUE(child->waitForFinished(30000));
    int childBlocks = 0;
    for (const QByteArray& line : output.split('\n')) {
        if (!line.startsWith("BLOCK "))
            continue;
        ++childBlocks;
        const int64_t first = line.mid(6).trimmed().toLongLong();
        EXPECT_TRUE(Claim(taken, first, kBlockSize)) << "the child's block at " << first << " overlaps";
    }
    EXPECT_EQ(childBlocks, kBlocks);
}

}  // namespace
