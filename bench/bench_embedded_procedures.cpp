// The embedded store's hot paths in a real session of a fresh store file, against raw SQLite
// doing the same work on the same file (same journal, sync and foreign-key settings):
//  (a) a generic <TABLE>_R by key on a 100,000-row table, called as a stored procedure through
//      the session, against one prepared SELECT by key;
//  (b) a batch of 10,000 "EXEC dbo.<TABLE>_WN ..." lines in one transaction through the session's
//      T-SQL interpreter, against 10,000 prepared INSERTs in one transaction; the commit (with its
//      sync of the write-ahead log) is timed on both sides;
//  (c) a T-SQL query over all 100,000 rows (a join, a row number, a filter) through the session,
//      against the hand-written SQLite query giving the same rows;
//  (d) parsing and translating that query, with the translation cached and uncached;
//  (e) a read by key WITH (NOEXPAND) of an indexed view over KVBENCH, against the same read of
//      the table itself, both as T-SQL through the session;
//  (f) the batch of (b) into a base table of a view with a unique index (every written row is
//      checked against the view's key, 2601 on a repeat), against the same batch into a table
//      that no view reads.
#include "ProcedureRegistry.h"
#include "Session.h"
#include "Store.h"
#include "TableDescription.h"
#include "TsqlParser.h"
#include "TsqlTranslator.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

using namespace kvp::db;

constexpr int kRows = 100000;
constexpr int kScriptLines = 10000;
const QString kDatabase = QStringLiteral("Bench");
const QString kAdmin = QStringLiteral("benchadmin");
const QString kPassword = QStringLiteral("bench-password");

// A record-like table: two-part key, a home base, a text, a number and a flag. KVBENCH is read,
// KVBENCHW written, KVBENCHN joined to KVBENCH by the queries, KVBENCHX written under a view.
void registerBenchTables() {
    for (const char* name : {"KVBENCH", "KVBENCHW", "KVBENCHN", "KVBENCHX"}) {
        kves::TableDescription table;
        table.name = QString::fromLatin1(name);
        table.columns = {{QStringLiteral("BB"), ftInteger, false, 0},    {QStringLiteral("ID"), ftInteger, false, 0},
                         {QStringLiteral("HB"), ftInteger, false, 0},    {QStringLiteral("TXT"), ftWideString, true, 100},
                         {QStringLiteral("VAL"), ftFloat, true, 0},      {QStringLiteral("FLAG"), ftBoolean, true, 0}};
        table.primaryKey = {QStringLiteral("BB"), QStringLiteral("ID")};
        kves::ProcedureRegistry::instance().registerTable(table);
    }
}

// One fresh store made by the store's own init, a session logged in to it, and a raw connection
// to the same file set up as the store sets up its own.
struct BenchStore {
    BenchStore() {
        registerBenchTables();
        kves::Store::create(dir.path(), kDatabase, kAdmin, kPassword, 1);
        session = kves::Session::open(dir.path(), kDatabase, kAdmin, kPassword);
        sqlite3_open_v2(kves::Store::filePath(dir.path(), kDatabase).toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE,
                        nullptr);
        exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;");
        exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
             "INSERT INTO \"KVBENCH\" SELECT 1, i, 1, 'row text ' || i, i * 0.5, i % 2 FROM n");
        exec("INSERT INTO \"KVBENCHN\" SELECT BB, ID, HB, 'name ' || ID, VAL, FLAG FROM \"KVBENCH\"");
    }
    ~BenchStore() {
        session.reset();
        sqlite3_close(raw);
    }

    void exec(const char* sql) const { sqlite3_exec(raw, sql, nullptr, nullptr, nullptr); }

    // Every write run starts from an empty table and an empty log, outside the timed region.
    void clearWriteTable(benchmark::State& state, const char* table = "KVBENCHW") const {
        state.PauseTiming();
        exec(QStringLiteral("DELETE FROM \"%1\"; PRAGMA wal_checkpoint(TRUNCATE);").arg(QLatin1String(table)).toUtf8().constData());
        state.ResumeTiming();
    }

    QTemporaryDir dir;
    std::unique_ptr<kves::Session> session;
    sqlite3* raw = nullptr;
};

BenchStore& store() {
    static BenchStore instance;
    return instance;
}

int nextKey(int& k) { return k = (k + 7919) % kRows; }

void BM_ProcedureReadByKey(benchmark::State& state) {
    kves::Session& session = *store().session;
    const CommandRequest request{cmdStoredProc, QStringLiteral("dbo.KVBENCH_R"), 0};
    QList<Parameter> params{Parameter{QStringLiteral("BB"), ftInteger, pdInput, 0, QVariant(1)},
                            Parameter{QStringLiteral("ID"), ftInteger, pdInput, 0, QVariant(0)}};
    int k = 0;
    for (auto _ : state) {
        params[1].value = QVariant(nextKey(k));
        CommandResult result = session.execute(request, params);
        benchmark::DoNotOptimize(result.recordSets[0]->rows[0][3].toString());
    }
}
BENCHMARK(BM_ProcedureReadByKey);

void BM_RawSqliteReadByKey(benchmark::State& state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(store().raw,
                       "SELECT \"BB\", \"ID\", \"HB\", \"TXT\", \"VAL\", \"FLAG\" FROM \"KVBENCH\" WHERE \"BB\" = ?1 "
                       "AND \"ID\" = ?2",
                       -1, &stmt, nullptr);
    int k = 0;
    for (auto _ : state) {
        sqlite3_bind_int(stmt, 1, 1);
        sqlite3_bind_int(stmt, 2, nextKey(k));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0) + sqlite3_column_int64(stmt, 1) +
                                     sqlite3_column_int64(stmt, 2) + sqlite3_column_int64(stmt, 5));
            benchmark::DoNotOptimize(QString(static_cast<const QChar*>(sqlite3_column_text16(stmt, 3)),
                                             sqlite3_column_bytes16(stmt, 3) / 2));
            benchmark::DoNotOptimize(sqlite3_column_double(stmt, 4));
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_RawSqliteReadByKey);

QString insertBatch(const char* table = "KVBENCHW") {
    QString batch = QStringLiteral("BEGIN TRAN\n");
    for (int i = 0; i < kScriptLines; ++i)
        batch += QStringLiteral("   EXEC dbo.%2_WN           @BB=1, @ID=%1, @HB=1, @TXT=N'row ''%1''', "
                                "@VAL=1.5E-3, @FLAG=True\n")
                     .arg(i)
                     .arg(QLatin1String(table));
    return batch + QStringLiteral("COMMIT TRAN\n");
}

void BM_ScriptOfInsertsInOneTransaction(benchmark::State& state) {
    BenchStore& bench = store();
    const CommandRequest request{cmdText, insertBatch(), 0};
    for (auto _ : state) {
        bench.clearWriteTable(state);
        QList<Parameter> params;
        bench.session->execute(request, params);
    }
    state.SetItemsProcessed(state.iterations() * kScriptLines);
}
BENCHMARK(BM_ScriptOfInsertsInOneTransaction)->Unit(benchmark::kMillisecond);

void BM_RawSqliteInsertsInOneTransaction(benchmark::State& state) {
    BenchStore& bench = store();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(bench.raw,
                       "INSERT INTO \"KVBENCHW\" (\"BB\", \"ID\", \"HB\", \"TXT\", \"VAL\", \"FLAG\") VALUES (?1, ?2, "
                       "?3, ?4, ?5, ?6)",
                       -1, &stmt, nullptr);
    for (auto _ : state) {
        bench.clearWriteTable(state);
        bench.exec("BEGIN IMMEDIATE");
        for (int i = 0; i < kScriptLines; ++i) {
            const QString text = QStringLiteral("row '%1'").arg(i);
            sqlite3_bind_int(stmt, 1, 1);
            sqlite3_bind_int(stmt, 2, i);
            sqlite3_bind_int(stmt, 3, 1);
            sqlite3_bind_text16(stmt, 4, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
            sqlite3_bind_double(stmt, 5, 1.5E-3);
            sqlite3_bind_int(stmt, 6, 1);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        bench.exec("COMMIT");
    }
    sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations() * kScriptLines);
}
BENCHMARK(BM_RawSqliteInsertsInOneTransaction)->Unit(benchmark::kMillisecond);

const QString kQuery = QStringLiteral(
    "SELECT O.BB, O.ID, N.TXT AS NAME, O.TXT, O.VAL, ROW_NUMBER() OVER (ORDER BY O.ID DESC) AS RN\n"
    "FROM dbo.KVBENCH O LEFT OUTER JOIN dbo.KVBENCHN AS N ON N.BB = O.BB AND N.ID = O.ID\n"
    "WHERE O.VAL >= 0 AND O.FLAG IN (0, 1) OPTION (FORCE ORDER)");

void BM_QueryOverAllRows(benchmark::State& state) {
    kves::Session& session = *store().session;
    const CommandRequest request{cmdText, kQuery, 0};
    for (auto _ : state) {
        QList<Parameter> params;
        CommandResult result = session.execute(request, params);
        benchmark::DoNotOptimize(result.recordSets[0]->rows.size());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QueryOverAllRows)->Unit(benchmark::kMillisecond);

void BM_RawSqliteQueryOverAllRows(benchmark::State& state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(store().raw,
                       "SELECT O.BB, O.ID, N.TXT, O.TXT, O.VAL, ROW_NUMBER() OVER (ORDER BY O.ID DESC) FROM KVBENCH O "
                       "LEFT JOIN KVBENCHN N ON N.BB = O.BB AND N.ID = O.ID WHERE O.VAL >= ?1 AND O.FLAG IN (?2, ?3)",
                       -1, &stmt, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int(stmt, 1, 0);
        sqlite3_bind_int(stmt, 2, 0);
        sqlite3_bind_int(stmt, 3, 1);
        std::vector<std::vector<QVariant>> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<QVariant> row;
            row.reserve(6);
            for (int c : {0, 1, 5}) row.emplace_back(qint64(sqlite3_column_int64(stmt, c)));
            for (int c : {2, 3})
                row.emplace_back(QString(static_cast<const QChar*>(sqlite3_column_text16(stmt, c)), sqlite3_column_bytes16(stmt, c) / 2));
            row.emplace_back(sqlite3_column_double(stmt, 4));
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.size());
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawSqliteQueryOverAllRows)->Unit(benchmark::kMillisecond);

void translateQuery(benchmark::State& state, bool cached) {
    store();  // the tables registered
    const QList<Parameter> params;
    for (auto _ : state) {
        if (!cached) kves::TsqlTranslator::clearCache();
        const std::vector<kves::TsqlStatement> statements = kves::TsqlParser::parse(kQuery);
        benchmark::DoNotOptimize(kves::TsqlTranslator::translate(store().session->db(), statements[0].text, *statements[0].query, params));
    }
}
void readByKey(benchmark::State& state, const QString& source) {
    BenchStore& bench = store();
    static const bool viewMade = [&] {
        QList<Parameter> none;
        for (const char* sql : {"CREATE VIEW KVBENCHV WITH SCHEMABINDING AS SELECT BB, ID, TXT FROM dbo.KVBENCH WHERE HB = 1",
                                "CREATE UNIQUE CLUSTERED INDEX KVBENCHV ON KVBENCHV (BB, ID)"})
            bench.session->execute(CommandRequest{cmdText, QString::fromLatin1(sql), 0}, none);
        return true;
    }();
    benchmark::DoNotOptimize(viewMade);
    const CommandRequest request{cmdText, QStringLiteral("SELECT TXT FROM %1 WHERE BB = @BB AND ID = @ID").arg(source), 0};
    QList<Parameter> params{Parameter{QStringLiteral("BB"), ftInteger, pdInput, 0, QVariant(1)},
                            Parameter{QStringLiteral("ID"), ftInteger, pdInput, 0, QVariant(0)}};
    int k = 0;
    for (auto _ : state) {
        params[1].value = QVariant(nextKey(k));
        CommandResult result = bench.session->execute(request, params);
        benchmark::DoNotOptimize(result.recordSets[0]->rows[0][0].toString());
    }
}
void BM_IndexedViewReadNoExpand(benchmark::State& state) { readByKey(state, QStringLiteral("dbo.KVBENCHV WITH (NOEXPAND)")); }
void BM_TableReadByKey(benchmark::State& state) { readByKey(state, QStringLiteral("dbo.KVBENCH")); }
BENCHMARK(BM_IndexedViewReadNoExpand);
BENCHMARK(BM_TableReadByKey);

// The same batch of inserts into a table that no view reads and into the base table of a view
// with a unique clustered index on the table's key, as the store's indexed views have.
void insertsUnderView(benchmark::State& state, const char* table) {
    BenchStore& bench = store();
    static const bool viewMade = [&] {
        QList<Parameter> none;
        for (const char* sql : {"CREATE VIEW KVBENCHXV WITH SCHEMABINDING AS SELECT BB, ID, TXT FROM dbo.KVBENCHX WHERE HB = 1",
                                "CREATE UNIQUE CLUSTERED INDEX KVBENCHXV ON KVBENCHXV (ID, BB)"})
            bench.session->execute(CommandRequest{cmdText, QString::fromLatin1(sql), 0}, none);
        return true;
    }();
    benchmark::DoNotOptimize(viewMade);
    const CommandRequest request{cmdText, insertBatch(table), 0};
    for (auto _ : state) {
        bench.clearWriteTable(state, table);
        QList<Parameter> params;
        bench.session->execute(request, params);
    }
    state.SetItemsProcessed(state.iterations() * kScriptLines);
}
void BM_InsertsIntoTableOfIndexedView(benchmark::State& state) { insertsUnderView(state, "KVBENCHX"); }
void BM_InsertsIntoTableWithoutView(benchmark::State& state) { insertsUnderView(state, "KVBENCHW"); }
BENCHMARK(BM_InsertsIntoTableOfIndexedView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertsIntoTableWithoutView)->Unit(benchmark::kMillisecond);

void BM_TranslationCached(benchmark::State& state) { translateQuery(state, true); }
void BM_TranslationUncached(benchmark::State& state) { translateQuery(state, false); }
BENCHMARK(BM_TranslationCached);
BENCHMARK(BM_TranslationUncached);

}  // namespace

BENCHMARK_MAIN();
