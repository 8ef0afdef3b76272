#pragma once
// The store's rule for dbo.FUNC_FUZZY_MATCH_STR(search, value): the value matches when some
// part of it is within a few single-character edits (insert, delete, replace) of the search
// text: none for up to three characters, then one more per four (len / 4). Case and trailing
// blanks do not count, as in the store's comparisons; an empty search text matches nothing.
#include <QStringView>

struct sqlite3;

namespace kves {

bool fuzzyMatch(QStringView search, QStringView value);

// kv_fuzzy_match(search, value): 1, 0, or NULL when either is NULL.
void registerFuzzyMatch(sqlite3* db);

}  // namespace kves
