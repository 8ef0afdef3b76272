#include "DerivedObjectsProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SessionContext.h"
#include "Sqlite.h"

namespace kves {

using namespace kvp::db;

namespace {

// The derived objects of the object ?1, ?2: owners of a latest include-link value that points to it.
const QString kDerivedObjects = QStringLiteral(
    "SELECT DISTINCT O_BB, O_ID, O_OTBB, O_OTID FROM OPVOL "
    "JOIN OPV v ON v.OPV_OPBB = OPVOL_OPVOPBB AND v.OPV_OPID = OPVOL_OPVOPID AND v.OPV_DAT = OPVOL_OPVDAT "
    "AND v.OPV_TIM = OPVOL_OPVTIM "
    "JOIN OTP ON OTP_BB = v.OPV_OTPBB AND OTP_ID = v.OPV_OTPID AND OTP_TBB = 0 AND OTP_TID = 26 "
    "JOIN OP ON OP_BB = v.OPV_OPBB AND OP_ID = v.OPV_OPID "
    "JOIN O ON O_BB = OP_OBB AND O_ID = OP_OID AND O_STAT IN (1, 3) "
    "WHERE OPVOL_OBB = ?1 AND OPVOL_OID = ?2 AND NOT EXISTS (SELECT 1 FROM OPV w WHERE w.OPV_OPBB = v.OPV_OPBB "
    "AND w.OPV_OPID = v.OPV_OPID AND (w.OPV_DAT > v.OPV_DAT OR (w.OPV_DAT = v.OPV_DAT AND w.OPV_TIM > v.OPV_TIM)))");

const QList<FieldDef>& derivedFields() {
    static const QList<FieldDef> fields = {{QStringLiteral("BB"), ftInteger, 0},
                                           {QStringLiteral("ID"), ftLargeint, 0},
                                           {QStringLiteral("OTBB"), ftInteger, 0},
                                           {QStringLiteral("OTID"), ftInteger, 0}};
    return fields;
}

bool hasDerived(SessionContext& session, qint64 birthbase, qint64 identifier) {
    Statement statement(session.db(), kDerivedObjects + QStringLiteral(" LIMIT 1"), session.spid());
    statement.bindAll({birthbase, identifier});
    return statement.next();
}

void getDerivedObjects(ProcedureCall& call) {
    call.result.recordSets.push_back(queryTyped(call.session, kDerivedObjects + QStringLiteral(" ORDER BY O_BB, O_ID"),
                                                {call.arg(0), call.arg(1)}, derivedFields()));
}

void hasDerivedObjects(ProcedureCall& call) {
    call.setOutput(2, hasDerived(call.session, call.arg(0).toLongLong(), call.arg(1).toLongLong()));
}

void hasDerivedObjectsOfMany(ProcedureCall& call) {
    bool exists = false;
    for (const auto& [birthbase, identifier] : keyPairs(QStringLiteral("OKeys"), call.arg(0).toString()))
        if ((exists = hasDerived(call.session, birthbase, identifier))) break;
    call.setOutput(1, exists);
}

// The types of the derived objects, each once: what the object is included as.
void derivedObjectTypes(ProcedureCall& call) {
    const QList<FieldDef> fields{{QStringLiteral("O_OTBB"), ftInteger, 0}, {QStringLiteral("O_OTID"), ftInteger, 0}};
    call.result.recordSets.push_back(queryTyped(
        call.session, QStringLiteral("SELECT DISTINCT O_OTBB, O_OTID FROM (%1) ORDER BY O_OTBB, O_OTID").arg(kDerivedObjects),
        {call.arg(0), call.arg(1)}, fields));
}

}  // namespace

void addDerivedObjectsProcedures(ProcedureRegistry& registry) {
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GADO"),
                              {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint)},
                              getDerivedObjects});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_HDO"),
                              {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
                               outParam(QStringLiteral("Exists"), ftBoolean)},
                              hasDerivedObjects});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_HDOM"),
                              {inParam(QStringLiteral("OKeys"), ftWideString), outParam(QStringLiteral("Exists"), ftBoolean)},
                              hasDerivedObjectsOfMany});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GOTWIHSIO"),
                              {inParam(QStringLiteral("OBB"), ftInteger), inParam(QStringLiteral("OID"), ftLargeint)},
                              derivedObjectTypes});
}

}  // namespace kves
