#include "StandardDefinitionProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"

namespace kves {

using namespace kvp::db;

namespace {

// ?1, ?2 the organization; ?3, ?4 the type.
const QString kDefaultTemplate = QStringLiteral(
    "SELECT O_BB, O_ID FROM O "
    "JOIN OP ON OP_OBB = O_BB AND OP_OID = O_ID AND OP_OTPBB = 0 AND OP_OTPID = 562 "
    "JOIN OPV v ON v.OPV_OPBB = OP_BB AND v.OPV_OPID = OP_ID "
    "JOIN OPVOTL ON OPVOTL_OPVOPBB = v.OPV_OPBB AND OPVOTL_OPVOPID = v.OPV_OPID AND OPVOTL_OPVDAT = v.OPV_DAT "
    "AND OPVOTL_OPVTIM = v.OPV_TIM "
    "WHERE O_OTBB = 0 AND O_OTID = 66 AND O_STAT IN (1, 3) AND O_HOBB = ?1 AND O_HOID = ?2 "
    "AND OPVOTL_OTBB = ?3 AND OPVOTL_OTID = ?4 "
    "AND NOT EXISTS (SELECT 1 FROM OPV w WHERE w.OPV_OPBB = v.OPV_OPBB AND w.OPV_OPID = v.OPV_OPID "
    "AND (w.OPV_DAT > v.OPV_DAT OR (w.OPV_DAT = v.OPV_DAT AND w.OPV_TIM > v.OPV_TIM))) "
    "ORDER BY O_BB, O_ID LIMIT 1");

void getDefaultTemplateKey(ProcedureCall& call) {
    static const QList<FieldDef> fields = {{QStringLiteral("BB"), ftInteger, 0}, {QStringLiteral("ID"), ftLargeint, 0}};
    call.result.recordSets.push_back(
        queryTyped(call.session, kDefaultTemplate, {call.arg(0), call.arg(1), call.arg(2), call.arg(3)}, fields));
}

}  // namespace

void addStandardDefinitionProcedures(ProcedureRegistry& registry) {
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GDTK"),
                              {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint),
                               inParam(QStringLiteral("OTBB"), ftInteger), inParam(QStringLiteral("OTID"), ftLargeint)},
                              getDefaultTemplateKey});
}

}  // namespace kves
