#include "StoreClock.h"

#include "Sqlite.h"
#include "StatementCache.h"
#include "StoreProperties.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace kves {

namespace {

std::atomic<int64_t> clockOffsetMs{0};
std::mutex fixedMutex;
QDateTime fixedTime;  // guarded by fixedMutex

}  // namespace

QDateTime StoreClock::nowUtc() {
    {
        std::lock_guard lock(fixedMutex);
        if (fixedTime.isValid()) return fixedTime;
    }
    return QDateTime::currentDateTimeUtc().addMSecs(clockOffsetMs.load());
}

void StoreClock::setOffsetMs(int64_t milliseconds) { clockOffsetMs = milliseconds; }

int64_t StoreClock::offsetMs() { return clockOffsetMs.load(); }

void StoreClock::setFixedTime(const QDateTime& utc) {
    std::lock_guard lock(fixedMutex);
    fixedTime = utc.isValid() ? utc.toUTC() : QDateTime();
}

void StoreClock::reset() {
    setOffsetMs(0);
    setFixedTime(QDateTime());
}

kvp::TDateTime StoreClock::latestStoredDateTime(sqlite3* db, int32_t spid) {
    const QVariant value = StoreProperties::read(db, StoreProperties::kLatestStoredDateTime, spid);
    return value.isValid() && !value.isNull() ? value.toDouble() : kvp::kUndefinedDateTime;
}

void StoreClock::noteStoredDateTime(sqlite3* db, kvp::TDateTime value, int32_t spid) {
    // One statement, so that concurrent writers never lower the value. Every value write runs
    // it: it stays prepared per connection.
    static const QByteArray sql =
        "INSERT INTO kvsys_store_properties (name, value) VALUES (?, ?) "
        "ON CONFLICT (name) DO UPDATE SET value = max(coalesce(value, excluded.value), excluded.value)";
    static const QByteArray name = StoreProperties::kLatestStoredDateTime.toUtf8();
    const StatementCache::Lease lease = StatementCache::acquire(db, sql);
    sqlite3_stmt* stmt = lease.get();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_STATIC);
    sqlite3_bind_double(stmt, 2, value);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) raiseSqliteError(db, rc, spid);
}

}  // namespace kves
