// A generated results statement as the client sends it to dbo.LKMV_EQ, over 100,000 objects of
// one type with ten number properties in a real store file: the properties' own fragments
// (read from the home organisation's indexed value view), the allowed keys, the rights columns
// over dbo.NPR, the object state, a row number and a row count, grouped by object; against the
// hand-written SQLite query that gives the same rows from the same file.
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectTypeProperty.h"
#include "Session.h"
#include "Store.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

using namespace kvp::db;

constexpr int kObjects = 100000;
constexpr int kProperties = 10;  // (1, 30) to (1, 39), numbers of type (1, 10)
const QString kDatabase = QStringLiteral("Bench");
const QString kAdmin = QStringLiteral("benchadmin");
const QString kPassword = QStringLiteral("bench-password");

// The home organisation (1, 5)'s value view as its script makes it, with its clustered index.
const char* const kValueView =
    "CREATE VIEW [dbo].[IX_VIEW_NDCME_1_5] WITH SCHEMABINDING AS\n"
    "SELECT [DBO].[OP].OBB AS OP_OBB, [DBO].[OP].OID AS OP_OID, [DBO].[OP].STAT AS OP_STAT, [DBO].[OP].IL AS OP_IL,\n"
    "       [DBO].[OPV].OPBB AS OPV_OPBB, [DBO].[OPV].OPID AS OPV_OPID, [DBO].[OPV].DAT AS OPV_DAT, [DBO].[OPV].TIM AS OPV_TIM,\n"
    "       [DBO].[OPV].OTPBB AS OPV_OTPBB, [DBO].[OPV].OTPID AS OPV_OTPID, [DBO].[OPV].STAT AS OPV_STAT,\n"
    "       [DBO].[OPV].VFLT AS OPV_VFLT, [DBO].[OPV].VDAT AS OPV_VDAT, [DBO].[OPV].VCHC AS OPV_VCHC,\n"
    "       [DBO].[OPV].IC AS OPV_IC, [DBO].[OPV].TXID AS OPV_TXID\n"
    "FROM [DBO].[OPV]\n"
    "  JOIN [DBO].[OP] ON [DBO].[OPV].OPBB = [DBO].[OP].BB AND [DBO].[OPV].OPID = [DBO].[OP].ID\n"
    "  JOIN [DBO].[OTP] ON [DBO].[OP].OTPBB = [DBO].[OTP].BB AND [DBO].[OP].OTPID = [DBO].[OTP].ID\n"
    "  JOIN [DBO].[OTPT] ON [DBO].[OTP].OTPTBB = [DBO].[OTPT].BB AND [DBO].[OTP].OTPTID = [DBO].[OTPT].ID\n"
    "WHERE [DBO].[OTPT].TYP IN (1, 2, 3, 8, 9)\n"
    "  AND (([DBO].[OPV].HOBB = 1 AND [DBO].[OPV].HOID = 5) OR ([DBO].[OPV].HOBB = 0 AND [DBO].[OPV].HOID = 0))\n"
    "  AND [DBO].[OP].STAT IN (1, 3)";
const char* const kValueViewIndex =
    "CREATE UNIQUE CLUSTERED INDEX [IX_VIEW_NDCME_1_5] ON [DBO].[IX_VIEW_NDCME_1_5] \n"
    "(\n\t[OPV_OPID] ASC,\n\t[OPV_OPBB] ASC,\n\t[OPV_DAT] DESC,\n\t[OPV_TIM] DESC\n)"
    "WITH (PAD_INDEX  = OFF, STATISTICS_NORECOMPUTE  = OFF, SORT_IN_TEMPDB = OFF, IGNORE_DUP_KEY = OFF, DROP_EXISTING = OFF, "
    "ONLINE = OFF, ALLOW_ROW_LOCKS  = ON, ALLOW_PAGE_LOCKS  = ON) ON [PRIMARY]";

const char* const kRowId = "ROWID_1A5FBB82_73BA_4286_8D86_B2460CE66218";
const char* const kRowCount = "ROWCOUNT_8D6F5653_CFBA_49DF_B86A_34E683AC42FB";

// The properties' fragments, as their own generator writes them for the home organisation.
QStringList propertyFragments() {
    QTemporaryDir logFolder;  // the connection's log stays out of the working folder
    TskMeshvaultConnectionProperties connectionProperties;
    connectionProperties.ApplicationFolders.DebugFilesFolder = logFolder.path();
    TskMeshvaultConnection connection{connectionProperties};
    TskPropertySqlRequest current;
    current.DateTimeUTC = {-2, -2};
    current.HOKey = TskObjectKey::Create(1, 5);
    QStringList fragments;
    for (int k = 0; k < kProperties; ++k) {
        TskObjectTypeProperty property(&connection, nullptr, QUuid());
        property.PropertyType()->TYP = 1;
        property.PropertyType()->STYP = 1000;
        property.BB = 1;
        property.ID = 30 + k;
        fragments << property.GetSQL(current);
    }
    return fragments;
}

// The availability form of the results statement over type (1, 10).
QString generatedStatement() {
    const QStringList fragments = propertyFragments();
    QString columns = QStringLiteral("[K_1_10].[O_BB] AS O_BB,[K_1_10].[O_ID] AS O_ID");
    QString outer = QStringLiteral("O_BB,O_ID");
    QString joins;
    QStringList limitation;
    for (int k = 0; k < kProperties; ++k) {
        const QString alias = QStringLiteral("OPV_IX_1_%1_1_5").arg(30 + k);
        const QString name = QStringLiteral("VALUE_1_%1_%2").arg(30 + k).arg(k + 1);
        columns += QStringLiteral(", MAX \r\n (  \r\n   CASE  \r\n     WHEN dbo.NPR.OTPID = %1 AND dbo.NPR.OTPBB = 1 AND "
                                  "( dbo.[NPR].SR & 1 = 1 ) THEN %2.[OPV_VFLT]  \r\n     ELSE NULL \r\n   END \r\n ) AS %3 \r\n")
                       .arg(30 + k)
                       .arg(alias, name);
        outer += u',' + name;
        joins += QStringLiteral("\r\n LEFT OUTER JOIN \r\n%1\r\n ON \r\n[K_1_10].O_ID = %2.OP_OID AND \r\n[K_1_10].O_BB = %2.OP_OBB \r\n")
                     .arg(fragments[k], alias);
        limitation << QStringLiteral("( DBO.NPR.OTPID = %1 AND DBO.NPR.OTPBB = 1 )").arg(30 + k);
    }
    columns += QStringLiteral(" , MAX(  CASE WHEN [K_1_10].[O_STAT] =1 THEN 1 ELSE 0 END ) AS [O_STAT] ,\r\n"
                              " ROW_NUMBER() OVER( ORDER BY [K_1_10].[O_BB] ASC, [K_1_10].[O_ID] ASC   ) AS %1,\r\n"
                              " COUNT(1) OVER (PARTITION BY 1) AS %2")
                   .arg(QLatin1String(kRowId), QLatin1String(kRowCount));
    outer += QStringLiteral(",%1,%2").arg(QLatin1String(kRowId), QLatin1String(kRowCount));
    const QString npr = QStringLiteral(" LEFT OUTER JOIN [dbo].[NPR]\r\n ON \r\n[K_1_10].[N_ID] = [dbo].[NPR].[N_ID] AND \r\n"
                                       "[K_1_10].[N_BB] = [dbo].[NPR].[N_BB] \r\n AND ( \r\n%1\r\n)\r\n")
                            .arg(limitation.join(QStringLiteral("\r\n OR ")));
    const QString inner = QStringLiteral(" SELECT  DISTINCT \r\n%1\r\n FROM \r\n#AllowedKeys [K_1_10]\r\n\r\n%2\r\n%3\r\n"
                                         "GROUP BY [K_1_10].O_BB, [K_1_10].O_ID ")
                              .arg(columns, joins, npr);
    return QStringLiteral(" SELECT \r\n\r\n%1\r\n FROM \r\n ( \r\n%2\r\n ) [1_7]\r\n WHERE  [O_STAT] = 1 \r\n ORDER BY %3 ASC \r\n"
                          " OPTION  ( FORCE ORDER , KEEP PLAN )")
        .arg(outer, inner, QLatin1String(kRowId));
}

// The same rows by hand: the current value of each property per object in one pass.
QByteArray handWrittenQuery() {
    QByteArray values;
    for (int k = 0; k < kProperties; ++k)
        values += ", MAX(CASE WHEN OPV_OTPID = " + QByteArray::number(30 + k) + " THEN OPV_VFLT END) AS c" + QByteArray::number(k);
    QByteArray columns;
    for (int k = 0; k < kProperties; ++k) columns += ", v.c" + QByteArray::number(k);
    return "SELECT o.O_BB, o.O_ID" + columns +
           ", row_number() OVER (ORDER BY o.O_BB, o.O_ID), count(*) OVER () FROM O o LEFT JOIN (SELECT OPV_OBB AS b, "
           "OPV_OID AS i" + values +
           " FROM OPV WHERE OPV_OTPBB = 1 AND OPV_STAT = 1 AND OPV_HOBB = 1 AND OPV_HOID = 5 GROUP BY OPV_OBB, OPV_OID) v"
           " ON v.b = o.O_BB AND v.i = o.O_ID WHERE o.O_OTBB = 1 AND o.O_OTID = 10 AND o.O_HOBB = 1 AND o.O_HOID = 5"
           " AND o.O_STAT = 1 ORDER BY o.O_BB, o.O_ID";
}

struct GeneratedQueryStore {
    GeneratedQueryStore() {
        kves::Store::create(dir.path(), kDatabase, kAdmin, kPassword, 1);
        session = kves::Session::open(dir.path(), kDatabase, kAdmin, kPassword);
        sqlite3_open_v2(kves::Store::filePath(dir.path(), kDatabase).toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL; BEGIN;");
        exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
             "INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG) "
             "SELECT 1, i, 1, 10, 1, 1, 5, 1, 1033 FROM n");
        exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000), "
             "p(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM p WHERE k < 9) "
             "INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB, OP_HOID, OP_STAT, OP_IG, OP_IO) "
             "SELECT 1, i * 16 + k, 1, i, 1, 30 + k, 1, 1, 5, 1, 0, 0 FROM n, p");
        exec("INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB, OPV_HOID, OPV_STAT, OPV_OBB, "
             "OPV_OID, OPV_VFLT) SELECT OP_BB, OP_ID, 45000, 1, OP_OTPBB, OP_OTPID, 1, 5, 1, OP_OBB, OP_OID, OP_OID + OP_OTPID * 0.5 FROM OP");
        exec("COMMIT;");
        run(QStringLiteral("EXEC dbo.OTPT_W @BB=1, @ID=40, @HB=1, @HOBB=0, @HOID=0, @TYP=1, @STYP=NULL, @CLSS=0, @TBB=NULL, "
                           "@TID=NULL, @PROP=NULL, @VTYP=NULL, @GVBB=NULL, @GVID=NULL, @OTBB=NULL, @OTID=NULL, @VOTBB=NULL, "
                           "@VOTID=NULL, @OTPBB=NULL, @OTPID=NULL"));
        run(QStringLiteral("EXEC dbo.OT_W @BB=1, @ID=10, @HB=1, @HOBB=1, @HOID=5, @CLSS=5, @STAT=1, @TBB=1, @TID=11, @HIST=0, "
                           "@PSID=NULL, @DTBB=NULL, @DTID=NULL, @CAT=1"));
        for (int k = 0; k < kProperties; ++k)
            run(QStringLiteral("EXEC dbo.OTP_W @BB=1, @ID=%1, @OTBB=1, @OTID=10, @HB=1, @HOBB=1, @HOID=5, @CLSS=0, @TBB=1, "
                               "@TID=%1, @STBB=NULL, @STID=NULL, @DTBB=NULL, @DTID=NULL, @OTPTBB=1, @OTPTID=40, @PSID=NULL")
                    .arg(30 + k));
        run(QString::fromLatin1(kValueView));
        run(QString::fromLatin1(kValueViewIndex));
        run(QStringLiteral("EXEC dbo.LKMV_CSR"));
    }
    ~GeneratedQueryStore() {
        session.reset();
        sqlite3_close(raw);
    }
    void exec(const char* sql) const { sqlite3_exec(raw, sql, nullptr, nullptr, nullptr); }
    CommandResult run(const QString& text) const {
        QList<Parameter> none;
        return session->execute(CommandRequest{cmdText, text, 0}, none);
    }

    QTemporaryDir dir;
    std::unique_ptr<kves::Session> session;
    sqlite3* raw = nullptr;
};

GeneratedQueryStore& store() {
    static GeneratedQueryStore instance;
    return instance;
}

QList<Parameter> queryCall(const QString& statement) {
    const auto p = [](const char* name, FieldType type, const QVariant& value) {
        return Parameter{QString::fromLatin1(name), type, pdInput, 0, value};
    };
    return {p("HOBB", ftInteger, 1),      p("HOID", ftLargeint, 5),     p("ABB", ftInteger, 0),        p("AID", ftLargeint, 0),
            p("UBB", ftInteger, 5),       p("UID", ftLargeint, 6),      p("EBB", ftInteger, 7),        p("EID", ftLargeint, 8),
            p("EXBY", ftInteger, 0),      p("INTERNAL", ftInteger, 0),  p("FLTQRY", ftWideMemo, QString()),
            p("FLTQRYS", ftWideMemo, QStringLiteral("SELECT O_BB, O_ID, N_BB, N_ID, O_STAT \r\nFROM DBO.FUNC_LKMV_GKUA(0,0,5,6,1,10)  \r\n")),
            p("QRY", ftWideMemo, statement), p("FLTPTHS", ftWideMemo, QStringLiteral("1;30;0")),
            p("DPTHS", ftWideMemo, QString()), p("DAT", ftInteger, -2), p("TIM", ftLargeint, -2)};
}

void BM_GeneratedResultsThroughQueryProcedure(benchmark::State& state) {
    GeneratedQueryStore& bench = store();
    const CommandRequest request{cmdStoredProc, QStringLiteral("dbo.LKMV_EQ"), 0};
    const QList<Parameter> call = queryCall(generatedStatement());
    for (auto _ : state) {
        QList<Parameter> params = call;
        CommandResult result = bench.session->execute(request, params);
        if (result.recordSets.empty() || result.recordSets[0]->rows.size() != size_t(kObjects)) {
            state.SkipWithError("the statement did not give every object");
            break;
        }
        benchmark::DoNotOptimize(result.recordSets[0]->rows.back()[11]);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_GeneratedResultsThroughQueryProcedure)->Unit(benchmark::kMillisecond);

void BM_HandWrittenSqliteQuery(benchmark::State& state) {
    GeneratedQueryStore& bench = store();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(bench.raw, handWrittenQuery().constData(), -1, &stmt, nullptr);
    for (auto _ : state) {
        int rows = 0;
        double last = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 2; c < 2 + kProperties; ++c) last += sqlite3_column_double(stmt, c);
        }
        sqlite3_reset(stmt);
        if (rows != kObjects) {
            state.SkipWithError("the query did not give every object");
            break;
        }
        benchmark::DoNotOptimize(last);
    }
    sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_HandWrittenSqliteQuery)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
