// The embedded store's hot paths against raw SQLite doing the same work:
//  (a) a generic <TABLE>_R by key on a 100,000-row table through ProcedureRegistry::call,
//      against one prepared SELECT by key;
//  (b) a script of 10,000 "EXEC dbo.<TABLE>_WN ..." lines in one transaction through the
//      T-SQL interpreter, against 10,000 prepared INSERTs in one transaction.
#include "ProcedureRegistry.h"
#include "SqlErrors.h"
#include "SqliteValues.h"
#include "StatementCache.h"
#include "TsqlInterpreter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using namespace kvp::db;

constexpr int kRows = 100000;
constexpr int kScriptLines = 10000;

// Just enough session for procedures and scripts: one connection, nesting transactions.
class BenchSession : public kves::SessionContext {
public:
    BenchSession() {
        sqlite3_open(":memory:", &db_);
        kves::ProcedureRegistry::instance().installSchema(db_);
    }
    ~BenchSession() override {
        kves::StatementCache::releaseConnection(db_);
        sqlite3_close(db_);
    }
    sqlite3* db() override { return db_; }
    int32_t spid() const override { return 51; }
    QString loginName() const override { return QStringLiteral("bench"); }
    QString userName() const override { return QStringLiteral("bench"); }
    QString databaseName() const override { return QStringLiteral("BENCH"); }
    bool isMember(const QString&) const override { return true; }
    void beginTransaction() override {
        if (count_++ == 0) kves::execSql(db_, "BEGIN");
    }
    void commitTransaction() override {
        if (count_ == 0) kves::sqlerr::raise(3902, QStringLiteral("no transaction"));
        if (--count_ == 0) kves::execSql(db_, "COMMIT");
    }
    void rollbackTransaction() override {
        if (count_ == 0) kves::sqlerr::raise(3903, QStringLiteral("no transaction"));
        kves::execSql(db_, "ROLLBACK");
        count_ = 0;
    }
    int transactionCount() const override { return count_; }
    void createLogin(const QString&, const QString&, const QString&) override {}
    void alterLoginPassword(const QString&, const QString&, const QString&) override {}
    void alterLoginName(const QString&, const QString&) override {}
    void alterLoginEnabled(const QString&, bool) override {}
    void createUser(const QString&, const QString&, const QString&) override {}
    void dropUser(const QString&) override {}
    void addRoleMember(const QString&, const QString&) override {}
    void dropRoleMember(const QString&, const QString&) override {}
    void addServerRoleMember(const QString&, const QString&) override {}
    void dropServerRoleMember(const QString&, const QString&) override {}
    int hasPermsByName(const QString&, const QString&, const QString&) override { return 1; }
    void checkCancelled() override {}

private:
    sqlite3* db_ = nullptr;
    int count_ = 0;
};

// A record-like table: two-part key, a home base, a text, a number and a flag.
void registerBenchTables() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* name : {"KVBENCH", "KVBENCHW"}) {
        kves::TableDescription table;
        table.name = QString::fromLatin1(name);
        table.columns = {{QStringLiteral("BB"), ftInteger, false, 0},    {QStringLiteral("ID"), ftInteger, false, 0},
                         {QStringLiteral("HB"), ftInteger, false, 0},    {QStringLiteral("TXT"), ftWideString, true, 100},
                         {QStringLiteral("VAL"), ftFloat, true, 0},      {QStringLiteral("FLAG"), ftBoolean, true, 0}};
        table.primaryKey = {QStringLiteral("BB"), QStringLiteral("ID")};
        kves::ProcedureRegistry::instance().registerTable(table);
    }
}

BenchSession& readSession() {
    static BenchSession* session = [] {
        registerBenchTables();
        auto* s = new BenchSession;
        sqlite3_exec(s->db(),
                     "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
                     "INSERT INTO \"KVBENCH\" SELECT 1, i, 1, 'row text ' || i, i * 0.5, i % 2 FROM n",
                     nullptr, nullptr, nullptr);
        return s;
    }();
    return *session;
}

int nextKey(int& k) { return k = (k + 7919) % kRows; }

void BM_ProcedureReadByKey(benchmark::State& state) {
    BenchSession& session = readSession();
    auto& registry = kves::ProcedureRegistry::instance();
    const QString name = QStringLiteral("dbo.KVBENCH_R");
    int k = 0;
    for (auto _ : state) {
        QList<Parameter> params{Parameter{QStringLiteral("BB"), ftInteger, pdInput, 0, QVariant(1)},
                                Parameter{QStringLiteral("ID"), ftInteger, pdInput, 0, QVariant(nextKey(k))}};
        CommandResult result = registry.call(session, name, params);
        benchmark::DoNotOptimize(result.recordSets[0]->rows.size());
    }
}
BENCHMARK(BM_ProcedureReadByKey);

void BM_RawSqliteReadByKey(benchmark::State& state) {
    BenchSession& session = readSession();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(session.db(),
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
            benchmark::DoNotOptimize(sqlite3_column_text16(stmt, 3));
            benchmark::DoNotOptimize(sqlite3_column_double(stmt, 4));
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_RawSqliteReadByKey);

QString insertScript() {
    QString script;
    for (int i = 0; i < kScriptLines; ++i)
        script += QStringLiteral("   EXEC dbo.KVBENCHW_WN           @BB=1, @ID=%1, @HB=1, @TXT=N'row ''%1''', "
                                 "@VAL=1.5E-3, @FLAG=True\n")
                      .arg(i);
    return script;
}

void clearWriteTable(benchmark::State& state, BenchSession& session) {
    state.PauseTiming();
    kves::execSql(session.db(), "DELETE FROM \"KVBENCHW\"");
    state.ResumeTiming();
}

void BM_ScriptOfInsertsInOneTransaction(benchmark::State& state) {
    registerBenchTables();
    BenchSession session;
    const QString script = insertScript();
    kves::TsqlInterpreter interpreter(session);
    for (auto _ : state) {
        clearWriteTable(state, session);
        QList<Parameter> params;
        session.beginTransaction();
        interpreter.run(script, params);
        session.commitTransaction();
    }
    state.SetItemsProcessed(state.iterations() * kScriptLines);
}
BENCHMARK(BM_ScriptOfInsertsInOneTransaction)->Unit(benchmark::kMillisecond);

void BM_RawSqliteInsertsInOneTransaction(benchmark::State& state) {
    registerBenchTables();
    BenchSession session;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(session.db(),
                       "INSERT INTO \"KVBENCHW\" (\"BB\", \"ID\", \"HB\", \"TXT\", \"VAL\", \"FLAG\") VALUES (?1, ?2, "
                       "?3, ?4, ?5, ?6)",
                       -1, &stmt, nullptr);
    for (auto _ : state) {
        clearWriteTable(state, session);
        kves::execSql(session.db(), "BEGIN");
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
        kves::execSql(session.db(), "COMMIT");
    }
    sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations() * kScriptLines);
}
BENCHMARK(BM_RawSqliteInsertsInOneTransaction)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
