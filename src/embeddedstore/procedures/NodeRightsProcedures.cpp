#include "NodeRightsProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "StoredDefinitions.h"
#include "TableDescription.h"

namespace kves {

using namespace kvp::db;

namespace {

// The rights of a node on a property as a bit set; bit 0 is the right to view.
constexpr int kAllRights = 255;

// The rows of right nodes: of every object of the type (deleted ones too) and of every node an
// earlier rebuild filled (NPRN), which may since have left the store altogether.
QString removeRightNodeRows() {
    return QStringLiteral("DELETE FROM NPR WHERE EXISTS (SELECT 1 FROM O WHERE O.O_BB = NPR.N_BB AND O.O_ID = NPR.N_ID"
                          " AND O.O_OTBB = 0 AND O.O_OTID = %1) OR EXISTS (SELECT 1 FROM NPRN WHERE NPRN.N_BB = NPR.N_BB"
                          " AND NPRN.N_ID = NPR.N_ID)")
        .arg(kRightNodeType);
}

QString noteFilledNodes() {
    return QStringLiteral("INSERT OR IGNORE INTO NPRN (N_BB, N_ID) SELECT DISTINCT N_BB, N_ID FROM NPR WHERE EXISTS"
                          " (SELECT 1 FROM O WHERE O.O_BB = NPR.N_BB AND O.O_ID = NPR.N_ID AND O.O_OTBB = 0 AND O.O_OTID = %1)")
        .arg(kRightNodeType);
}

// Per node and property the union of the rights' bits (SQLite has no OR aggregate: the bits
// one by one).
QString rightNodeRows() {
    QStringList bits;
    for (int bit = 0; bit < 8; ++bit) bits << QStringLiteral("MAX(r.SR & %1)").arg(1 << bit);
    const QString values = currentSystemValues(QStringLiteral("%1, %2").arg(kPropertyRightProperty).arg(kPropertyRightRights));
    return QStringLiteral(
               "INSERT INTO NPR (N_BB, N_ID, OTPBB, OTPID, SR)"
               " SELECT r.NBB, r.NID, r.OTPBB, r.OTPID, %1 FROM ("
               "  SELECT n.OBB AS NBB, n.OID AS NID, pl.OPVOTPL_OTPBB AS OTPBB, pl.OPVOTPL_OTPID AS OTPID,"
               "   (CAST(rv.VCHC AS INTEGER) & 255) AS SR"
               "  FROM (%2) n JOIN O pr ON pr.O_BB = n.LBB AND pr.O_ID = n.LID AND pr.O_OTBB = 0 AND pr.O_OTID = %3"
               "  JOIN (%4) pv ON pv.OBB = n.LBB AND pv.OID = n.LID AND pv.PID = %5"
               "  JOIN OPVOTPL pl ON pl.OPVOTPL_OPVOPBB = pv.OPBB AND pl.OPVOTPL_OPVOPID = pv.OPID"
               "   AND pl.OPVOTPL_OPVDAT = pv.DAT AND pl.OPVOTPL_OPVTIM = pv.TIM"
               "   AND NOT EXISTS (SELECT 1 FROM OPVOTPL f WHERE f.OPVOTPL_OPVOPBB = pv.OPBB AND f.OPVOTPL_OPVOPID = pv.OPID"
               "    AND f.OPVOTPL_OPVDAT = pv.DAT AND f.OPVOTPL_OPVTIM = pv.TIM AND f.OPVOTPL_ORDR < pl.OPVOTPL_ORDR)"
               "  JOIN (%4) rv ON rv.OBB = n.LBB AND rv.OID = n.LID AND rv.PID = %6 AND rv.STAT = 1"
               " ) r WHERE r.SR <> 0 GROUP BY r.NBB, r.NID, r.OTPBB, r.OTPID")
        .arg(bits.join(QStringLiteral(" | ")))
        .arg(currentSystemLinks(kRightNodeType, kNodePropertyRights))
        .arg(kPropertyRightType)
        .arg(values)
        .arg(kPropertyRightProperty)
        .arg(kPropertyRightRights);
}

QString typeNodeRows() {
    return QStringLiteral(
        "INSERT OR IGNORE INTO NPR (N_BB, N_ID, OTPBB, OTPID, SR)"
        " SELECT OTP_OTBB, OTP_OTID, OTP_BB, OTP_ID, ?1 FROM OTP"
        " UNION SELECT OTPO_OTBB, OTPO_OTID, OTPO_OTPBB, OTPO_OTPID, ?1 FROM OTPO"
        " UNION SELECT OT_BB, OT_ID, -1, -1, ?1 FROM OT");
}

void rebuildNodeRights(ProcedureCall& call) {
    runStatementsAtomically(call.session, {{removeRightNodeRows(), {}},
                                           {QStringLiteral("DELETE FROM NPRN"), {}},
                                           {rightNodeRows(), {}},
                                           {noteFilledNodes(), {}},
                                           {typeNodeRows(), {kAllRights}}});
}

}  // namespace

void addNodeRightsProcedures(ProcedureRegistry& registry) {
    // The right nodes whose rows the last rebuild wrote.
    registry.registerTable(storeOwnTable("NPRN", {tableColumn("N_BB", ftInteger), tableColumn("N_ID", ftLargeint)}, {"N_BB", "N_ID"}));
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_CSR"), {}, &rebuildNodeRights});
}

}  // namespace kves
