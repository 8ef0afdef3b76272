// The client's road through the data-access layer into the embedded store, against raw SQLite
// on the same store file:
//  (a) a generic <TABLE>_R by key on a 100,000-row table through a data-access command,
//      against one prepared SELECT by key;
//  (c) loading a 100,000-row x 10-column result into a dataset, against a sqlite3_step loop
//      that reads every value.
#include "DbCommand.h"
#include "DbConnection.h"
#include "DbDataset.h"
#include "EmbeddedProvider.h"
#include "ProcedureRegistry.h"
#include "Session.h"
#include "SqliteValues.h"
#include "Store.h"
#include "TableDescription.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

using namespace kvp::db;

constexpr int kRows = 100000;
const QString kDatabase = QStringLiteral("Bench");
const QString kAdmin = QStringLiteral("benchadmin");
const QString kPassword = QStringLiteral("bench-password");

void registerBenchObjects() {
    kves::TableDescription table;
    table.name = QStringLiteral("KVBENCH");
    table.columns = {{QStringLiteral("BB"), ftInteger, false, 0},   {QStringLiteral("ID"), ftLargeint, false, 0},
                     {QStringLiteral("C1"), ftInteger, true, 0},    {QStringLiteral("C2"), ftLargeint, true, 0},
                     {QStringLiteral("C3"), ftFloat, true, 0},      {QStringLiteral("C4"), ftWideString, true, 0},
                     {QStringLiteral("C5"), ftWideString, true, 0}, {QStringLiteral("C6"), ftDateTime, true, 0},
                     {QStringLiteral("C7"), ftInteger, true, 0},    {QStringLiteral("C8"), ftFloat, true, 0}};
    table.primaryKey = {QStringLiteral("BB"), QStringLiteral("ID")};
    kves::ProcedureRegistry::instance().registerTable(table);

    kves::ProcedureDef all;
    all.name = QStringLiteral("dbo.KVBENCH_ALL");
    all.handler = [](kves::ProcedureCall& call) {
        auto& session = dynamic_cast<kves::Session&>(call.session);
        call.result.recordSets.push_back(session.query(QStringLiteral("SELECT * FROM KVBENCH")));
    };
    kves::ProcedureRegistry::instance().add(all);
}

void fillRows(sqlite3* db) {
    kves::execSql(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO KVBENCH VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < kRows; ++i) {
        sqlite3_bind_int64(insert, 1, i);
        sqlite3_bind_int(insert, 2, i % 1000);
        sqlite3_bind_int64(insert, 3, int64_t(i) * 7);
        sqlite3_bind_double(insert, 4, i * 0.5);
        sqlite3_bind_text(insert, 5, "a short text", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 6, "another text value", -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 7, 45000.25 + i);
        sqlite3_bind_int(insert, 8, i % 7);
        sqlite3_bind_double(insert, 9, i / 3.0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    kves::execSql(db, "COMMIT");
}

// One store with the filled table, shared by every benchmark of the run.
struct BenchStore {
    BenchStore() {
        registerBenchObjects();
        kves::registerEmbeddedProvider();
        kves::Store::create(dir.path(), kDatabase, kAdmin, kPassword, 1);
        kves::SqliteHandle db = kves::Store::open(dir.path(), kDatabase);
        fillRows(db.get());
        connection.setConnectionString(QStringLiteral("Provider=SQLOLEDB;Data Source=embedded:") + dir.path());
        connection.setDefaultDatabase(kDatabase);
        connection.open(kAdmin, kPassword);
        sqlite3_open_v2(kves::Store::filePath(dir.path(), kDatabase).toUtf8().constData(), &raw, SQLITE_OPEN_READONLY,
                        nullptr);
    }
    ~BenchStore() { sqlite3_close(raw); }

    QTemporaryDir dir;
    Connection connection;
    sqlite3* raw = nullptr;
};

BenchStore& store() {
    static BenchStore instance;
    return instance;
}

void BM_CommandReadByKey(benchmark::State& state) {
    Command read(&store().connection);
    read.setCommandType(cmdStoredProc);
    read.setCommandText(QStringLiteral("dbo.KVBENCH_R"));
    read.createParameter(QStringLiteral("BB"), ftInteger, pdInput, 0, 1);
    Parameter& id = read.createParameter(QStringLiteral("ID"), ftLargeint, pdInput, 0, qint64(0));
    int64_t key = 0;
    for (auto _ : state) {
        id.value = qint64(key);
        key = (key + 7919) % kRows;
        Dataset row = read.open();
        benchmark::DoNotOptimize(row.fieldByName(QStringLiteral("C4")).asString());
    }
}
BENCHMARK(BM_CommandReadByKey);

void BM_RawSqliteReadByKey(benchmark::State& state) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(store().raw, "SELECT * FROM KVBENCH WHERE BB = ? AND ID = ?", -1, &select, nullptr);
    int64_t key = 0;
    for (auto _ : state) {
        sqlite3_bind_int(select, 1, 1);
        sqlite3_bind_int64(select, 2, key);
        key = (key + 7919) % kRows;
        if (sqlite3_step(select) == SQLITE_ROW)
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 5))));
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
}
BENCHMARK(BM_RawSqliteReadByKey);

void BM_DatasetLoad100k(benchmark::State& state) {
    Command all(&store().connection);
    all.setCommandType(cmdStoredProc);
    all.setCommandText(QStringLiteral("dbo.KVBENCH_ALL"));
    for (auto _ : state) {
        Dataset rows = all.open();
        benchmark::DoNotOptimize(rows.recordCount());
    }
}
BENCHMARK(BM_DatasetLoad100k)->Unit(benchmark::kMillisecond);

// Reads every value into a QVariant, as any client of the rows would have to.
void BM_RawSqliteStepLoop100k(benchmark::State& state) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(store().raw, "SELECT * FROM KVBENCH", -1, &select, nullptr);
    for (auto _ : state) {
        std::vector<std::vector<QVariant>> rows;
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::vector<QVariant> row(10);
            for (int c = 0; c < 10; ++c) {
                switch (sqlite3_column_type(select, c)) {
                case SQLITE_INTEGER: row[c] = qint64(sqlite3_column_int64(select, c)); break;
                case SQLITE_FLOAT: row[c] = sqlite3_column_double(select, c); break;
                case SQLITE_TEXT:
                    row[c] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, c)),
                                               sqlite3_column_bytes(select, c));
                    break;
                default: break;
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(select);
        benchmark::DoNotOptimize(rows.size());
    }
    sqlite3_finalize(select);
}
BENCHMARK(BM_RawSqliteStepLoop100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
