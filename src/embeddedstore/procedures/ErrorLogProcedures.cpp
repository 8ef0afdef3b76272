#include "ErrorLogProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"
#include "StoreClock.h"

namespace kves {

using namespace kvp::db;

namespace {

const QString kLogTable = QStringLiteral("LKMV_EL");

TableDescription logTable() {
    TableDescription table;
    table.name = kLogTable;
    table.columns = {{QStringLiteral("LID"), ftLargeint, false, 0},     {QStringLiteral("DAT"), ftDateTime, false, 0},
                     {QStringLiteral("MVRCOD"), ftInteger, false, 0},   {QStringLiteral("ERRMSG"), ftWideMemo, true, 0},
                     {QStringLiteral("ERRDTL"), ftWideMemo, true, 0},   {QStringLiteral("KUSRID"), ftWideString, false, 128},
                     {QStringLiteral("SID"), ftInteger, false, 0},      {QStringLiteral("KAPPBB"), ftInteger, true, 0},
                     {QStringLiteral("KAPPID"), ftLargeint, true, 0},   {QStringLiteral("MVAPPID"), ftInteger, true, 0}};
    table.primaryKey = {QStringLiteral("LID")};
    table.procedures = 0;  // reached only through the procedures below
    return table;
}

QList<FieldDef> logFields() {
    QList<FieldDef> fields;
    for (const TableColumn& column : logTable().columns) fields.append(FieldDef{column.name, column.type, column.size});
    return fields;
}

QString selectRows(const QString& where, const QString& tail) {
    return QStringLiteral("SELECT LID, DAT, MVRCOD, ERRMSG, ERRDTL, KUSRID, SID, KAPPBB, KAPPID, MVAPPID FROM LKMV_EL "
                          "WHERE KUSRID = ? COLLATE NOCASE AND ") +
           where + QStringLiteral(" ORDER BY LID DESC ") + tail;
}

ProcedureDef writeEntry() {
    ProcedureDef def{QStringLiteral("dbo.LKMV_WEL"),
                     {inParam(QStringLiteral("MVRCOD"), ftInteger), inParam(QStringLiteral("ERRMSG"), ftWideMemo),
                      inParam(QStringLiteral("ERRDTL"), ftWideMemo), inParam(QStringLiteral("KAPPBB"), ftInteger),
                      inParam(QStringLiteral("KAPPID"), ftLargeint), inParam(QStringLiteral("MVAPPID"), ftInteger)},
                     {}};
    def.handler = [](ProcedureCall& call) {
        SessionContext& session = call.session;
        const kvp::TDateTime now = kvp::QDateTimeToDateTimeUTC(StoreClock::nowUtc());
        // The number is taken in the insert itself, so that concurrent writers never share one.
        Statement insert(session.db(),
                         QStringLiteral("INSERT INTO LKMV_EL (LID, DAT, MVRCOD, ERRMSG, ERRDTL, KUSRID, SID, KAPPBB, "
                                        "KAPPID, MVAPPID) SELECT coalesce(max(LID), 0) + 1, ?, ?, ?, ?, ?, ?, ?, ?, ? "
                                        "FROM LKMV_EL"),
                         session.spid());
        insert.bindAll({now, call.arg(0), call.arg(1), call.arg(2), session.loginName(), session.spid(), call.arg(3),
                        call.arg(4), call.arg(5)});
        insert.run();
        StoreClock::noteStoredDateTime(session.db(), now, session.spid());
    };
    return def;
}

ProcedureDef lastEntry() {
    ProcedureDef def{QStringLiteral("dbo.LKMV_GLE"),
                     {inParam(QStringLiteral("MVRCOD"), ftInteger), inParam(QStringLiteral("KAPPBB"), ftInteger),
                      inParam(QStringLiteral("KAPPID"), ftLargeint), inParam(QStringLiteral("MVAPPID"), ftInteger)},
                     {}};
    def.handler = [](ProcedureCall& call) {
        const QString sql =
            selectRows(QStringLiteral("MVRCOD IS ? AND KAPPBB IS ? AND KAPPID IS ? AND MVAPPID IS ?"), QStringLiteral("LIMIT 1"));
        call.result.recordSets.push_back(queryTyped(
            call.session, sql, {call.session.loginName(), call.arg(0), call.arg(1), call.arg(2), call.arg(3)}, logFields()));
    };
    return def;
}

ProcedureDef userLog() {
    ProcedureDef def{QStringLiteral("dbo.LKMV_GUEL"), {inParam(QStringLiteral("MVAPPID"), ftInteger)}, {}};
    def.handler = [](ProcedureCall& call) {
        call.result.recordSets.push_back(queryTyped(call.session, selectRows(QStringLiteral("MVAPPID IS ?"), QString()),
                                                    {call.session.loginName(), call.arg(0)}, logFields()));
    };
    return def;
}

}  // namespace

void addErrorLogProcedures(ProcedureRegistry& registry) {
    registry.registerTable(logTable());
    for (const ProcedureDef& def : {writeEntry(), lastEntry(), userLog()}) registry.add(def);
}

}  // namespace kves
