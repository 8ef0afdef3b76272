#include "StoreProperties.h"

#include "Sqlite.h"
#include "StatementCache.h"
#include "TimeZones.h"
#include "Version.h"

#include <QTimeZone>

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace kves {

namespace {

const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS kvsys_store_properties (
    name TEXT PRIMARY KEY NOT NULL,
    value) WITHOUT ROWID;
)SQL";

// The defaults of this build. The object-type and object versions start at 1.0.0.0; the
// application compatibility is that of the product's major and minor version.
std::vector<std::pair<QString, QVariant>> defaults() {
    const kvp::VersionNumber product = kvp::executableVersion();
    return {
        {StoreProperties::kTablesVersion, kvp::versionKey(QStringLiteral("MVTablesVersion"))},
        {StoreProperties::kStoredProceduresVersion, kvp::versionKey(QStringLiteral("MVStoredProceduresVersion"))},
        {StoreProperties::kProductVersion, kvp::executableVersionText()},
        {StoreProperties::kObjectTypeVersion, QStringLiteral("1.0.0.0")},
        {StoreProperties::kObjectVersion, QStringLiteral("1.0.0.0")},
        {StoreProperties::kAppCompatibilityVersion, QStringLiteral("%1.%2.0.0").arg(product.major).arg(product.minor)},
        {StoreProperties::kTimeZoneKeyName, StoreProperties::defaultTimeZoneKeyName()},
    };
}

}  // namespace

void StoreProperties::install(sqlite3* db) {
    execSql(db, kSchema);
    QList<QList<QVariant>> rows;
    for (const auto& [name, value] : defaults()) rows.append({name, value});
    insertMissingRows(db, QStringLiteral("kvsys_store_properties"), {QStringLiteral("name"), QStringLiteral("value")},
                      rows);
}

QVariant StoreProperties::read(sqlite3* db, const QString& name, int32_t spid) {
    // Value writes ask for the latest stored date-time every time: the query stays prepared.
    static const QByteArray sql = "SELECT value FROM kvsys_store_properties WHERE name = ?";
    const StatementCache::Lease lease = StatementCache::acquire(db, sql);
    sqlite3_stmt* stmt = lease.get();
    const QByteArray key = name.toUtf8();
    sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return QVariant();
    if (rc != SQLITE_ROW) raiseSqliteError(db, rc, spid);
    return storedValue(stmt, 0);
}

void StoreProperties::write(sqlite3* db, const QString& name, const QVariant& value, int32_t spid) {
    Statement statement(db, QStringLiteral("INSERT OR REPLACE INTO kvsys_store_properties (name, value) VALUES (?, ?)"),
                        spid);
    statement.bindAll({name, value}).run();
}

QString StoreProperties::defaultTimeZoneKeyName() {
    const QString name = kvp::windowsZoneName(QTimeZone::systemTimeZone());
    return name.isEmpty() ? QStringLiteral("UTC") : name;
}

}  // namespace kves
