#pragma once
// What SQLite needs on every connection to answer translated T-SQL as the server would: the
// collation "TSQL" (case-insensitive, accent-sensitive, trailing blanks ignored) and the
// functions the translator calls for conversions, LIKE patterns, binary concatenation and
// hashes. A function that fails leaves its T-SQL error (245, 8114, 8115, ...) for the caller.
#include "DbError.h"

struct sqlite3;
struct sqlite3_context;

namespace kves {

void registerTsqlFunctions(sqlite3* db);

// The error a tsql_ function raised during the last failed step on this thread, if any; it is
// taken (cleared) by the call.
std::optional<kvp::db::DatabaseError> takeTsqlFunctionError();
// Fails the function call of `ctx` with `error`, left for takeTsqlFunctionError.
void setTsqlFunctionError(sqlite3_context* ctx, const kvp::db::DatabaseError& error);

// tsql_cast(value, target, length, scale, style, source): target and source are TsqlType::Base
// codes; -1 length is MAX. Integers to binary are two's complement of the source's width.
inline constexpr const char* kTsqlCollation = "TSQL";

}  // namespace kves
