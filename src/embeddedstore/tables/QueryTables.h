#pragma once
// The store tables that generated queries read beside the objects, their values and the rights
// model's node property rights dbo.NPR: the outdated generated values dbo.OGV, the viewed marks
// dbo.VO and the file contents DBO.OPVWFB; and dbo.LKMV_CSR, which fills dbo.NPR
// (NodeRightsProcedures.h).
#include "ProcedureRegistry.h"

namespace kves {

void addQueryTables(ProcedureRegistry& registry);

}  // namespace kves
