#include "ViewProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"

namespace kves {

using namespace kvp::db;

namespace {

// ?1, ?2 the object; ?3, ?4 the date-time; ?5 the language, ?6 the fallback language.
const QString kValues = QStringLiteral(
    "SELECT v.OPV_OTPBB, v.OPV_OTPID, v.OPV_DAT, v.OPV_TIM, v.OPV_VFLT, v.OPV_VDAT, v.OPV_VCHC, "
    "(SELECT s.OPVST_TXT FROM OPVTT t JOIN OPVST s ON s.OPVST_ID = t.OPVTT_STID WHERE t.OPVTT_OPVOPBB = v.OPV_OPBB "
    "AND t.OPVTT_OPVOPID = v.OPV_OPID AND t.OPVTT_OPVDAT = v.OPV_DAT AND t.OPVTT_OPVTIM = v.OPV_TIM "
    "AND t.OPVTT_LANG IN (?5, ?6, 0) ORDER BY CASE t.OPVTT_LANG WHEN ?5 THEN 0 WHEN ?6 THEN 1 ELSE 2 END LIMIT 1), "
    "l.OPVOL_OBB, l.OPVOL_OID, tl.OPVOTL_OTBB, tl.OPVOTL_OTID FROM OP "
    "JOIN OPV v ON v.OPV_OPBB = OP_BB AND v.OPV_OPID = OP_ID "
    "LEFT JOIN OPVOL l ON l.OPVOL_OPVOPBB = v.OPV_OPBB AND l.OPVOL_OPVOPID = v.OPV_OPID AND l.OPVOL_OPVDAT = v.OPV_DAT "
    "AND l.OPVOL_OPVTIM = v.OPV_TIM "
    "LEFT JOIN OPVOTL tl ON tl.OPVOTL_OPVOPBB = v.OPV_OPBB AND tl.OPVOTL_OPVOPID = v.OPV_OPID "
    "AND tl.OPVOTL_OPVDAT = v.OPV_DAT AND tl.OPVOTL_OPVTIM = v.OPV_TIM "
    "WHERE OP_OBB = ?1 AND OP_OID = ?2 AND (v.OPV_DAT < ?3 OR (v.OPV_DAT = ?3 AND v.OPV_TIM <= ?4)) "
    "AND NOT EXISTS (SELECT 1 FROM OPV w WHERE w.OPV_OPBB = v.OPV_OPBB AND w.OPV_OPID = v.OPV_OPID "
    "AND (w.OPV_DAT < ?3 OR (w.OPV_DAT = ?3 AND w.OPV_TIM <= ?4)) "
    "AND (w.OPV_DAT > v.OPV_DAT OR (w.OPV_DAT = v.OPV_DAT AND w.OPV_TIM > v.OPV_TIM))) "
    "ORDER BY v.OPV_OTPBB, v.OPV_OTPID, l.OPVOL_ORDR, l.OPVOL_OBB, l.OPVOL_OID, tl.OPVOTL_OTBB, tl.OPVOTL_OTID");

void bulkRead(ProcedureCall& call) {
    static const QList<FieldDef> fields = {
        {QStringLiteral("OTPBB"), ftInteger, 0}, {QStringLiteral("OTPID"), ftInteger, 0},
        {QStringLiteral("DAT"), ftInteger, 0},   {QStringLiteral("TIM"), ftInteger, 0},
        {QStringLiteral("VFLT"), ftFloat, 0},    {QStringLiteral("VDAT"), ftFloat, 0},
        {QStringLiteral("VCHC"), ftLargeint, 0}, {QStringLiteral("TXT"), ftWideString, 450},
        {QStringLiteral("LOBB"), ftInteger, 0},  {QStringLiteral("LOID"), ftLargeint, 0},
        {QStringLiteral("LOTBB"), ftInteger, 0}, {QStringLiteral("LOTID"), ftInteger, 0}};
    call.result.recordSets.push_back(queryTyped(
        call.session, kValues, {call.arg(0), call.arg(1), call.arg(6), call.arg(7), call.arg(8), call.arg(9)}, fields));
}

}  // namespace

void addViewProcedures(ProcedureRegistry& registry) {
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_VIEWS_FILTERS_BR"),
                              {inParam(QStringLiteral("OBB"), ftInteger), inParam(QStringLiteral("OID"), ftLargeint),
                               inParam(QStringLiteral("UOBB"), ftInteger), inParam(QStringLiteral("UOID"), ftLargeint),
                               inParam(QStringLiteral("FQOTPSSBB"), ftInteger),
                               inParam(QStringLiteral("FQOTPSSID"), ftInteger), inParam(QStringLiteral("DAT"), ftInteger),
                               inParam(QStringLiteral("TIM"), ftInteger), inParam(QStringLiteral("LANG"), ftInteger),
                               inParam(QStringLiteral("FBLANG"), ftInteger), inParam(QStringLiteral("NO_DVF"), ftBoolean)},
                              bulkRead});
}

}  // namespace kves
