#pragma once
// The built-in object types every store has and the client never writes: persons, home
// organizations and organizations, associates, languages, countries and icons, each with the
// properties the client's data objects read and write. `kovalin-store init` and the client's
// default store install them; installing again leaves a store that has them as it is.
#include <cstdint>

struct sqlite3;

namespace kves {

// Adds what is missing of the built-in definitions inside one transaction of its own (none is
// begun when the connection is already in one). Raises the store's errors.
void installBuiltInDefinitions(sqlite3* db);
// Whether the store holds the built-in person type.
bool hasBuiltInDefinitions(sqlite3* db);

}  // namespace kves
