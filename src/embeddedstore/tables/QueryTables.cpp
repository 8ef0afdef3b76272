#include "QueryTables.h"

#include "ProcedureHelpers.h"

namespace kves {

using namespace kvp::db;

namespace {

// The rights of a node on a property as a bit set; bit 0 is the right to view.
constexpr int kAllRights = 255;

// Every object hangs on its type's rights node (see RightsFunction), and every such node holds
// every right on each property of its type and on the caption (-1, -1), until instance security
// gives objects the rights model's nodes. Rows there already, the role nodes' among them, stay.
void addTypeNodeRights(ProcedureCall& call) {
    const QString rows = QStringLiteral(
        "INSERT OR IGNORE INTO NPR (N_BB, N_ID, OTPBB, OTPID, SR)"
        " SELECT OTP_OTBB, OTP_OTID, OTP_BB, OTP_ID, ?1 FROM OTP"
        " UNION SELECT OTPO_OTBB, OTPO_OTID, OTPO_OTPBB, OTPO_OTPID, ?1 FROM OTPO"
        " UNION SELECT OT_BB, OT_ID, -1, -1, ?1 FROM OT");
    runStatementsAtomically(call.session, {{rows, {kAllRights}}});
}

}  // namespace

void addQueryTables(ProcedureRegistry& registry) {
    // A generated value of an object whose recalculation is due; TA 0: not yet taken up.
    registry.registerTable(storeOwnTable("OGV",
                                 {tableColumn("ODOBB", ftInteger), tableColumn("ODOID", ftLargeint), tableColumn("ODOTPBB", ftInteger),
                                  tableColumn("ODOTPID", ftInteger), tableColumn("TA", ftSmallint)},
                                 {"ODOBB", "ODOID", "ODOTPBB", "ODOTPID"}));
    // An object a user has seen in a view filter's results.
    registry.registerTable(storeOwnTable("VO",
                                 {tableColumn("VFBB", ftInteger), tableColumn("VFID", ftLargeint), tableColumn("ABB", ftInteger),
                                  tableColumn("AID", ftLargeint), tableColumn("OBB", ftInteger), tableColumn("OID", ftLargeint)},
                                 {"VFBB", "VFID", "ABB", "AID", "OBB", "OID"}));
    // A file's content as a chain of chunks: NID names the next chunk.
    registry.registerTable(storeOwnTable("OPVWFB", {tableColumn("ID", ftLargeint), tableColumn("FIL", ftBlob, true), tableColumn("NID", ftLargeint, true)},
                                 {"ID"}));
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_CSR"), {}, &addTypeNodeRights});
}

}  // namespace kves
