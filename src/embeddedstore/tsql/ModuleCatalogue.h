#pragma once
// The store's generated objects besides views: functions, procedures and table types, with
// their T-SQL definitions, parameters and result, and the permissions granted or denied on
// them (and on tables and views), kept in the store file. Changes are part of the caller's
// transaction, so a rolled-back CREATE or DROP leaves the catalogue as it was.
#include "TsqlParser.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace kves {

struct ModuleInfo {
    qint64 id = 0;  // as OBJECT_ID gives it
    QString name;
    TsqlStatement::Module kind = TsqlStatement::NoModule;
    QString definition;  // the CREATE statement as written
};

class ModuleCatalogue {
public:
    static void install(sqlite3* db);  // a schema installer: the catalogue's tables
    static void registerFunctions(sqlite3* db);  // tsql_object_id(name, kind)

    // A module or table type by name ("X", "dbo.X", "[dbo].[X]"); nothing when there is none.
    static std::optional<ModuleInfo> find(sqlite3* db, const QString& name);
    // The same by a name objectName already gave (a caller that needs it too takes it once).
    static std::optional<ModuleInfo> findByObjectName(sqlite3* db, const QString& own);
    // The definition parsed, kept per text: the CreateModule / CreateType statement.
    static std::shared_ptr<const TsqlStatement> parsed(const QString& definition);

    // Raises 2714 for a name that an object of the store already has.
    static void create(sqlite3* db, const TsqlStatement& definition);
    // What a module gives, as the catalogue shows it ("TABLE (BB int, ID bigint)").
    static void setResult(sqlite3* db, const QString& name, const QString& result);
    // Raises 3701 when there is no such object of the kind; its grants go with it.
    static void drop(sqlite3* db, const QString& name, TsqlStatement::Module kind);

    // GRANT / DENY `permission` on an object (module, table or view) to a role or user.
    static void grant(sqlite3* db, const QString& object, const QString& permission, const QString& principal, bool deny);
    // 1 granted to a principal `holds`, -1 denied to one, 0 neither.
    static int permission(sqlite3* db, const QString& object, const QString& permission,
                          const std::function<bool(const QString& principal)>& holds);

    // The id OBJECT_ID gives a name ("tempdb..#t" for a temporary table of this connection),
    // optionally of one kind ("U", "V", "P", "FN", "IF", "TF"); nothing when there is none.
    static std::optional<qint64> objectId(sqlite3* db, const QString& name, const QString& kind = QString());
    static QString kindCode(TsqlStatement::Module kind);  // "P", "FN", "IF", "TF", "TT", "U", "V"

    // The name of a multi-part text such as "[dbo].[X]": its last part, unquoted; empty when its
    // schema is not the store's one.
    static QString objectName(const QString& text);

    static constexpr qint64 kIdBase = 1 << 28;       // module ids: beyond tables and views
    static constexpr qint64 kTableIdBase = 1000000;  // tables: by their place in the registry
    static constexpr qint64 kTempIdBase = -(qint64(1) << 30);  // temporary tables: negative, as on the server
};

}  // namespace kves
