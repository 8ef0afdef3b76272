#include "TsqlTranslator.h"

#include "ModuleCatalogue.h"
#include "ProcedureRegistry.h"
#include "RightsFunction.h"
#include "Sqlite.h"
#include "SqlErrors.h"
#include "StoreFunctions.h"
#include "TextCompare.h"
#include "TsqlFolding.h"
#include "TsqlParser.h"
#include "TsqlType.h"
#include "ViewCatalogue.h"
#include "StatementCache.h"
#include "SqliteValues.h"

#include <sqlite3.h>

#include <QRegularExpression>

#include <mutex>
#include <unordered_map>

namespace kves {

using namespace kvp::db;

namespace {

QString quoted(const QString& name) {
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString comma(bool needed) { return needed ? QStringLiteral(", ") : QString(); }
QString desc(bool descending) { return descending ? QStringLiteral(" DESC") : QString(); }

struct Column {
    QString name;
    TsqlType type;
    QString sql;          // how the query names it: "alias"."name"
    bool hidden = false;  // another name of a column, or a derived one: not in "*"
};

struct Source {
    QString alias;
    std::vector<Column> columns;
};

struct Scope {
    const Scope* outer = nullptr;
    std::vector<Source> sources;
};

struct Typed {
    QString sql;
    TsqlType type;
};

struct Output {
    QString sql;
    std::vector<Column> columns;  // name and type
};

// Where an expression stands: its sources, and in a grouped query the groups and the place
// (select list, HAVING, ORDER BY) that names a column outside them.
struct Context {
    const Scope* scope = nullptr;
    bool grouped = false;
    std::vector<QString> groups;
    int aggregates = 0;  // depth inside aggregate functions
    const char* clause = "select list";
    std::vector<QString> violations;
};

[[noreturn]] void unsupported(const QString& construct, int line) {
    sqlerr::raise(40517, QStringLiteral("Keyword or statement option '%1' is not supported in this version of SQL "
                                        "Server (line %2).")
                             .arg(construct)
                             .arg(line));
}

bool isAggregateName(const QString& name) {
    return name == u"COUNT" || name == u"COUNT_BIG" || name == u"SUM" || name == u"AVG" || name == u"MIN" || name == u"MAX";
}

// Whether the expression aggregates (outside subqueries and windows), so its query is grouped.
bool hasAggregate(const SqlExpr* e) {
    if (!e) return false;
    if (e->kind == SqlExpr::Function && isAggregateName(e->name) && !e->hasOver) return true;
    for (const SqlExprPtr& a : e->args)
        if (hasAggregate(a.get())) return true;
    return false;
}

class Translator {
public:
    // The parameters of a function expanded in place: its body sees them alone.
    struct Substitution {
        std::vector<std::pair<QString, Typed>> scalars;
        std::vector<std::pair<QString, QString>> tables;  // parameter, table of the temporary schema
    };

    Translator(sqlite3* db, const QList<Parameter>& params, TsqlTranslation& out, const TsqlRestriction* restriction, int frame)
        : tables_(ProcedureRegistry::instance().tables()), db_(db), frame_(frame), params_(params), out_(out), restriction_(restriction) {}

    Output query(const SqlQuery& q, const Scope* outer, bool nested, const QStringList& names = {}) {
        if (nested && !q.orderBy.empty() && !(q.cores.size() == 1 && q.cores.front().top))
            sqlerr::raise(1033, QStringLiteral("The ORDER BY clause is invalid in views, inline functions, derived "
                                               "tables, subqueries, and common table expressions, unless TOP, OFFSET or "
                                               "FOR XML is also specified."));
        const size_t ctesBefore = ctes_.size();
        QString sql;
        for (const SqlCte& cte : q.with) {
            Output o = query(*cte.query, nullptr, true, cte.columns);
            checkNames(o, cte.name);
            sql += (sql.isEmpty() ? QStringLiteral("WITH ") : QStringLiteral(", ")) + quoted(cte.name) + u'(';
            for (size_t i = 0; i < o.columns.size(); ++i) sql += comma(i) + quoted(o.columns[i].name);
            sql += QStringLiteral(") AS (") + o.sql + u')';
            ctes_.push_back({cte.name, std::move(o.columns)});
        }
        if (!sql.isEmpty()) sql += u' ';
        Output result;
        if (q.cores.size() == 1) {
            result = core(q.cores.front(), outer, names, &q.orderBy);
        } else {
            result = compound(q, outer, names);
        }
        ctes_.resize(ctesBefore);
        result.sql = sql + result.sql;
        return result;
    }

    std::vector<std::pair<QString, std::vector<Column>>> ctes_;
    static constexpr int kRestrictedRowBind = 999;  // beyond every translation's own binds

private:
    static void checkNames(const Output& o, const QString& owner) {
        for (size_t i = 0; i < o.columns.size(); ++i)
            if (o.columns[i].name.isEmpty())
                sqlerr::raise(8155, QStringLiteral("No column name was specified for column %1 of '%2'.").arg(i + 1).arg(owner));
    }

    // SQLite runs set operations strictly from the left and at most 500 in one chain; the server
    // binds INTERSECT first. Runs of INTERSECT after the first operand become derived tables,
    // and a long chain is nested from the left, which keeps its meaning.
    static constexpr int kCompoundChunk = 400;
    static QString derived(const QString& sql) { return QStringLiteral("SELECT * FROM (") + sql + u')'; }

    Output compound(const SqlQuery& q, const Scope* outer, const QStringList& names) {
        Output result;
        std::vector<QString> operands;
        for (size_t k = 0; k < q.cores.size(); ++k) {
            Output o = core(q.cores[k], outer, k == 0 ? names : QStringList(), nullptr);
            if (k > 0 && o.columns.size() != result.columns.size())
                sqlerr::raise(205, QStringLiteral("All queries combined using a UNION, INTERSECT or EXCEPT operator must "
                                                  "have an equal number of expressions in their target lists."));
            operands.push_back(q.cores[k].top ? derived(o.sql) : o.sql);
            if (k == 0) {
                result = std::move(o);
                continue;
            }
            for (size_t i = 0; i < o.columns.size(); ++i)
                result.columns[i].type = TsqlType::higher(result.columns[i].type, o.columns[i].type);
        }
        static const char16_t* const ops[] = {u" UNION ", u" UNION ALL ", u" INTERSECT ", u" EXCEPT "};
        QString sql = operands.front();
        int chained = 1;
        for (size_t k = 1; k < operands.size(); ++k) {
            const SqlQuery::SetOp op = q.ops[k - 1];
            QString operand = operands[k];
            if (op != SqlQuery::Intersect && k + 1 < operands.size() && q.ops[k] == SqlQuery::Intersect) {
                while (k + 1 < operands.size() && q.ops[k] == SqlQuery::Intersect) operand += QStringLiteral(" INTERSECT ") + operands[++k];
                operand = derived(operand);
            }
            if (chained == kCompoundChunk) {
                sql = derived(sql);
                chained = 1;
            }
            sql += QString::fromUtf16(ops[op]) + operand;
            ++chained;
        }
        result.sql = sql;
        if (!q.orderBy.empty()) {
            result.sql += QStringLiteral(" ORDER BY ");
            for (size_t i = 0; i < q.orderBy.size(); ++i) {
                const SqlExpr& e = *q.orderBy[i].expr;
                QString item;
                if (e.kind == SqlExpr::Literal && e.literal.type == ftInteger) {
                    item = QString::number(position(e, result.columns.size()));
                } else {
                    for (const Column& c : result.columns)
                        if (e.kind == SqlExpr::Column && e.parts.size() == 1 && sameTextIgnoringCase(c.name, e.parts[0]))
                            item = quoted(c.name);
                    if (item.isEmpty())
                        sqlerr::raise(104, QStringLiteral("ORDER BY items must appear in the select list if the statement "
                                                          "contains a UNION, INTERSECT or EXCEPT operator."));
                }
                result.sql += comma(i) + item + desc(q.orderBy[i].descending);
            }
        }
        return result;
    }

    static int position(const SqlExpr& e, size_t count) {
        const int n = e.literal.value.toInt();
        if (n < 1 || size_t(n) > count)
            sqlerr::raise(108, QStringLiteral("The ORDER BY position number %1 is out of range of the number of items "
                                              "in the select list.").arg(n));
        return n;
    }

    Output core(const SqlSelectCore& c, const Scope* outer, const QStringList& names, const std::vector<SqlOrderItem>* orderBy) {
        Scope scope;
        scope.outer = outer;
        QString sql = QStringLiteral("SELECT ");
        if (c.distinct) sql += QStringLiteral("DISTINCT ");
        QString from;
        for (const SqlFromItem& item : c.from) {
            const size_t first = scope.sources.size();
            QString joined = source(item.source, scope);
            int tables = 1;
            for (const SqlJoin& join : item.joins) {
                if (tables == kJoinChunk) {
                    joined = nest(joined, scope, first);
                    tables = 1;
                }
                static const char16_t* const kinds[] = {u" JOIN ", u" LEFT JOIN ", u" RIGHT JOIN ", u" FULL JOIN ", u" CROSS JOIN "};
                joined += QString::fromUtf16(kinds[join.kind]) + source(join.source, scope);
                ++tables;
                if (join.on) joined += QStringLiteral(" ON ") + condition(*join.on, scope);
            }
            from += (from.isEmpty() ? QStringLiteral(" FROM ") : QStringLiteral(", ")) + joined;
        }
        QStringList conditions;
        if (!restrictedAlias_.isEmpty()) {
            conditions << quoted(restrictedAlias_) + QStringLiteral(".rowid = ?%1").arg(kRestrictedRowBind);
            restrictedAlias_.clear();
        }
        if (c.where) {
            if (hasAggregate(c.where.get()))
                sqlerr::raise(147, QStringLiteral("An aggregate may not appear in the WHERE clause unless it is in a "
                                                  "subquery contained in a HAVING clause or a select list, and the column "
                                                  "being aggregated is an outer reference."));
            conditions << condition(*c.where, scope);
        }
        if (!conditions.isEmpty()) from += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        Context ctx;
        ctx.scope = &scope;
        QString groupBy;
        for (const SqlExprPtr& g : c.groupBy) {
            const Typed t = expr(*g, ctx);
            ctx.groups.push_back(t.sql);
            groupBy += comma(!groupBy.isEmpty()) + collated(t);
        }
        ctx.grouped = !c.groupBy.empty() || hasAggregate(c.having.get());
        for (const SqlSelectItem& item : c.items) ctx.grouped = ctx.grouped || hasAggregate(item.expr.get());
        if (!c.groupBy.empty()) from += QStringLiteral(" GROUP BY ") + groupBy;

        Output out;
        std::vector<QString> itemSql;
        for (const SqlSelectItem& item : c.items) {
            if (item.expr->kind == SqlExpr::Star) {
                star(*item.expr, scope, out, itemSql);
                continue;
            }
            Typed t = expr(*item.expr, ctx);
            itemSql.push_back(t.sql);
            checkGrouping(ctx, 8120);
            QString name = item.alias;
            if (name.isEmpty() && item.expr->kind == SqlExpr::Column) name = item.expr->parts.last();
            out.columns.push_back({name, t.type, QString()});
        }
        for (size_t i = 0; i < out.columns.size(); ++i) {
            Column& col = out.columns[i];
            if (i < size_t(names.size())) col.name = names[qsizetype(i)];
        }
        // Texts carry the store's collation, so that DISTINCT and set operations compare them
        // as the server does.
        for (size_t i = 0; i < out.columns.size(); ++i) {
            const Column& col = out.columns[i];
            sql += comma(i) + itemSql[i] + (col.type.isText() ? QStringLiteral(" COLLATE TSQL") : QString());
            if (!col.name.isEmpty()) sql += QStringLiteral(" AS ") + quoted(col.name);
        }
        sql += from;
        if (c.having) {
            ctx.clause = "HAVING clause";
            sql += QStringLiteral(" HAVING ") + expr(*c.having, ctx).sql;
            checkGrouping(ctx, 8121);
        }
        if (orderBy && !orderBy->empty()) {
            ctx.clause = "ORDER BY clause";
            sql += QStringLiteral(" ORDER BY ");
            for (size_t i = 0; i < orderBy->size(); ++i) {
                const SqlExpr& e = *(*orderBy)[i].expr;
                QString item;
                if (e.kind == SqlExpr::Literal && e.literal.type == ftInteger) {
                    item = QString::number(position(e, out.columns.size()));
                } else {
                    for (const Column& col : out.columns)
                        if (e.kind == SqlExpr::Column && e.parts.size() == 1 && sameTextIgnoringCase(col.name, e.parts[0]))
                            item = quoted(col.name) + (col.type.isText() ? QStringLiteral(" COLLATE TSQL") : QString());
                    if (item.isEmpty()) {
                        const Typed t = expr(e, ctx);
                        checkGrouping(ctx, 8127);
                        item = t.sql + (t.type.isText() ? QStringLiteral(" COLLATE TSQL") : QString());
                    }
                }
                sql += comma(i) + item + desc((*orderBy)[i].descending);
            }
        }
        if (c.top) {
            Context plain;
            plain.scope = outer;
            sql += QStringLiteral(" LIMIT ") + expr(*c.top, plain).sql;
        }
        out.sql = sql;
        return out;
    }

    // SQLite joins at most 64 tables in one FROM. Joins without parentheses bind from the left,
    // so the sources joined so far can become one derived table, exactly, whose columns the
    // later joins and the select list then name.
    static constexpr int kJoinChunk = 60;
    QString nest(const QString& joined, Scope& scope, size_t first) {
        const QString alias = QStringLiteral(" nest%1").arg(++nests_);
        QString columns;
        int n = 0;
        for (size_t i = first; i < scope.sources.size(); ++i) {
            for (Column& col : scope.sources[i].columns) {
                const QString name = QStringLiteral("c%1").arg(++n);
                columns += comma(n > 1) + col.sql + QStringLiteral(" AS ") + name;
                col.sql = quoted(alias) + u'.' + name;
            }
        }
        // An OFFSET keeps SQLite from flattening the derived table back into one join.
        return QStringLiteral("(SELECT %1 FROM %2 LIMIT -1 OFFSET 0) AS %3").arg(columns, joined, quoted(alias));
    }

    void checkGrouping(Context& ctx, int32_t number) {
        if (ctx.violations.empty()) return;
        const QString column = ctx.violations.front();
        ctx.violations.clear();
        sqlerr::raise(number, QStringLiteral("Column '%1' is invalid in the %2 because it is not contained in either an "
                                             "aggregate function or the GROUP BY clause.")
                                  .arg(column, QLatin1String(ctx.clause)));
    }

    static void star(const SqlExpr& e, const Scope& scope, Output& out, std::vector<QString>& itemSql) {
        bool any = false;
        for (const Source& src : scope.sources) {
            if (!e.parts.isEmpty() && !sameTextIgnoringCase(src.alias, e.parts.last())) continue;
            any = true;
            for (const Column& c : src.columns) {
                if (c.hidden) continue;
                out.columns.push_back({c.name, c.type, QString()});
                itemSql.push_back(c.sql);
            }
        }
        if (!any && e.parts.isEmpty()) sqlerr::raise(263, QStringLiteral("Must specify table to select from."));
        if (!any)
            sqlerr::raise(4104, QStringLiteral("The multi-part identifier \"%1\" could not be bound.").arg(e.parts.join(u'.')));
    }

    QString condition(const SqlExpr& e, const Scope& scope) {
        Context ctx;
        ctx.scope = &scope;
        return expr(e, ctx).sql;
    }

    QString source(const SqlSource& src, Scope& scope) {
        Source s;
        QString sql;
        if (src.kind == SqlSource::Table) {
            const QString name = src.parts.last();
            s.alias = src.alias.isEmpty() ? name : src.alias;
            const std::vector<Column>* cteColumns = nullptr;
            if (src.parts.size() == 1)
                for (auto it = ctes_.rbegin(); it != ctes_.rend() && !cteColumns; ++it)
                    if (sameTextIgnoringCase(it->first, name)) cteColumns = &it->second;
            if (name.startsWith(u'@')) {
                sql = localTable(tableVariableTable(name.mid(1), src.line), s);
            } else if (name.startsWith(u'#') && !isAllowedKeys(src.parts)) {
                sql = localTable(temporaryTable(src.parts), s);
            } else if (cteColumns) {
                sql = quoted(name);
                for (const Column& c : *cteColumns) s.columns.push_back({c.name, c.type, quoted(s.alias) + u'.' + quoted(c.name)});
            } else if (const TableDescription* table = findTable(src.parts)) {
                sql = quoted(table->name);
                if (!out_.tables.contains(table->name)) out_.tables << table->name;
                direct(table->name, "SELECT");
                if (restriction_ && sameTextIgnoringCase(restriction_->table, table->name) && out_.restricted++ == restriction_->occurrence)
                    restrictedAlias_ = s.alias;
                tableColumns(*table, s);
            } else if (src.parts.size() == 2 && sameTextIgnoringCase(src.parts[0], u"sys") && sameTextIgnoringCase(name, u"views")) {
                sql = QStringLiteral("(SELECT \"NAME\" AS \"name\", \"ID\" AS \"object_id\" FROM \"KV_VIEWS\")");
                s.columns.push_back({QStringLiteral("name"), {TsqlType::NVarChar, 128}, quoted(s.alias) + QStringLiteral(".\"name\"")});
                s.columns.push_back({QStringLiteral("object_id"), {TsqlType::Int}, quoted(s.alias) + QStringLiteral(".\"object_id\"")});
            } else if (sameTextIgnoringCase(name, u"sysobjects") && (src.parts.size() == 1 || src.parts.size() == 2)) {
                sql = sysObjects(s);
            } else if (isAllowedKeys(src.parts)) {
                sql = allowedKeys(name, s);
            } else {
                sql = view(src, s);
            }
        } else if (src.kind == SqlSource::Function) {
            s.alias = src.alias.isEmpty() ? src.parts.last() : src.alias;
            sql = tableFunction(src, scope, s);
        } else {
            s.alias = src.alias;
            Output o;
            if (src.kind == SqlSource::Derived) {
                o = query(*src.query, scope.outer, true, src.columns);
            } else {
                o = values(src, scope);
            }
            checkNames(o, src.alias);
            sql = u'(' + o.sql + u')';
            for (const Column& c : o.columns) s.columns.push_back({c.name, c.type, quoted(s.alias) + u'.' + quoted(c.name)});
        }
        sql += QStringLiteral(" AS ") + quoted(s.alias);
        scope.sources.push_back(std::move(s));
        return sql;
    }

    // A table's columns, also by the server's names without the store's prefix, and the
    // columns derived from its row.
    static void tableColumns(const TableDescription& table, Source& s) {
        const QString alias = quoted(s.alias);
        for (const TableColumn& c : table.columns) {
            const TsqlType type = TsqlType::of(c.type, c.size);
            s.columns.push_back({c.name, type, alias + u'.' + quoted(c.name)});
            if (!table.columnPrefix.isEmpty() && c.name.startsWith(table.columnPrefix, Qt::CaseInsensitive))
                s.columns.push_back({c.name.mid(table.columnPrefix.size()), type, alias + u'.' + quoted(c.name), true});
        }
        for (const DerivedColumn& d : table.derived) s.columns.push_back({d.name, TsqlType::of(d.type), u'(' + QString(d.sql).replace(QStringLiteral("%1"), alias) + u')', true});
    }

    // The store's function: its arguments converted to its parameters' types, its SQL inlined.
    QStringList functionArgs(const StoreFunction& f, const std::vector<SqlExprPtr>& args, Context& ctx, const QString& name) {
        if (args.size() != f.params.size())
            sqlerr::raise(f.params.size() > args.size() ? 313 : 8144,
                          QStringLiteral("%1 arguments were supplied for the procedure or function %2.")
                              .arg(f.params.size() > args.size() ? QStringLiteral("An insufficient number of") : QStringLiteral("Too many"), name));
        QStringList sql;
        for (size_t i = 0; i < args.size(); ++i) sql << convert(expr(*args[i], ctx), f.params[i]).sql;
        return sql;
    }

    // A context variable of the caller, or NULL where the caller has none.
    QString contextVariable(const char* variableName) {
        const QString own = QString::fromLatin1(variableName);
        if (!findParam(own)) return QStringLiteral("NULL");
        TsqlBind b{TsqlBind::Variable, {}};
        b.value.name = own;
        return bind(std::move(b));
    }

    QString storeFunction(const StoreFunction& f, const SqlSource& src, Context& ctx, Source& s) {
        const QString name = src.parts.join(u'.');
        const QStringList args = functionArgs(f, src.args, ctx, name);
        const QString sql = f.sql(args, [this](const char* v) { return contextVariable(v); });
        for (const auto& [column, columnType] : f.columns) s.columns.push_back({column, columnType, quoted(s.alias) + u'.' + quoted(column)});
        return u'(' + sql + u')';
    }

    static bool isAllowedKeys(const QStringList& parts) {
        return parts.size() == 1 && (sameTextIgnoringCase(parts[0], u"#AllowedKeys") || sameTextIgnoringCase(parts[0], u"#AllowedDetailKeys"));
    }

    // A table of the connection's temporary schema: its columns carry their T-SQL types.
    QString localTable(const QString& table, Source& s) {
        const QString signature = TsqlTranslator::localSignature(db_, table);
        bool known = false;
        for (const auto& [used, columns] : out_.locals) known = known || used == table;
        if (!known) out_.locals.emplace_back(table, signature);
        for (const QString& column : signature.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype blank = column.indexOf(u' ');
            const QString columnName = column.left(blank);
            s.columns.push_back({columnName, TsqlType::declared(column.mid(blank + 1)), quoted(s.alias) + u'.' + quoted(columnName)});
        }
        return QStringLiteral("temp.") + quoted(table);
    }

    QString tableVariableTable(const QString& name, int line) {
        if (!substitutions_.empty()) {
            for (const auto& [parameter, table] : substitutions_.back().tables)
                if (sameTextIgnoringCase(parameter, name)) return table;
        } else {
            const QString table = TsqlTranslator::tableVariable(frame_, name);
            if (!TsqlTranslator::localSignature(db_, table).isEmpty()) return table;
        }
        sqlerr::raise(1087, QStringLiteral("Must declare the table variable \"@%1\" (line %2).").arg(name).arg(line));
    }

    // #name, [#name], tempdb..#name: the session's own table.
    QString temporaryTable(const QStringList& parts) {
        const QString& name = parts.last();
        if (TsqlTranslator::localSignature(db_, name).isEmpty()) sqlerr::unknownObject(parts.join(u'.'));
        return name;
    }

    // A table-valued function in FROM: one of the store's own (StoreFunctions), or an inline
    // function of the catalogue expanded in place with its arguments.
    QString tableFunction(const SqlSource& src, const Scope& scope, Source& s) {
        Context ctx;
        ctx.scope = scope.outer;
        const QString joined = src.parts.join(u'.');
        if (const StoreFunction* f = findStoreFunction(joined, true)) return storeFunction(*f, src, ctx, s);
        const std::optional<ModuleInfo> module = db_ ? ModuleCatalogue::find(db_, joined) : std::nullopt;
        if (!module || (module->kind != TsqlStatement::InlineFunction && module->kind != TsqlStatement::TableFunction))
            sqlerr::unknownObject(joined);
        if (module->kind == TsqlStatement::TableFunction) unsupported(QStringLiteral("multi-statement table-valued function"), src.line);
        out_.modules.emplace_back(module->name, module->definition);
        direct(module->name, "SELECT");
        const std::shared_ptr<const TsqlStatement> def = ModuleCatalogue::parsed(module->definition);
        Substitution sub = arguments(*def, src.args, ctx, module->name);
        const std::vector<std::pair<QString, std::vector<Column>>> ctes = std::move(ctes_);
        ctes_.clear();
        enterExpansion();
        substitutions_.push_back(std::move(sub));
        const Output o = query(*def->query, nullptr, true);
        substitutions_.pop_back();
        --expansions_;
        ctes_ = ctes;
        for (const Column& c : o.columns) s.columns.push_back({c.name, c.type, quoted(s.alias) + u'.' + quoted(c.name)});
        return u'(' + o.sql + u')';
    }

    void direct(const QString& object, const char* permission) {
        if (viewDepth_ > 0 || expansions_ > 0) return;
        const std::pair<QString, QString> entry{object, QLatin1String(permission)};
        if (std::find(out_.checked.begin(), out_.checked.end(), entry) == out_.checked.end()) out_.checked.push_back(entry);
    }

    void enterExpansion() {
        if (++expansions_ > kMaxExpansion)
            sqlerr::raise(217, QStringLiteral("Maximum stored procedure, function, trigger, or view nesting level "
                                              "exceeded (limit 32)."));
    }

    // The arguments of a call as the body's parameters: scalars translated where the call
    // stands and brought to the parameter's type, table-valued ones as the caller's tables.
    Substitution arguments(const TsqlStatement& def, const std::vector<SqlExprPtr>& args, Context& ctx, const QString& name) {
        if (args.size() > def.params.size())
            sqlerr::raise(8144, QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(name));
        Substitution sub;
        for (size_t i = 0; i < def.params.size(); ++i) {
            const TsqlModuleParam& p = def.params[i];
            const bool given = i < args.size() && !(args[i]->kind == SqlExpr::Column && args[i]->parts.size() == 1 &&
                                                    sameTextIgnoringCase(args[i]->parts[0], u"DEFAULT"));
            if (!TsqlType::isSystemType(p.type.name)) {
                if (!given || args[i]->kind != SqlExpr::Variable)
                    sqlerr::raise(206, QStringLiteral("Operand type clash: the argument for @%1 of %2 must be a table "
                                                      "variable of type %3.").arg(p.name, name, p.type.name));
                sub.tables.emplace_back(p.name, tableVariableTable(args[i]->name, args[i]->line));
                continue;
            }
            Typed value;
            if (given) value = expr(*args[i], ctx);
            else if (p.defaultValue) value = expr(*p.defaultValue, ctx);
            else
                sqlerr::raise(313, QStringLiteral("An insufficient number of arguments were supplied for the procedure or "
                                                  "function %1.").arg(name));
            sub.scalars.emplace_back(p.name, convert(std::move(value), TsqlType::named(p.type)));
        }
        return sub;
    }

    // sysobjects: the store's tables ("U"), its views ("V") and its functions and procedures,
    // with the ids OBJECT_ID gives.
    QString sysObjects(Source& s) {
        QString sql = QStringLiteral("(SELECT \"NAME\" AS \"name\", \"ID\" AS \"id\", 'V' AS \"xtype\" FROM \"KV_VIEWS\"");
        sql += QStringLiteral(" UNION ALL SELECT \"NAME\", \"ID\" + %1, \"KIND\" FROM \"KV_MODULES\" WHERE \"KIND\" <> 'TT'")
                   .arg(ModuleCatalogue::kIdBase);
        for (size_t i = 0; i < tables_.size(); ++i) {
            const QString name = bind({TsqlBind::Value, Parameter{{}, ftWideString, pdInput, 0, QVariant(tables_[i].name)}});
            const QString id = bind({TsqlBind::Value, Parameter{{}, ftInteger, pdInput, 0, QVariant(qint32(kTableIdBase + i))}});
            sql += QStringLiteral(" UNION ALL SELECT %1, %2, 'U'").arg(name, id);
        }
        const TsqlType types[] = {{TsqlType::NVarChar, 128}, {TsqlType::Int}, {TsqlType::Char, 2}};
        const char16_t* const names[] = {u"name", u"id", u"xtype"};
        for (int i = 0; i < 3; ++i)
            s.columns.push_back({QString::fromUtf16(names[i]), types[i], quoted(s.alias) + u'.' + quoted(QString::fromUtf16(names[i]))});
        return sql + u')';
    }

    // #AllowedKeys and #AllowedDetailKeys exist inside the query procedures, which declare the
    // caller's context (at least the home organisation @HOBB, @HOID): the rows of the rights
    // function for the object type that the alias names ([K_<birthbase>_<identifier>]). The
    // detail keys under another alias (the property fragments' "A") span every type.
    QString allowedKeys(const QString& name, Source& s) {
        static const QRegularExpression typeAlias(QStringLiteral("^K_(-?\\d{1,10})_(-?\\d{1,10})$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (!findParam(QStringLiteral("HOBB")) || !findParam(QStringLiteral("HOID"))) sqlerr::unknownObject(name);
        const QRegularExpressionMatch type = typeAlias.match(s.alias);
        bool bbOk = false, idOk = false;
        const qint64 typeBb = type.captured(1).toLongLong(&bbOk), typeId = type.captured(2).toLongLong(&idOk);
        const bool anyType = !type.hasMatch() && sameTextIgnoringCase(name, u"#AllowedDetailKeys");
        if (!anyType && (!type.hasMatch() || !bbOk || !idOk))
            sqlerr::raise(208, QStringLiteral("Invalid object name '%1': its alias '%2' must name the object type as "
                                              "K_<birthbase>_<identifier>.").arg(name, s.alias));
        const auto value = [this](qint64 v) { return bind({TsqlBind::Value, Parameter{{}, ftLargeint, pdInput, 0, QVariant(v)}}); };
        const auto variable = [this](const char* variableName) {
            const QString own = QString::fromLatin1(variableName);
            if (!findParam(own)) sqlerr::raise(137, QStringLiteral("Must declare the scalar variable \"@%1\".").arg(own));
            TsqlBind b{TsqlBind::Variable, {}};
            b.value.name = own;
            return bind(std::move(b));
        };
        const QString sql = u'(' + (anyType ? RightsFunction::sqlOfAll(variable) : RightsFunction::sql(value(typeBb), value(typeId), variable)) + u')';
        for (const auto& [column, columnType] : RightsFunction::columns())
            s.columns.push_back({column, columnType, quoted(s.alias) + u'.' + quoted(column)});
        return sql;
    }

    // A view answers as the derived table of its definition.
    QString view(const SqlSource& src, Source& s) {
        const QString& name = src.parts.last();
        const bool schemaOk = src.parts.size() < 2 || src.parts[src.parts.size() - 2].isEmpty() ||
                              sameTextIgnoringCase(src.parts[src.parts.size() - 2], u"dbo");
        const std::optional<QString> definition = schemaOk && db_ ? ViewCatalogue::definition(db_, name) : std::nullopt;
        if (!definition) sqlerr::unknownObject(src.parts.join(u'.'));
        direct(name, "SELECT");
        if (++viewDepth_ > kMaxViewNesting)
            sqlerr::raise(217, QStringLiteral("Maximum stored procedure, function, trigger, or view nesting level "
                                              "exceeded (limit 32)."));
        out_.views.emplace_back(name, *definition);
        const SqlQueryPtr q = TsqlParser::parseQuery(*definition);
        const std::vector<std::pair<QString, std::vector<Column>>> ctes = std::move(ctes_);  // a view sees no CTE of its user
        ctes_.clear();
        const Output o = query(*q, nullptr, true);
        ctes_ = ctes;
        --viewDepth_;
        for (const Column& c : o.columns) s.columns.push_back({c.name, c.type, quoted(s.alias) + u'.' + quoted(c.name)});
        return u'(' + o.sql + u')';
    }
    static constexpr int kMaxViewNesting = 32;

    Output values(const SqlSource& src, const Scope& scope) {
        Output o;
        Context ctx;
        ctx.scope = scope.outer;
        for (size_t r = 0; r < src.rows.size(); ++r) {
            const auto& row = src.rows[r];
            if (r > 0 && row.size() != o.columns.size())
                sqlerr::raise(10709, QStringLiteral("The number of columns for each row in a table value constructor must be the same."));
            o.sql += r ? QStringLiteral(" UNION ALL SELECT ") : QStringLiteral("SELECT ");
            for (size_t i = 0; i < row.size(); ++i) {
                const Typed t = expr(*row[i], ctx);
                if (r == 0) o.columns.push_back({i < size_t(src.columns.size()) ? src.columns[qsizetype(i)] : QString(), t.type, {}});
                else o.columns[i].type = TsqlType::higher(o.columns[i].type, t.type);
                o.sql += comma(i) + t.sql;
                if (r == 0 && !o.columns[i].name.isEmpty()) o.sql += QStringLiteral(" AS ") + quoted(o.columns[i].name);
            }
        }
        return o;
    }

    const TableDescription* findTable(const QStringList& parts) const {
        if (parts.size() > 1 && !parts[parts.size() - 2].isEmpty() && !sameTextIgnoringCase(parts[parts.size() - 2], u"dbo"))
            return nullptr;
        for (const TableDescription& t : tables_)
            if (sameTextIgnoringCase(t.name, parts.last())) return &t;
        for (const TableDescription& t : tables_)
            for (const QString& other : t.otherNames)
                if (sameTextIgnoringCase(other, parts.last())) return &t;
        return nullptr;
    }

    QString bind(TsqlBind b) {
        out_.binds.push_back(std::move(b));
        return u'?' + QString::number(out_.binds.size());
    }

    static Typed convert(Typed x, const TsqlType& to) {
        if (x.type.base == to.base || x.type.base == TsqlType::Null) return x;
        if (x.type.isNumber() && to.isNumber() && x.type.base < to.base) return x;  // widening is free
        x.sql = QStringLiteral("tsql_cast(%1, %2, %3, %4, 0, %5)")
                    .arg(x.sql)
                    .arg(int(to.base))
                    .arg(to.length)
                    .arg(to.scale)
                    .arg(int(x.type.base));
        x.type = to;
        return x;
    }

    static QString collated(const Typed& x) { return x.type.isText() ? x.sql + QStringLiteral(" COLLATE TSQL") : x.sql; }

    // Both operands brought to the type of higher precedence, as the server compares them.
    static void unify(Typed& a, Typed& b) {
        const TsqlType t = TsqlType::higher(a.type, b.type);
        if (t.isText()) return;
        a = convert(std::move(a), t);
        b = convert(std::move(b), t);
    }

    Typed expr(const SqlExpr& e, Context& ctx) {
        const size_t violationsBefore = ctx.violations.size();
        Typed t = exprOf(e, ctx);
        // Arguments of functions expanded in place repeat where their parameters stand; a chain
        // of such functions could grow a statement beyond any the client writes.
        if (t.sql.size() > kMaxExpressionText) unsupported(QStringLiteral("expression of %1 characters").arg(t.sql.size()), e.line);
        if (ctx.grouped && ctx.aggregates == 0 && ctx.violations.size() > violationsBefore)
            for (const QString& g : ctx.groups)
                if (g == t.sql) ctx.violations.resize(violationsBefore);
        return t;
    }

    Typed exprOf(const SqlExpr& e, Context& ctx) {
        switch (e.kind) {
        case SqlExpr::Literal: return literal(e);
        case SqlExpr::Variable: {
            if (!substitutions_.empty()) {
                for (const auto& [parameter, value] : substitutions_.back().scalars)
                    if (sameTextIgnoringCase(parameter, e.name)) return value;
                sqlerr::raise(137, QStringLiteral("Must declare the scalar variable \"@%1\".").arg(e.name));
            }
            const Parameter* p = findParam(e.name);
            if (!p) sqlerr::raise(137, QStringLiteral("Must declare the scalar variable \"@%1\".").arg(e.name));
            TsqlBind b{TsqlBind::Variable, {}};
            b.value.name = e.name;
            return {bind(std::move(b)), TsqlType::of(p->type, p->size)};
        }
        case SqlExpr::SystemVariable:
            if (e.name == u"@@SPID") return {bind({TsqlBind::Spid, {}}), {TsqlType::SmallInt}};
            return {bind({TsqlBind::TranCount, {}}), {TsqlType::Int}};
        case SqlExpr::Column: return column(e, ctx);
        case SqlExpr::Star: sqlerr::syntax(QStringLiteral("*"));
        case SqlExpr::Unary: {
            Typed x = expr(*e.args[0], ctx);
            if (e.name == u"NOT") return {QStringLiteral("(NOT %1)").arg(x.sql), {TsqlType::Bit}};
            if (x.type.isText()) x = convert(std::move(x), {TsqlType::Int});
            return {u'(' + e.name + x.sql + u')', x.type};
        }
        case SqlExpr::Binary: return binary(e, ctx);
        case SqlExpr::IsNull:
            return {QStringLiteral("(%1 IS %2NULL)").arg(expr(*e.args[0], ctx).sql, e.negated ? u"NOT " : u""), {TsqlType::Bit}};
        case SqlExpr::InList: {
            Typed a = expr(*e.args[0], ctx);
            std::vector<Typed> items;
            TsqlType all = a.type;
            for (size_t i = 1; i < e.args.size(); ++i) {
                items.push_back(expr(*e.args[i], ctx));
                all = TsqlType::higher(all, items.back().type);
            }
            if (!all.isText()) a = convert(std::move(a), all);
            QString list;
            for (Typed& item : items) list += comma(!list.isEmpty()) + (all.isText() ? item.sql : convert(std::move(item), all).sql);
            return {QStringLiteral("(%1 %2IN (%3))").arg(all.isText() ? a.sql + QStringLiteral(" COLLATE TSQL") : a.sql, e.negated ? u"NOT " : u"", list),
                    {TsqlType::Bit}};
        }
        case SqlExpr::InQuery: {
            const Typed a = expr(*e.args[0], ctx);
            const Output o = subquery(e, ctx);
            Typed inner{o.sql, o.columns.front().type};
            const bool text = a.type.isText() || inner.type.isText();
            return {QStringLiteral("(%1 %2IN (%3))").arg(text ? a.sql + QStringLiteral(" COLLATE TSQL") : a.sql, e.negated ? u"NOT " : u"", o.sql),
                    {TsqlType::Bit}};
        }
        case SqlExpr::Exists: {
            const Output o = query(*e.query, ctx.scope, true);
            return {QStringLiteral("(%1EXISTS (%2))").arg(e.negated ? u"NOT " : u"", o.sql), {TsqlType::Bit}};
        }
        case SqlExpr::Between: {
            Typed a = expr(*e.args[0], ctx), lo = expr(*e.args[1], ctx), hi = expr(*e.args[2], ctx);
            unify(a, lo);
            unify(a, hi);
            unify(lo, hi);
            const bool text = a.type.isText() || lo.type.isText();
            return {QStringLiteral("(%1 %2BETWEEN %3 AND %4)").arg(text ? a.sql + QStringLiteral(" COLLATE TSQL") : a.sql, e.negated ? u"NOT " : u"", lo.sql, hi.sql),
                    {TsqlType::Bit}};
        }
        case SqlExpr::Like: {
            const Typed a = expr(*e.args[0], ctx), p = expr(*e.args[1], ctx);
            return {QStringLiteral("(%1tsql_like(%2, %3))").arg(e.negated ? u"NOT " : u"", a.sql, p.sql), {TsqlType::Bit}};
        }
        case SqlExpr::Case: return caseExpr(e, ctx);
        case SqlExpr::Function: return function(e, ctx);
        case SqlExpr::Cast: {
            if (std::optional<Typed> key = keyText(e, ctx)) return *key;
            Typed x = expr(*e.args[0], ctx);
            int style = 0;
            if (e.args.size() > 1) {
                if (e.args[1]->kind != SqlExpr::Literal || e.args[1]->literal.type != ftInteger) unsupported(QStringLiteral("CONVERT style"), e.line);
                style = e.args[1]->literal.value.toInt();
            }
            const TsqlType to = TsqlType::named(e.type);
            return {QStringLiteral("tsql_cast(%1, %2, %3, %4, %5, %6)")
                        .arg(x.sql)
                        .arg(int(to.base))
                        .arg(to.length)
                        .arg(to.scale)
                        .arg(style)
                        .arg(int(x.type.base)),
                    to};
        }
        case SqlExpr::Subquery: {
            const Output o = subquery(e, ctx);
            return {u'(' + o.sql + u')', o.columns.front().type};
        }
        }
        unsupported(QStringLiteral("expression"), e.line);
    }

    // CONVERT(NCHAR(n), CONVERT(BINARY(k1), a) + CONVERT(BINARY(k2), b) + ..., 2): the hexadecimal
    // text of integers as big-endian bytes, the form every object key takes as text. Written as
    // one printf, it runs without a conversion per part (same text: each integer cut to its
    // last bytes, or zero-padded on the left, as the server converts it).
    std::optional<Typed> keyText(const SqlExpr& e, Context& ctx) {
        if (e.args.size() != 2 || e.args[1]->kind != SqlExpr::Literal || e.args[1]->literal.value.toInt() != 2) return std::nullopt;
        const TsqlType to = TsqlType::named(e.type);
        if (!to.isText()) return std::nullopt;
        std::vector<const SqlExpr*> parts;
        const SqlExpr& value = *e.args[0];
        if (value.kind == SqlExpr::Binary) {
            for (const QString& op : value.parts)
                if (op != u"+") return std::nullopt;
            for (const SqlExprPtr& a : value.args) parts.push_back(a.get());
        } else {
            parts.push_back(&value);
        }
        for (const SqlExpr* part : parts)
            if (part->kind != SqlExpr::Cast || part->args.size() != 1 || part->type.name != u"BINARY" || part->type.length < 1 ||
                part->type.length > 8)
                return std::nullopt;
        QString format, arguments, nulls;
        int digits = 0;
        for (const SqlExpr* part : parts) {
            const int bytes = part->type.length;
            const Typed x = expr(*part->args[0], ctx);
            if (!x.type.isInteger()) return std::nullopt;
            const int kept = std::min(bytes, x.type.byteWidth());
            const QString masked = kept == 8 ? x.sql : QStringLiteral("(%1 & %2)").arg(x.sql).arg((qint64(1) << (kept * 8)) - 1);
            format += QStringLiteral("%0") + QString::number(bytes * 2) + QStringLiteral("llX");
            arguments += QStringLiteral(", ") + masked;
            nulls += (nulls.isEmpty() ? QString() : QStringLiteral(" OR ")) + x.sql + QStringLiteral(" IS NULL");
            digits += bytes * 2;
        }
        const bool fixed = to.base == TsqlType::NChar || to.base == TsqlType::Char;
        if (to.length >= 0 && (fixed ? digits != to.length : digits > to.length)) return std::nullopt;
        return Typed{QStringLiteral("(CASE WHEN %1 THEN NULL ELSE printf('%2'%3) END)").arg(nulls, format, arguments), to};
    }

    Output subquery(const SqlExpr& e, const Context& ctx) {
        Output o = query(*e.query, ctx.scope, true);
        if (o.columns.size() != 1)
            sqlerr::raise(116, QStringLiteral("Only one expression can be specified in the select list when the subquery "
                                              "is not introduced with EXISTS."));
        return o;
    }

    const Parameter* findParam(const QString& name) const {
        for (const Parameter& p : params_) {
            const QStringView own = p.name.startsWith(u'@') ? QStringView(p.name).mid(1) : QStringView(p.name);
            if (sameTextIgnoringCase(own, name)) return &p;
        }
        return nullptr;
    }

    Typed literal(const SqlExpr& e) {
        const Parameter& p = e.literal;
        if (p.type == ftUnknown || p.isNull()) return {QStringLiteral("NULL"), {TsqlType::Null}};
        TsqlType type = TsqlType::of(p.type);
        if (type.isText()) type.length = std::max<int>(1, int(p.value.toString().size()));
        if (type.isBinary()) type.length = std::max<int>(1, int(p.value.toByteArray().size()));
        return {bind({TsqlBind::Value, p}), type};
    }

    Typed column(const SqlExpr& e, Context& ctx) {
        const QString& name = e.parts.last();
        const QString qualifier = e.parts.size() > 1 ? e.parts[e.parts.size() - 2] : QString();
        bool qualifierKnown = qualifier.isEmpty();
        for (const Scope* s = ctx.scope; s; s = s->outer) {
            const Column* found = nullptr;
            const Source* owner = nullptr;
            for (const Source& src : s->sources) {
                if (!qualifier.isEmpty() && !sameTextIgnoringCase(src.alias, qualifier)) continue;
                qualifierKnown = true;
                for (const Column& c : src.columns) {
                    if (!sameTextIgnoringCase(c.name, name)) continue;
                    if (found) sqlerr::raise(209, QStringLiteral("Ambiguous column name '%1'.").arg(name));
                    found = &c;
                    owner = &src;
                }
            }
            if (!found) continue;
            if (s == ctx.scope && ctx.grouped && ctx.aggregates == 0) ctx.violations.push_back(owner->alias + u'.' + found->name);
            return {found->sql, found->type};
        }
        if (!qualifierKnown)
            sqlerr::raise(4104, QStringLiteral("The multi-part identifier \"%1\" could not be bound.").arg(e.parts.join(u'.')));
        sqlerr::raise(207, QStringLiteral("Invalid column name '%1'.").arg(name));
    }

    // A chain of operators of one level, folded from the left without recursing along it.
    Typed binary(const SqlExpr& e, Context& ctx) {
        Typed result = expr(*e.args[0], ctx);
        for (size_t i = 1; i < e.args.size(); ++i) result = binary(std::move(result), e.parts[qsizetype(i) - 1], expr(*e.args[i], ctx));
        return result;
    }

    Typed binary(Typed a, const QString& op, Typed b) {
        if (op == u"AND" || op == u"OR") return {QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), {TsqlType::Bit}};
        if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
            unify(a, b);
            return {QStringLiteral("(%1 %2 %3)").arg(a.type.isText() || b.type.isText() ? collated(a) : a.sql, op, b.sql), {TsqlType::Bit}};
        }
        const TsqlType t = TsqlType::higher(a.type, b.type);
        if (op == u"+" && (a.type.isBinary() || a.type.base == TsqlType::Null) && (b.type.isBinary() || b.type.base == TsqlType::Null)) {
            TsqlType r{TsqlType::VarBinary, a.type.length < 0 || b.type.length < 0 ? -1 : std::min(8000, a.type.length + b.type.length)};
            return {QStringLiteral("tsql_binconcat(%1, %2)").arg(a.sql, b.sql), r};
        }
        if (op == u"+" && t.isText()) {
            TsqlType r = t;
            r.base = a.type.isUnicode() || b.type.isUnicode() ? TsqlType::NVarChar : TsqlType::VarChar;
            r.length = a.type.length < 0 || b.type.length < 0 ? -1 : std::min(r.isUnicode() ? 4000 : 8000, a.type.length + b.type.length);
            return {QStringLiteral("(%1 || %2)").arg(a.sql, b.sql), r};
        }
        if (t.isText() || t.base == TsqlType::Guid) {
            sqlerr::raise(8117, QStringLiteral("Operand data type %1 is invalid for %2 operator.").arg(t.name(), operatorName(op)));
        }
        a = convert(std::move(a), t);
        b = convert(std::move(b), t);
        if (op == u"^") return {QStringLiteral("((%1 | %2) - (%1 & %2))").arg(a.sql, b.sql), t};
        if (op == u"/" || op == u"%") b.sql = QStringLiteral("tsql_divisor(%1)").arg(b.sql);
        Typed result{QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), t};
        // SQLite computes in 64 bits; an int result beyond its type overflows on the server.
        if (t.isInteger() && t.base != TsqlType::BigInt && (op == u"+" || op == u"-" || op == u"*"))
            result.sql = QStringLiteral("tsql_cast(%1, %2, 0, 0, 0, %3)").arg(result.sql).arg(int(t.base)).arg(int(TsqlType::BigInt));
        return result;
    }

    static QString operatorName(const QString& op) {
        if (op == u"+") return QStringLiteral("add");
        if (op == u"-") return QStringLiteral("subtract");
        if (op == u"*") return QStringLiteral("multiply");
        if (op == u"/") return QStringLiteral("divide");
        if (op == u"%") return QStringLiteral("modulo");
        return QStringLiteral("boolean ") + op;
    }

    Typed caseExpr(const SqlExpr& e, Context& ctx) {
        std::optional<Typed> operand;
        if (e.args.front()) operand = expr(*e.args.front(), ctx);
        std::vector<Typed> whens, results;
        TsqlType type{TsqlType::Null};
        for (size_t i = 1; i + 1 < e.args.size(); i += 2) {
            whens.push_back(expr(*e.args[i], ctx));
            results.push_back(expr(*e.args[i + 1], ctx));
            type = TsqlType::higher(type, results.back().type);
        }
        const SqlExprPtr& otherwise = e.args.back();
        if (otherwise) {
            results.push_back(expr(*otherwise, ctx));
            type = TsqlType::higher(type, results.back().type);
        }
        QString sql = QStringLiteral("(CASE");
        if (operand) sql += u' ' + collated(*operand);
        for (size_t i = 0; i < whens.size(); ++i)
            sql += QStringLiteral(" WHEN %1 THEN %2").arg(whens[i].sql, type.isText() ? results[i].sql : convert(results[i], type).sql);
        if (otherwise) sql += QStringLiteral(" ELSE ") + (type.isText() ? results.back().sql : convert(results.back(), type).sql);
        return {sql + QStringLiteral(" END)"), type};
    }

    QString over(const SqlExpr& e, Context& ctx) {
        QString sql = QStringLiteral(" OVER (");
        for (size_t i = 0; i < e.partition.size(); ++i)
            sql += (i ? QStringLiteral(", ") : QStringLiteral("PARTITION BY ")) + collated(expr(*e.partition[i], ctx));
        for (size_t i = 0; i < e.order.size(); ++i)
            sql += (i ? QStringLiteral(", ") : e.partition.empty() ? QStringLiteral("ORDER BY ") : QStringLiteral(" ORDER BY ")) +
                   collated(expr(*e.order[i].expr, ctx)) + desc(e.order[i].descending);
        return sql + u')';
    }

    void arity(const SqlExpr& e, size_t low, size_t high) {
        if (e.args.size() < low || e.args.size() > high)
            sqlerr::raise(174, QStringLiteral("The %1 function requires %2 argument(s).").arg(e.name.toLower()).arg(low));
    }

    Typed function(const SqlExpr& e, Context& ctx) {
        const QString& f = e.name;
        if (e.hasOver && f != u"ROW_NUMBER" && f != u"RANK" && f != u"DENSE_RANK" && !isAggregateName(f))
            unsupported(f + QStringLiteral(" ... OVER"), e.line);
        if (isAggregateName(f)) return aggregate(e, ctx);
        if (f == u"ROW_NUMBER" || f == u"RANK" || f == u"DENSE_RANK") {
            arity(e, 0, 0);
            if (!e.hasOver) sqlerr::raise(10753, QStringLiteral("The function '%1' must have an OVER clause.").arg(f));
            if (e.order.empty()) sqlerr::raise(4112, QStringLiteral("The function '%1' must have an OVER clause with ORDER BY.").arg(f));
            return {f + QStringLiteral("()") + over(e, ctx), {TsqlType::BigInt}};
        }
        if (const StoreFunction* own = findStoreFunction(f, false)) {
            const QStringList sql = functionArgs(*own, e.args, ctx, f);
            return {u'(' + own->sql(sql, [this](const char* v) { return contextVariable(v); }) + u')', own->columns.front().second};
        }
        if (f.contains(u'.')) return scalarFunction(e, ctx);  // a user function is always named with its schema
        if (f == TsqlTranslator::kFoldGet || f == TsqlTranslator::kFoldSet) return fold(e, ctx);
        std::vector<Typed> args;
        for (const SqlExprPtr& a : e.args) {
            if (a->kind == SqlExpr::Star) sqlerr::syntax(QStringLiteral("*"));
            args.push_back(expr(*a, ctx));
        }
        if (f == u"ISNULL") {
            arity(e, 2, 2);
            const TsqlType t = args[0].type.base == TsqlType::Null ? args[1].type : args[0].type;
            return {QStringLiteral("ifnull(%1, %2)").arg(args[0].sql, convert(args[1], t).sql), t};
        }
        if (f == u"COALESCE") {
            if (args.size() < 2) sqlerr::raise(189, QStringLiteral("The coalesce function requires 2 to 2147483647 arguments."));
            TsqlType t{TsqlType::Null};
            for (const Typed& a : args) t = TsqlType::higher(t, a.type);
            QString sql;
            for (const Typed& a : args) sql += comma(!sql.isEmpty()) + (t.isText() ? a.sql : convert(a, t).sql);
            return {QStringLiteral("coalesce(%1)").arg(sql), t};
        }
        if (f == u"FLOOR" || f == u"ABS") {
            arity(e, 1, 1);
            const Typed x = args[0].type.isText() ? convert(args[0], {TsqlType::Float}) : args[0];
            return {QStringLiteral("%1(%2)").arg(f == u"FLOOR" ? u"tsql_floor" : u"abs", x.sql), x.type};
        }
        if (f == u"LEN") {
            arity(e, 1, 1);
            return {QStringLiteral("length(rtrim(%1, ' '))").arg(args[0].sql), {TsqlType::Int}};
        }
        if (f == u"NCHAR" || f == u"CHAR") {
            // The character of a code; a code outside the type's range (or NULL) gives NULL.
            arity(e, 1, 1);
            const bool wide = f == u"NCHAR";
            const Typed code = args[0].type.isText() ? convert(args[0], {TsqlType::Int}) : args[0];
            return {QStringLiteral("(CASE WHEN %1 BETWEEN 0 AND %2 THEN char(%1) END)").arg(code.sql).arg(wide ? 65535 : 255),
                    {wide ? TsqlType::NVarChar : TsqlType::VarChar, 1}};
        }
        if (f == u"UPPER" || f == u"LOWER" || f == u"LTRIM" || f == u"RTRIM") {
            arity(e, 1, 1);
            const QString trim = f.endsWith(u"TRIM") ? QStringLiteral(", ' '") : QString();
            return {QStringLiteral("%1(%2%3)").arg(f.toLower(), args[0].sql, trim), args[0].type};
        }
        if (f == u"SUBSTRING") {
            arity(e, 3, 3);
            return {QStringLiteral("substr(%1, %2, %3)").arg(args[0].sql, args[1].sql, args[2].sql), args[0].type};
        }
        if (f == u"OBJECT_ID") {
            arity(e, 1, 2);
            if (e.args.size() == 1 && e.args[0]->kind == SqlExpr::Literal) return objectId(*e.args[0]);
            return {QStringLiteral("tsql_object_id(%1, %2)").arg(args[0].sql, args.size() > 1 ? args[1].sql : QStringLiteral("NULL")),
                    {TsqlType::Int}};
        }
        if (f == u"POWER") {
            arity(e, 2, 2);
            const Typed x = args[0].type.isText() ? convert(args[0], {TsqlType::Float}) : args[0];
            const Typed y = convert(args[1], {TsqlType::Float});
            return {QStringLiteral("tsql_power(%1, %2, %3)").arg(x.sql, y.sql).arg(int(x.type.base)), x.type};
        }

        if (f == u"CHECKSUM") {
            if (args.empty()) sqlerr::raise(174, QStringLiteral("The checksum function requires 1 argument(s)."));
            QString list;
            for (const Typed& a : args) list += comma(!list.isEmpty()) + a.sql;
            return {QStringLiteral("tsql_checksum(%1)").arg(list), {TsqlType::Int}};
        }
        if (f == u"HASHBYTES") {
            arity(e, 2, 2);
            return {QStringLiteral("tsql_hashbytes(%1, %2, %3)").arg(args[0].sql, args[1].sql).arg(args[1].type.isUnicode() ? 1 : 0),
                    {TsqlType::VarBinary, 8000}};
        }
        sqlerr::raise(195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(f));
    }

    // A scalar function of the catalogue: a body that folds (TsqlFolding) becomes an expression
    // in place; any other body runs in the interpreter, once per row (tsql_udf).
    Typed scalarFunction(const SqlExpr& e, Context& ctx) {
        const std::optional<ModuleInfo> module = db_ ? ModuleCatalogue::find(db_, e.name) : std::nullopt;
        if (!module || module->kind != TsqlStatement::ScalarFunction) {
            if (module)
                sqlerr::raise(4121, QStringLiteral("Cannot find either column \"dbo\" or the user-defined function or "
                                                   "aggregate \"%1\", or the name is ambiguous.").arg(e.name));
            sqlerr::raise(4121, QStringLiteral("Cannot find either column \"dbo\" or the user-defined function or aggregate "
                                               "\"%1\", or the name is ambiguous.").arg(e.name));
        }
        out_.modules.emplace_back(module->name, module->definition);
        direct(module->name, "EXECUTE");
        const std::shared_ptr<const TsqlStatement> def = ModuleCatalogue::parsed(module->definition);
        const TsqlType result = TsqlType::named(def->returnType);
        Substitution sub = arguments(*def, e.args, ctx, module->name);
        if (const SqlExprPtr folded = TsqlFolding::fold(*def)) {
            enterExpansion();
            substitutions_.push_back(std::move(sub));
            Context inner;
            Typed value = expr(*folded, inner);
            substitutions_.pop_back();
            --expansions_;
            return convert(std::move(value), result);
        }
        QString call = QStringLiteral("tsql_udf(") + bind({TsqlBind::Value, Parameter{{}, ftWideString, pdInput, 0, QVariant(module->name)}});
        for (const auto& [parameter, value] : sub.scalars) call += QStringLiteral(", ") + value.sql;
        return {call + u')', result};
    }

    // The slots of SELECT @v = ... folding its rows: kFoldGet(k) reads variable k as the row
    // before left it, kFoldSet(k, value) keeps the value for the next row (see the interpreter).
    Typed fold(const SqlExpr& e, Context& ctx) {
        const int slot = e.args.front()->literal.value.toInt();
        if (e.name == TsqlTranslator::kFoldGet) return {QStringLiteral("tsql_fold_get(%1)").arg(slot), TsqlType::named(e.type)};
        const Typed value = expr(*e.args[1], ctx);
        return {QStringLiteral("tsql_fold_set(%1, %2)").arg(slot).arg(value.sql), value.type};
    }

    // OBJECT_ID('name'): tables of the store and views; temporary objects and anything else
    // are not there (NULL). The views are looked up when the statement runs.
    Typed objectId(const SqlExpr& arg) {
        if (arg.kind != SqlExpr::Literal || !(arg.literal.type == ftString || arg.literal.type == ftWideString))
            unsupported(QStringLiteral("OBJECT_ID of an expression"), arg.line);
        QStringList parts;
        for (QString part : arg.literal.value.toString().split(u'.')) {
            part = part.trimmed();
            if (part.startsWith(u'[') && part.endsWith(u']')) part = part.mid(1, part.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
            parts << part;
        }
        const TableDescription* table = parts.last().startsWith(u'#') ? nullptr : findTable(parts);
        if (table) return {bind({TsqlBind::Value, Parameter{{}, ftInteger, pdInput, 0, QVariant(qint32(kTableIdBase + (table - tables_.data())))}}), {TsqlType::Int}};
        const QString name = bind({TsqlBind::Value, arg.literal});
        return {QStringLiteral("tsql_object_id(%1)").arg(name), {TsqlType::Int}};
    }
    static constexpr int kTableIdBase = 1000000;

    Typed aggregate(const SqlExpr& e, Context& ctx) {
        const QString& f = e.name;
        arity(e, 1, 1);
        ++ctx.aggregates;
        const bool star = e.args[0]->kind == SqlExpr::Star;
        if (star && f != u"COUNT" && f != u"COUNT_BIG") sqlerr::syntax(QStringLiteral("*"));
        Typed x = star ? Typed{QStringLiteral("*"), {TsqlType::Int}} : expr(*e.args[0], ctx);
        --ctx.aggregates;
        const QString argument = (e.distinct ? QStringLiteral("DISTINCT ") : QString()) + (star ? x.sql : collated(x));
        const QString windowed = e.hasOver ? over(e, ctx) : QString();
        if (f == u"COUNT" || f == u"COUNT_BIG")
            return {QStringLiteral("count(%1)").arg(argument) + windowed, {f == u"COUNT" ? TsqlType::Int : TsqlType::BigInt}};
        if (f == u"MIN" || f == u"MAX") return {QStringLiteral("%1(%2)").arg(f.toLower(), argument) + windowed, x.type};
        if (x.type.isText() || x.type.isBinary() || x.type.base == TsqlType::Guid)
            sqlerr::raise(8117, QStringLiteral("Operand data type %1 is invalid for %2 operator.").arg(x.type.name(), f.toLower()));
        TsqlType t = x.type;
        if (t.isInteger() && t.base < TsqlType::Int) t = {TsqlType::Int};
        if (f == u"SUM") return {QStringLiteral("sum(%1)").arg(argument) + windowed, t};
        if (t.isInteger()) return {QStringLiteral("CAST(avg(%1) AS INTEGER)").arg(argument) + windowed, t};
        return {QStringLiteral("avg(%1)").arg(argument) + windowed, t};
    }

    std::vector<Substitution> substitutions_;
    int expansions_ = 0;
    static constexpr int kMaxExpansion = 32;
    static constexpr qsizetype kMaxExpressionText = 1 << 22;

    std::vector<TableDescription> tables_;
    sqlite3* db_;
    int frame_ = 0;
    int nests_ = 0;
    int viewDepth_ = 0;
    const QList<Parameter>& params_;
    TsqlTranslation& out_;
    const TsqlRestriction* restriction_;
    QString restrictedAlias_;  // set by source() for the core that holds the restricted table
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<QString, std::shared_ptr<const TsqlTranslation>> entries;
};

Cache& cache() {
    static Cache c;
    return c;
}

constexpr size_t kCacheLimit = 4096;  // distinct query texts; beyond it the cache starts again

}  // namespace

std::shared_ptr<const TsqlTranslation> TsqlTranslator::translate(sqlite3* db, const QString& text, const SqlQuery& query,
                                                                 const QList<Parameter>& params, bool asView,
                                                                 const TsqlRestriction* restriction, int frame) {
    QString key = text;
    key += QChar(u'\x03') + QString::number(frame);
    key += asView ? u'\x01' : u'\0';
    if (restriction) key += restriction->table + QChar(u'\x02') + QString::number(restriction->occurrence);
    for (const Parameter& p : params) key += p.name + QChar(u'0' + p.type) + QString::number(p.size) + u';';
    Cache& c = cache();
    std::shared_ptr<const TsqlTranslation> cached;
    {
        std::lock_guard lock(c.mutex);
        auto it = c.entries.find(key);
        if (it != c.entries.end()) cached = it->second;
    }
    if (cached) {
        bool current = true;
        for (const auto& [name, definition] : cached->views) current = current && ViewCatalogue::definition(db, name) == definition;
        for (const auto& [name, definition] : cached->modules) {
            const std::optional<ModuleInfo> module = current ? ModuleCatalogue::find(db, name) : std::nullopt;
            current = module && module->definition == definition;
        }
        for (const auto& [table, signature] : cached->locals) current = current && localSignature(db, table) == signature;
        if (current) return cached;
    }
    auto translation = std::make_shared<TsqlTranslation>();
    Translator translator(db, params, *translation, restriction, frame);
    Output o = translator.query(query, nullptr, asView);
    for (const Column& col : o.columns) translation->fields.append(FieldDef{col.name, col.type.fieldType(), std::max(0, col.type.length)});
    if (restriction && translation->binds.size() >= size_t(Translator::kRestrictedRowBind))
        unsupported(QStringLiteral("indexed view of %1 literals").arg(translation->binds.size()), query.line);
    checkStorableText(o.sql);
    translation->sql = o.sql.toUtf8();
    std::lock_guard lock(c.mutex);
    if (c.entries.size() >= kCacheLimit) c.entries.clear();
    c.entries.insert_or_assign(std::move(key), translation);
    return translation;
}

QString TsqlTranslator::tableVariable(int frame, const QString& name) { return QStringLiteral("@%1.%2").arg(frame).arg(name.toUpper()); }

QString TsqlTranslator::localSignature(sqlite3* db, const QString& table) {
    static const QByteArray sql = "SELECT name, type FROM pragma_table_info(?1, 'temp')";
    if (!db) return QString();
    const StatementCache::Lease lease = StatementCache::acquire(db, sql);
    bindValue(lease.get(), 1, ftWideString, table);
    QString signature;
    while (sqlite3_step(lease.get()) == SQLITE_ROW)
        signature += columnValue(lease.get(), 0, ftWideString).toString() + u' ' + columnValue(lease.get(), 1, ftWideString).toString() + u';';
    return signature;
}

void TsqlTranslator::clearCache() {
    std::lock_guard lock(cache().mutex);
    cache().entries.clear();
}

}  // namespace kves
