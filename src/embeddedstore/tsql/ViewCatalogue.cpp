#include "ViewCatalogue.h"

#include "SqlErrors.h"
#include "TsqlFunctions.h"
#include "TsqlParser.h"
#include "TsqlTranslator.h"
#include "Sqlite.h"
#include "SqliteValues.h"
#include "StatementCache.h"
#include "TableDescription.h"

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

namespace {

QString triggerPrefix(qint64 index) { return QStringLiteral("kv_ix_%1_").arg(index); }

// The triggers of the unique indexes of a view (all views when `view` is empty).
void dropTriggers(sqlite3* db, const QString& view) {
    Statement find(db, QStringLiteral("SELECT I.rowid FROM \"KV_VIEW_INDEXES\" I JOIN \"KV_VIEWS\" V ON V.\"ID\" = I.\"VIEW_ID\" "
                                      "WHERE V.\"NAME\" = ?1"));
    find.bind(1, view);
    QStringList triggers;
    while (find.next()) {
        Statement names(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND substr(name, 1, ?2) = ?1"));
        const QString prefix = triggerPrefix(find.integer(0));
        names.bind(1, prefix).bind(2, prefix.size());
        while (names.next()) triggers << names.text(0);
    }
    for (const QString& trigger : triggers) execSql(db, ("DROP TRIGGER " + quoteSqlName(trigger)).constData());
}

// The values of a translation's binds: a view's query has literals alone.
void bindTranslation(sqlite3_stmt* stmt, const TsqlTranslation& t) {
    int index = 0;
    for (const TsqlBind& b : t.binds) {
        ++index;
        if (b.kind == TsqlBind::Value) bindValue(stmt, index, b.value.type, b.value.value);
    }
}

int step(sqlite3* db, sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) raiseSqliteError(db, rc);
    return rc;
}

QString keyText(sqlite3_stmt* stmt, int count) {
    QStringList values;
    for (int i = 0; i < count; ++i)
        values << (sqlite3_column_type(stmt, i) == SQLITE_NULL ? QStringLiteral("<NULL>")
                                                               : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
    return values.join(QStringLiteral(", "));
}

QString columnList(const QStringList& columns, const QString& alias, const QString& suffix = QString()) {
    QStringList list;
    for (const QString& c : columns) list << alias + u'.' + QString::fromUtf8(quoteSqlName(c)) + suffix;
    return list.join(QStringLiteral(", "));
}

// The first key of the view's unique index that two of its rows share, or nothing.
std::optional<QString> repeatedKey(sqlite3* db, const TsqlTranslation& view, const QStringList& columns) {
    const QString sql = QStringLiteral("SELECT %1 FROM (%2) AS V GROUP BY %3 HAVING COUNT(*) > 1 LIMIT 1")
                            .arg(columnList(columns, QStringLiteral("V")), QString::fromUtf8(view.sql),
                                 columnList(columns, QStringLiteral("V"), QStringLiteral(" COLLATE TSQL")));
    const StatementCache::Lease lease = StatementCache::acquire(db, sql.toUtf8());
    bindTranslation(lease.get(), view);
    if (step(db, lease.get()) != SQLITE_ROW) return std::nullopt;
    return keyText(lease.get(), int(columns.size()));
}

}  // namespace

void ViewCatalogue::drop(sqlite3* db, const QString& name) {
    dropTriggers(db, name);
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
    if (!unique) return;
    const qint64 indexId = sqlite3_last_insert_rowid(db);
    const QString definition = *ViewCatalogue::definition(db, view);
    const std::shared_ptr<const TsqlTranslation> translation =
        TsqlTranslator::translate(db, definition, *TsqlParser::parseQuery(definition), {}, true);
    if (const std::optional<QString> key = repeatedKey(db, *translation, columns))
        sqlerr::raise(1505, QStringLiteral("The CREATE UNIQUE INDEX statement terminated because a duplicate key was "
                                           "found for the object name 'dbo.%1' and the index name '%2'. The duplicate "
                                           "key value is (%3).").arg(view, index, *key));
    // Every write of a base table checks the rows it gives the view.
    for (qsizetype t = 0; t < translation->tables.size(); ++t) {
        for (const char* event : {"INSERT", "UPDATE"}) {
            const QByteArray trigger = quoteSqlName(triggerPrefix(indexId) + QString::number(t) + u'_' + QLatin1String(event));
            const QByteArray sql = "CREATE TRIGGER " + trigger + " AFTER " + event + " ON " + quoteSqlName(translation->tables[t]) +
                                   " BEGIN SELECT tsql_view_unique(" + QByteArray::number(indexId) + ", " + QByteArray::number(t) +
                                   ", NEW.rowid); END";
            execSql(db, sql.constData());
        }
    }
}

void ViewCatalogue::checkUnique(sqlite3* db, qint64 index, int table, qint64 rowid) {
    // Runs for every written row of a base table: the statements are kept prepared.
    static const QByteArray findSql = "SELECT V.\"NAME\", V.\"DEFINITION\", I.\"NAME\", I.\"COLUMNS\" FROM \"KV_VIEW_INDEXES\" I "
                                      "JOIN \"KV_VIEWS\" V ON V.\"ID\" = I.\"VIEW_ID\" WHERE I.rowid = ?1";
    QString view, definition, indexName;
    QStringList columns;
    {
        const StatementCache::Lease find = StatementCache::acquire(db, findSql);
        sqlite3_bind_int64(find.get(), 1, index);
        if (step(db, find.get()) != SQLITE_ROW) return;  // the index went with its view in this transaction
        view = columnValue(find.get(), 0, kvp::db::ftWideString).toString();
        definition = columnValue(find.get(), 1, kvp::db::ftWideString).toString();
        indexName = columnValue(find.get(), 2, kvp::db::ftWideString).toString();
        columns = columnValue(find.get(), 3, kvp::db::ftWideString).toString().split(u',');
    }
    const SqlQueryPtr query = TsqlParser::parseQuery(definition);
    const std::shared_ptr<const TsqlTranslation> whole = TsqlTranslator::translate(db, definition, *query, {}, true);
    if (table >= whole->tables.size()) return;
    const QString keys = columnList(columns, QStringLiteral("K"));
    // Texts compare under the store's collation; other keys as they are, so that the base
    // table's own index finds the row instead of a scan of the view.
    QString matches;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        bool text = true;
        for (const kvp::db::FieldDef& field : whole->fields)
            if (field.name.compare(columns[i], Qt::CaseInsensitive) == 0) text = kvp::db::isTextType(field.type);
        matches += QStringLiteral(" AND V.%1 = ?%2%3")
                       .arg(QString::fromUtf8(quoteSqlName(columns[i])))
                       .arg(whole->binds.size() + 1 + size_t(i))
                       .arg(text ? QStringLiteral(" COLLATE TSQL") : QString());
    }
    const QByteArray count = QStringLiteral("SELECT COUNT(*) FROM (%1) AS V WHERE 1 = 1%2").arg(QString::fromUtf8(whole->sql), matches).toUtf8();
    // Each place the base table has in the view gives rows of its own.
    for (int occurrence = 0;; ++occurrence) {
        const TsqlRestriction restriction{whole->tables[table], occurrence};
        const std::shared_ptr<const TsqlTranslation> given = TsqlTranslator::translate(db, definition, *query, {}, true, &restriction);
        if (given->restricted <= occurrence) return;
        const StatementCache::Lease rows = StatementCache::acquire(db, QStringLiteral("SELECT %1 FROM (%2) AS K").arg(keys, QString::fromUtf8(given->sql)).toUtf8());
        bindTranslation(rows.get(), *given);
        sqlite3_bind_int64(rows.get(), 999, rowid);
        while (step(db, rows.get()) == SQLITE_ROW) {
            const StatementCache::Lease counter = StatementCache::acquire(db, count);
            bindTranslation(counter.get(), *whole);
            for (int i = 0; i < int(columns.size()); ++i)
                sqlite3_bind_value(counter.get(), int(whole->binds.size()) + 1 + i, sqlite3_column_value(rows.get(), i));
            step(db, counter.get());
            if (sqlite3_column_int64(counter.get(), 0) > 1)
                sqlerr::duplicateIndexKey(indexName, QStringLiteral("dbo.") + view, keyText(rows.get(), int(columns.size())));
        }
    }
}

namespace {

void viewUnique(sqlite3_context* ctx, int, sqlite3_value** argv) {
    try {
        ViewCatalogue::checkUnique(sqlite3_context_db_handle(ctx), sqlite3_value_int64(argv[0]), sqlite3_value_int(argv[1]),
                                   sqlite3_value_int64(argv[2]));
        sqlite3_result_null(ctx);
    } catch (const kvp::db::DatabaseError& error) {
        setTsqlFunctionError(ctx, error);
    }
}

}  // namespace

void ViewCatalogue::registerFunctions(sqlite3* db) {
    sqlite3_create_function(db, "tsql_view_unique", 3, SQLITE_UTF8, nullptr, viewUnique, nullptr, nullptr);
}

}  // namespace kves
