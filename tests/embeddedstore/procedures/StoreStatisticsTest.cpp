// The upkeep statistics procedures: maintenance runs, index figures and their resets.
#include "ProcedureTestSupport.h"
#include "DbValue.h"
#include "StoreStatistics.h"

using namespace kvp::db;
using kvtest::callProcedure;
using kvtest::param;
using kves::StoreStatistics;

namespace {

QStringList columnNames(const RecordSet& set) {
    QStringList names;
    for (const FieldDef& field : set.fields) names << field.name;
    return names;
}

class StoreStatisticsTest : public kvtest::StoreTest {
protected:
    // The row of LKMV_GIXDS for a table's index (empty: the table itself).
    static std::vector<QVariant> indexRow(kves::Session& session, const QString& table, const QString& index) {
        const auto outcome = callProcedure(session, QStringLiteral("dbo.LKMV_GIXDS"));
        for (const auto& row : outcome.set().rows)
            if (row[2].toString() == table && row[3].toString() == index) return row;
        ADD_FAILURE() << "no row for " << table.toStdString() << " " << index.toStdString();
        return std::vector<QVariant>(9);
    }
    static QVariant maintenanceField(kves::Session& session, const QString& name, int column) {
        const auto outcome = callProcedure(session, QStringLiteral("dbo.LKMV_GNMS"));
        for (const auto& row : outcome.set().rows)
            if (row[1].toString() == name) return row[size_t(column)];
        ADD_FAILURE() << "no row for " << name.toStdString();
        return {};
    }
};

TEST_F(StoreStatisticsTest, MaintenanceRunsAreCountedAndReset) {
    auto session = openAdmin();
    const QDateTime start(QDate(2024, 6, 1), QTime(2, 0), Qt::UTC);
    StoreStatistics::recordMaintenanceRun(session->db(), QStringLiteral("Rebuild"), start, 1500, 1);
    StoreStatistics::recordMaintenanceRun(session->db(), QStringLiteral("Rebuild"), start.addDays(1), 500, 7);
    StoreStatistics::recordMaintenanceRun(session->db(), QStringLiteral("Cleanup"), start, 20, 1);

    const auto outcome = callProcedure(*session, QStringLiteral("dbo.LKMV_GNMS"));
    EXPECT_EQ(columnNames(outcome.set()), QStringList({"ID", "NAME", "RUNCOUNT", "LASTRUN", "LASTDURATIONMS",
                                                       "TOTALDURATIONMS", "LASTRESULT"}));
    ASSERT_EQ(outcome.set().rows.size(), 2u);
    const QString rebuild = QStringLiteral("Rebuild");
    EXPECT_EQ(maintenanceField(*session, rebuild, 2).toInt(), 2);
    EXPECT_DOUBLE_EQ(maintenanceField(*session, rebuild, 3).toDouble(), dateTimeFromQt(start.addDays(1)));
    EXPECT_EQ(maintenanceField(*session, rebuild, 4).toLongLong(), 500);
    EXPECT_EQ(maintenanceField(*session, rebuild, 5).toLongLong(), 2000);
    EXPECT_EQ(maintenanceField(*session, rebuild, 6).toInt(), 7);

    const int rebuildId = maintenanceField(*session, rebuild, 0).toInt();
    callProcedure(*session, QStringLiteral("dbo.LKMV_RSNMS"), {param(QStringLiteral("ID"), ftInteger, rebuildId)});
    EXPECT_EQ(maintenanceField(*session, rebuild, 2).toInt(), 0);
    EXPECT_TRUE(maintenanceField(*session, rebuild, 3).isNull());
    EXPECT_EQ(maintenanceField(*session, QStringLiteral("Cleanup"), 2).toInt(), 1) << "only that row";
    callProcedure(*session, QStringLiteral("dbo.LKMV_RSNMS"), {param(QStringLiteral("ID"), ftInteger, 987654)});
    callProcedure(*session, QStringLiteral("dbo.LKMV_RANMS"));
    EXPECT_EQ(maintenanceField(*session, QStringLiteral("Cleanup"), 2).toInt(), 0);
}

TEST_F(StoreStatisticsTest, AResetInARolledBackTransactionLeavesTheStatistics) {
    auto session = openAdmin();
    StoreStatistics::recordMaintenanceRun(session->db(), QStringLiteral("Rebuild"), QDateTime::currentDateTimeUtc(), 5, 1);
    session->beginTransaction();
    callProcedure(*session, QStringLiteral("dbo.LKMV_RANMS"));
    session->rollbackTransaction();
    EXPECT_EQ(maintenanceField(*session, QStringLiteral("Rebuild"), 2).toInt(), 1);
}

TEST_F(StoreStatisticsTest, IndexFiguresComeFromTheStoreFile) {
    auto session = openAdmin();
    exec(*session, "CREATE TABLE first (id INTEGER PRIMARY KEY, note TEXT)");
    exec(*session, "CREATE TABLE second (id INTEGER PRIMARY KEY, note TEXT)");
    exec(*session, "CREATE INDEX second_note ON second (note)");
    // Interleaved growth puts the leaf pages of both tables alternately into the file.
    exec(*session, "BEGIN");
    for (int i = 0; i < 400; ++i) {
        exec(*session, "INSERT INTO first (note) VALUES (printf('%0900d', random()))");
        exec(*session, "INSERT INTO second (note) VALUES (printf('%0900d', random()))");
    }
    exec(*session, "COMMIT");

    const auto outcome = callProcedure(*session, QStringLiteral("dbo.LKMV_GIXDS"));
    EXPECT_EQ(columnNames(outcome.set()), QStringList({"OID", "ID", "TABLENAME", "INDEXNAME", "PAGECOUNT",
                                                       "FRAGMENTATION", "PAGEFULLNESS", "DEFRAGCOUNT", "LASTDEFRAG"}));
    const auto table = indexRow(*session, QStringLiteral("first"), QString());
    EXPECT_EQ(table[0].toInt(), StoreStatistics::tableNumber(QStringLiteral("first")));
    EXPECT_EQ(table[1].toInt(), 1) << "the table itself";
    EXPECT_GT(table[4].toLongLong(), 100) << "400 rows of about 1 kB";
    EXPECT_GT(table[5].toDouble(), 50.0) << "alternating leaves are fragmented";
    EXPECT_LE(table[5].toDouble(), 100.0);
    EXPECT_GT(table[6].toDouble(), 0.0);
    EXPECT_LE(table[6].toDouble(), 100.0);

    const auto index = indexRow(*session, QStringLiteral("second"), QStringLiteral("second_note"));
    EXPECT_EQ(index[0].toInt(), StoreStatistics::tableNumber(QStringLiteral("second")));
    EXPECT_EQ(index[1].toInt(), StoreStatistics::indexNumber(QStringLiteral("second_note")));
    EXPECT_GE(index[1].toInt(), 2);
    EXPECT_EQ(index[7].toInt(), 0);
    EXPECT_TRUE(index[8].isNull());

    exec(*session, "VACUUM");  // rewrites every tree in order
    EXPECT_LT(indexRow(*session, QStringLiteral("first"), QString())[5].toDouble(), 5.0);
}

TEST_F(StoreStatisticsTest, IndexMaintenanceIsCountedAndReset) {
    auto session = openAdmin();
    exec(*session, "CREATE TABLE probe (id INTEGER PRIMARY KEY, note TEXT)");
    exec(*session, "CREATE INDEX probe_note ON probe (note)");
    const QDateTime when(QDate(2024, 7, 1), QTime(1, 0), Qt::UTC);
    for (int i = 0; i < 2; ++i)
        StoreStatistics::recordIndexMaintenance(session->db(), QStringLiteral("probe"), QStringLiteral("probe_note"), when);
    StoreStatistics::recordIndexMaintenance(session->db(), QStringLiteral("probe"), QString(), when);

    auto row = indexRow(*session, QStringLiteral("probe"), QStringLiteral("probe_note"));
    EXPECT_EQ(row[7].toInt(), 2);
    EXPECT_DOUBLE_EQ(row[8].toDouble(), dateTimeFromQt(when));
    callProcedure(*session, QStringLiteral("dbo.LKMV_RSIXDS"),
                  {param(QStringLiteral("OID"), ftInteger, row[0]), param(QStringLiteral("ID"), ftInteger, row[1])});
    EXPECT_EQ(indexRow(*session, QStringLiteral("probe"), QStringLiteral("probe_note"))[7].toInt(), 0);
    EXPECT_EQ(indexRow(*session, QStringLiteral("probe"), QString())[7].toInt(), 1) << "only that index";
    callProcedure(*session, QStringLiteral("dbo.LKMV_RAIXDS"));
    EXPECT_EQ(indexRow(*session, QStringLiteral("probe"), QString())[7].toInt(), 0);
}

TEST_F(StoreStatisticsTest, OutdatedInformationHasItsColumnsAndNoRowsYet) {
    auto session = openAdmin();
    const auto outcome = callProcedure(*session, QStringLiteral("dbo.LKMV_GOIS"),
                                       {param(QStringLiteral("HOBB"), ftInteger, 7),
                                        param(QStringLiteral("HOID"), ftLargeint, qint64(12))});
    EXPECT_EQ(columnNames(outcome.set()), QStringList({"OTBB", "OTID", "OUTDATED", "OLDEST"}));
    EXPECT_TRUE(outcome.set().rows.empty());
    EXPECT_EQ(kvtest::dbErrorOf([&] { callProcedure(*session, QStringLiteral("dbo.LKMV_GOIS")); }).nativeError(), 201)
        << "the home organization is required";
}

}  // namespace
