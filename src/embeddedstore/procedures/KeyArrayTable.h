#pragma once
// kv_key_array(list, delimiter): the parts of a key list ("bb;id;bb;id...") as rows of text
// pairs (bb, id), read in one pass however long the list; a last part without its partner is
// left out, a NULL list or an empty delimiter gives no rows. KEY_ARRAY_TO_TABLE converts the
// texts to numbers.
struct sqlite3;

namespace kves {

void registerKeyArrayTable(sqlite3* db);

}  // namespace kves
