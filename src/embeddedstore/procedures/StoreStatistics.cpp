#include "StoreStatistics.h"

#include "DbValue.h"
#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"

#include <QCryptographicHash>
#include <QHash>

#include <cstring>

#include <sqlite3.h>

namespace kves {

using namespace kvp::db;

namespace {

const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS kvsys_maintenance_stats (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    run_count INTEGER NOT NULL DEFAULT 0,
    last_run REAL,
    last_duration_ms INTEGER NOT NULL DEFAULT 0,
    total_duration_ms INTEGER NOT NULL DEFAULT 0,
    last_result INTEGER);
CREATE TABLE IF NOT EXISTS kvsys_index_stats (
    table_number INTEGER NOT NULL,
    index_number INTEGER NOT NULL,
    defrag_count INTEGER NOT NULL DEFAULT 0,
    last_defrag REAL,
    PRIMARY KEY (table_number, index_number)) WITHOUT ROWID;
)SQL";

void installStatistics(sqlite3* db) { execSql(db, kSchema); }

// A positive 31-bit number from the name (letter case ignored), stable across processes.
int32_t nameNumber(const QString& name) {
    const QByteArray digest = QCryptographicHash::hash(name.toLower().toUtf8(), QCryptographicHash::Sha256);
    uint32_t value = 0;
    std::memcpy(&value, digest.constData(), sizeof value);
    return int32_t(value & 0x7fffffffu);
}

// Page figures of one b-tree from dbstat.
struct TreePages {
    int64_t pages = 0;
    int64_t bytes = 0;
    int64_t usedBytes = 0;
    QList<int64_t> leaves;  // in key order

    double fragmentation() const {
        if (leaves.size() < 2) return 0.0;
        int64_t jumps = 0;
        for (qsizetype i = 1; i < leaves.size(); ++i) jumps += leaves[i] != leaves[i - 1] + 1;
        return 100.0 * double(jumps) / double(leaves.size() - 1);
    }
    double fullness() const { return bytes > 0 ? 100.0 * double(usedBytes) / double(bytes) : 0.0; }
};

// Every b-tree's pages, by name; empty when this SQLite has no dbstat table.
QHash<QString, TreePages> treePages(SessionContext& session) {
    QHash<QString, TreePages> trees;
    sqlite3_stmt* probe = nullptr;
    const char* sql = "SELECT name, pageno, pagetype, pgsize, unused FROM dbstat";
    if (sqlite3_prepare_v2(session.db(), sql, -1, &probe, nullptr) != SQLITE_OK) {
        sqlite3_finalize(probe);
        return trees;
    }
    sqlite3_finalize(probe);
    Statement statement(session.db(), QString::fromLatin1(sql), session.spid());
    while (statement.next()) {  // dbstat walks each tree in key order
        TreePages& tree = trees[statement.text(0)];
        ++tree.pages;
        tree.bytes += statement.integer(3);
        tree.usedBytes += statement.integer(3) - statement.integer(4);
        if (statement.text(2) == u"leaf") tree.leaves.append(statement.integer(1));
    }
    return trees;
}

// The tables and indexes that have pages of their own, in table order, each table first.
const QString kTreesOfTheFile =
    QStringLiteral("SELECT type, name, tbl_name FROM sqlite_schema WHERE type IN ('table', 'index') "
                   "AND rootpage > 0 AND tbl_name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY tbl_name, type DESC, name");

const QList<FieldDef>& indexFields() {
    static const QList<FieldDef> fields = {
        {QStringLiteral("OID"), ftInteger, 0},         {QStringLiteral("ID"), ftInteger, 0},
        {QStringLiteral("TABLENAME"), ftWideString, 128}, {QStringLiteral("INDEXNAME"), ftWideString, 128},
        {QStringLiteral("PAGECOUNT"), ftLargeint, 0},  {QStringLiteral("FRAGMENTATION"), ftFloat, 0},
        {QStringLiteral("PAGEFULLNESS"), ftFloat, 0},  {QStringLiteral("DEFRAGCOUNT"), ftInteger, 0},
        {QStringLiteral("LASTDEFRAG"), ftDateTime, 0}};
    return fields;
}

void indexStatistics(ProcedureCall& call) {
    SessionContext& session = call.session;
    const QHash<QString, TreePages> trees = treePages(session);
    Statement counters(session.db(),
                       QStringLiteral("SELECT defrag_count, last_defrag FROM kvsys_index_stats "
                                      "WHERE table_number = ? AND index_number = ?"),
                       session.spid());
    Statement schema(session.db(), kTreesOfTheFile, session.spid());
    std::vector<std::vector<QVariant>> rows;
    while (schema.next()) {
        const QString table = schema.text(2);
        const QString index = schema.text(0) == u"index" ? schema.text(1) : QString();
        const int32_t oid = StoreStatistics::tableNumber(table);
        const int32_t id = StoreStatistics::indexNumber(index);
        const TreePages tree = trees.value(schema.text(1));
        counters.bindAll({oid, id});
        const bool counted = counters.next();
        rows.push_back({oid, id, table, index, QVariant::fromValue<qint64>(tree.pages), tree.fragmentation(),
                        tree.fullness(), QVariant::fromValue<qint64>(counted ? counters.integer(0) : 0), counted ? counters.value(1) : QVariant()});
        counters.reset();
    }
    call.result.recordSets.push_back(makeRecordSet(indexFields(), rows));
}

const QList<FieldDef>& maintenanceFields() {
    static const QList<FieldDef> fields = {
        {QStringLiteral("ID"), ftInteger, 0},          {QStringLiteral("NAME"), ftWideString, 128},
        {QStringLiteral("RUNCOUNT"), ftInteger, 0},    {QStringLiteral("LASTRUN"), ftDateTime, 0},
        {QStringLiteral("LASTDURATIONMS"), ftLargeint, 0}, {QStringLiteral("TOTALDURATIONMS"), ftLargeint, 0},
        {QStringLiteral("LASTRESULT"), ftInteger, 0}};
    return fields;
}

const QList<FieldDef>& outdatedFields() {
    static const QList<FieldDef> fields = {{QStringLiteral("OTBB"), ftInteger, 0},
                                           {QStringLiteral("OTID"), ftInteger, 0},
                                           {QStringLiteral("OUTDATED"), ftLargeint, 0},
                                           {QStringLiteral("OLDEST"), ftDateTime, 0}};
    return fields;
}

// A procedure that runs one statement with its arguments bound in order and returns nothing.
ProcedureDef statementProcedure(const QString& name, std::vector<ProcedureParam> params, const QString& sql) {
    ProcedureDef def{name, std::move(params), {}};
    def.handler = [sql](ProcedureCall& call) {
        Statement statement(call.session.db(), sql, call.session.spid());
        for (size_t i = 0; i < call.args.size(); ++i) statement.bind(int(i) + 1, call.arg(i));
        statement.run();
        call.returnValue = 0;
    };
    return def;
}

const QString kResetMaintenance = QStringLiteral(
    "UPDATE kvsys_maintenance_stats SET run_count = 0, last_run = NULL, last_duration_ms = 0, "
    "total_duration_ms = 0, last_result = NULL");

}  // namespace

int32_t StoreStatistics::tableNumber(const QString& table) { return std::max<int32_t>(1, nameNumber(table)); }

int32_t StoreStatistics::indexNumber(const QString& index) {
    return index.isEmpty() ? 1 : 2 + nameNumber(index) % 0x7ffffffd;
}

QList<IndexPageFigures> StoreStatistics::indexPageFigures(SessionContext& session) {
    const QHash<QString, TreePages> trees = treePages(session);
    Statement schema(session.db(), kTreesOfTheFile, session.spid());
    QList<IndexPageFigures> figures;
    while (schema.next()) {
        if (schema.text(0) != u"index") continue;
        const TreePages tree = trees.value(schema.text(1));
        figures.append({schema.text(2), schema.text(1), tree.pages, tree.fragmentation()});
    }
    return figures;
}

void StoreStatistics::recordMaintenanceRun(sqlite3* db, const QString& name, const QDateTime& startUtc,
                                           int64_t durationMs, int32_t result, int32_t spid) {
    Statement statement(db,
                        QStringLiteral("INSERT INTO kvsys_maintenance_stats (name, run_count, last_run, last_duration_ms, "
                                       "total_duration_ms, last_result) VALUES (?1, 1, ?2, ?3, ?3, ?4) "
                                       "ON CONFLICT (name) DO UPDATE SET run_count = run_count + 1, "
                                       "last_run = excluded.last_run, last_duration_ms = excluded.last_duration_ms, "
                                       "total_duration_ms = total_duration_ms + excluded.last_duration_ms, "
                                       "last_result = excluded.last_result"),
                        spid);
    statement.bindAll({name, dateTimeFromQt(startUtc), QVariant::fromValue<qint64>(durationMs), result}).run();
}

void StoreStatistics::recordIndexMaintenance(sqlite3* db, const QString& table, const QString& index,
                                             const QDateTime& whenUtc, int32_t spid) {
    Statement statement(db,
                        QStringLiteral("INSERT INTO kvsys_index_stats (table_number, index_number, defrag_count, "
                                       "last_defrag) VALUES (?, ?, 1, ?) ON CONFLICT (table_number, index_number) "
                                       "DO UPDATE SET defrag_count = defrag_count + 1, last_defrag = excluded.last_defrag"),
                        spid);
    statement.bindAll({tableNumber(table), indexNumber(index), dateTimeFromQt(whenUtc)}).run();
}

void addStatisticsProcedures(ProcedureRegistry& registry) {
    registry.addSchemaInstaller(installStatistics);
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GNMS"), {}, [](ProcedureCall& call) {
                                  call.result.recordSets.push_back(queryTyped(
                                      call.session,
                                      QStringLiteral("SELECT id, name, run_count, last_run, last_duration_ms, "
                                                     "total_duration_ms, last_result FROM kvsys_maintenance_stats "
                                                     "ORDER BY id"),
                                      {}, maintenanceFields()));
                              }});
    registry.add(statementProcedure(QStringLiteral("dbo.LKMV_RSNMS"), {inParam(QStringLiteral("ID"), ftInteger)},
                                    kResetMaintenance + QStringLiteral(" WHERE id = ?")));
    registry.add(statementProcedure(QStringLiteral("dbo.LKMV_RANMS"), {}, kResetMaintenance));
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GIXDS"), {}, indexStatistics});
    registry.add(statementProcedure(
        QStringLiteral("dbo.LKMV_RSIXDS"),
        {inParam(QStringLiteral("OID"), ftInteger), inParam(QStringLiteral("ID"), ftInteger)},
        QStringLiteral("DELETE FROM kvsys_index_stats WHERE table_number = ? AND index_number = ?")));
    registry.add(statementProcedure(QStringLiteral("dbo.LKMV_RAIXDS"), {},
                                    QStringLiteral("DELETE FROM kvsys_index_stats")));
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GOIS"),
                              {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint)},
                              [](ProcedureCall& call) {
                                  call.result.recordSets.push_back(makeRecordSet(outdatedFields()));
                              }});
}

}  // namespace kves
