// dbo.IXDF and dbo.DIX on the store file: the report of fragmented indexes, their rebuild and
// its count in dbo.LKMV_GIXDS.
#include "ProcedureTestSupport.h"
#include "StoreStatistics.h"

using namespace kvp::db;
using kvtest::callProcedure;
using kvtest::param;

namespace {

class IndexDefragmentationTest : public kvtest::StoreTest {
protected:
    // Two tables grown alternately: the leaves of "second_note" lie scattered in the file.
    static void Fragment(kves::Session& session) {
        exec(session, "CREATE TABLE first (id INTEGER PRIMARY KEY, note TEXT)");
        exec(session, "CREATE TABLE second (id INTEGER PRIMARY KEY, note TEXT)");
        exec(session, "CREATE INDEX second_note ON second (note)");
        exec(session, "BEGIN");
        for (int i = 0; i < 400; ++i) {
            exec(session, "INSERT INTO first (note) VALUES (printf('%0900d', random()))");
            exec(session, "INSERT INTO second (note) VALUES (printf('%0900d', random()))");
        }
        exec(session, "COMMIT");
    }
    static QList<Parameter> Report(bool AExecute, const QString& ATable = QString()) {
        return {param(QStringLiteral("executeSQL"), ftBoolean, AExecute), param(QStringLiteral("DATABASE"), ftWideString, "KV"),
                param(QStringLiteral("tableName"), ftWideString, ATable),
                param(QStringLiteral("printFragmentation"), ftBoolean, true)};
    }
    // The report row of an index, empty when it is not reported.
    static std::vector<QVariant> Row(const kvtest::ProcedureOutcome& AOutcome, const QString& AIndex) {
        for (const auto& row : AOutcome.set().rows)
            if (row[2].toString() == AIndex) return row;
        return {};
    }
    static int32_t DefragCount(kves::Session& session, const QString& AIndex) {
        const auto outcome = callProcedure(session, QStringLiteral("dbo.LKMV_GIXDS"));
        for (const auto& row : outcome.set().rows)
            if (row[3].toString() == AIndex) return row[7].toInt();
        return -1;
    }
};

TEST_F(IndexDefragmentationTest, TheReportListsFragmentedIndexesAndRebuildsThemWhenAsked) {
    auto session = openAdmin();
    Fragment(*session);
    const auto report = callProcedure(*session, QStringLiteral("dbo.IXDF"), Report(false));
    const auto row = Row(report, QStringLiteral("second_note"));
    ASSERT_EQ(row.size(), 6u);
    EXPECT_EQ(row[0].toString(), QStringLiteral("KV"));
    EXPECT_EQ(row[1].toString(), QStringLiteral("second"));
    EXPECT_GT(row[3].toLongLong(), 50);
    EXPECT_GE(row[4].toDouble(), 30.0);
    EXPECT_EQ(row[5].toString(), QStringLiteral("REBUILD"));
    EXPECT_EQ(DefragCount(*session, QStringLiteral("second_note")), 0) << "a report alone rebuilds nothing";

    EXPECT_TRUE(Row(callProcedure(*session, QStringLiteral("dbo.IXDF"), Report(false, QStringLiteral("first"))),
                    QStringLiteral("second_note"))
                    .empty())
        << "another table's index is not reported";

    callProcedure(*session, QStringLiteral("dbo.IXDF"), Report(true));
    EXPECT_EQ(DefragCount(*session, QStringLiteral("second_note")), 1);
    const auto after = Row(callProcedure(*session, QStringLiteral("dbo.IXDF"), Report(false)), QStringLiteral("second_note"));
    EXPECT_TRUE(after.empty() || after[4].toDouble() < row[4].toDouble());
}

TEST_F(IndexDefragmentationTest, OneIndexIsRebuiltByItsNamesAndAnUnknownOneFails) {
    auto session = openAdmin();
    Fragment(*session);
    const QList<Parameter> args = {param(QStringLiteral("INDEXNAME"), ftWideString, "SECOND_NOTE"),
                                   param(QStringLiteral("OBJECTNAME"), ftWideString, "Second"),
                                   param(QStringLiteral("DATABASENAME"), ftWideString, "KV"),
                                   param(QStringLiteral("REBUILD"), ftBoolean, false)};
    callProcedure(*session, QStringLiteral("dbo.DIX"), args);
    EXPECT_EQ(DefragCount(*session, QStringLiteral("second_note")), 1);

    QList<Parameter> wrongTable = args;
    wrongTable[1] = param(QStringLiteral("OBJECTNAME"), ftWideString, "first");
    const DatabaseError error = kvtest::dbErrorOf([&] { callProcedure(*session, QStringLiteral("dbo.DIX"), wrongTable); });
    EXPECT_EQ(error.nativeError(), 50000);
    EXPECT_EQ(DefragCount(*session, QStringLiteral("second_note")), 1);
}

}  // namespace
