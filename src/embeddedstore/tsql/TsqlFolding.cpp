#include "TsqlFolding.h"

#include "TextCompare.h"
#include "TsqlType.h"


namespace kves {

namespace {

// What each variable holds at a point of the body: an expression over the parameters.
struct Environment {
    std::vector<std::pair<QString, SqlExprPtr>> values;
    std::vector<std::pair<QString, SqlTypeName>> types;  // declared locals and parameters

    const SqlExprPtr* find(const QString& name) const {
        for (const auto& [n, v] : values)
            if (sameTextIgnoringCase(n, name)) return &v;
        return nullptr;
    }
    const SqlTypeName* type(const QString& name) const {
        for (const auto& [n, t] : types)
            if (sameTextIgnoringCase(n, name)) return &t;
        return nullptr;
    }
    void set(const QString& name, SqlExprPtr value) {
        for (auto& [n, v] : values)
            if (sameTextIgnoringCase(n, name)) {
                v = std::move(value);
                return;
            }
        values.emplace_back(name, std::move(value));
    }
};

SqlExprPtr nullLiteral() { return std::make_shared<SqlExpr>(); }

// Whether an expression holds a query (whose variables a substitution would not reach).
bool hasQuery(const SqlExpr* e) {
    if (!e) return false;
    if (e->query) return true;
    for (const SqlExprPtr& a : e->args)
        if (hasQuery(a.get())) return true;
    for (const SqlExprPtr& a : e->partition)
        if (hasQuery(a.get())) return true;
    return false;
}

// The expression with each variable replaced by what it holds; nothing for an unknown one.
SqlExprPtr substitute(const SqlExprPtr& e, const Environment& env) {
    if (!e) return e;
    if (e->kind == SqlExpr::Variable) {
        const SqlExprPtr* value = env.find(e->name);
        return value ? *value : nullptr;
    }
    if (e->args.empty()) return e;
    auto copy = std::make_shared<SqlExpr>(*e);
    for (SqlExprPtr& a : copy->args) {
        if (!a) continue;
        a = substitute(a, env);
        if (!a) return nullptr;
    }
    return copy;
}

// Whether an expression stays within `budget` nodes (shared ones counted each time they are
// reached, as the translation writes them) and kMaxDepth levels: substituting variables into
// one another could otherwise make an expression too deep to translate or exponentially large.
constexpr int kMaxDepth = 96;
bool small(const SqlExpr* e, int& budget, int depth = 0) {
    if (!e) return true;
    if (--budget < 0 || depth > kMaxDepth) return false;
    for (const SqlExprPtr& a : e->args)
        if (!small(a.get(), budget, depth + 1)) return false;
    return true;
}

bool small(const SqlExprPtr& e) {
    int budget = 4096;
    return small(e.get(), budget);
}

class Folder {
public:
    // The value the statements from `at` on return, in `env`; nothing when they do not fold.
    SqlExprPtr run(std::vector<const TsqlStatement*> rest, Environment env) {
        SqlExprPtr e = walk(std::move(rest), std::move(env));
        return e && small(e) ? e : nullptr;
    }

private:
    SqlExprPtr walk(std::vector<const TsqlStatement*> rest, Environment env) {
        for (size_t i = 0; i < rest.size(); ++i) {
            const TsqlStatement& st = *rest[i];
            switch (st.kind) {
            case TsqlStatement::Block: {  // its statements, then the rest
                std::vector<const TsqlStatement*> expanded;
                for (const TsqlStatement& inner : st.body) expanded.push_back(&inner);
                expanded.insert(expanded.end(), rest.begin() + qsizetype(i) + 1, rest.end());
                return walk(std::move(expanded), std::move(env));
            }
            case TsqlStatement::Declare:
                for (const TsqlDeclaration& d : st.declarations) {
                    if (d.table || !TsqlType::isSystemType(d.type.name) || env.type(d.name)) return nullptr;
                    SqlExprPtr value = d.value ? substitute(d.value, env) : nullLiteral();
                    if (!value || hasQuery(value.get())) return nullptr;
                    env.types.emplace_back(d.name, d.type);
                    env.set(d.name, castExpr(value, d.type));
                }
                break;
            case TsqlStatement::SetVariable:
                if (!assign(env, st.name, st.condition)) return nullptr;
                break;
            case TsqlStatement::SelectAssign: {
                const SqlQuery& q = *st.query;
                if (q.cores.size() != 1 || !q.with.empty() || !q.orderBy.empty()) return nullptr;
                const SqlSelectCore& c = q.cores.front();
                if (!c.from.empty() || c.where || c.top || !c.groupBy.empty() || c.having || c.distinct) return nullptr;
                for (const SqlSelectItem& item : c.items)
                    if (!assign(env, item.variable, item.expr)) return nullptr;
                break;
            }
            case TsqlStatement::If: {
                if (++branches_ > TsqlFolding::kMaxBranches) return nullptr;
                const SqlExprPtr condition = substitute(st.condition, env);
                if (!condition || hasQuery(condition.get())) return nullptr;
                std::vector<const TsqlStatement*> yes, no;
                for (const TsqlStatement& inner : st.body) yes.push_back(&inner);
                for (const TsqlStatement& inner : st.elseBody) no.push_back(&inner);
                yes.insert(yes.end(), rest.begin() + qsizetype(i) + 1, rest.end());
                no.insert(no.end(), rest.begin() + qsizetype(i) + 1, rest.end());
                const SqlExprPtr then = walk(yes, env), otherwise = walk(no, env);
                if (!then || !otherwise) return nullptr;
                auto e = std::make_shared<SqlExpr>();
                e->kind = SqlExpr::Case;
                e->line = st.condition->line;
                e->args = {nullptr, condition, then, otherwise};
                return e;
            }
            case TsqlStatement::Return: {
                if (!st.condition) return nullptr;
                const SqlExprPtr value = substitute(st.condition, env);
                if (!value || hasQuery(value.get())) return nullptr;
                return value;
            }
            default: return nullptr;
            }
        }
        return nullptr;  // a function body must end in RETURN
    }

    static bool assign(Environment& env, const QString& name, const SqlExprPtr& e) {
        const SqlTypeName* type = env.type(name);
        const SqlExprPtr value = substitute(e, env);
        if (!type || !value || hasQuery(value.get()) || !small(value)) return false;
        env.set(name, castExpr(value, *type));
        return true;
    }

    int branches_ = 0;
};

// Whether an expression aggregates (outside its subqueries and windows): its query gives one row.
bool aggregates(const SqlExpr* e) {
    if (!e) return false;
    if (e->kind == SqlExpr::Function && !e->hasOver &&
        (e->name == u"COUNT" || e->name == u"COUNT_BIG" || e->name == u"SUM" || e->name == u"MIN" || e->name == u"MAX" ||
         e->name == u"AVG"))
        return true;
    for (const SqlExprPtr& a : e->args)
        if (aggregates(a.get())) return true;
    return false;
}

// DECLARE @R; SELECT @R = <aggregate> FROM ... (without GROUP BY); RETURN @R
SqlExprPtr aggregateForm(const TsqlStatement& def) {
    const std::vector<TsqlStatement>* body = &def.body;
    while (body->size() == 1 && body->front().kind == TsqlStatement::Block) body = &body->front().body;
    if (body->size() != 3) return nullptr;
    const TsqlStatement& declare = (*body)[0];
    const TsqlStatement& select = (*body)[1];
    const TsqlStatement& ret = (*body)[2];
    if (declare.kind != TsqlStatement::Declare || declare.declarations.size() != 1 || declare.declarations[0].value ||
        declare.declarations[0].table || !TsqlType::isSystemType(declare.declarations[0].type.name))
        return nullptr;
    const QString& variable = declare.declarations[0].name;
    if (select.kind != TsqlStatement::SelectAssign || select.query->cores.size() != 1 || !select.query->with.empty()) return nullptr;
    const SqlSelectCore& core = select.query->cores.front();
    if (core.items.size() != 1 || !sameTextIgnoringCase(core.items[0].variable, variable) || !core.groupBy.empty() ||
        core.from.empty() || core.top)
        return nullptr;
    if (!aggregates(core.items[0].expr.get())) return nullptr;
    if (ret.kind != TsqlStatement::Return || !ret.condition || ret.condition->kind != SqlExpr::Variable ||
        !sameTextIgnoringCase(ret.condition->name, variable))
        return nullptr;
    auto query = std::make_shared<SqlQuery>(*select.query);
    query->cores.front().items.front().variable.clear();
    query->cores.front().items.front().alias = QStringLiteral("V");
    auto sub = std::make_shared<SqlExpr>();
    sub->kind = SqlExpr::Subquery;
    sub->line = select.line;
    sub->query = query;
    return castExpr(sub, declare.declarations[0].type);
}

}  // namespace

SqlExprPtr TsqlFolding::fold(const TsqlStatement& function) {
    if (SqlExprPtr e = aggregateForm(function)) return e;
    Environment env;
    for (const TsqlModuleParam& p : function.params) {
        if (!TsqlType::isSystemType(p.type.name)) return nullptr;
        env.types.emplace_back(p.name, p.type);
        env.set(p.name, variableExpr(p.name));
    }
    std::vector<const TsqlStatement*> body;
    for (const TsqlStatement& st : function.body) body.push_back(&st);
    return Folder().run(body, env);
}

}  // namespace kves
