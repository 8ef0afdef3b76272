#include "TsqlInterpreter.h"

#include "PasswordPolicy.h"

#include "ProcedureRegistry.h"
#include "SqlErrors.h"
#include "TextCompare.h"
#include "SqliteValues.h"
#include "StatementCache.h"
#include "TsqlFunctions.h"
#include "TsqlParser.h"
#include "TsqlTranslator.h"
#include "ViewCatalogue.h"

#include <sqlite3.h>

namespace kves {

using namespace kvp::db;

namespace {

Parameter* findVariable(QList<Parameter>& params, const QString& name) {
    for (Parameter& p : params) {
        const QStringView own = p.name.startsWith(u'@') ? QStringView(p.name).mid(1) : QStringView(p.name);
        if (sameTextIgnoringCase(own, name)) return &p;
    }
    return nullptr;
}

[[noreturn]] void undeclaredVariable(const QString& name) {
    sqlerr::raise(137, QStringLiteral("Must declare the scalar variable \"@%1\".").arg(name));
}

class Runner {
public:
    Runner(SessionContext& session, QList<Parameter>& params) : session_(session), params_(params) {}

    void execute(TsqlStatement& st, CommandResult& result) {
        switch (st.kind) {
        case TsqlStatement::BeginTran: session_.beginTransaction(); break;
        case TsqlStatement::CommitTran: session_.commitTransaction(); break;
        case TsqlStatement::RollbackTran: session_.rollbackTransaction(); break;
        case TsqlStatement::RollbackWhileOpen:
            while (session_.transactionCount() > 0) session_.rollbackTransaction();
            break;
        case TsqlStatement::SetOption: break;
        case TsqlStatement::Select: select(st, result); break;
        case TsqlStatement::Exec: exec(st, result); break;
        case TsqlStatement::CreateLogin:
            if (st.checkPolicy) PasswordPolicy::check(st.password);
            session_.createLogin(st.name, st.password, st.defaultDatabase);
            break;
        case TsqlStatement::CreateUser: session_.createUser(st.name, st.login, st.defaultSchema); break;
        case TsqlStatement::AlterLogin: alterLogin(st); break;
        case TsqlStatement::DropUser: session_.dropUser(st.name); break;
        case TsqlStatement::AlterUser: session_.alterUserName(st.name, st.newName); break;
        case TsqlStatement::DropLogin: session_.dropLogin(st.name); break;
        case TsqlStatement::CreateView: createView(st); break;
        case TsqlStatement::CreateIndex: createIndex(st); break;
        case TsqlStatement::DropView: ViewCatalogue::drop(session_.db(), st.name); break;
        case TsqlStatement::If:
            for (TsqlStatement& inner : holds(st) ? st.body : st.elseBody) execute(inner, result);
            break;
        case TsqlStatement::Block:
            for (TsqlStatement& inner : st.body) execute(inner, result);
            break;
        case TsqlStatement::ExecText: execText(st, result); break;
        }
    }

private:
    // The value of an expression, with the type it has.
    Parameter evaluate(TsqlExpr& e) {
        switch (e.kind) {
        case TsqlExpr::Literal: return e.literal;
        case TsqlExpr::Variable: {
            const Parameter* p = findVariable(params_, e.name);
            if (!p) undeclaredVariable(e.name);
            return Parameter{{}, p->type, pdInput, p->size, p->value};
        }
        case TsqlExpr::Spid: return Parameter{{}, ftSmallint, pdInput, 0, QVariant(qint32(session_.spid()))};
        case TsqlExpr::TranCount:
            return Parameter{{}, ftInteger, pdInput, 0, QVariant(qint32(session_.transactionCount()))};
        case TsqlExpr::HasPermsByName: {
            QString args[3];
            for (int i = 0; i < 3; ++i) args[i] = evaluate(e.args[size_t(i)]).value.toString();
            const int answer = session_.hasPermsByName(args[0], args[1], args[2]);
            return Parameter{{}, ftInteger, pdInput, 0, answer < 0 ? QVariant() : QVariant(qint32(answer))};
        }
        }
        return {};
    }

    void select(TsqlStatement& st, CommandResult& result) {
        if (st.query) return query(st, result);
        auto set = std::make_shared<RecordSet>();
        std::vector<QVariant> row;
        for (TsqlSelectItem& item : st.items) {
            const Parameter value = evaluate(item.expr);
            set->fields.append(FieldDef{item.alias, value.type == ftUnknown ? ftInteger : value.type, value.size});
            row.push_back(value.value);
        }
        set->rows.push_back(std::move(row));
        result.recordSets.push_back(std::move(set));
    }

    void query(const TsqlStatement& st, CommandResult& result) { result.recordSets.push_back(run(st.text, *st.query)); }

    // IF's condition, as the one value of "SELECT CASE WHEN <condition> THEN 1 ELSE 0 END".
    bool holds(const TsqlStatement& st) {
        auto test = std::make_shared<SqlExpr>();
        test->kind = SqlExpr::Case;
        test->line = st.condition->line;
        auto literal = [](int value) {
            auto e = std::make_shared<SqlExpr>();
            e->literal = Parameter{{}, ftInteger, pdInput, 0, QVariant(value)};
            return e;
        };
        test->args = {nullptr, st.condition, literal(1), literal(0)};
        SqlQuery q;
        q.cores.emplace_back().items.push_back(SqlSelectItem{test, QStringLiteral("C")});
        const RecordSetPtr set = run(st.text, q);
        return set->rows.front().front().toInt() == 1;
    }

    // A view is checked by translating its query before it is kept: unknown objects and
    // columns fail the CREATE, as on the server.
    void createView(const TsqlStatement& st) {
        for (const TableDescription& table : ProcedureRegistry::instance().tables())
            if (sameTextIgnoringCase(table.name, st.name))
                sqlerr::raise(2714, QStringLiteral("There is already an object named '%1' in the database.").arg(st.name));
        TsqlTranslator::translate(session_.db(), st.text, *st.query, params_, true);
        ViewCatalogue::create(session_.db(), st.name, st.text);
    }

    void createIndex(const TsqlStatement& st) {
        const std::optional<QString> definition = ViewCatalogue::definition(session_.db(), st.login);
        if (definition) {
            const std::shared_ptr<const TsqlTranslation> view =
                TsqlTranslator::translate(session_.db(), *definition, *TsqlParser::parseQuery(*definition), params_, true);
            for (const QString& column : st.columns) {
                bool found = false;
                for (const FieldDef& field : view->fields) found = found || sameTextIgnoringCase(field.name, column);
                if (!found) sqlerr::raise(1911, QStringLiteral("Column name '%1' does not exist in the target table or view.").arg(column));
            }
        }
        ViewCatalogue::addIndex(session_.db(), st.login, st.name, st.unique, st.columns);
    }

    // EXEC ('...'): the text runs as a batch of its own, with the same variables.
    void execText(const TsqlStatement& st, CommandResult& result) {
        if (++nesting_ > kMaxNesting) {
            --nesting_;
            sqlerr::raise(217, QStringLiteral("Maximum stored procedure, function, trigger, or view nesting level exceeded (limit 32)."));
        }
        struct Leave {
            int& n;
            ~Leave() { --n; }
        } leave{nesting_};
        std::vector<TsqlStatement> statements = TsqlParser::parse(st.password);
        for (TsqlStatement& inner : statements) execute(inner, result);
    }
    static constexpr int kMaxNesting = 32;
    int nesting_ = 0;

    // A query runs as its SQLite translation; the result set reports the T-SQL field types.
    RecordSetPtr run(const QString& text, const SqlQuery& query) {
        const std::shared_ptr<const TsqlTranslation> translation = TsqlTranslator::translate(session_.db(), text, query, params_);
        sqlite3* db = session_.db();
        const StatementCache::Lease lease = StatementCache::acquire(db, translation->sql);
        sqlite3_stmt* stmt = lease.get();
        int index = 0;
        for (const TsqlBind& b : translation->binds) {
            ++index;
            switch (b.kind) {
            case TsqlBind::Value: bindValue(stmt, index, b.value.type, b.value.value); break;
            case TsqlBind::Variable: {
                const Parameter* p = findVariable(params_, b.value.name);
                if (!p) undeclaredVariable(b.value.name);
                bindValue(stmt, index, p->type, p->value);
                break;
            }
            case TsqlBind::Spid: sqlite3_bind_int(stmt, index, session_.spid()); break;
            case TsqlBind::TranCount: sqlite3_bind_int(stmt, index, session_.transactionCount()); break;
            }
        }
        auto set = std::make_shared<RecordSet>();
        set->fields = translation->fields;
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                if (std::optional<DatabaseError> error = takeTsqlFunctionError()) throw *error;
                raiseSqliteError(db, rc, session_.spid());
            }
            std::vector<QVariant> row;
            row.reserve(size_t(set->fields.size()));
            for (int c = 0; c < set->fields.size(); ++c) row.push_back(columnValue(stmt, c, set->fields[c].type));
            set->rows.push_back(std::move(row));
        }
        return set;
    }

    void exec(TsqlStatement& st, CommandResult& result) {
        ProcedureRegistry& registry = ProcedureRegistry::instance();
        const bool positional = !st.args.empty() && st.args.front().name.isEmpty();
        const ProcedureDef* def = positional ? registry.find(st.procedure) : nullptr;
        if (positional && !def) sqlerr::unknownProcedure(st.procedure);

        QList<Parameter> callParams;
        callParams.reserve(qsizetype(st.args.size()) + 1);
        for (size_t i = 0; i < st.args.size(); ++i) {
            TsqlExecArg& arg = st.args[i];
            if (arg.name.isEmpty() && i >= def->params.size()) {
                QStringList parts = def->name.split(u'.');
                sqlerr::tooManyArguments(parts.last());
            }
            if (arg.useDefault) continue;
            Parameter& p = arg.value.kind == TsqlExpr::Literal ? callParams.emplace_back(std::move(arg.value.literal))
                                                                : callParams.emplace_back(evaluate(arg.value));
            if (arg.name.isEmpty())
                p.name = def->params[i].name;
            else
                p.name = std::move(arg.name);
            if (arg.output) p.direction = pdInputOutput;
        }
        if (!st.returnVariable.isEmpty() && !findVariable(params_, st.returnVariable)) undeclaredVariable(st.returnVariable);
        if (!st.returnVariable.isEmpty()) callParams.append(Parameter{QStringLiteral("RETURN_VALUE"), ftInteger, pdReturnValue, 0, {}});

        CommandResult called = registry.call(session_, st.procedure, callParams);
        copyOutputs(st, callParams);
        for (RecordSetPtr& set : called.recordSets) result.recordSets.push_back(std::move(set));
        if (called.rowsAffected >= 0) result.rowsAffected = std::max<int64_t>(result.rowsAffected, 0) + called.rowsAffected;
    }

    // OUTPUT arguments given as variables, and EXEC @rv = ..., receive their values.
    void copyOutputs(const TsqlStatement& st, const QList<Parameter>& callParams) {
        qsizetype k = 0;
        for (const TsqlExecArg& arg : st.args) {
            if (arg.useDefault) continue;
            const Parameter& sent = callParams[k++];
            if (!arg.output || arg.value.kind != TsqlExpr::Variable) continue;
            if (Parameter* target = findVariable(params_, arg.value.name)) target->value = sent.value;
        }
        if (st.returnVariable.isEmpty()) return;
        findVariable(params_, st.returnVariable)->value = callParams.last().value;
    }

    void alterLogin(const TsqlStatement& st) {
        if (st.enable != TsqlStatement::Unchanged) session_.alterLoginEnabled(st.name, st.enable == TsqlStatement::Enable);
        if (st.hasPassword && st.checkPolicy) PasswordPolicy::check(st.password);
        if (st.hasPassword) session_.alterLoginPassword(st.name, st.password, st.oldPassword);
        if (!st.newName.isEmpty()) session_.alterLoginName(st.name, st.newName);
    }

    SessionContext& session_;
    QList<Parameter>& params_;
};

}  // namespace

TsqlInterpreter::TsqlInterpreter(SessionContext& session) : session_(session) {}

CommandResult TsqlInterpreter::run(const QString& batch, QList<Parameter>& params) {
    std::vector<TsqlStatement> statements = TsqlParser::parse(batch);
    takeTsqlFunctionError();  // a failure nobody asked about belongs to no statement of this batch
    CommandResult result;
    Runner runner(session_, params);
    for (TsqlStatement& st : statements) {
        session_.checkCancelled();
        runner.execute(st, result);
    }
    return result;
}

}  // namespace kves
