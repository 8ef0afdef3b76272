// The upkeep statistics of the logic layer against the embedded store: reads into the caller's
// dataset, resets in transactions of their own, and the failure codes.
#include "MLK_MeshvaultStatistics.h"

#include "../store/MeshvaultSessionTestSupport.h"

#include "StoreStatistics.h"

#include "DbError.h"

#include <functional>

namespace {

class MeshvaultStatisticsTest : public kvtest::MeshvaultSessionTest {
protected:
    void SetUp() override
    {
        MeshvaultSessionTest::SetUp();
        auto admin = OpenStoreSession();
        const QDateTime start(QDate(2024, 5, 1), QTime(3, 0), Qt::UTC);
        kves::StoreStatistics::recordMaintenanceRun(admin->db(), QStringLiteral("Rebuild"), start, 1500, 1);
        kves::StoreStatistics::recordMaintenanceRun(admin->db(), QStringLiteral("Cleanup"), start, 20, 1);
        statistics = std::make_unique<TlkMeshvaultStatistics>(&LoggedInUser(kvtest::StoreAdmin, kvtest::StoreAdminPassword));
    }

    void TearDown() override
    {
        statistics.reset();
        MeshvaultSessionTest::TearDown();
    }

    // RUNCOUNT of every maintenance row by NAME, read through the class itself.
    QMap<QString, int> RunCounts()
    {
        TskMeshvaultADOStoredProc set;
        EXPECT_EQ(statistics->Maintenance()->GetAll(&set), 1);
        QMap<QString, int> counts;
        for (set.Dataset().first(); !set.Dataset().eof(); set.Dataset().next())
            counts[set.Dataset().fieldByName("NAME").asString()] = set.Dataset().fieldByName("RUNCOUNT").asInteger();
        return counts;
    }

    int RowID(const QString& AName)
    {
        TskMeshvaultADOStoredProc set;
        EXPECT_EQ(statistics->Maintenance()->GetAll(&set), 1);
        for (set.Dataset().first(); !set.Dataset().eof(); set.Dataset().next())
            if (set.Dataset().fieldByName("NAME").asString() == AName)
                return set.Dataset().fieldByName("ID").asInteger();
        ADD_FAILURE() << "no row " << AName.toStdString();
        return -1;
    }

    std::unique_ptr<TlkMeshvaultStatistics> statistics;
};

TEST_F(MeshvaultStatisticsTest, ReadsOpenTheStoresResultInTheCallersDataset)
{
    TskMeshvaultADOStoredProc set;
    ASSERT_EQ(statistics->Maintenance()->GetAll(&set), 1);
    EXPECT_EQ(set.Dataset().recordCount(), 2);
    EXPECT_EQ(set.ProcedureName(), QStringLiteral("dbo.LKMV_GNMS"));
    EXPECT_EQ(set.CommandTimeout(), StatisticsReadTimeout);

    // The same dataset again: closed and opened with the other statistics.
    ASSERT_EQ(statistics->Maintenance()->Indexes()->GetAll(&set), 1);
    EXPECT_TRUE(set.Dataset().findField(QStringLiteral("INDEXNAME")).has_value());
    EXPECT_GT(set.Dataset().recordCount(), 0);

    ASSERT_EQ(statistics->InformationUpdate()->GetOutdatedInformationStats(TskObjectKey::Create(7, 1), &set), 1);
    EXPECT_TRUE(set.Active());
    EXPECT_TRUE(set.Dataset().findField(QStringLiteral("OUTDATED")).has_value());
    EXPECT_EQ(set.Dataset().recordCount(), 0);
}

TEST_F(MeshvaultStatisticsTest, WithoutADatasetOrASession)
{
    EXPECT_EQ(statistics->Maintenance()->GetAll(nullptr), 53216);
    EXPECT_EQ(statistics->Maintenance()->Indexes()->GetAll(nullptr), 53216);
    EXPECT_EQ(statistics->InformationUpdate()->GetOutdatedInformationStats(TskObjectKey::Create(7, 1), nullptr), 53216);
    EXPECT_EQ(statistics->InformationUpdate()->GetMessages(), QStringLiteral(" [SK_BO.GOIS] \tNo DataSet supplied\r\n"));
    EXPECT_TRUE(statistics->Maintenance()->GetMessages().isEmpty());

    TskMeshvaultADOStoredProc set;
    ASSERT_EQ(statistics->Maintenance()->GetAll(&set), 1);
    connection->Logout();
    EXPECT_EQ(statistics->Maintenance()->GetAll(&set), 12);
    EXPECT_TRUE(set.Active()) << "the dataset is left alone";
    EXPECT_EQ(statistics->Maintenance()->Indexes()->GetAll(&set), 12);
    EXPECT_EQ(statistics->InformationUpdate()->GetOutdatedInformationStats(TskObjectKey::Create(7, 1), &set), 12);
    EXPECT_EQ(set.ProcedureName(), QStringLiteral("dbo.LKMV_GNMS"));
    EXPECT_EQ(statistics->Maintenance()->Reset(1), 12);
    EXPECT_EQ(statistics->Maintenance()->ResetAll(), 12);
    EXPECT_EQ(statistics->Maintenance()->Indexes()->Reset(1, 1), 12);
    EXPECT_EQ(statistics->Maintenance()->Indexes()->ResetAll(), 12);
}

TEST_F(MeshvaultStatisticsTest, ResetsChangeTheCountersAndAFailingResetChangesNothing)
{
    EXPECT_EQ(RunCounts(), (QMap<QString, int>{{"Cleanup", 1}, {"Rebuild", 1}}));
    EXPECT_EQ(statistics->Maintenance()->Reset(RowID(QStringLiteral("Rebuild"))), 1);
    EXPECT_EQ(RunCounts(), (QMap<QString, int>{{"Cleanup", 1}, {"Rebuild", 0}}));

    kves::FaultInjector::armFault(QStringLiteral("LKMV_RANMS"), kves::FaultKind::Deadlock);
    EXPECT_EQ(statistics->Maintenance()->ResetAll(), 53338);
    EXPECT_TRUE(statistics->Maintenance()->GetMessages().startsWith(" [SK_BO.MS.RA] \t"));
    EXPECT_EQ(RunCounts(), (QMap<QString, int>{{"Cleanup", 1}, {"Rebuild", 0}}));
    EXPECT_FALSE(connection->GetADOConnection()->inTransaction()) << "rolled back";

    EXPECT_EQ(statistics->Maintenance()->ResetAll(), 1);
    EXPECT_EQ(RunCounts(), (QMap<QString, int>{{"Cleanup", 0}, {"Rebuild", 0}}));

    kves::FaultInjector::armFault(QStringLiteral("LKMV_RSIXDS"), kves::FaultKind::Deadlock);
    EXPECT_EQ(statistics->Maintenance()->Indexes()->Reset(1, 1), 53339);
    EXPECT_TRUE(statistics->Maintenance()->Indexes()->GetMessages().startsWith(" [SK_BO.IMS.R] \t"));
    EXPECT_EQ(statistics->Maintenance()->Indexes()->Reset(1, 1), 1) << "a missing row changes nothing";
    EXPECT_EQ(statistics->Maintenance()->Indexes()->ResetAll(), 1);
}

TEST_F(MeshvaultStatisticsTest, AResetWhoseTransactionCannotBeginRaisesToTheCaller)
{
    struct Case {
        const char* Name;
        std::function<int32_t()> Reset;
    };
    TlkMaintenanceStatistics* maintenance = statistics->Maintenance();
    const int rebuild = RowID(QStringLiteral("Rebuild"));
    const Case cases[] = {
        {"maintenance row", [&] { return maintenance->Reset(rebuild); }},
        {"all maintenance", [&] { return maintenance->ResetAll(); }},
        {"index", [&] { return maintenance->Indexes()->Reset(1, 1); }},
        {"all indexes", [&] { return maintenance->Indexes()->ResetAll(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // The store drops the thread's session on a read; the reset's transaction cannot begin.
        kves::FaultInjector::armFault(QStringLiteral("LKMV_GNMS"), kves::FaultKind::ConnectionLost);
        TskMeshvaultADOStoredProc set;
        EXPECT_EQ(maintenance->GetAll(&set), 53338);
        maintenance->ClearMessages();
        maintenance->Indexes()->ClearMessages();
        EXPECT_THROW(k.Reset(), kvp::db::DatabaseError);
        EXPECT_TRUE(maintenance->GetMessages().isEmpty()) << "not converted";
        EXPECT_TRUE(maintenance->Indexes()->GetMessages().isEmpty()) << "not converted";
        EXPECT_FALSE(connection->GetADOConnection()->inTransaction());

        ASSERT_EQ(connection->ReOpenADOConnection(), 1);
        EXPECT_EQ(k.Reset(), 1) << "with the session back, the same reset works";
    }
}

TEST_F(MeshvaultStatisticsTest, AFailingReadGivesTheClassCode)
{
    TskMeshvaultADOStoredProc set;
    kves::FaultInjector::armFault(QStringLiteral("LKMV_GIXDS"), kves::FaultKind::Deadlock);
    EXPECT_EQ(statistics->Maintenance()->Indexes()->GetAll(&set), 53339);
    EXPECT_TRUE(statistics->Maintenance()->Indexes()->GetMessages().startsWith(" [SK_BO.IMS.GA] \t"));
    kves::FaultInjector::armFault(QStringLiteral("LKMV_GOIS"), kves::FaultKind::Deadlock);
    EXPECT_EQ(statistics->InformationUpdate()->GetOutdatedInformationStats(TskObjectKey::Create(7, 1), &set), 53005);
    EXPECT_TRUE(statistics->InformationUpdate()->GetMessages().startsWith(" [SK_BO.GOIS] \t"));
}

}  // namespace
