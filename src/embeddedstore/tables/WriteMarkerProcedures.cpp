#include "WriteMarkerProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "RecordTables.h"
#include "SessionContext.h"
#include "Sqlite.h"

namespace kves {

using namespace kvp::db;

namespace {

void runOne(ProcedureCall& call, const QString& sql, const QList<QVariant>& binds)
{
    Statement(call.session.db(), sql, call.session.spid()).bindAll(binds).run();
}

QList<FieldDef> markedObjectFields()
{
    return {FieldDef{QStringLiteral("OBB"), ftInteger, 0}, FieldDef{QStringLiteral("OID"), ftLargeint, 0},
            FieldDef{QStringLiteral("OTBB"), ftInteger, 0}, FieldDef{QStringLiteral("OTID"), ftInteger, 0}};
}

ProcedureDef markedObjects(const QString& name, const char* bb, const char* id, const QString& where)
{
    return {name,
            {inParam(QString::fromLatin1(bb), ftInteger), inParam(QString::fromLatin1(id), ftLargeint)},
            [where](ProcedureCall& call) {
                call.result.recordSets.push_back(queryTyped(
                    call.session,
                    QStringLiteral("SELECT CSO_OBB, CSO_OID, COALESCE(O_OTBB, -1), COALESCE(O_OTID, -1) FROM CSO"
                                   " LEFT JOIN O ON O_BB = CSO_OBB AND O_ID = CSO_OID WHERE %1 ORDER BY CSO.rowid")
                        .arg(where),
                    {call.arg(0), call.arg(1)}, markedObjectFields()));
            }};
}

// The stamp lives in the home organizations' instances time-stamp table, one row each.
void addInstanceStamp(ProcedureRegistry& registry)
{
    registry.add({QStringLiteral("dbo.LKMV_SOWDT"),
                  {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint),
                   inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
                   inParam(QStringLiteral("DAT"), ftInteger), inParam(QStringLiteral("TIM"), ftLargeint)},
                  [](ProcedureCall& call) {
                      runOne(call,
                             QStringLiteral("INSERT INTO HOITS (HOBB, HOID, DAT, TIM) VALUES (?1, ?2, ?3, ?4)"
                                            " ON CONFLICT (HOBB, HOID) DO UPDATE SET"
                                            " DAT = CASE WHEN ?3 > DAT OR (?3 = DAT AND ?4 > TIM) THEN ?3 ELSE DAT END,"
                                            " TIM = CASE WHEN ?3 > DAT OR (?3 = DAT AND ?4 > TIM) THEN ?4 ELSE TIM + 1 END"),
                             {call.arg(0), call.arg(1), call.arg(4), call.arg(5)});
                  }});
}

void addCreationalMarkers(ProcedureRegistry& registry)
{
    addRecordTableWith(registry,
                       recordTable(QStringLiteral("CSO"), QStringLiteral("CSO"),
                                   {{"OBB", ftInteger}, {"OID", ftLargeint}, {"UBB", ftInteger}, {"UID", ftLargeint},
                                    {"HOBB", ftInteger}, {"HOID", ftLargeint}},
                                   {QStringLiteral("OBB"), QStringLiteral("OID")}),
                       {});
    registry.add({QStringLiteral("dbo.LKMV_ACSO"),
                  {inParam(QStringLiteral("OBB"), ftInteger), inParam(QStringLiteral("OID"), ftLargeint),
                   inParam(QStringLiteral("UBB"), ftInteger), inParam(QStringLiteral("UID"), ftLargeint),
                   inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint)},
                  [](ProcedureCall& call) {
                      runOne(call,
                             QStringLiteral("INSERT OR REPLACE INTO CSO (CSO_OBB, CSO_OID, CSO_UBB, CSO_UID, CSO_HOBB, CSO_HOID)"
                                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                             {call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(4), call.arg(5)});
                  }});
    registry.add({QStringLiteral("dbo.LKMV_RCSO"),
                  {inParam(QStringLiteral("OBB"), ftInteger), inParam(QStringLiteral("OID"), ftLargeint)},
                  [](ProcedureCall& call) {
                      runOne(call, QStringLiteral("DELETE FROM CSO WHERE CSO_OBB = ?1 AND CSO_OID = ?2"),
                             {call.arg(0), call.arg(1)});
                  }});
    registry.add(markedObjects(QStringLiteral("dbo.LKMV_GHOCSO"), "HOBB", "HOID",
                               QStringLiteral("CSO_HOBB = ?1 AND CSO_HOID = ?2")));
    registry.add(markedObjects(QStringLiteral("dbo.LKMV_GUCSO"), "UBB", "UID",
                               QStringLiteral("CSO_UBB = ?1 AND CSO_UID = ?2")));
}

}  // namespace

void addWriteMarkerProcedures(ProcedureRegistry& registry)
{
    addInstanceStamp(registry);
    addCreationalMarkers(registry);
    registry.add({QStringLiteral("dbo.SKO_STAT_U"),
                  {inParam(QStringLiteral("OBB"), ftInteger), inParam(QStringLiteral("OID"), ftLargeint),
                   inParam(QStringLiteral("STAT"), ftInteger)},
                  [](ProcedureCall& call) {
                      runOne(call, QStringLiteral("UPDATE O SET O_STAT = ?3 WHERE O_BB = ?1 AND O_ID = ?2"),
                             {call.arg(0), call.arg(1), call.arg(2)});
                  }});
}

}  // namespace kves
