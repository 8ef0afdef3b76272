#include "ObjectReferenceProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SessionContext.h"
#include "Sqlite.h"

namespace kves {

using namespace kvp::db;

namespace {

// The latest link values that point to the object ?1, ?2, with the linking object and property.
const QString kReferences = QStringLiteral(
    "SELECT DISTINCT O_BB, O_ID, O_OTBB, O_OTID, v.OPV_OTPBB, v.OPV_OTPID FROM OPVOL "
    "JOIN OPV v ON v.OPV_OPBB = OPVOL_OPVOPBB AND v.OPV_OPID = OPVOL_OPVOPID AND v.OPV_DAT = OPVOL_OPVDAT "
    "AND v.OPV_TIM = OPVOL_OPVTIM "
    "JOIN O ON O_BB = v.OPV_OBB AND O_ID = v.OPV_OID AND O_STAT IN (1, 3) "
    "WHERE OPVOL_OBB = ?1 AND OPVOL_OID = ?2 AND NOT EXISTS (SELECT 1 FROM OPV w WHERE w.OPV_OPBB = v.OPV_OPBB "
    "AND w.OPV_OPID = v.OPV_OPID AND (w.OPV_DAT > v.OPV_DAT OR (w.OPV_DAT = v.OPV_DAT AND w.OPV_TIM > v.OPV_TIM)))");

// Of those, the ones whose property owns what it links.
const QString kOwnerLinks = QStringLiteral(
    "SELECT r.O_OTBB, r.O_OTID, r.OPV_OTPBB, r.OPV_OTPID FROM (") + kReferences + QStringLiteral(") r "
    "JOIN OTP ON OTP_BB = r.OPV_OTPBB AND OTP_ID = r.OPV_OTPID "
    "JOIN OTPT ON OTPT_BB = OTP_OTPTBB AND OTPT_ID = OTP_OTPTID "
    "WHERE (';' || COALESCE(OTPT_PROP, '') || ';') LIKE '%;Owner=True;%' OR EXISTS (SELECT 1 FROM OTPO "
    "WHERE OTPO_OTBB = r.O_OTBB AND OTPO_OTID = r.O_OTID AND OTPO_OTPBB = r.OPV_OTPBB AND OTPO_OTPID = r.OPV_OTPID "
    "AND (';' || COALESCE(OTPO_PROP, '') || ';') LIKE '%;Owner=True;%') "
    "ORDER BY r.O_BB, r.O_ID, r.OPV_OTPBB, r.OPV_OTPID LIMIT 1");

// The stored search spaces of the type ?1, ?2.
const QString kSearchSpace = QStringLiteral(
    "SELECT O_BB, O_ID FROM O JOIN OP ON OP_OBB = O_BB AND OP_OID = O_ID AND OP_OTPBB = 0 AND OP_OTPID = 211 "
    "JOIN OPVOTL ON OPVOTL_OPVOPBB = OP_BB AND OPVOTL_OPVOPID = OP_ID "
    "WHERE O_OTBB = 0 AND O_OTID = 33 AND O_STAT IN (1, 3) AND OPVOTL_OTBB = ?1 AND OPVOTL_OTID = ?2 "
    "ORDER BY O_BB, O_ID LIMIT 1");

const QList<FieldDef>& referenceFields() {
    static const QList<FieldDef> fields = {
        {QStringLiteral("OBB"), ftInteger, 0},  {QStringLiteral("OID"), ftLargeint, 0},
        {QStringLiteral("OTBB"), ftInteger, 0}, {QStringLiteral("OTID"), ftInteger, 0},
        {QStringLiteral("OTPBB"), ftInteger, 0}, {QStringLiteral("OTPID"), ftInteger, 0}};
    return fields;
}

const QList<FieldDef>& ownerLinkFields() {
    static const QList<FieldDef> fields = {
        {QStringLiteral("OTBB"), ftInteger, 0}, {QStringLiteral("OTID"), ftInteger, 0},
        {QStringLiteral("OTPBB"), ftInteger, 0}, {QStringLiteral("OTPID"), ftInteger, 0}};
    return fields;
}

void getReferences(ProcedureCall& call) {
    call.result.recordSets.push_back(queryTyped(
        call.session, kReferences + QStringLiteral(" ORDER BY O_BB, O_ID, v.OPV_OTPBB, v.OPV_OTPID"),
        {call.arg(0), call.arg(1)}, referenceFields()));
}

void getOwnerLink(ProcedureCall& call) {
    call.result.recordSets.push_back(queryTyped(call.session, kOwnerLinks, {call.arg(0), call.arg(1)}, ownerLinkFields()));
}

void getSearchSpaceKey(ProcedureCall& call) {
    Statement statement(call.session.db(), kSearchSpace, call.session.spid());
    statement.bindAll({call.arg(0), call.arg(1)});
    const bool found = statement.next();
    call.setOutput(2, found ? statement.value(0) : QVariant(-1));
    call.setOutput(3, found ? statement.value(1) : QVariant(qint64(-1)));
}

}  // namespace

void addObjectReferenceProcedures(ProcedureRegistry& registry) {
    const std::vector<ProcedureParam> objectKey = {inParam(QStringLiteral("OBB"), ftInteger), inParam(QStringLiteral("OID"), ftLargeint)};
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GOR"), objectKey, getReferences});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GOBLO2"), objectKey, getOwnerLink});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GSSK"),
                              {inParam(QStringLiteral("OTBB"), ftInteger), inParam(QStringLiteral("OTID"), ftInteger),
                               outParam(QStringLiteral("BB"), ftInteger), outParam(QStringLiteral("ID"), ftLargeint)},
                              getSearchSpaceKey});
}

}  // namespace kves
