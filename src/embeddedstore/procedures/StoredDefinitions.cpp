#include "StoredDefinitions.h"

namespace kves {

QString currentSystemValues(const QString& propertyIds) {
    return QStringLiteral(
               "SELECT p.OP_OBB AS OBB, p.OP_OID AS OID, p.OP_OTPID AS PID, v.OPV_OPBB AS OPBB, v.OPV_OPID AS OPID,"
               " v.OPV_DAT AS DAT, v.OPV_TIM AS TIM, v.OPV_STAT AS STAT, v.OPV_VCHC AS VCHC"
               " FROM OP p JOIN OPV v ON v.OPV_OPBB = p.OP_BB AND v.OPV_OPID = p.OP_ID"
               " WHERE p.OP_OTPBB = 0 AND p.OP_OTPID IN (%1) AND NOT EXISTS (SELECT 1 FROM OPV n"
               "  WHERE n.OPV_OPBB = v.OPV_OPBB AND n.OPV_OPID = v.OPV_OPID"
               "  AND (n.OPV_DAT > v.OPV_DAT OR (n.OPV_DAT = v.OPV_DAT AND n.OPV_TIM > v.OPV_TIM)))")
        .arg(propertyIds);
}

QString currentSystemLinks(int typeId, int propertyId) {
    return QStringLiteral(
               "SELECT c.OBB, c.OID, l.OPVOL_OBB AS LBB, l.OPVOL_OID AS LID, l.OPVOL_ORDR AS ORDR FROM (%1) c"
               " JOIN O s ON s.O_BB = c.OBB AND s.O_ID = c.OID AND s.O_OTBB = 0 AND s.O_OTID = %2 AND s.O_STAT <> 2"
               " JOIN OPVOL l ON l.OPVOL_OPVOPBB = c.OPBB AND l.OPVOL_OPVOPID = c.OPID"
               "  AND l.OPVOL_OPVDAT = c.DAT AND l.OPVOL_OPVTIM = c.TIM"
               " JOIN O t ON t.O_BB = l.OPVOL_OBB AND t.O_ID = l.OPVOL_OID AND t.O_STAT <> 2"
               " WHERE c.STAT = 1")
        .arg(currentSystemValues(QString::number(propertyId)))
        .arg(typeId);
}

}  // namespace kves
