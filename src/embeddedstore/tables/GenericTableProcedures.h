#pragma once
// The generic read and write procedures of a described table:
//   <TABLE>_R   key parameters -> the row of that key as one result set (typed fields, column
//               order). Every key parameter is required; a NULL key matches no row, so the
//               result set is then empty (read by key only, never a scan). A table with
//               requiredReadKeys reads every row of a leading part of its key: the later key
//               parameters may be left out or NULL, and the rows come in key order.
//   <TABLE>_W   every column -> insert, or update the row of that key.
//   <TABLE>_WN  every column -> insert; an existing key raises 2627 "Violation of PRIMARY KEY
//               constraint 'PK_<TABLE>'...".
//   <TABLE>_WU  every column -> update of the row of the key; no such row raises the store's
//               return code kNoRowToUpdate ("Meshvault Return Code: 53101#...").
// In the write procedures key columns and NOT NULL columns are required parameters, nullable
// columns default to NULL; NULL for a NOT NULL column raises 515.
#include "ProcedureRegistry.h"
#include "TableDescription.h"

namespace kves {

// The store's own return code of an update that finds no row to change.
inline constexpr int32_t kNoRowToUpdate = 53101;

std::vector<ProcedureDef> makeTableProcedures(const TableDescription& table);

}  // namespace kves
