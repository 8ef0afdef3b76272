#include "QueryTables.h"

#include "NodeRightsProcedures.h"
#include "ProcedureHelpers.h"

namespace kves {

using namespace kvp::db;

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
    addNodeRightsProcedures(registry);
}

}  // namespace kves
