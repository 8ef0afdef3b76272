#include "StatementCache.h"

#include "SqliteValues.h"

#include <sqlite3.h>

#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kves {

namespace {

// Qt's own hash of a long SQL text costs more than the statement it finds.
struct SqlHash {
    size_t operator()(const QByteArray& sql) const noexcept {
        return std::hash<std::string_view>()(std::string_view(sql.constData(), size_t(sql.size())));
    }
};

// Free statements by SQL text, per connection. Statements in use are not in here.
using ConnectionStatements = std::unordered_map<QByteArray, std::vector<sqlite3_stmt*>, SqlHash>;

struct Cache {
    std::mutex mutex;
    std::unordered_map<sqlite3*, ConnectionStatements> connections;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

sqlite3_stmt* takeFree(sqlite3* db, const QByteArray& sql) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    auto conn = c.connections.find(db);
    if (conn == c.connections.end()) return nullptr;
    auto it = conn->second.find(sql);
    if (it == conn->second.end() || it->second.empty()) return nullptr;
    sqlite3_stmt* stmt = it->second.back();
    it->second.pop_back();
    return stmt;
}

}  // namespace

StatementCache::Lease::~Lease() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.connections[db_][sql_].push_back(stmt_);
}

StatementCache::Lease StatementCache::acquire(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* stmt = takeFree(db, sql);
    if (!stmt) {
        const int rc = sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) raiseSqliteError(db, rc);
    }
    return Lease(db, sql, stmt);
}

void StatementCache::releaseConnection(sqlite3* db) {
    ConnectionStatements statements;
    {
        Cache& c = cache();
        std::lock_guard lock(c.mutex);
        auto conn = c.connections.find(db);
        if (conn == c.connections.end()) return;
        statements = std::move(conn->second);
        c.connections.erase(conn);
    }
    for (const auto& [sql, list] : statements)
        for (sqlite3_stmt* stmt : list) sqlite3_finalize(stmt);
}

int StatementCache::cachedCount(sqlite3* db) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    auto conn = c.connections.find(db);
    if (conn == c.connections.end()) return 0;
    int count = 0;
    for (const auto& [sql, list] : conn->second) count += int(list.size());
    return count;
}

}  // namespace kves
