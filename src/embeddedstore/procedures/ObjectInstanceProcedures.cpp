#include "ObjectInstanceProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SessionContext.h"
#include "Sqlite.h"
#include "TableDescription.h"

namespace kves {

using namespace kvp::db;

namespace {

// A value version v of OPV that is the one in force at (?DAT, ?TIM) and live.
QString inForceAt(const QString& date, const QString& time) {
    return QStringLiteral(
               " v.OPV_STAT = 1 AND (v.OPV_DAT < %1 OR (v.OPV_DAT = %1 AND v.OPV_TIM <= %2))"
               " AND NOT EXISTS (SELECT 1 FROM OPV w WHERE w.OPV_OPBB = v.OPV_OPBB AND w.OPV_OPID = v.OPV_OPID"
               " AND (w.OPV_DAT > v.OPV_DAT OR (w.OPV_DAT = v.OPV_DAT AND w.OPV_TIM > v.OPV_TIM))"
               " AND (w.OPV_DAT < %1 OR (w.OPV_DAT = %1 AND w.OPV_TIM <= %2)))")
        .arg(date, time);
}

// A value version v that is the newest of its object property and live.
const QString kNewest = QStringLiteral(
    " v.OPV_STAT = 1 AND NOT EXISTS (SELECT 1 FROM OPV w WHERE w.OPV_OPBB = v.OPV_OPBB AND w.OPV_OPID = v.OPV_OPID"
    " AND (w.OPV_DAT > v.OPV_DAT OR (w.OPV_DAT = v.OPV_DAT AND w.OPV_TIM > v.OPV_TIM)))");

const QString kLinkRows = QStringLiteral(
    " FROM OPVOL l JOIN OPV v ON v.OPV_OPBB = l.OPVOL_OPVOPBB AND v.OPV_OPID = l.OPVOL_OPVOPID"
    " AND v.OPV_DAT = l.OPVOL_OPVDAT AND v.OPV_TIM = l.OPVOL_OPVTIM");

// The object o belongs to the home organization ?7, ?8 or to everybody.
const QString kOfHomeOrganization =
    QStringLiteral(" AND ((o.O_HOBB = ?7 AND o.O_HOID = ?8) OR (o.O_HOBB = 0 AND o.O_HOID = 0))");

// BB, ID, DAT, TIM, OTPBB, OTPID, HOBB, HOID.
const QString kLinksTo = QStringLiteral("SELECT 1") + kLinkRows +
                         QStringLiteral(" JOIN O o ON o.O_BB = v.OPV_OBB AND o.O_ID = v.OPV_OID") + kOfHomeOrganization +
                         QStringLiteral(" WHERE l.OPVOL_OBB = ?1 AND l.OPVOL_OID = ?2 AND v.OPV_OTPBB = ?5 AND"
                                        " v.OPV_OTPID = ?6 AND") +
                         inForceAt(QStringLiteral("?3"), QStringLiteral("?4")) + QStringLiteral(" LIMIT 1");

const QString kLinksFrom = QStringLiteral("SELECT 1") + kLinkRows +
                           QStringLiteral(" JOIN O o ON o.O_BB = l.OPVOL_OBB AND o.O_ID = l.OPVOL_OID") +
                           kOfHomeOrganization +
                           QStringLiteral(" WHERE v.OPV_OBB = ?1 AND v.OPV_OID = ?2 AND v.OPV_OTPBB = ?5 AND"
                                          " v.OPV_OTPID = ?6 AND") +
                           inForceAt(QStringLiteral("?3"), QStringLiteral("?4")) + QStringLiteral(" LIMIT 1");

// OBB, OID, OTPBB, OTPID.
const QString kLinkedObjects = QStringLiteral("SELECT l.OPVOL_OBB, l.OPVOL_OID") + kLinkRows +
                               QStringLiteral(" WHERE v.OPV_OBB = ?1 AND v.OPV_OID = ?2 AND v.OPV_OTPBB = ?3 AND"
                                              " v.OPV_OTPID = ?4 AND") +
                               kNewest + QStringLiteral(" ORDER BY l.OPVOL_ORDR, l.OPVOL_OBB, l.OPVOL_OID");

// OBB, OID.
const QString kLinkedTypes = QStringLiteral("SELECT DISTINCT o.O_OTBB, o.O_OTID") + kLinkRows +
                             QStringLiteral(" JOIN O o ON o.O_BB = l.OPVOL_OBB AND o.O_ID = l.OPVOL_OID"
                                            " WHERE v.OPV_OBB = ?1 AND v.OPV_OID = ?2 AND") +
                             kNewest + QStringLiteral(" ORDER BY o.O_OTBB, o.O_OTID");

bool anyRow(ProcedureCall& call, const QString& sql, size_t argumentCount) {
    QList<QVariant> binds;
    for (size_t i = 0; i < argumentCount; ++i) binds << call.arg(i);
    Statement statement(call.session.db(), sql, call.session.spid());
    statement.bindAll(binds);
    return statement.next();
}

ProcedureHandler existsHandler(const QString& sql) {
    return [sql](ProcedureCall& call) { call.setOutput(8, anyRow(call, sql, 8)); };
}

void isHomeOrganization(ProcedureCall& call) {
    call.setOutput(2, anyRow(call, QStringLiteral("SELECT 1 FROM HO WHERE HO_BB = ?1 AND HO_ID = ?2 AND HO_ENBL = 1"), 2));
}

ProcedureHandler keyRows(const QString& sql, size_t argumentCount, FieldType identifierType) {
    const QList<FieldDef> fields{{QStringLiteral("BB"), ftInteger, 0}, {QStringLiteral("ID"), identifierType, 0}};
    return [sql, argumentCount, fields](ProcedureCall& call) {
        QList<QVariant> binds;
        for (size_t i = 0; i < argumentCount; ++i) binds << call.arg(i);
        call.result.recordSets.push_back(queryTyped(call.session, sql, binds, fields));
    };
}

void instancesTimeStamp(ProcedureCall& call) {
    const QList<FieldDef> fields{{QStringLiteral("DAT"), ftInteger, 0}, {QStringLiteral("TIM"), ftLargeint, 0}};
    call.result.recordSets.push_back(queryTyped(
        call.session,
        QStringLiteral("SELECT coalesce(max(DAT), 0), coalesce(max(TIM), 0) FROM %1 WHERE HOBB = ?1 AND HOID = ?2")
            .arg(QLatin1String(kInstancesTimeStampTable)),
        {call.arg(0), call.arg(1)}, fields));
}

// ABB, AID, UBB, UID, EBB, EID, OTPKEYS, OTBB, OTID, OBB, OID: the date-times of the object's value
// versions and of the versions of the named link properties that link to it, newest first.
void valueChangeDateTimes(ProcedureCall& call) {
    QStringList reverse;
    QList<QVariant> binds{call.arg(9), call.arg(10)};
    // The client ends every number with ";".
    QString keys = call.arg(6).toString();
    if (keys.endsWith(u';')) keys.chop(1);
    for (const auto& [birthbase, identifier] : keyPairs(QStringLiteral("OTPKEYS"), keys)) {
        reverse << QStringLiteral("(v.OPV_OTPBB = ?%1 AND v.OPV_OTPID = ?%2)").arg(binds.size() + 1).arg(binds.size() + 2);
        binds << birthbase << identifier;
    }
    QString sql = QStringLiteral("SELECT OPV_DAT, OPV_TIM FROM OPV WHERE OPV_OBB = ?1 AND OPV_OID = ?2");
    if (!reverse.isEmpty())
        sql += QStringLiteral(" UNION SELECT v.OPV_DAT, v.OPV_TIM") + kLinkRows +
               QStringLiteral(" WHERE l.OPVOL_OBB = ?1 AND l.OPVOL_OID = ?2 AND (%1)").arg(reverse.join(QStringLiteral(" OR ")));
    const QList<FieldDef> fields{{QStringLiteral("DAT"), ftInteger, 0}, {QStringLiteral("TIM"), ftInteger, 0}};
    call.result.recordSets.push_back(
        queryTyped(call.session, QStringLiteral("SELECT DISTINCT * FROM (%1) ORDER BY 1 DESC, 2 DESC").arg(sql), binds, fields));
}

std::vector<ProcedureParam> linkQuestionParams() {
    return {inParam(QStringLiteral("BB"), ftInteger),    inParam(QStringLiteral("ID"), ftLargeint),
            inParam(QStringLiteral("DAT"), ftInteger),   inParam(QStringLiteral("TIM"), ftLargeint),
            inParam(QStringLiteral("OTPBB"), ftInteger), inParam(QStringLiteral("OTPID"), ftLargeint),
            inParam(QStringLiteral("HOBB"), ftInteger),  inParam(QStringLiteral("HOID"), ftLargeint),
            outParam(QStringLiteral("EXISTS"), ftBoolean)};
}

}  // namespace

void advanceInstancesTimeStamp(SessionContext& session, int32_t homeBirthbase, int64_t homeIdentifier, int32_t date,
                               int64_t time) {
    Statement(session.db(),
              QStringLiteral("INSERT INTO %1 (HOBB, HOID, DAT, TIM) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (HOBB, HOID) DO"
                             " UPDATE SET DAT = ?3, TIM = ?4 WHERE DAT < ?3 OR (DAT = ?3 AND TIM < ?4)")
                  .arg(QLatin1String(kInstancesTimeStampTable)),
              session.spid())
        .bindAll({homeBirthbase, qint64(homeIdentifier), date, qint64(time)})
        .run();
}

void addObjectInstanceProcedures(ProcedureRegistry& registry) {
    registry.registerTable(storeOwnTable(kInstancesTimeStampTable,
                                         {tableColumn("HOBB", ftInteger), tableColumn("HOID", ftLargeint),
                                          tableColumn("DAT", ftInteger), tableColumn("TIM", ftLargeint)},
                                         {"HOBB", "HOID"}));
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_IHO"),
                              {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint),
                               outParam(QStringLiteral("Exists"), ftBoolean)},
                              isHomeOrganization});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_TO_O"), linkQuestionParams(), existsHandler(kLinksTo)});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_FROM_O"), linkQuestionParams(), existsHandler(kLinksFrom)});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GCLO"),
                              {inParam(QStringLiteral("OBB"), ftInteger), inParam(QStringLiteral("OID"), ftLargeint),
                               inParam(QStringLiteral("OTPBB"), ftInteger), inParam(QStringLiteral("OTPID"), ftInteger)},
                              keyRows(kLinkedObjects, 4, ftLargeint)});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_OLI_OT"),
                              {inParam(QStringLiteral("OBB"), ftInteger), inParam(QStringLiteral("OID"), ftLargeint)},
                              keyRows(kLinkedTypes, 2, ftInteger)});
    std::vector<ProcedureParam> history;
    for (const char* key : {"A", "U", "E"}) {
        history.push_back(inParam(QLatin1String(key) + QStringLiteral("BB"), ftInteger));
        history.push_back(inParam(QLatin1String(key) + QStringLiteral("ID"), ftLargeint));
    }
    history.push_back(inParam(QStringLiteral("OTPKEYS"), ftString));
    history.push_back(inParam(QStringLiteral("OTBB"), ftInteger));
    history.push_back(inParam(QStringLiteral("OTID"), ftInteger));
    history.push_back(inParam(QStringLiteral("OBB"), ftInteger));
    history.push_back(inParam(QStringLiteral("OID"), ftLargeint));
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_O_CHNG_DATTIM"), history, valueChangeDateTimes});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GOWDT"),
                              {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint)},
                              instancesTimeStamp});
}

}  // namespace kves
