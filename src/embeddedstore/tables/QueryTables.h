#pragma once
// The store tables that generated queries read beside the objects and their values: the node
// property rights dbo.NPR, the outdated generated values dbo.OGV, the viewed marks dbo.VO and
// the file contents DBO.OPVWFB; and dbo.LKMV_CSR, which rebuilds dbo.NPR.
#include "ProcedureRegistry.h"

namespace kves {

void addQueryTables(ProcedureRegistry& registry);

}  // namespace kves
