#include "QueryTables.h"

#include "ProcedureHelpers.h"

namespace kves {

using namespace kvp::db;

namespace {

TableColumn column(const char* name, FieldType type, bool nullable = false, int32_t size = 0) {
    return TableColumn{QString::fromLatin1(name), type, nullable, size};
}

// Tables without generic procedures: the store fills them itself.
TableDescription table(const char* name, std::vector<TableColumn> columns, std::initializer_list<const char*> key) {
    TableDescription t;
    t.name = QString::fromLatin1(name);
    t.columns = std::move(columns);
    for (const char* k : key) t.primaryKey << QString::fromLatin1(k);
    t.procedures = 0;
    t.validate();
    return t;
}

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
    registry.registerTable(table("OGV",
                                 {column("ODOBB", ftInteger), column("ODOID", ftLargeint), column("ODOTPBB", ftInteger),
                                  column("ODOTPID", ftInteger), column("TA", ftSmallint)},
                                 {"ODOBB", "ODOID", "ODOTPBB", "ODOTPID"}));
    // An object a user has seen in a view filter's results.
    registry.registerTable(table("VO",
                                 {column("VFBB", ftInteger), column("VFID", ftLargeint), column("ABB", ftInteger),
                                  column("AID", ftLargeint), column("OBB", ftInteger), column("OID", ftLargeint)},
                                 {"VFBB", "VFID", "ABB", "AID", "OBB", "OID"}));
    // A file's content as a chain of chunks: NID names the next chunk.
    registry.registerTable(table("OPVWFB", {column("ID", ftLargeint), column("FIL", ftBlob, true), column("NID", ftLargeint, true)},
                                 {"ID"}));
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_CSR"), {}, &addTypeNodeRights});
}

}  // namespace kves
