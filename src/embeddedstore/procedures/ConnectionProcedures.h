#pragma once
// The procedures the client's store connection calls besides the table procedures:
//   dbo.CFL         confirms the fallback language of a home organisation (FBLANG in and out).
//                   Until the store holds home organisations, a positive language id is
//                   confirmed as given and anything else (NULL, 0, negative) answers NULL.
//   dbo.LKMV_SS_ES  runs one T-SQL batch (SCRPT) with elevated rights. The caller must be in
//                   "MeshvaultAdmin" or "sysadmin" (229 otherwise) and must send the store's
//                   administrative script access code (ID); a wrong or unset code raises the
//                   store's return code 1000 (access denied). The batch runs through the
//                   interpreter in the caller's session and transaction.
//   dbo.LKMV_SS_SAC sets that access code (exactly 40 characters); "sysadmin" only. The store
//                   keeps only a salted hash of it, in its table KVSYS_SCRIPT_ACCESS.
// Registered with the store's built-in procedures.
#include <QString>

struct sqlite3;

namespace kves {

class ProcedureRegistry;

// Result code of the store for a refused administrative script.
inline constexpr int32_t kScriptAccessDenied = 1000;
inline constexpr int kScriptAccessCodeLength = 40;
// Iterations of the access code's hash: the code is a generated secret of high entropy, and
// every administrative batch checks it.
inline constexpr int kScriptAccessCodeIterations = 1000;

void addConnectionProcedures(ProcedureRegistry& registry);

// Replaces the store's administrative script access code (for set-up tools; no rights check).
// Throws kvp::FormatError when the code is not 40 characters.
void setScriptAccessCode(sqlite3* db, const QString& code);
// True when a code is set and `code` is it.
bool scriptAccessCodeMatches(sqlite3* db, const QString& code);

}  // namespace kves
