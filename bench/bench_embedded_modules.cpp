// Generated modules of the embedded store in a real session of a fresh store file, against raw
// SQLite doing the same work on the same file:
//  (a) a generated given-keys filter procedure (three inline rule functions AND-ed, the keys
//      arriving as a key-list text of 10,000 keys, the result as 24-digit key texts) through the
//      session, against the hand-written SQLite query of the same rows over the same keys;
//  (b) a procedural scalar function (DECLARE, SET, IF, RETURN) called per row over 100,000 rows,
//      against the same computation written inline in the query, both through the session.
#include "ProcedureRegistry.h"
#include "Session.h"
#include "Store.h"
#include "TableDescription.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

using namespace kvp::db;

constexpr int kRows = 100000;
constexpr int kKeys = 10000;
const QString kDatabase = QStringLiteral("BenchModules");
const QString kAdmin = QStringLiteral("benchadmin");
const QString kPassword = QStringLiteral("bench-password");

void registerBenchTable() {
    kves::TableDescription table;
    table.name = QStringLiteral("KVMODB");
    table.columns = {{QStringLiteral("BB"), ftInteger, false, 0},  {QStringLiteral("ID"), ftLargeint, false, 0},
                     {QStringLiteral("NUM"), ftInteger, false, 0}, {QStringLiteral("TXT"), ftWideString, true, 100},
                     {QStringLiteral("VAL"), ftFloat, true, 0}};
    table.primaryKey = {QStringLiteral("BB"), QStringLiteral("ID")};
    kves::ProcedureRegistry::instance().registerTable(table);
}

const char* const kRule = R"(CREATE FUNCTION dbo.IRRULE_K_9_%1
(
@LeftKeys KEYTBL_TYPE READONLY
)
RETURNS TABLE
WITH
ENCRYPTION
AS
RETURN
(
SELECT
KL.BB AS BB
,KL.ID AS ID
FROM
@LeftKeys KL
INNER JOIN dbo.KVMODB T0 ON KL.ID = T0.ID AND KL.BB = T0.BB
WHERE
%2
))";

const char* const kSource = R"( ( 
 SELECT R1.BB,R1.ID 
 FROM 
dbo.IRRULE_K_9_1(@InputKeysTBL) AS R1
 INNER  JOIN 
dbo.IRRULE_K_9_2(@InputKeysTBL) AS R2
 ON R1.BB = R2.BB  AND R1.ID = R2.ID 
 INNER  JOIN 
dbo.IRRULE_K_9_3(@InputKeysTBL) AS R3
 ON R2.BB = R3.BB  AND R2.ID = R3.ID 
 ) RG9)";

const char* const kProcedure = R"(CREATE PROCEDURE dbo.IRFLT_K_9_9
(
@ResultIR NVARCHAR(255),
@InputKeys NVARCHAR(MAX)
)
WITH
ENCRYPTION
AS
DECLARE @InputKeysTBL KEYTBL_TYPE;
INSERT INTO @InputKeysTBL(BB, ID, IND) SELECT DISTINCT BB, ID, 0 FROM KEY_ARRAY_TO_TABLE(@InputKeys,';')
IF (@ResultIR <> '') 
BEGIN
DECLARE @FilteredKeysTBL KEYTBL_TYPE;
INSERT INTO @FilteredKeysTBL(BB, ID, IND)
SELECT DISTINCT BB, ID, 0 FROM %1
DECLARE @STATEMENT NVARCHAR(MAX);
SET @STATEMENT = 'SELECT DISTINCT * FROM ' + @ResultIR + '(@KEYS)' 
EXEC sp_ExecuteSQL @STATEMENT, @Params = N'@Keys KEYTBL_TYPE READONLY', @Keys = @FilteredKeysTBL
END
ELSE
BEGIN
SELECT DISTINCT CONVERT(NCHAR(24), CONVERT(BINARY(4), BB) + CONVERT(BINARY(8), ID), 2) AS VAL FROM %1
END)";

const char* const kFunction = R"(CREATE FUNCTION dbo.FUNC_GRADE (@NUM INT, @VAL FLOAT)
RETURNS INT
AS
BEGIN
DECLARE @R INT = @NUM % 7
IF @VAL > 25000
BEGIN
    SET @R = @R * 3
    RETURN @R + 1
END
SET @R = @R - 1
RETURN @R
END)";

struct BenchStore {
    BenchStore() {
        registerBenchTable();
        kves::Store::create(dir.path(), kDatabase, kAdmin, kPassword, 1);
        session = kves::Session::open(dir.path(), kDatabase, kAdmin, kPassword);
        sqlite3_open_v2(kves::Store::filePath(dir.path(), kDatabase).toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;");
        exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
             "INSERT INTO \"KVMODB\" SELECT 1, i, i % 10, 'row ' || i, i * 0.5 FROM n");
        run(QString::fromLatin1(kRule).arg(1).arg(QStringLiteral("T0.NUM < 8")));
        run(QString::fromLatin1(kRule).arg(2).arg(QStringLiteral("T0.TXT LIKE 'row%'")));
        run(QString::fromLatin1(kRule).arg(3).arg(QStringLiteral("T0.VAL >= 100")));
        run(QString::fromLatin1(kProcedure).arg(QString::fromLatin1(kSource)));
        run(QString::fromLatin1(kFunction));
        // Every tenth object from 100 on: 10,000 keys, most of them kept by all three rules.
        QStringList keys;
        for (int k = 0; k < kKeys; ++k) keys << QStringLiteral("1;%1").arg(100 + k * 9);
        keyText = keys.join(u';');
    }
    ~BenchStore() {
        session.reset();
        sqlite3_close(raw);
    }

    void exec(const char* sql) const { sqlite3_exec(raw, sql, nullptr, nullptr, nullptr); }
    CommandResult run(const QString& batch, QList<Parameter> params = {}) const {
        return session->execute(CommandRequest{cmdText, batch, 0}, params);
    }

    QTemporaryDir dir;
    std::unique_ptr<kves::Session> session;
    sqlite3* raw = nullptr;
    QString keyText;
};

BenchStore& store() {
    static BenchStore instance;
    return instance;
}

void BM_GeneratedFilterProcedure(benchmark::State& state) {
    BenchStore& bench = store();
    QList<Parameter> params{Parameter{QStringLiteral("KEYS"), ftWideMemo, pdInput, 0, QVariant(bench.keyText)}};
    size_t rows = 0;
    for (auto _ : state) {
        const CommandResult result = bench.run(QStringLiteral("EXEC dbo.IRFLT_K_9_9 '', @KEYS"), params);
        rows = result.recordSets[0]->rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_GeneratedFilterProcedure)->Unit(benchmark::kMillisecond);

// The same: the key text split into a temporary table, the three conditions in one query.
void BM_RawSqliteFilterQuery(benchmark::State& state) {
    BenchStore& bench = store();
    bench.exec("CREATE TEMP TABLE IF NOT EXISTS KEYS (BB INTEGER, ID INTEGER)");
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(bench.raw, "INSERT INTO KEYS VALUES (?1, ?2)", -1, &insert, nullptr);
    sqlite3_prepare_v2(bench.raw,
                       "SELECT DISTINCT printf('%08X%016X', T.BB, T.ID) FROM (SELECT DISTINCT BB, ID FROM KEYS) K "
                       "JOIN KVMODB T ON T.BB = K.BB AND T.ID = K.ID WHERE T.NUM < 8 AND T.TXT LIKE 'row%' AND T.VAL >= 100",
                       -1, &select, nullptr);
    size_t rows = 0;
    for (auto _ : state) {
        bench.exec("BEGIN; DELETE FROM KEYS;");
        const QStringList parts = bench.keyText.split(u';');
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            sqlite3_bind_int(insert, 1, parts[i].toInt());
            sqlite3_bind_int64(insert, 2, parts[i + 1].toLongLong());
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        bench.exec("COMMIT");
        std::vector<QString> values;
        while (sqlite3_step(select) == SQLITE_ROW)
            values.emplace_back(QString(static_cast<const QChar*>(sqlite3_column_text16(select, 0)), sqlite3_column_bytes16(select, 0) / 2));
        sqlite3_reset(select);
        rows = values.size();
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RawSqliteFilterQuery)->Unit(benchmark::kMillisecond);

void scalarOverAllRows(benchmark::State& state, const QString& expression) {
    BenchStore& bench = store();
    const QString query = QStringLiteral("SELECT ID, %1 AS G FROM dbo.KVMODB").arg(expression);
    qint64 sum = 0;
    for (auto _ : state) {
        const CommandResult result = bench.run(query);
        sum = 0;
        for (const auto& row : result.recordSets[0]->rows) sum += row[1].toLongLong();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["sum"] = double(sum);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ProceduralScalarFunctionPerRow(benchmark::State& state) { scalarOverAllRows(state, QStringLiteral("dbo.FUNC_GRADE(NUM, VAL)")); }
void BM_InlineExpressionPerRow(benchmark::State& state) {
    scalarOverAllRows(state, QStringLiteral("CASE WHEN VAL > 25000 THEN (NUM % 7) * 3 + 1 ELSE NUM % 7 - 1 END"));
}
BENCHMARK(BM_ProceduralScalarFunctionPerRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InlineExpressionPerRow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
