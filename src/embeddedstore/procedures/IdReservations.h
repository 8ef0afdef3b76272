#pragma once
// Blocks of new identifiers, one counter per kind of row: dbo.R_<kind> with "COUNT" (int, in)
// and "FIRST" (bigint, in and out) gives the caller the identifiers FIRST .. FIRST + COUNT - 1.
//
// The counters are rows of the store table kvsys_id_counters, moved by one UPDATE inside the
// caller's transaction when it has one (the session then already holds the store's write lock)
// and as a statement of its own otherwise; either way no two sessions, in one process or in
// several, ever get overlapping blocks. The reservation takes part in the caller's transaction:
// when the caller rolls back, the counter goes back too and the same identifiers are handed
// out again. That is what a counter table does on SQL Server as well, and it is safe because
// nothing written with the rolled-back identifiers survives; committed identifiers are never
// handed out twice. A count below 1 reserves nothing and gives FIRST -1. A block that would
// pass the largest value of the kind (int for 32-bit kinds) raises 8115 and reserves nothing.
#include <QString>

#include <cstdint>
#include <vector>

namespace kves {

class ProcedureRegistry;

struct IdKind {
    QString code;       // "OID": procedure dbo.R_OID
    bool wide = false;  // 64-bit identifiers
};

// The 28 kinds, in the order of the client's reservation members.
const std::vector<IdKind>& idKinds();

void addIdReservationProcedures(ProcedureRegistry& registry);

}  // namespace kves
