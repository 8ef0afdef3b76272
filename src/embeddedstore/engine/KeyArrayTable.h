#pragma once
// tsql_keys(text, delimiter): the table-valued SQLite function behind KEY_ARRAY_TO_TABLE. The
// text lists object keys as birthbase and identifier in turn ("1;2;1;3"); each pair is a row
// (BB, ID). Blank parts are skipped; a part that is no integer of its column fails with 245.
struct sqlite3;

namespace kves {

void registerKeyArrayTable(sqlite3* db);

}  // namespace kves
