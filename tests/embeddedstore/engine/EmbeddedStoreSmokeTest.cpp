#include <sqlite3.h>
#include <gtest/gtest.h>

TEST(EmbeddedStoreSmoke, SqliteIsThreadSafe) { EXPECT_NE(sqlite3_threadsafe(), 0); }
