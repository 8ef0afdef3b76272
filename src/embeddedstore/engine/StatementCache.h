#pragma once
// Prepared SQLite statements kept per connection, so that a hot procedure prepares its SQL once
// per session. A statement is leased for one use: a nested or concurrent use of the same SQL on
// the same connection gets a statement of its own, never one that is still stepping.
#include <QByteArray>

struct sqlite3;
struct sqlite3_stmt;

namespace kves {

class StatementCache {
public:
    // One prepared statement, reset and cleared of its bindings when the lease ends.
    class Lease {
    public:
        Lease(sqlite3* db, QByteArray sql, sqlite3_stmt* stmt) : db_(db), sql_(std::move(sql)), stmt_(stmt) {}
        Lease(Lease&& other) noexcept : db_(other.db_), sql_(other.sql_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        sqlite3_stmt* get() const { return stmt_; }

    private:
        sqlite3* db_;
        QByteArray sql_;
        sqlite3_stmt* stmt_;
    };

    // Prepares `sql` on first use on `db`. A failing prepare raises a store error.
    static Lease acquire(sqlite3* db, const QByteArray& sql);

    // Finalizes every statement kept for `db`. The session calls it before it closes the
    // connection (sqlite3_close refuses a connection with statements left).
    static void releaseConnection(sqlite3* db);

    static int cachedCount(sqlite3* db);  // for tests
};

}  // namespace kves
