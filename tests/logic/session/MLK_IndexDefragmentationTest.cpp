// The index defragmentation of the session: the report's walk, the calls on the embedded store
// and their failures.
#include "MLK_IndexDefragmentation.h"
#include "MeshvaultSessionTestSupport.h"

#include "FaultInjector.h"
#include "MSK_MeshvaultDatasets.h"

namespace kvtest {
namespace {

using namespace kvp::db;

// A report of (page_count, fragmentation) rows.
Dataset Report(const std::vector<std::vector<QVariant>>& ARows, const char* APageColumn = "page_count")
{
    auto set = std::make_shared<RecordSet>();
    set->fields = {{QStringLiteral("index_name"), ftWideString, 255},
                   {QString::fromLatin1(APageColumn), ftLargeint, 0},
                   {QStringLiteral("fragmentation"), ftFloat, 0}};
    for (const std::vector<QVariant>& row : ARows)
        set->rows.push_back({QStringLiteral("IX"), row[0], row[1]});
    return Dataset({set});
}

// More pages than an integer holds: reading the row raises, so a walk that reaches it fails.
const QVariant Unreadable = QVariant::fromValue<qint64>(qint64(1) << 40);

struct TWalkCase {
    const char* Name;
    std::vector<std::vector<QVariant>> Rows;
    bool Needs;
};

TEST(IndexDefragmentationWalkTest, AnIndexCountsAboveAThousandPagesAndNinetyPercent)
{
    const TWalkCase cases[] = {
        {"no rows", {}, false},
        {"1000 pages at 95", {{qint64(1000), 95.0}}, false},
        {"1001 pages at 90", {{qint64(1001), 90.0}}, false},
        {"1001 pages at 91", {{qint64(1001), 91.0}}, true},
        {"small ones, then one that counts", {{qint64(1000), 99.0}, {qint64(1001), 90.0}, {qint64(5000), 95.0}}, true},
        {"the walk ends at the row that counts", {{qint64(1001), 91.0}, {Unreadable, 99.0}}, true},
    };
    for (const TWalkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Dataset report = Report(c.Rows);
        EXPECT_EQ(TlkIndexDefragmentation::ReportNeedsDefragmentation(report), c.Needs);
    }
    Dataset unread = Report({{qint64(10), 1.0}, {Unreadable, 99.0}});
    EXPECT_THROW(TlkIndexDefragmentation::ReportNeedsDefragmentation(unread), std::exception)
        << "a walk that does not stop reads the row";
}

class IndexDefragmentationStoreTest : public LogicSessionTest {
protected:
    void TearDown() override
    {
        kves::FaultInjector::clear();
        LogicSessionTest::TearDown();
    }
    TlkMeshvault& LoggedIn()
    {
        TlkMeshvault& s = NewSession();
        EXPECT_EQ(SessionLogin(s), 1) << s.Messages().toStdString();
        return s;
    }
    // The DEFRAGCOUNT of an index in dbo.LKMV_GIXDS.
    int32_t DefragCount(TlkMeshvault& ASession, const QString& AIndex)
    {
        TskMeshvaultADOStoredProc proc(ASession.Connection()->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GIXDS"));
        proc.Open();
        for (Dataset& d = proc.Dataset(); !d.eof(); d.next())
            if (d.fieldByName(QStringLiteral("INDEXNAME")).asString() == AIndex)
                return d.fieldByName(QStringLiteral("DEFRAGCOUNT")).asInteger();
        ADD_FAILURE() << "no index " << AIndex.toStdString();
        return -1;
    }
    // The first index of the store file and its table.
    std::pair<QString, QString> SomeIndex(TlkMeshvault& ASession)
    {
        TskMeshvaultADOStoredProc proc(ASession.Connection()->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GIXDS"));
        proc.Open();
        for (Dataset& d = proc.Dataset(); !d.eof(); d.next())
            if (!d.fieldByName(QStringLiteral("INDEXNAME")).asString().isEmpty())
                return {d.fieldByName(QStringLiteral("INDEXNAME")).asString(),
                        d.fieldByName(QStringLiteral("TABLENAME")).asString()};
        ADD_FAILURE() << "the store has no index";
        return {};
    }
};

TEST_F(IndexDefragmentationStoreTest, EveryOperationNeedsALogin)
{
    TlkMeshvault& s = NewSession();
    TskMeshvaultADODataset report;
    bool needs = true;
    EXPECT_EQ(s.DefragmentAllIndexes(), 12);
    EXPECT_EQ(s.DefragmentIndex(QStringLiteral("X"), QStringLiteral("Y"), true), 12);
    EXPECT_EQ(s.GetIndexFragmentationDetails(&report), 12);
    EXPECT_EQ(s.NeedsDefragmentation(needs), 12);
    EXPECT_TRUE(needs);
}

TEST_F(IndexDefragmentationStoreTest, TheReportOfAFreshStoreCallsForNothing)
{
    TlkMeshvault& s = LoggedIn();
    TskMeshvaultADODataset report;
    ASSERT_EQ(s.GetIndexFragmentationDetails(&report), 1) << s.Messages().toStdString();
    EXPECT_TRUE(report.Dataset().findField(QStringLiteral("page_count")).has_value());
    EXPECT_TRUE(report.Dataset().findField(QStringLiteral("fragmentation")).has_value());
    bool needs = true;
    EXPECT_EQ(s.NeedsDefragmentation(needs), 1) << s.Messages().toStdString();
    EXPECT_FALSE(needs);
}

TEST_F(IndexDefragmentationStoreTest, DefragmentingAnIndexCountsItsRebuild)
{
    TlkMeshvault& s = LoggedIn();
    const auto [index, table] = SomeIndex(s);
    ASSERT_FALSE(index.isEmpty());
    const int32_t before = DefragCount(s, index);
    for (const bool rebuild : {true, false})
        EXPECT_EQ(s.DefragmentIndex(index.toLower(), table, rebuild), 1) << s.Messages().toStdString();
    EXPECT_EQ(DefragCount(s, index), before + 2);
    EXPECT_EQ(s.DefragmentAllIndexes(), 1) << s.Messages().toStdString();
}

TEST_F(IndexDefragmentationStoreTest, FailuresAreCodesWithTheirSite)
{
    TlkMeshvault& s = LoggedIn();
    EXPECT_NE(s.DefragmentIndex(QStringLiteral("IX_\"NONE"), QStringLiteral("O"), true), 1);
    EXPECT_TRUE(s.Messages().contains(QStringLiteral(".DIX]"))) << s.Messages().toStdString();
    kves::FaultInjector::armFault(QStringLiteral("IXDF"), kves::FaultKind::Deadlock);
    bool needs = true;
    EXPECT_NE(s.NeedsDefragmentation(needs), 1);
    EXPECT_TRUE(needs) << "left as it was";
}

}  // namespace
}  // namespace kvtest
