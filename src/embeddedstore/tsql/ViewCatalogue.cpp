#include "ViewCatalogue.h"

#include "SqlErrors.h"
#include "Sqlite.h"
#include "SqliteValues.h"
#include "StatementCache.h"

#include <sqlite3.h>

namespace kves {

void ViewCatalogue::install(sqlite3* db) {
    execSql(db, "CREATE TABLE IF NOT EXISTS \"KV_VIEWS\" (\"ID\" INTEGER PRIMARY KEY, \"NAME\" TEXT NOT NULL UNIQUE "
                "COLLATE NOCASE, \"DEFINITION\" TEXT NOT NULL)");
    execSql(db, "CREATE TABLE IF NOT EXISTS \"KV_VIEW_INDEXES\" (\"VIEW_ID\" INTEGER NOT NULL, \"NAME\" TEXT NOT NULL "
                "COLLATE NOCASE, \"IS_UNIQUE\" INTEGER NOT NULL, \"COLUMNS\" TEXT NOT NULL, PRIMARY KEY (\"VIEW_ID\", \"NAME\"))");
}

// Asked on every run of a query over a view: the statement is kept prepared.
std::optional<QString> ViewCatalogue::definition(sqlite3* db, const QString& name) {
    static const QByteArray sql = "SELECT \"DEFINITION\" FROM \"KV_VIEWS\" WHERE \"NAME\" = ?1";
    const StatementCache::Lease lease = StatementCache::acquire(db, sql);
    bindValue(lease.get(), 1, kvp::db::ftWideString, name);
    const int rc = sqlite3_step(lease.get());
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) raiseSqliteError(db, rc);
    return columnValue(lease.get(), 0, kvp::db::ftWideString).toString();
}

void ViewCatalogue::create(sqlite3* db, const QString& name, const QString& definition) {
    if (ViewCatalogue::definition(db, name))
        sqlerr::raise(2714, QStringLiteral("There is already an object named '%1' in the database.").arg(name));
    Statement st(db, QStringLiteral("INSERT INTO \"KV_VIEWS\" (\"NAME\", \"DEFINITION\") VALUES (?1, ?2)"));
    st.bind(1, name).bind(2, definition).run();
}

void ViewCatalogue::drop(sqlite3* db, const QString& name) {
    Statement indexes(db, QStringLiteral("DELETE FROM \"KV_VIEW_INDEXES\" WHERE \"VIEW_ID\" IN (SELECT \"ID\" FROM \"KV_VIEWS\" WHERE \"NAME\" = ?1)"));
    indexes.bind(1, name).run();
    Statement st(db, QStringLiteral("DELETE FROM \"KV_VIEWS\" WHERE \"NAME\" = ?1"));
    st.bind(1, name).run();
    if (sqlite3_changes(db) == 0)
        sqlerr::raise(3701, QStringLiteral("Cannot drop the view '%1', because it does not exist or you do not have "
                                           "permission.").arg(name));
}

void ViewCatalogue::addIndex(sqlite3* db, const QString& view, const QString& index, bool unique, const QStringList& columns) {
    Statement find(db, QStringLiteral("SELECT \"ID\" FROM \"KV_VIEWS\" WHERE \"NAME\" = ?1"));
    find.bind(1, view);
    if (!find.next())
        sqlerr::raise(1088, QStringLiteral("Cannot find the object \"%1\" because it does not exist or you do not have "
                                           "permissions.").arg(view));
    const qint64 id = find.integer(0);
    Statement taken(db, QStringLiteral("SELECT 1 FROM \"KV_VIEW_INDEXES\" WHERE \"VIEW_ID\" = ?1 AND \"NAME\" = ?2"));
    taken.bind(1, id).bind(2, index);
    if (taken.next())
        sqlerr::raise(1913, QStringLiteral("The operation failed because an index or statistics with name '%1' already "
                                           "exists on table '%2'.").arg(index, view));
    Statement st(db, QStringLiteral("INSERT INTO \"KV_VIEW_INDEXES\" VALUES (?1, ?2, ?3, ?4)"));
    st.bind(1, id).bind(2, index).bind(3, unique ? 1 : 0).bind(4, columns.join(u',')).run();
}

}  // namespace kves
