#include "TsqlInterpreter.h"

#include "ModuleCatalogue.h"
#include "Permissions.h"
#include "PasswordPolicy.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"
#include "SqlErrors.h"
#include "TextCompare.h"
#include "SqliteValues.h"
#include "StatementCache.h"
#include "TsqlFunctions.h"
#include "TsqlParser.h"
#include "TsqlTranslator.h"
#include "TsqlType.h"
#include "ViewCatalogue.h"

#include <sqlite3.h>

#include <deque>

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

[[noreturn]] void tooDeep() {
    sqlerr::raise(217, QStringLiteral("Maximum stored procedure, function, trigger, or view nesting level exceeded (limit 32)."));
}

// Call frames live on the thread that runs them; their number names their table variables, so
// a frame never meets another's, also when a store procedure runs T-SQL of its own.
thread_local int liveFrames = 0;
thread_local int moduleNesting = 0;
thread_local int storeProcedures = 0;
thread_local std::vector<QVariant>* foldSlots = nullptr;  // of the SELECT @v = ... folding its rows

// Whether an expression reads one of the variables `names` (outside its subqueries).
bool readsAny(const SqlExpr* e, const QStringList& names) {
    if (!e) return false;
    if (e->kind == SqlExpr::Variable && names.contains(e->name, Qt::CaseInsensitive)) return true;
    for (const SqlExprPtr& a : e->args)
        if (readsAny(a.get(), names)) return true;
    return false;
}

// The expression with every read of variable k of `names` made a read of fold slot k.
SqlExprPtr foldReads(const SqlExprPtr& e, const QStringList& names, const std::vector<SqlTypeName>& types) {
    if (!e || !readsAny(e.get(), names)) return e;
    if (e->kind == SqlExpr::Variable) {
        auto get = std::make_shared<SqlExpr>();
        get->kind = SqlExpr::Function;
        get->line = e->line;
        get->name = TsqlTranslator::kFoldGet.toString();
        qsizetype k = 0;
        while (!sameTextIgnoringCase(names[k], e->name)) ++k;
        get->args = {integerExpr(int(k))};
        get->type = types[size_t(k)];
        return get;
    }
    auto copy = std::make_shared<SqlExpr>(*e);
    for (SqlExprPtr& a : copy->args) a = foldReads(a, names, types);
    return copy;
}

SqlTypeName typeNameOf(const TsqlType& t) {
    if (t.base == TsqlType::Null) return SqlTypeName{QStringLiteral("INT"), 0, 0};
    return SqlTypeName{t.name().toUpper(), t.isText() || t.isBinary() || t.base == TsqlType::Numeric ? t.length : 0, t.scale};
}

// One scope of variables: a batch, a module's body, a dynamic statement.
struct Frame {
    QList<Parameter> vars;                // scalar variables; a batch's start as the command's parameters
    std::vector<SqlTypeName> declared;    // parallel to vars: the declared type (empty name: as given)
    QStringList tables;                   // temporary-schema tables of this frame's table variables
    QStringList temporaryTables;          // #tables made in a module's frame: they end with it
    std::vector<std::pair<QString, QString>> tableTypes;  // table variable -> its table type (upper case)
    int number = 0;
    bool ownerRights = false;  // inside a module: its owner's rights hold (ownership chaining)
    bool isModule = false;
    bool returned = false;
    QVariant returnValue;
};

QString quotedTable(const QString& table) { return QStringLiteral("temp.") + QString::fromUtf8(quoteSqlName(table)); }

// The columns of a table type: KEYTBL_TYPE of the store, or one of the catalogue.
std::vector<TsqlColumnDef> tableTypeColumns(sqlite3* db, const QString& name) {
    if (sameTextIgnoringCase(name, u"KEYTBL_TYPE")) {
        auto column = [](const char* n, const char* t) { return TsqlColumnDef{QString::fromLatin1(n), SqlTypeName{QString::fromLatin1(t), 0, 0}}; };
        return {column("BB", "INT"), column("ID", "BIGINT"), column("IND", "INT")};
    }
    const std::optional<ModuleInfo> type = ModuleCatalogue::find(db, name);
    if (!type || type->kind != TsqlStatement::TableType)
        sqlerr::raise(2715, QStringLiteral("Column, parameter, or variable: Cannot find data type %1.").arg(name));
    return ModuleCatalogue::parsed(type->definition)->tableColumns;
}

class Runner {
public:
    Runner(SessionContext& session, CommandResult& result) : session_(session), result_(result), previous_(active_) { active_ = this; }
    ~Runner() {
        while (!frames_.empty()) leave();
        active_ = previous_;
    }
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    static Runner* active() { return active_; }

    Frame& enter(bool ownerRights, bool isModule) {
        Frame& f = frames_.emplace_back();
        f.number = ++liveFrames;
        f.ownerRights = ownerRights;
        f.isModule = isModule;
        return f;
    }

    void leave() {
        Frame& f = frames_.back();
        // Also while an error unwinds the call: a table that cannot go now is made anew by the
        // next DECLARE of its frame, so a failure here must not end the session.
        for (const QString& table : f.tables + f.temporaryTables) {
            try {
                dropTable(table);
            } catch (const DatabaseError&) {
            }
        }
        --liveFrames;
        frames_.pop_back();
    }

    Frame& frame() { return frames_.back(); }


    void executeAll(const std::vector<TsqlStatement>& statements) {
        for (const TsqlStatement& st : statements) {
            if (frame().returned) return;
            session_.checkCancelled();
            execute(st);
        }
    }

    void execute(const TsqlStatement& st) {
        switch (st.kind) {
        case TsqlStatement::BeginTran: session_.beginTransaction(); break;
        case TsqlStatement::CommitTran: session_.commitTransaction(); break;
        case TsqlStatement::RollbackTran: rollbackTran(st.name); break;
        case TsqlStatement::RollbackWhileOpen:
            rollback([this] {
                while (session_.transactionCount() > 0) session_.rollbackTransaction();
            });
            break;
        case TsqlStatement::SaveTran: saveTran(st.name); break;
        case TsqlStatement::SetOption: break;
        case TsqlStatement::Select: select(st); break;
        case TsqlStatement::Exec: exec(st); break;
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
        case TsqlStatement::If: executeAll(holds(st) ? st.body : st.elseBody); break;
        case TsqlStatement::Block: executeAll(st.body); break;
        case TsqlStatement::ExecText: execText(st); break;
        case TsqlStatement::Declare: declare(st); break;
        case TsqlStatement::SetVariable: assign(st.name, st.condition, st.text); break;
        case TsqlStatement::SelectAssign: selectAssign(st); break;
        case TsqlStatement::Return: doReturn(st); break;
        case TsqlStatement::Insert: insert(st); break;
        case TsqlStatement::CreateModule: createModule(st); break;
        case TsqlStatement::DropModule: dropObject(st); break;
        case TsqlStatement::CreateType:
            requirePermission("CREATE TYPE");
            ModuleCatalogue::create(session_.db(), st);
            break;
        case TsqlStatement::CreateTable: createTable(st); break;
        case TsqlStatement::Grant: grant(st); break;
        }
    }

    // Table variables are not part of a transaction: what they hold outlives a ROLLBACK (their
    // tables in the temporary schema are, so they are written back as they were).
    // A savepoint lives inside the open transaction and ends with it; names are matched
    // without regard to case, the latest of a repeated name first.
    void saveTran(const QString& name) {
        if (session_.transactionCount() == 0)
            sqlerr::raise(628, QStringLiteral("Cannot issue SAVE TRANSACTION when there is no active transaction."),
                          QStringLiteral("25000"));
        execSql(session_.db(), (QByteArray("SAVEPOINT ") + quoteSqlName(name)).constData());
    }

    // With the name of a savepoint: back to it, the transaction stays open with its count.
    // Any other name is the transaction's own: everything is rolled back.
    void rollbackTran(const QString& name) {
        bool toSavepoint = false;
        rollback([&] {
            if (!name.isEmpty() && session_.transactionCount() > 0) {
                // SQLite keeps the savepoints; it alone knows whether one of the name is open.
                const QByteArray sql = QByteArray("ROLLBACK TO ") + quoteSqlName(name);
                toSavepoint = sqlite3_exec(session_.db(), sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            }
            if (!toSavepoint) session_.rollbackTransaction();
        });
    }

    void rollback(const std::function<void()>& undo) {
        struct Saved {
            QString table, signature;
            bool keys = false;
            std::vector<QVariantList> rows;
        };
        std::vector<Saved> saved;
        sqlite3* db = session_.db();
        for (const Frame& f : frames_)
            for (const QString& table : f.tables) {
                Saved& s = saved.emplace_back();
                s.table = table;
                for (const auto& [variable, type] : f.tableTypes)
                    s.keys = s.keys || (type == u"KEYTBL_TYPE" && TsqlTranslator::tableVariable(f.number, variable) == table);
                s.signature = TsqlTranslator::localSignature(db, table);
                Statement rows(db, QStringLiteral("SELECT * FROM ") + quotedTable(table));
                while (rows.next()) {
                    QVariantList row;
                    for (int c = 0; c < rows.columnCount(); ++c) row << rows.value(c);
                    s.rows.push_back(std::move(row));
                }
            }
        undo();
        for (const Saved& s : saved) {
            if (TsqlTranslator::localSignature(db, s.table) == s.signature) {
                execSql(db, ("DELETE FROM " + quotedTable(s.table)).toUtf8().constData());
            } else {
                std::vector<TsqlColumnDef> columns;
                for (const QString& column : s.signature.split(u';', Qt::SkipEmptyParts)) {
                    const qsizetype blank = column.indexOf(u' ');
                    columns.push_back(TsqlColumnDef{column.left(blank), typeNameOf(TsqlType::declared(column.mid(blank + 1)))});
                }
                dropTable(s.table);
                createLocalTable(s.table, columns);
                if (s.keys) indexKeys(s.table);
            }
            if (s.rows.empty()) continue;
            QString marks;
            for (qsizetype c = 0; c < s.rows.front().size(); ++c) marks += (c ? QStringLiteral(", ?") : QStringLiteral("?")) + QString::number(c + 1);
            Statement insert(db, QStringLiteral("INSERT INTO ") + quotedTable(s.table) + QStringLiteral(" VALUES (") + marks + u')');
            for (const QVariantList& row : s.rows) {
                insert.bindAll(row);
                insert.run();
                insert.reset();
            }
        }
    }

    // A scalar function run by the interpreter for one row of a query (tsql_udf).
    QVariant callFunction(const ModuleInfo& module, const std::vector<Parameter>& args) {
        const std::shared_ptr<const TsqlStatement> def = ModuleCatalogue::parsed(module.definition);
        const FrameScope scope(*this, true, true);
        Frame& f = scope.frame();
        for (size_t i = 0; i < def->params.size(); ++i) {
            const TsqlModuleParam& p = def->params[i];
            declareScalar(f, p.name, p.type);
            if (i < args.size()) setValue(f, f.vars.size() - 1, args[i]);
        }
        const SqlTypeName savedReturn = returnType_;
        returnType_ = def->returnType;
        executeAll(def->body);
        returnType_ = savedReturn;
        return f.returnValue;
    }

private:
    struct Nesting {
        Nesting() {
            if (++moduleNesting > 32) {
                --moduleNesting;
                tooDeep();
            }
        }
        ~Nesting() { --moduleNesting; }
    };

    // A frame for the time of a call: entered with the nesting counted, left however it ends.
    class FrameScope {
    public:
        FrameScope(Runner& runner, bool ownerRights, bool isModule) : runner_(runner), frame_(runner.enter(ownerRights, isModule)) {}
        ~FrameScope() { runner_.leave(); }
        FrameScope(const FrameScope&) = delete;
        FrameScope& operator=(const FrameScope&) = delete;
        Frame& frame() const { return frame_; }

    private:
        Nesting nesting_;
        Runner& runner_;
        Frame& frame_;
    };

    // --- values ---
    Parameter evaluate(const TsqlExpr& e) {
        switch (e.kind) {
        case TsqlExpr::Literal: return e.literal;
        case TsqlExpr::Variable: {
            const Parameter* p = findVariable(frame().vars, e.name);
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

    // The value of an expression as "SELECT <expression>", brought to `type` when one is given.
    Parameter value(const SqlExprPtr& e, const QString& text, const SqlTypeName& type) {
        SqlExprPtr item = e;
        QString key = text;
        if (!type.name.isEmpty()) {
            item = castExpr(e, type);
            key += QStringLiteral("\x04") + TsqlType::named(type).declaration();
        }
        SqlQuery q;
        q.line = e->line;
        q.cores.emplace_back().items.push_back(SqlSelectItem{item, QStringLiteral("V"), {}});
        const RecordSetPtr set = run(key, q);
        return Parameter{{}, set->fields.front().type, pdInput, set->fields.front().size, set->rows.front().front()};
    }

    // IF's condition, as the one value of "SELECT CASE WHEN <condition> THEN 1 ELSE 0 END".
    bool holds(const TsqlStatement& st) {
        auto test = std::make_shared<SqlExpr>();
        test->kind = SqlExpr::Case;
        test->line = st.condition->line;
        test->args = {nullptr, st.condition, integerExpr(1), integerExpr(0)};
        SqlQuery q;
        q.cores.emplace_back().items.push_back(SqlSelectItem{test, QStringLiteral("C"), {}});
        const RecordSetPtr set = run(st.text, q);
        return set->rows.front().front().toInt() == 1;
    }

    // --- variables ---
    size_t variableIndex(const QString& name) {
        QList<Parameter>& vars = frame().vars;
        for (qsizetype i = 0; i < vars.size(); ++i) {
            const QStringView own = vars[i].name.startsWith(u'@') ? QStringView(vars[i].name).mid(1) : QStringView(vars[i].name);
            if (sameTextIgnoringCase(own, name)) return size_t(i);
        }
        undeclaredVariable(name);
    }

    bool isDeclared(const Frame& f, const QString& name) const {
        for (const Parameter& p : f.vars) {
            const QStringView own = p.name.startsWith(u'@') ? QStringView(p.name).mid(1) : QStringView(p.name);
            if (sameTextIgnoringCase(own, name)) return true;
        }
        for (const auto& [variable, type] : f.tableTypes)
            if (sameTextIgnoringCase(variable, name)) return true;
        return false;
    }

    void checkNew(const Frame& f, const QString& name) const {
        if (isDeclared(f, name))
            sqlerr::raise(134, QStringLiteral("The variable name '@%1' has already been declared. Variable names must be "
                                              "unique within a query batch or stored procedure.").arg(name));
    }

    void declareScalar(Frame& f, const QString& name, const SqlTypeName& type) {
        checkNew(f, name);
        if (!TsqlType::isSystemType(type.name)) return declareTable(f, name, tableTypeColumns(session_.db(), type.name), type.name);
        const TsqlType t = TsqlType::named(type);
        f.vars.append(Parameter{name, t.fieldType(), pdInput, t.length > 0 ? t.length : 0, {}});
        f.declared.resize(size_t(f.vars.size()) - 1);
        f.declared.push_back(type);
    }

    // A table variable is a table of the connection's temporary schema, named for its frame.
    void declareTable(Frame& f, const QString& name, const std::vector<TsqlColumnDef>& columns, const QString& typeName) {
        checkNew(f, name);
        const QString table = TsqlTranslator::tableVariable(f.number, name);
        dropTable(table);
        createLocalTable(table, columns);
        if (sameTextIgnoringCase(typeName, u"KEYTBL_TYPE")) indexKeys(table);
        f.tables << table;
        f.tableTypes.emplace_back(name, typeName.toUpper());
    }

    // The store's key table type is looked up by key: the filters join it to their rules.
    void indexKeys(const QString& table) {
        execSql(session_.db(), ("CREATE INDEX " + quotedTable(table + QStringLiteral("#KEY")) + " ON " +
                                QString::fromUtf8(quoteSqlName(table)) + " (\"BB\", \"ID\")").toUtf8().constData());
    }

    void createLocalTable(const QString& table, const std::vector<TsqlColumnDef>& columns) {
        QString sql = QStringLiteral("CREATE TEMP TABLE ") + QString::fromUtf8(quoteSqlName(table)) + QStringLiteral(" (");
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!TsqlType::isSystemType(columns[i].type.name))
                sqlerr::raise(2715, QStringLiteral("Column, parameter, or variable #%1: Cannot find data type %2.").arg(i + 1).arg(columns[i].type.name));
            sql += (i ? QStringLiteral(", ") : QString()) + QString::fromUtf8(quoteSqlName(columns[i].name)) + u' ' +
                   TsqlType::named(columns[i].type).declaration();
        }
        execSql(session_.db(), (sql + u')').toUtf8().constData());
    }

    void dropTable(const QString& table) {
        execSql(session_.db(), ("DROP TABLE IF EXISTS " + quotedTable(table)).toUtf8().constData());
    }

    void setValue(Frame& f, qsizetype index, const Parameter& value) {
        Parameter& target = f.vars[index];
        const SqlTypeName& type = size_t(index) < f.declared.size() ? f.declared[size_t(index)] : SqlTypeName{};
        if (type.name.isEmpty() || value.isNull()) {
            target.value = value.isNull() ? QVariant() : value.value;
            if (type.name.isEmpty() && target.type == ftUnknown) target.type = value.type;
            return;
        }
        // Brought to the declared type as the server converts on assignment (NUMERIC rounds).
        target.value = converted(value, type);
    }

    // "SELECT CAST(@V AS type)" with the value bound as @V.
    QVariant converted(const Parameter& value, const SqlTypeName& type) {
        SqlQuery q;
        q.cores.emplace_back().items.push_back(SqlSelectItem{castExpr(variableExpr(QStringLiteral("V")), type), QStringLiteral("V"), {}});
        const QList<Parameter> params{Parameter{QStringLiteral("V"), value.type, pdInput, value.size, value.value}};
        const std::shared_ptr<const TsqlTranslation> t =
            TsqlTranslator::translate(session_.db(), QStringLiteral("\x05CAST(@V AS ") + TsqlType::named(type).declaration() + u')', q, params);
        sqlite3* db = session_.db();
        const StatementCache::Lease lease = StatementCache::acquire(db, t->sql);
        bindValue(lease.get(), 1, value.type, value.value);
        const int rc = sqlite3_step(lease.get());
        if (rc != SQLITE_ROW) failed(rc);
        return columnValue(lease.get(), 0, t->fields.front().type);
    }

    void assign(const QString& name, const SqlExprPtr& e, const QString& text) {
        const size_t index = variableIndex(name);
        const SqlTypeName type = index < frame().declared.size() ? frame().declared[index] : SqlTypeName{};
        const Parameter v = value(e, text, type);
        Parameter& target = frame().vars[qsizetype(index)];
        target.value = v.value;
        if (type.name.isEmpty() && target.type == ftUnknown) target.type = v.type;
    }

    void declare(const TsqlStatement& st) {
        for (const TsqlDeclaration& d : st.declarations) {
            if (d.table) {
                declareTable(frame(), d.name, d.columns, QString());
                continue;
            }
            declareScalar(frame(), d.name, d.type);
            if (d.value) assign(d.name, d.value, d.text);
        }
    }

    // SELECT @a = x, @b = y FROM ...: the values of the last row; no row leaves the variables.
    // Items that read the variables they assign fold the rows: each row sees what the row
    // before left ("SELECT @S = @S + S FROM T" joins them all).
    void selectAssign(const TsqlStatement& st) {
        auto query = std::make_shared<SqlQuery>(*st.query);
        SqlSelectCore& core = query->cores.front();
        std::vector<size_t> targets;
        QStringList names;
        std::vector<SqlTypeName> types;
        bool folding = false;
        for (const SqlSelectItem& item : core.items) {
            const size_t index = variableIndex(item.variable);
            targets.push_back(index);
            names << item.variable;
            const SqlTypeName declared = index < frame().declared.size() ? frame().declared[index] : SqlTypeName{};
            const Parameter& p = frame().vars[qsizetype(index)];
            types.push_back(declared.name.isEmpty() ? typeNameOf(TsqlType::of(p.type, p.size)) : declared);
        }
        for (const SqlSelectItem& item : core.items) folding = folding || readsAny(item.expr.get(), names);
        QString key = st.text;
        for (size_t i = 0; i < core.items.size(); ++i) {
            SqlSelectItem& item = core.items[i];
            const SqlExprPtr cast = castExpr(folding ? foldReads(item.expr, names, types) : item.expr, types[i]);
            item.expr = cast;
            key += QStringLiteral("\x04") + TsqlType::named(types[i]).declaration();
            if (folding) {
                auto set = std::make_shared<SqlExpr>();
                set->kind = SqlExpr::Function;
                set->line = cast->line;
                set->name = TsqlTranslator::kFoldSet.toString();
                set->args = {integerExpr(int(i)), cast};
                item.expr = set;
            }
            item.alias = QStringLiteral("V%1").arg(i + 1);
            item.variable.clear();
        }
        if (!folding) {
            const RecordSetPtr set = run(key, *query);
            if (set->rows.empty()) return;
            for (size_t i = 0; i < targets.size(); ++i) frame().vars[qsizetype(targets[i])].value = set->rows.back()[i];
            return;
        }
        std::vector<QVariant> folded;
        for (size_t index : targets) folded.push_back(frame().vars[qsizetype(index)].value);
        std::vector<QVariant>* const outer = foldSlots;
        foldSlots = &folded;
        struct Restore {
            std::vector<QVariant>* outer;
            ~Restore() { foldSlots = outer; }
        } restore{outer};
        run(key + QStringLiteral("\x07"), *query);
        for (size_t i = 0; i < targets.size(); ++i) frame().vars[qsizetype(targets[i])].value = folded[i];
    }

    void doReturn(const TsqlStatement& st) {
        Frame& f = frame();
        if (st.condition) {
            if (!f.isModule)
                sqlerr::raise(178, QStringLiteral("A RETURN statement with a return value cannot be used in this context."));
            f.returnValue = value(st.condition, st.text, returnType_).value;
        }
        f.returned = true;
    }

    // --- tables ---
    // The table of the temporary schema that a name gives: a table variable of this frame or a
    // temporary table of the session; nothing for a store table.
    std::optional<QString> localTable(const QString& name) {
        if (name.startsWith(u'@')) {
            if (!isTableVariable(name.mid(1)))
                sqlerr::raise(1087, QStringLiteral("Must declare the table variable \"%1\".").arg(name));
            return TsqlTranslator::tableVariable(frame().number, name.mid(1));
        }
        const QString own = ModuleCatalogue::objectName(name);
        if (own.startsWith(u'#')) {
            if (TsqlTranslator::localSignature(session_.db(), own).isEmpty()) sqlerr::unknownObject(name);
            return own;
        }
        return std::nullopt;
    }

    bool isTableVariable(const QString& name) const {
        for (const auto& [variable, type] : frames_.back().tableTypes)
            if (sameTextIgnoringCase(variable, name)) return true;
        return false;
    }

    void insert(const TsqlStatement& st) {
        const std::optional<QString> table = localTable(st.name);
        if (!table)
            sqlerr::raise(40517, QStringLiteral("Keyword or statement option 'INSERT into a store table' is not supported "
                                                "in this version of SQL Server (line %1).").arg(st.line));
        QStringList columns = st.columns;
        if (columns.isEmpty())
            for (const QString& column : TsqlTranslator::localSignature(session_.db(), *table).split(u';', Qt::SkipEmptyParts))
                columns << column.left(column.indexOf(u' '));
        const std::shared_ptr<const TsqlTranslation> translation = translate(st.text, *st.query);
        if (translation->fields.size() != columns.size())
            sqlerr::raise(213, QStringLiteral("Column name or number of supplied values does not match table definition."));
        QStringList quotedColumns;
        for (const QString& c : columns) quotedColumns << QString::fromUtf8(quoteSqlName(c));
        const QByteArray sql = ("INSERT INTO " + quotedTable(*table) + u'(' + quotedColumns.join(u',') + QStringLiteral(") ")).toUtf8() +
                               translation->sql;
        sqlite3* db = session_.db();
        const StatementCache::Lease lease = StatementCache::acquire(db, sql);
        bindAll(lease.get(), *translation);
        const int rc = sqlite3_step(lease.get());
        if (rc != SQLITE_DONE) failed(rc);
        result_.rowsAffected = std::max<int64_t>(result_.rowsAffected, 0) + sqlite3_changes(db);
    }

    void createTable(const TsqlStatement& st) {
        const QString name = ModuleCatalogue::objectName(st.name);
        if (!name.startsWith(u'#'))
            sqlerr::raise(40517, QStringLiteral("Keyword or statement option 'CREATE TABLE %1' is not supported in this "
                                                "version of SQL Server (line %2).").arg(st.name).arg(st.line));
        if (!TsqlTranslator::localSignature(session_.db(), name).isEmpty())
            sqlerr::raise(2714, QStringLiteral("There is already an object named '%1' in the database.").arg(name));
        createLocalTable(name, st.tableColumns);
        if (frame().isModule) frame().temporaryTables << name;  // a module's temporary table ends with it
    }

    void dropObject(const TsqlStatement& st) {
        if (st.module != TsqlStatement::Table) {
            requirePermission("ALTER");
            return ModuleCatalogue::drop(session_.db(), st.name, st.module);
        }
        if (!st.name.startsWith(u'#') || TsqlTranslator::localSignature(session_.db(), st.name).isEmpty())
            sqlerr::raise(3701, QStringLiteral("Cannot drop the table '%1', because it does not exist or you do not have "
                                               "permission.").arg(st.name));
        dropTable(st.name);
        for (Frame& f : frames_) f.temporaryTables.removeAll(st.name);
    }

    // --- modules ---
    void createModule(const TsqlStatement& st) {
        requirePermission(st.module == TsqlStatement::Procedure ? "CREATE PROCEDURE" : "CREATE FUNCTION");
        for (const TsqlModuleParam& p : st.params) {
            if (TsqlType::isSystemType(p.type.name)) continue;
            tableTypeColumns(session_.db(), p.type.name);
            if (!p.readOnly)
                sqlerr::raise(352, QStringLiteral("The table-valued parameter \"@%1\" must be declared with the READONLY "
                                                  "option.").arg(p.name));
        }
        if (st.module == TsqlStatement::ScalarFunction && !TsqlType::isSystemType(st.returnType.name))
            sqlerr::raise(2715, QStringLiteral("Column, parameter, or variable: Cannot find data type %1.").arg(st.returnType.name));
        if (st.module == TsqlStatement::ScalarFunction && !endsInReturn(st.body))
            sqlerr::raise(455, QStringLiteral("The last statement included within a function must be a return statement."));
        ModuleCatalogue::create(session_.db(), st);
        if (st.module != TsqlStatement::InlineFunction) return;
        try {
            ModuleCatalogue::setResult(session_.db(), st.name, resultColumns(st));
        } catch (const DatabaseError&) {
            ModuleCatalogue::drop(session_.db(), st.name, st.module);
            throw;
        }
    }

    // An inline function is checked by translating a call of it, as the server checks it when
    // it is made: unknown objects and columns fail the CREATE. Its columns are what it gives.
    QString resultColumns(const TsqlStatement& st) {
        const FrameScope scope(*this, true, true);
        Frame& f = scope.frame();
        SqlSource call;
        call.kind = SqlSource::Function;
        call.parts << st.name;
        for (const TsqlModuleParam& p : st.params) {
            declareScalar(f, p.name, p.type);
            call.args.push_back(variableExpr(p.name));
        }
        SqlQuery q;
        SqlSelectCore& core = q.cores.emplace_back();
        auto star = std::make_shared<SqlExpr>();
        star->kind = SqlExpr::Star;
        core.items.push_back(SqlSelectItem{star, {}, {}});
        core.from.emplace_back().source = std::move(call);
        const std::shared_ptr<const TsqlTranslation> t =
            TsqlTranslator::translate(session_.db(), QStringLiteral("\x08") + st.text, q, f.vars, false, nullptr, f.number);
        QStringList columns;
        for (const FieldDef& field : t->fields) columns << field.name + u' ' + fieldTypeName(field.type);
        return QStringLiteral("TABLE (") + columns.join(QStringLiteral(", ")) + u')';
    }

    // A scalar function's body ends in RETURN of a value, or in IF / ELSE whose branches do.
    static bool endsInReturn(const std::vector<TsqlStatement>& body) {
        if (body.empty()) return false;
        const TsqlStatement& last = body.back();
        if (last.kind == TsqlStatement::Block) return endsInReturn(last.body);
        if (last.kind == TsqlStatement::If) return endsInReturn(last.body) && endsInReturn(last.elseBody);
        return last.kind == TsqlStatement::Return && last.condition;
    }

    void grant(const TsqlStatement& st) {
        requirePermission("ALTER");
        for (const QString& permission : st.columns)
            for (const QString& principal : st.login.split(u';'))
                ModuleCatalogue::grant(session_.db(), st.name, permission, principal, st.unique);
    }

    void requirePermission(const char* permission) {
        const auto member = [this](const QString& role) { return session_.isMember(role); };
        if (Permissions::check(QStringLiteral("DATABASE"), QLatin1String(permission), member) != 1)
            sqlerr::permissionDenied(QLatin1String(permission), session_.databaseName());
    }

    // Asked once per batch: a batch does not change its own session's roles.
    bool ownsEverything() {
        if (!owner_) {
            const auto member = [this](const QString& role) { return session_.isMember(role); };
            owner_ = Permissions::check(QStringLiteral("OBJECT"), QStringLiteral("CONTROL"), member) == 1;
        }
        return *owner_;
    }

    // Outside a module's ownership chain (at the top of a batch, in dynamic SQL) the caller's
    // own rights decide: a procedure or scalar function needs EXECUTE granted to one of its
    // roles; a table, view or table-valued function needs SELECT, granted on the object or held
    // on the database; a DENY to one of its roles refuses either. Inside a module its owner's
    // rights hold, so what the module reads is not checked again.
    void checkAccess(const QString& object, const QString& permission) {
        if (frame().ownerRights || ownsEverything()) return;
        const auto holds = [this](const QString& principal) {
            return session_.isMember(principal) || sameTextIgnoringCase(principal, session_.userName());
        };
        sqlite3* db = session_.db();
        const bool select = permission == u"SELECT";
        int answer = ModuleCatalogue::permission(db, object, permission, holds);
        if (answer == 0 && select) answer = ModuleCatalogue::permission(db, object, QStringLiteral("EXECUTE"), holds);
        if (answer == 0 && select) {
            const auto member = [this](const QString& role) { return session_.isMember(role); };
            answer = Permissions::check(QStringLiteral("DATABASE"), QStringLiteral("SELECT"), member) == 1 ? 1 : 0;
        }
        if (answer != 1) sqlerr::permissionDenied(permission, object);
    }

    void checkAccess(const TsqlTranslation& t) {
        if (frame().ownerRights || ownsEverything()) return;
        for (const auto& [object, permission] : t.checked) checkAccess(object, permission);
    }

    // EXEC of a procedure (or scalar function) of the catalogue, in a frame of its own.
    void callModule(const ModuleInfo& module, const TsqlStatement& st) {
        checkAccess(module.name, QStringLiteral("EXECUTE"));
        const std::shared_ptr<const TsqlStatement> def = ModuleCatalogue::parsed(module.definition);
        if (module.kind != TsqlStatement::Procedure && module.kind != TsqlStatement::ScalarFunction)
            sqlerr::raise(2809, QStringLiteral("The request for procedure '%1' failed because '%1' is a function object.").arg(module.name));
        std::vector<const TsqlExecArg*> bound(def->params.size(), nullptr);
        bool named = false;
        for (size_t i = 0; i < st.args.size(); ++i) {
            const TsqlExecArg& arg = st.args[i];
            if (arg.name.isEmpty()) {
                if (named || i >= def->params.size()) sqlerr::tooManyArguments(module.name);
                bound[i] = &arg;
                continue;
            }
            named = true;
            size_t k = 0;
            while (k < def->params.size() && !sameTextIgnoringCase(def->params[k].name, arg.name)) ++k;
            if (k == def->params.size()) sqlerr::notAParameter(module.name, arg.name);
            bound[k] = &arg;
        }
        // Arguments are taken in the caller's frame before the module's own frame starts.
        std::vector<Parameter> values(def->params.size());
        std::vector<QString> tables(def->params.size());
        for (size_t k = 0; k < def->params.size(); ++k) {
            const TsqlModuleParam& p = def->params[k];
            const TsqlExecArg* arg = bound[k];
            if (!TsqlType::isSystemType(p.type.name)) {
                if (!arg || arg->value.kind != TsqlExpr::Variable || !isTableVariable(arg->value.name))
                    sqlerr::raise(206, QStringLiteral("Operand type clash: the argument for @%1 of %2 must be a table "
                                                      "variable of type %3.").arg(p.name, module.name, p.type.name));
                tables[k] = TsqlTranslator::tableVariable(frame().number, arg->value.name);
                continue;
            }
            if (arg && !arg->useDefault) values[k] = evaluate(arg->value);
            else if (p.defaultValue) values[k] = value(p.defaultValue, QStringLiteral("\x06") + p.name + u'\x06' + module.definition, {});
            else sqlerr::missingParameter(module.name, p.name);
        }
        if (!st.returnVariable.isEmpty()) variableIndex(st.returnVariable);

        const int callerFrame = int(frames_.size()) - 1;
        const FrameScope scope(*this, true, true);
        Frame& f = scope.frame();
        const SqlTypeName savedReturn = returnType_;
        returnType_ = module.kind == TsqlStatement::Procedure ? SqlTypeName{QStringLiteral("INT"), 0, 0} : def->returnType;
        for (size_t k = 0; k < def->params.size(); ++k) {
            const TsqlModuleParam& p = def->params[k];
            if (!tables[k].isEmpty()) {
                declareScalar(f, p.name, p.type);
                copyRows(tables[k], TsqlTranslator::tableVariable(f.number, p.name));
                continue;
            }
            declareScalar(f, p.name, p.type);
            setValue(f, f.vars.size() - 1, values[k]);
        }
        executeAll(def->body);
        returnType_ = savedReturn;
        // OUTPUT parameters and the return value go back to the caller's variables.
        Frame& caller = frames_[size_t(callerFrame)];
        for (size_t k = 0; k < def->params.size(); ++k) {
            const TsqlExecArg* arg = bound[k];
            if (!arg || !arg->output || !def->params[k].output || arg->value.kind != TsqlExpr::Variable) continue;
            if (Parameter* target = findVariable(caller.vars, arg->value.name)) target->value = findVariable(f.vars, def->params[k].name)->value;
        }
        if (!st.returnVariable.isEmpty()) {
            QVariant rv = f.returnValue;
            if (module.kind == TsqlStatement::Procedure && !rv.isValid()) rv = 0;
            findVariable(caller.vars, st.returnVariable)->value = rv;
        }
    }

    void copyRows(const QString& from, const QString& to) {
        execSql(session_.db(), ("INSERT INTO " + quotedTable(to) + " SELECT * FROM " + quotedTable(from)).toUtf8().constData());
    }

    // --- dynamic SQL ---
    // EXEC ('...'): the text runs as a batch of its own, in a scope of its own: it sees no
    // variable of its caller, and a module owner's rights stop at it.
    void execText(const TsqlStatement& st) {
        QString text = st.password;
        for (const TsqlExecArg& part : st.args) {
            const Parameter v = evaluate(part.value);
            if (!v.isNull()) text += v.value.toString();
        }
        const std::vector<TsqlStatement> statements = TsqlParser::parse(text);
        const FrameScope scope(*this, false, false);
        executeAll(statements);
    }

    // sp_executesql @stmt [, @params, arguments...]: the statement with its own parameters.
    void executeSql(const TsqlStatement& st) {
        if (st.args.empty()) sqlerr::missingParameter(QStringLiteral("sp_executesql"), QStringLiteral("statement"));
        const Parameter statement = evaluate(st.args[0].value);
        const QString declarations = st.args.size() > 1 ? evaluate(st.args[1].value).value.toString() : QString();
        std::vector<TsqlModuleParam> params;
        if (!declarations.trimmed().isEmpty()) {
            std::vector<TsqlStatement> parsed = TsqlParser::parse(QStringLiteral("CREATE PROCEDURE P ") + declarations + QStringLiteral(" AS RETURN"));
            params = parsed.front().params;
        }
        std::vector<Parameter> values(params.size());
        std::vector<QString> tables(params.size());
        std::vector<bool> given(params.size(), false);
        for (size_t i = 2; i < st.args.size(); ++i) {
            const TsqlExecArg& arg = st.args[i];
            size_t k = i - 2;
            if (!arg.name.isEmpty()) {
                k = 0;
                while (k < params.size() && !sameTextIgnoringCase(params[k].name, arg.name)) ++k;
                if (k == params.size()) sqlerr::notAParameter(QStringLiteral("sp_executesql"), arg.name);
            } else if (k >= params.size()) {
                sqlerr::tooManyArguments(QStringLiteral("sp_executesql"));
            }
            given[k] = true;
            if (!TsqlType::isSystemType(params[k].type.name)) {
                if (arg.value.kind != TsqlExpr::Variable || !isTableVariable(arg.value.name))
                    sqlerr::raise(206, QStringLiteral("Operand type clash: the argument for @%1 must be a table variable.").arg(params[k].name));
                tables[k] = TsqlTranslator::tableVariable(frame().number, arg.value.name);
            } else {
                values[k] = evaluate(arg.value);
            }
        }
        for (size_t k = 0; k < params.size(); ++k)
            if (!given[k]) sqlerr::missingParameter(QStringLiteral("sp_executesql"), params[k].name);
        std::vector<TsqlStatement> statements = TsqlParser::parse(statement.value.toString());
        const FrameScope scope(*this, false, false);
        Frame& f = scope.frame();
        for (size_t k = 0; k < params.size(); ++k) {
            if (!TsqlType::isSystemType(params[k].type.name) && !params[k].readOnly)
                sqlerr::raise(352, QStringLiteral("The table-valued parameter \"@%1\" must be declared with the READONLY "
                                                  "option.").arg(params[k].name));
            declareScalar(f, params[k].name, params[k].type);
            if (!tables[k].isEmpty()) copyRows(tables[k], TsqlTranslator::tableVariable(f.number, params[k].name));
            else setValue(f, f.vars.size() - 1, values[k]);
        }
        executeAll(statements);
    }

    // --- queries ---
    std::shared_ptr<const TsqlTranslation> translate(const QString& text, const SqlQuery& query) {
        const std::shared_ptr<const TsqlTranslation> translation =
            TsqlTranslator::translate(session_.db(), text, query, frame().vars, false, nullptr, frame().number);
        checkAccess(*translation);
        return translation;
    }

    void bindAll(sqlite3_stmt* stmt, const TsqlTranslation& translation) {
        int index = 0;
        for (const TsqlBind& b : translation.binds) {
            ++index;
            switch (b.kind) {
            case TsqlBind::Value: bindValue(stmt, index, b.value.type, b.value.value); break;
            case TsqlBind::Variable: {
                const Parameter* p = findVariable(frame().vars, b.value.name);
                if (!p) undeclaredVariable(b.value.name);
                bindValue(stmt, index, p->type, p->value);
                break;
            }
            case TsqlBind::Spid: sqlite3_bind_int(stmt, index, session_.spid()); break;
            case TsqlBind::TranCount: sqlite3_bind_int(stmt, index, session_.transactionCount()); break;
            }
        }
    }

    [[noreturn]] void failed(int rc) {
        if (std::optional<DatabaseError> error = takeTsqlFunctionError()) throw *error;
        raiseSqliteError(session_.db(), rc, session_.spid());
    }

    // A query runs as its SQLite translation; the result set reports the T-SQL field types.
    RecordSetPtr run(const QString& text, const SqlQuery& query) {
        const std::shared_ptr<const TsqlTranslation> translation = translate(text, query);
        sqlite3* db = session_.db();
        const StatementCache::Lease lease = StatementCache::acquire(db, translation->sql);
        sqlite3_stmt* stmt = lease.get();
        bindAll(stmt, *translation);
        auto set = std::make_shared<RecordSet>();
        set->fields = translation->fields;
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) failed(rc);
            std::vector<QVariant> row;
            row.reserve(size_t(set->fields.size()));
            for (int c = 0; c < set->fields.size(); ++c) row.push_back(columnValue(stmt, c, set->fields[c].type));
            set->rows.push_back(std::move(row));
        }
        return set;
    }

    void select(const TsqlStatement& st) {
        if (st.query) {
            result_.recordSets.push_back(run(st.text, *st.query));
            return;
        }
        auto set = std::make_shared<RecordSet>();
        std::vector<QVariant> row;
        for (const TsqlSelectItem& item : st.items) {
            const Parameter v = evaluate(item.expr);
            set->fields.append(FieldDef{item.alias, v.type == ftUnknown ? ftInteger : v.type, v.size});
            row.push_back(v.value);
        }
        set->rows.push_back(std::move(row));
        result_.recordSets.push_back(std::move(set));
    }

    // A view is checked by translating its query before it is kept: unknown objects and
    // columns fail the CREATE, as on the server.
    void createView(const TsqlStatement& st) {
        for (const TableDescription& table : ProcedureRegistry::instance().tables())
            if (sameTextIgnoringCase(table.name, st.name))
                sqlerr::raise(2714, QStringLiteral("There is already an object named '%1' in the database.").arg(st.name));
        if (ModuleCatalogue::find(session_.db(), st.name))
            sqlerr::raise(2714, QStringLiteral("There is already an object named '%1' in the database.").arg(st.name));
        TsqlTranslator::translate(session_.db(), st.text, *st.query, frame().vars, true);
        ViewCatalogue::create(session_.db(), st.name, st.text);
    }

    void createIndex(const TsqlStatement& st) {
        const std::optional<QString> definition = ViewCatalogue::definition(session_.db(), st.login);
        if (definition) {
            const std::shared_ptr<const TsqlTranslation> view =
                TsqlTranslator::translate(session_.db(), *definition, *TsqlParser::parseQuery(*definition), frame().vars, true);
            for (const QString& column : st.columns) {
                bool found = false;
                for (const FieldDef& field : view->fields) found = found || sameTextIgnoringCase(field.name, column);
                if (!found) sqlerr::raise(1911, QStringLiteral("Column name '%1' does not exist in the target table or view.").arg(column));
            }
        }
        ViewCatalogue::addIndex(session_.db(), st.login, st.name, st.unique, st.columns);
    }

    void exec(const TsqlStatement& st) {
        const QString own = ModuleCatalogue::objectName(st.procedure);
        if (sameTextIgnoringCase(own, u"sp_executesql")) return executeSql(st);
        if (std::optional<ModuleInfo> module = ModuleCatalogue::findByObjectName(session_.db(), own)) return callModule(*module, st);
        ProcedureRegistry& registry = ProcedureRegistry::instance();
        const bool positional = !st.args.empty() && st.args.front().name.isEmpty();
        const ProcedureDef* def = positional ? registry.find(st.procedure) : nullptr;
        if (positional && !def) sqlerr::unknownProcedure(st.procedure);

        QList<Parameter> callParams;
        callParams.reserve(qsizetype(st.args.size()) + 1);
        for (size_t i = 0; i < st.args.size(); ++i) {
            const TsqlExecArg& arg = st.args[i];
            if (arg.name.isEmpty() && i >= def->params.size()) {
                QStringList parts = def->name.split(u'.');
                sqlerr::tooManyArguments(parts.last());
            }
            if (arg.useDefault) continue;
            Parameter& p = callParams.emplace_back(evaluate(arg.value));
            if (arg.name.isEmpty())
                p.name = def->params[i].name;
            else
                p.name = arg.name;
            if (arg.output) p.direction = pdInputOutput;
        }
        if (!st.returnVariable.isEmpty() && !findVariable(frame().vars, st.returnVariable)) undeclaredVariable(st.returnVariable);
        if (!st.returnVariable.isEmpty()) callParams.append(Parameter{QStringLiteral("RETURN_VALUE"), ftInteger, pdReturnValue, 0, {}});

        CommandResult called = registry.call(session_, st.procedure, callParams);
        copyOutputs(st, callParams);
        for (RecordSetPtr& set : called.recordSets) result_.recordSets.push_back(std::move(set));
        if (called.rowsAffected >= 0) result_.rowsAffected = std::max<int64_t>(result_.rowsAffected, 0) + called.rowsAffected;
    }

    // OUTPUT arguments given as variables, and EXEC @rv = ..., receive their values.
    void copyOutputs(const TsqlStatement& st, const QList<Parameter>& callParams) {
        qsizetype k = 0;
        for (const TsqlExecArg& arg : st.args) {
            if (arg.useDefault) continue;
            const Parameter& sent = callParams[k++];
            if (!arg.output || arg.value.kind != TsqlExpr::Variable) continue;
            if (Parameter* target = findVariable(frame().vars, arg.value.name)) target->value = sent.value;
        }
        if (st.returnVariable.isEmpty()) return;
        findVariable(frame().vars, st.returnVariable)->value = callParams.last().value;
    }

    void alterLogin(const TsqlStatement& st) {
        if (st.enable != TsqlStatement::Unchanged) session_.alterLoginEnabled(st.name, st.enable == TsqlStatement::Enable);
        if (st.hasPassword && st.checkPolicy) PasswordPolicy::check(st.password);
        if (st.hasPassword) session_.alterLoginPassword(st.name, st.password, st.oldPassword);
        if (!st.newName.isEmpty()) session_.alterLoginName(st.name, st.newName);
    }

    SessionContext& session_;
    CommandResult& result_;
    std::deque<Frame> frames_;
    SqlTypeName returnType_;  // of the function whose body runs (RETURN converts to it)
    std::optional<bool> owner_;
    Runner* previous_;
    static thread_local Runner* active_;
};

thread_local Runner* Runner::active_ = nullptr;

QVariant sqliteValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString(static_cast<const QChar*>(sqlite3_value_text16(v)), sqlite3_value_bytes16(v) / 2));
    case SQLITE_BLOB: return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return {};
    }
}

void resultValue(sqlite3_context* ctx, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return sqlite3_result_null(ctx);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar: return sqlite3_result_int64(ctx, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_result_double(ctx, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_result_blob(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime: return sqlite3_result_double(ctx, value.toDouble());
    default: {
        const QString text = value.toString();
        return sqlite3_result_text16(ctx, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

// tsql_udf(name, arguments...): a scalar function of the catalogue whose body is no single
// expression, run by the interpreter that runs the query.
void udf(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Runner* runner = Runner::active();
    try {
        if (!runner) sqlerr::raise(40517, QStringLiteral("Keyword or statement option 'function call outside T-SQL' is not supported in this version of SQL Server (line 1)."));
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
        const std::optional<ModuleInfo> module = ModuleCatalogue::find(sqlite3_context_db_handle(ctx), name);
        if (!module) sqlerr::unknownObject(name);
        const std::shared_ptr<const TsqlStatement> def = ModuleCatalogue::parsed(module->definition);
        std::vector<Parameter> args;
        for (int i = 1; i < argc && size_t(i - 1) < def->params.size(); ++i) {
            const TsqlType type = TsqlType::named(def->params[size_t(i - 1)].type);
            args.push_back(Parameter{{}, type.fieldType(), pdInput, 0, sqliteValue(argv[i])});
        }
        resultValue(ctx, runner->callFunction(*module, args));
    } catch (const DatabaseError& error) {
        setTsqlFunctionError(ctx, error);
    }
}

void foldGet(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int slot = sqlite3_value_int(argv[0]);
    if (!foldSlots || slot < 0 || size_t(slot) >= foldSlots->size()) return sqlite3_result_null(ctx);
    resultValue(ctx, (*foldSlots)[size_t(slot)]);
}

void foldSet(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int slot = sqlite3_value_int(argv[0]);
    if (foldSlots && slot >= 0 && size_t(slot) < foldSlots->size()) (*foldSlots)[size_t(slot)] = sqliteValue(argv[1]);
    sqlite3_result_value(ctx, argv[1]);
}

}  // namespace

TsqlInterpreter::TsqlInterpreter(SessionContext& session) : session_(session) {}

CommandResult TsqlInterpreter::run(const QString& batch, QList<Parameter>& params) {
    std::vector<TsqlStatement> statements = TsqlParser::parse(batch);
    takeTsqlFunctionError();  // a failure nobody asked about belongs to no statement of this batch
    CommandResult result;
    Runner runner(session_, result);
    Frame& f = runner.enter(storeProcedures > 0, false);
    f.vars = params;
    runner.executeAll(statements);
    for (qsizetype i = 0; i < params.size(); ++i) params[i].value = runner.frame().vars[i].value;
    return result;
}

TsqlInterpreter::StoreProcedureScope::StoreProcedureScope() { ++storeProcedures; }
TsqlInterpreter::StoreProcedureScope::~StoreProcedureScope() { --storeProcedures; }

void TsqlInterpreter::registerFunctions(sqlite3* db) {
    sqlite3_create_function(db, "tsql_udf", -1, SQLITE_UTF8, nullptr, udf, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_fold_get", 1, SQLITE_UTF8, nullptr, foldGet, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_fold_set", 2, SQLITE_UTF8, nullptr, foldSet, nullptr, nullptr);
}

}  // namespace kves
