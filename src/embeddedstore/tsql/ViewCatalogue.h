#pragma once
// The store's views: their names and T-SQL definitions, and the indexes declared on them, kept
// in the store file. Changes are part of the caller's transaction, so a rolled-back CREATE or
// DROP leaves the catalogue as it was.
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

namespace kves {

class ViewCatalogue {
public:
    static void install(sqlite3* db);  // a schema installer: the catalogue's tables

    // The definition (the query's text) of a view; nothing when there is no such view.
    static std::optional<QString> definition(sqlite3* db, const QString& name);
    // Raises 2714 for a name that is taken.
    static void create(sqlite3* db, const QString& name, const QString& definition);
    // Raises 3701 for a view that does not exist; its indexes go with it.
    static void drop(sqlite3* db, const QString& name);
    // Raises 1088 for a view that does not exist, 1913 for an index name it already has.
    static void addIndex(sqlite3* db, const QString& view, const QString& index, bool unique, const QStringList& columns);

    // A unique index of a view holds for the rows the base row `rowid` of the view's `table`-th
    // table gives; raises 2601 when one of them has a key another row of the view has. The
    // triggers the unique index puts on its base tables call it for every written row.
    static void checkUnique(sqlite3* db, qint64 index, int table, qint64 rowid);
    static void registerFunctions(sqlite3* db);  // tsql_view_unique(index, table, rowid)

    static constexpr const char* kViewsTable = "KV_VIEWS";  // ID, NAME, DEFINITION
};

}  // namespace kves
