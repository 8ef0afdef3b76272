// The home organization's configuration record through the session's connection.
#include "MLK_HOConfiguration.h"
#include "MeshvaultSessionTestSupport.h"

#include "FaultInjector.h"
#include "MSK_MeshvaultDatasets.h"

namespace kvtest {
namespace {

class HOConfigurationTest : public LogicSessionTest {
protected:
    void TearDown() override
    {
        kves::FaultInjector::clear();
        LogicSessionTest::TearDown();
    }
};

TEST_F(HOConfigurationTest, TheRecordOfTheOrganizationOrNone)
{
    StoreRows(QStringLiteral("INSERT INTO HOCFG (HOCFG_HOBB, HOCFG_HOID, HOCFG_RFINV, HOCFG_RFGAP, HOCFG_RFSKP, HOCFG_BGINV)"
                             " VALUES (1, 5000000001, 20000, 3000, NULL, 60000)"));
    TlkMeshvault& s = NewSession();
    TlkHOConfiguration configuration(s.Connection());
    TskMeshvaultADODataset dataset;
    EXPECT_EQ(configuration.GetInfo({1, 5000000001}, &dataset), MeshvaultNotConnected);
    EXPECT_FALSE(dataset.Active());
    ASSERT_EQ(SessionLogin(s), 1) << s.Messages().toStdString();

    ASSERT_EQ(configuration.GetInfo({1, 5000000001}, &dataset), 1) << configuration.Messages().toStdString();
    kvp::db::Dataset& rows = dataset.Dataset();
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("RFINV")).asInteger(), 20000);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("RFGAP")).asInteger(), 3000);
    EXPECT_TRUE(rows.fieldByName(QStringLiteral("RFSKP")).isNull());
    EXPECT_EQ(rows.fieldByName(QStringLiteral("BGINV")).asInteger(), 60000);

    ASSERT_EQ(configuration.GetInfo({1, 5}, &dataset), 1) << "an identifier cut to 32 bits would name this one";
    EXPECT_EQ(dataset.Dataset().recordCount(), 0);
}

TEST_F(HOConfigurationTest, WithoutADatasetAMessageAndNothingOpened)
{
    TlkMeshvault& s = NewSession();
    ASSERT_EQ(SessionLogin(s), 1);
    TlkHOConfiguration configuration(s.Connection());
    EXPECT_EQ(configuration.GetInfo({1, 5}, nullptr), 1);
    EXPECT_TRUE(configuration.Messages().contains(QStringLiteral("No DataSet supplied"))) << configuration.Messages().toStdString();
    EXPECT_TRUE(configuration.Messages().contains(QStringLiteral("GHOCFG")));
}

TEST_F(HOConfigurationTest, AFailingReadGivesACodeAndLeavesTheDatasetClosed)
{
    TlkMeshvault& s = NewSession();
    ASSERT_EQ(SessionLogin(s), 1);
    TlkHOConfiguration configuration(s.Connection());
    TskMeshvaultADODataset dataset;
    kves::FaultInjector::armFault(QStringLiteral("LKMV_GHOCFG"), kves::FaultKind::Deadlock);
    const int32_t result = configuration.GetInfo({1, 5}, &dataset);
    EXPECT_NE(result, 1);
    EXPECT_FALSE(dataset.Active());
    EXPECT_TRUE(configuration.Messages().contains(QStringLiteral("GHOCFG"))) << configuration.Messages().toStdString();
}

}  // namespace
}  // namespace kvtest
