#include "ModuleCatalogue.h"

#include "ProcedureRegistry.h"
#include "Sqlite.h"
#include "SqlErrors.h"
#include "SqliteValues.h"
#include "StatementCache.h"
#include "TextCompare.h"
#include "TsqlFunctions.h"
#include "ViewCatalogue.h"

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

namespace kves {

using namespace kvp::db;

namespace {

const char* const kKindCodes[] = {"", "P", "FN", "IF", "TF", "TT", "U", "V"};

TsqlStatement::Module kindOf(const QString& code) {
    for (int k = 1; k < int(std::size(kKindCodes)); ++k)
        if (code == QLatin1String(kKindCodes[k])) return TsqlStatement::Module(k);
    return TsqlStatement::NoModule;
}

QString typeText(const SqlTypeName& t) {
    if (t.name.isEmpty()) return QString();
    if (t.length == 0) return t.name;
    if (t.length < 0) return t.name + QStringLiteral("(MAX)");
    return t.name + (t.scale ? QStringLiteral("(%1,%2)").arg(t.length).arg(t.scale) : QStringLiteral("(%1)").arg(t.length));
}

// "@A INT, @K KEYTBL_TYPE READONLY": what the catalogue shows of a module's parameters.
QString parameterText(const TsqlStatement& st) {
    QStringList list;
    for (const TsqlModuleParam& p : st.params)
        list << u'@' + p.name + u' ' + typeText(p.type) + (p.readOnly ? QStringLiteral(" READONLY") : QString()) +
                    (p.output ? QStringLiteral(" OUTPUT") : QString());
    return list.join(QStringLiteral(", "));
}

QString resultText(const TsqlStatement& st) {
    if (st.kind == TsqlStatement::CreateType || st.module == TsqlStatement::TableFunction) {
        QStringList columns;
        for (const TsqlColumnDef& c : st.tableColumns) columns << c.name + u' ' + typeText(c.type);
        return QStringLiteral("TABLE (") + columns.join(QStringLiteral(", ")) + u')';
    }
    if (st.module == TsqlStatement::InlineFunction) return QStringLiteral("TABLE");
    return typeText(st.returnType);
}

[[noreturn]] void taken(const QString& name) {
    sqlerr::raise(2714, QStringLiteral("There is already an object named '%1' in the database.").arg(name));
}

void objectIdFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    const QString kind = argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL
                             ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])))
                             : QString();
    try {
        const std::optional<qint64> id = ModuleCatalogue::objectId(sqlite3_context_db_handle(ctx), name, kind);
        if (id) sqlite3_result_int64(ctx, *id);
        else sqlite3_result_null(ctx);
    } catch (const DatabaseError& error) {
        setTsqlFunctionError(ctx, error);
    }
}

// The last of a name's parts (blanks around each dropped) when the schema before it is the
// store's one or none; a temporary table's name whatever comes before it.
QString namedBy(QStringList parts) {
    for (QString& part : parts) part = part.trimmed();
    if (parts.last().startsWith(u'#')) return parts.last();
    if (parts.size() > 3) return QString();
    if (parts.size() > 1 && !parts[parts.size() - 2].isEmpty() && !sameTextIgnoringCase(parts[parts.size() - 2], u"dbo"))
        return QString();
    return parts.last();
}

}  // namespace

void ModuleCatalogue::install(sqlite3* db) {
    execSql(db, "CREATE TABLE IF NOT EXISTS \"KV_MODULES\" (\"ID\" INTEGER PRIMARY KEY, \"NAME\" TEXT NOT NULL UNIQUE "
                "COLLATE NOCASE, \"KIND\" TEXT NOT NULL, \"DEFINITION\" TEXT NOT NULL, \"PARAMETERS\" TEXT NOT NULL, "
                "\"RESULT\" TEXT NOT NULL)");
    execSql(db, "CREATE TABLE IF NOT EXISTS \"KV_GRANTS\" (\"OBJECT\" TEXT NOT NULL COLLATE NOCASE, \"PERMISSION\" TEXT "
                "NOT NULL COLLATE NOCASE, \"PRINCIPAL\" TEXT NOT NULL COLLATE NOCASE, \"IS_DENY\" INTEGER NOT NULL, "
                "PRIMARY KEY (\"OBJECT\", \"PERMISSION\", \"PRINCIPAL\"))");
}

void ModuleCatalogue::registerFunctions(sqlite3* db) {
    sqlite3_create_function(db, "tsql_object_id", 1, SQLITE_UTF8, nullptr, objectIdFunction, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_object_id", 2, SQLITE_UTF8, nullptr, objectIdFunction, nullptr, nullptr);
}

QString ModuleCatalogue::kindCode(TsqlStatement::Module kind) { return QLatin1String(kKindCodes[kind]); }

QString ModuleCatalogue::objectName(const QString& text) {
    if (!text.contains(u'[')) return namedBy(text.split(u'.'));  // every EXEC of a script asks
    QStringList parts;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u']' && i + 1 < text.size() && text[i + 1] == u']') current += c, ++i;
            else if (c == u']') quoted = false;
            else current += c;
        } else if (c == u'[') {
            quoted = true;
        } else if (c == u'.') {
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return namedBy(parts);
}

std::optional<ModuleInfo> ModuleCatalogue::find(sqlite3* db, const QString& name) { return findByObjectName(db, objectName(name)); }

std::optional<ModuleInfo> ModuleCatalogue::findByObjectName(sqlite3* db, const QString& own) {
    static const QByteArray sql = "SELECT \"ID\", \"NAME\", \"KIND\", \"DEFINITION\" FROM \"KV_MODULES\" WHERE \"NAME\" = ?1";
    if (own.isEmpty()) return std::nullopt;
    const StatementCache::Lease lease = StatementCache::acquire(db, sql);
    bindValue(lease.get(), 1, ftWideString, own);
    const int rc = sqlite3_step(lease.get());
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) raiseSqliteError(db, rc);
    ModuleInfo info;
    info.id = sqlite3_column_int64(lease.get(), 0) + kIdBase;
    info.name = columnValue(lease.get(), 1, ftWideString).toString();
    info.kind = kindOf(columnValue(lease.get(), 2, ftWideString).toString());
    info.definition = columnValue(lease.get(), 3, ftWideString).toString();
    return info;
}

std::shared_ptr<const TsqlStatement> ModuleCatalogue::parsed(const QString& definition) {
    static std::mutex mutex;
    static std::unordered_map<QString, std::shared_ptr<const TsqlStatement>> cache;
    {
        std::lock_guard lock(mutex);
        auto it = cache.find(definition);
        if (it != cache.end()) return it->second;
    }
    std::vector<TsqlStatement> statements = TsqlParser::parse(definition);
    if (statements.size() != 1) sqlerr::syntax(definition.left(20));
    auto st = std::make_shared<const TsqlStatement>(std::move(statements.front()));
    std::lock_guard lock(mutex);
    if (cache.size() >= 4096) cache.clear();
    cache.emplace(definition, st);
    return st;
}

void ModuleCatalogue::create(sqlite3* db, const TsqlStatement& st) {
    if (objectId(db, st.name)) taken(st.name);
    const TsqlStatement::Module kind = st.kind == TsqlStatement::CreateType ? TsqlStatement::TableType : st.module;
    Statement insert(db, QStringLiteral("INSERT INTO \"KV_MODULES\" (\"NAME\", \"KIND\", \"DEFINITION\", \"PARAMETERS\", "
                                        "\"RESULT\") VALUES (?1, ?2, ?3, ?4, ?5)"));
    insert.bind(1, st.name).bind(2, kindCode(kind)).bind(3, st.text).bind(4, parameterText(st)).bind(5, resultText(st)).run();
}

void ModuleCatalogue::setResult(sqlite3* db, const QString& name, const QString& result) {
    Statement update(db, QStringLiteral("UPDATE \"KV_MODULES\" SET \"RESULT\" = ?2 WHERE \"NAME\" = ?1"));
    update.bind(1, objectName(name)).bind(2, result).run();
}

void ModuleCatalogue::drop(sqlite3* db, const QString& name, TsqlStatement::Module kind) {
    const std::optional<ModuleInfo> info = find(db, name);
    const bool function = kind == TsqlStatement::ScalarFunction;
    const bool matches = info && (info->kind == kind || (function && (info->kind == TsqlStatement::InlineFunction ||
                                                                      info->kind == TsqlStatement::TableFunction)));
    if (!matches) {
        const char* what = kind == TsqlStatement::Procedure ? "procedure" : kind == TsqlStatement::TableType ? "type" : "function";
        sqlerr::raise(kind == TsqlStatement::TableType ? 218 : 3701,
                      QStringLiteral("Cannot drop the %1 '%2', because it does not exist or you do not have permission.")
                          .arg(QLatin1String(what), name));
    }
    Statement remove(db, QStringLiteral("DELETE FROM \"KV_MODULES\" WHERE \"ID\" = ?1"));
    remove.bind(1, info->id - kIdBase).run();
    Statement grants(db, QStringLiteral("DELETE FROM \"KV_GRANTS\" WHERE \"OBJECT\" = ?1"));
    grants.bind(1, info->name).run();
}

void ModuleCatalogue::grant(sqlite3* db, const QString& object, const QString& permission, const QString& principal, bool deny) {
    if (!objectId(db, object))
        sqlerr::raise(15151, QStringLiteral("Cannot find the object '%1', because it does not exist or you do not have "
                                            "permission.").arg(object));
    Statement st(db, QStringLiteral("INSERT OR REPLACE INTO \"KV_GRANTS\" VALUES (?1, ?2, ?3, ?4)"));
    st.bind(1, objectName(object)).bind(2, permission).bind(3, principal).bind(4, deny ? 1 : 0).run();
}

int ModuleCatalogue::permission(sqlite3* db, const QString& object, const QString& permission,
                                const std::function<bool(const QString&)>& holds) {
    static const QByteArray sql = "SELECT \"PRINCIPAL\", \"IS_DENY\" FROM \"KV_GRANTS\" WHERE \"OBJECT\" = ?1 AND "
                                  "\"PERMISSION\" = ?2";
    const StatementCache::Lease lease = StatementCache::acquire(db, sql);
    bindValue(lease.get(), 1, ftWideString, objectName(object));
    bindValue(lease.get(), 2, ftWideString, permission);
    int answer = 0;
    for (;;) {
        const int rc = sqlite3_step(lease.get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) raiseSqliteError(db, rc);
        if (!holds(columnValue(lease.get(), 0, ftWideString).toString())) continue;
        if (sqlite3_column_int(lease.get(), 1)) return -1;
        answer = 1;
    }
    return answer;
}

std::optional<qint64> ModuleCatalogue::objectId(sqlite3* db, const QString& text, const QString& kind) {
    const QString name = objectName(text);
    const QString wanted = kind.trimmed().toUpper();
    const auto fits = [&](const char* code) { return wanted.isEmpty() || wanted == QLatin1String(code); };
    if (name.isEmpty()) return std::nullopt;
    if (name.startsWith(u'#')) {
        if (!fits("U")) return std::nullopt;
        Statement temp(db, QStringLiteral("SELECT rowid FROM sqlite_temp_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
        temp.bind(1, name);
        if (temp.next()) return kTempIdBase + temp.integer(0);
        return std::nullopt;
    }
    if (fits("U")) {
        const std::vector<TableDescription> tables = ProcedureRegistry::instance().tables();
        for (size_t i = 0; i < tables.size(); ++i)
            if (sameTextIgnoringCase(tables[i].name, name)) return kTableIdBase + qint64(i);
    }
    if (fits("V")) {
        Statement view(db, QStringLiteral("SELECT \"ID\" FROM \"KV_VIEWS\" WHERE \"NAME\" = ?1"));
        view.bind(1, name);
        if (view.next()) return view.integer(0);
    }
    const std::optional<ModuleInfo> module = find(db, name);
    if (module && module->kind != TsqlStatement::TableType && fits(kKindCodes[module->kind])) return module->id;
    return std::nullopt;
}

}  // namespace kves
