#include "IndexDefragmentation.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SessionContext.h"
#include "Sqlite.h"
#include "SqlErrors.h"
#include "StoreStatistics.h"

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam optionalParam(const QString& name, FieldType type, QVariant value, int32_t size = 0) {
    ProcedureParam param = inParam(name, type, size);
    param.hasDefault = true;
    param.defaultValue = std::move(value);
    return param;
}

// The index's name as an identifier of the store file: quoted, its quotes doubled.
QString quotedName(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

void rebuild(SessionContext& session, const QString& table, const QString& index) {
    Statement(session.db(), QStringLiteral("REINDEX ") + quotedName(index), session.spid()).run();
    StoreStatistics::recordIndexMaintenance(session.db(), table, index, QDateTime::currentDateTimeUtc(),
                                            session.spid());
}

const QList<FieldDef>& reportFields() {
    static const QList<FieldDef> fields = {
        {QStringLiteral("database_name"), ftWideString, 255}, {QStringLiteral("table_name"), ftWideString, 255},
        {QStringLiteral("index_name"), ftWideString, 255},    {QStringLiteral("page_count"), ftLargeint, 0},
        {QStringLiteral("fragmentation"), ftFloat, 0},        {QStringLiteral("action"), ftWideString, 10}};
    return fields;
}

// Argument positions of dbo.IXDF.
enum { MinFragmentation, RebuildThreshold, ExecuteSql, Database, TableName, PrintFragmentation = 8 };

void defragmentIndexes(ProcedureCall& call) {
    const double minimum = call.arg(MinFragmentation).toDouble();
    const double threshold = call.arg(RebuildThreshold).toDouble();
    const QString table = call.arg(TableName).toString();
    std::vector<std::vector<QVariant>> rows;
    for (const IndexPageFigures& figures : StoreStatistics::indexPageFigures(call.session)) {
        if (figures.fragmentation < minimum || (!table.isEmpty() && figures.table.compare(table, Qt::CaseInsensitive)))
            continue;
        if (call.arg(ExecuteSql).toBool()) rebuild(call.session, figures.table, figures.index);
        rows.push_back({call.arg(Database), figures.table, figures.index, QVariant::fromValue<qint64>(figures.pages),
                        figures.fragmentation,
                        figures.fragmentation >= threshold ? QStringLiteral("REBUILD") : QStringLiteral("REORGANIZE")});
    }
    if (call.arg(PrintFragmentation).toBool()) call.result.recordSets.push_back(makeRecordSet(reportFields(), rows));
    call.returnValue = 0;
}

void defragmentIndex(ProcedureCall& call) {
    const QString index = call.arg(0).toString();
    const QString object = call.arg(1).toString();
    Statement lookup(call.session.db(),
                     QStringLiteral("SELECT name, tbl_name FROM sqlite_schema WHERE type = 'index' "
                                    "AND name = ? COLLATE NOCASE AND tbl_name = ? COLLATE NOCASE"),
                     call.session.spid());
    lookup.bindAll({index, object});
    if (!lookup.next())
        sqlerr::raise(50000, QStringLiteral("The index '%1' of '%2' does not exist.").arg(index, object));
    const QString name = lookup.text(0);
    const QString table = lookup.text(1);
    lookup.reset();
    rebuild(call.session, table, name);
    call.returnValue = 0;
}

}  // namespace

void addIndexDefragmentationProcedures(ProcedureRegistry& registry) {
    registry.add(ProcedureDef{QStringLiteral("dbo.IXDF"),
                              {optionalParam(QStringLiteral("minFragmentation"), ftFloat, 5.0),
                               optionalParam(QStringLiteral("rebuildThreshold"), ftFloat, 30.0),
                               optionalParam(QStringLiteral("executeSQL"), ftBoolean, true),
                               optionalParam(QStringLiteral("DATABASE"), ftWideString, QString(), 255),
                               optionalParam(QStringLiteral("tableName"), ftWideString, QString(), 255),
                               optionalParam(QStringLiteral("onlineRebuild"), ftBoolean, false),
                               optionalParam(QStringLiteral("maxDopRestriction"), ftInteger, 0),
                               optionalParam(QStringLiteral("printCommands"), ftBoolean, false),
                               optionalParam(QStringLiteral("printFragmentation"), ftBoolean, false),
                               optionalParam(QStringLiteral("defragDelay"), ftWideString, QStringLiteral("00:00:05"), 8),
                               optionalParam(QStringLiteral("scanMode"), ftWideString, QStringLiteral("Limited"), 8),
                               optionalParam(QStringLiteral("debugMode"), ftBoolean, false)},
                              defragmentIndexes});
    registry.add(ProcedureDef{QStringLiteral("dbo.DIX"),
                              {inParam(QStringLiteral("INDEXNAME"), ftWideString, 255),
                               inParam(QStringLiteral("OBJECTNAME"), ftWideString, 255),
                               inParam(QStringLiteral("DATABASENAME"), ftWideString, 255),
                               inParam(QStringLiteral("REBUILD"), ftBoolean)},
                              defragmentIndex});
}

}  // namespace kves
