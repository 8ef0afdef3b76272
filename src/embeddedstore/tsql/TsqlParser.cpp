#include "TsqlParser.h"

#include "SqlErrors.h"
#include "TextCompare.h"
#include "TsqlLexer.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace kves {

using namespace kvp::db;

namespace {

// Words that start a statement or end a clause: never taken as a name or bare value.
// Checked for nearly every token, so only words of the token's length are compared.
bool isReserved(QStringView word) {
    static const std::vector<std::vector<QStringView>> byLength = [] {
        std::vector<std::vector<QStringView>> table(9);
        for (const char16_t* w : {u"ALTER", u"BEGIN", u"COMMIT", u"CREATE", u"DECLARE", u"DELETE", u"DROP", u"EXEC",
                                  u"EXECUTE", u"FROM", u"GO", u"IF", u"INSERT", u"PRINT", u"RETURN", u"ROLLBACK",
                                  u"SAVE", u"SELECT", u"SET", u"UPDATE", u"WHERE", u"WHILE", u"WITH", u"ELSE", u"END",
                                  u"GRANT", u"DENY", u"REVOKE"}) {
            const QStringView view(w);
            table[size_t(view.size())].push_back(view);
        }
        return table;
    }();
    if (word.size() >= qsizetype(byLength.size())) return false;
    for (QStringView w : byLength[size_t(word.size())])
        if (sameTextIgnoringCase(word, w)) return true;
    return false;
}

class Parser {
public:
    explicit Parser(const QString& batch) : s_(batch), tokens_(TsqlLexer::tokenize(batch)) {}

    std::vector<TsqlStatement> run() {
        std::vector<TsqlStatement> statements;
        statements.reserve(tokens_.size() / 16 + 1);  // about one statement per line of a script
        for (;;) {
            while (isSymbol(u";")) ++i_;
            if (peek().kind == TokenKind::End) return statements;
            if (!statements.empty() && isModuleCreate()) mustOpenBatch();
            statements.push_back(statement());
            if (!atStatementEnd()) fail();
        }
    }

    SqlQueryPtr runQuery() {
        SqlQueryPtr q = queryBody();
        if (peek().kind != TokenKind::End) fail();
        return q;
    }

private:
    // --- tokens ---
    const Token& peek(size_t ahead = 0) const { return tokens_[std::min(i_ + ahead, tokens_.size() - 1)]; }
    QStringView text(const Token& t) const { return TsqlLexer::text(s_, t); }
    bool isWord(QStringView word, size_t ahead = 0) const { return TsqlLexer::isKeyword(s_, peek(ahead), word); }
    bool isSymbol(QStringView symbol, size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == TokenKind::Symbol && t.len == symbol.size() &&
               std::equal(symbol.begin(), symbol.end(), s_.begin() + t.pos);
    }
    // Names repeat from line to line of a script: each distinct one is made once and shared.
    QString sharedText(QStringView text) {
        auto it = texts_.find(text);
        if (it == texts_.end()) it = texts_.emplace(text, text.toString()).first;
        return it->second;
    }
    // The lines of a script mostly name their arguments as the line before did, in the same places.
    QString argumentName(size_t position, QStringView text) {
        if (position >= lastNames_.size()) lastNames_.resize(position + 1);
        QString& last = lastNames_[position];
        if (last != text) last = sharedText(text);
        return last;
    }
    bool acceptWord(QStringView word) {
        if (!isWord(word)) return false;
        ++i_;
        return true;
    }
    bool acceptSymbol(QStringView symbol) {
        if (!isSymbol(symbol)) return false;
        ++i_;
        return true;
    }
    void expectWord(QStringView word) {
        if (!acceptWord(word)) fail();
    }
    void expectSymbol(QStringView symbol) {
        if (!acceptSymbol(symbol)) fail();
    }
    bool acceptAnyWord(std::initializer_list<QStringView> words) {
        for (QStringView w : words)
            if (acceptWord(w)) return true;
        return false;
    }

    // Syntax error near the current token (near the last one at the end of the batch).
    [[noreturn, gnu::noinline]] void fail() const {
        const Token& t = peek().kind == TokenKind::End && i_ > 0 ? tokens_[i_ - 1] : peek();
        sqlerr::syntax(text(t).toString());
    }

    bool atStatementEnd() const {
        const Token& t = peek();
        return t.kind == TokenKind::End || isSymbol(u";") ||
               (t.kind == TokenKind::Identifier && isReserved(text(t)) && !isWord(u"FROM") && !isWord(u"WHERE") &&
                !isWord(u"WITH") && !isWord(u"ELSE") && !isWord(u"END"));
    }

    bool isName(size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == TokenKind::QuotedIdentifier || (t.kind == TokenKind::Identifier && !isReserved(text(t)));
    }
    QString name() {
        if (!isName()) fail();
        return TsqlLexer::identifierValue(s_, tokens_[i_++]);
    }
    QString quotedText() {
        const Token& t = peek();
        if (t.kind != TokenKind::String && t.kind != TokenKind::NString) fail();
        ++i_;
        return TsqlLexer::stringValue(s_, t);
    }
    // ON or OFF: true for ON.
    bool onOff() {
        if (acceptWord(u"ON")) return true;
        if (!acceptWord(u"OFF")) fail();
        return false;
    }

    // --- statements ---
    bool isModuleCreate() const {
        return isWord(u"CREATE") && (isWord(u"FUNCTION", 1) || isWord(u"PROCEDURE", 1) || isWord(u"PROC", 1));
    }
    [[noreturn]] void mustOpenBatch() const {
        const QString what = isWord(u"FUNCTION", 1) ? QStringLiteral("CREATE FUNCTION") : QStringLiteral("CREATE PROCEDURE");
        sqlerr::raise(111, QStringLiteral("'%1' must be the first statement in a query batch (line %2).").arg(what).arg(lineAt()));
    }
    int lineAt() const {
        int n = 1;
        for (qsizetype p = 0; p < peek().pos && p < s_.size(); ++p)
            if (s_[p] == u'\n') ++n;
        return n;
    }

    TsqlStatement statement() {
        const int at = line();
        TsqlStatement st = statementBody();
        st.line = at;
        return st;
    }

    TsqlStatement statementBody() {
        const Token& t = peek();
        if (t.kind != TokenKind::Identifier) fail();
        if (acceptWord(u"DECLARE")) return declare();
        if (isWord(u"SET") && peek(1).kind == TokenKind::Variable) return setVariable();
        if (acceptWord(u"RETURN")) return returnStatement();
        if (acceptWord(u"INSERT")) return insert();
        if (isWord(u"GRANT") || isWord(u"DENY")) return grant();
        if (isWord(u"BEGIN") && !isWord(u"TRAN", 1) && !isWord(u"TRANSACTION", 1)) return block();
        if (acceptWord(u"BEGIN")) return transaction(TsqlStatement::BeginTran, true);
        if (acceptWord(u"IF")) return ifStatement();
        if (acceptWord(u"COMMIT")) return transaction(TsqlStatement::CommitTran, false);
        if (acceptWord(u"ROLLBACK")) return transaction(TsqlStatement::RollbackTran, false);
        if (acceptWord(u"SAVE")) return transaction(TsqlStatement::SaveTran, true);
        if (acceptWord(u"WHILE")) return whileRollback();
        if (acceptWord(u"SET")) return setOption();
        if (acceptWord(u"EXEC") || acceptWord(u"EXECUTE")) return exec();  // most lines of a script
        if (isWord(u"SELECT") || isWord(u"WITH")) return select();
        if (isWord(u"CREATE")) return create();
        if (acceptWord(u"ALTER")) return isWord(u"USER") ? alterUser() : alterLogin();
        if (acceptWord(u"DROP")) return isWord(u"VIEW") ? dropView() : isWord(u"USER") || isWord(u"LOGIN") ? dropPrincipal() : dropObject();
        fail();
    }

    // --- procedural statements ---
    // The text of what was parsed since `start`, the key of its translation.
    QString textFrom(qsizetype start) const {
        const Token& last = tokens_[i_ - 1];
        return QStringView(s_).mid(start, last.pos + last.len - start).toString();
    }
    QString variableName() {
        if (peek().kind != TokenKind::Variable || peek().len == 1) fail();
        return sharedText(text(tokens_[i_++]).mid(1));
    }
    // An expression standing alone (SET, DECLARE, RETURN): its text prefixed apart from queries.
    SqlExprPtr valueExpression(QString& key) {
        const qsizetype start = peek().pos;
        SqlExprPtr e = expression();
        key = QStringLiteral("\x01") + textFrom(start);
        return e;
    }

    // DECLARE @a type [= value], @t TABLE (columns), @k table_type, ...
    TsqlStatement declare() {
        TsqlStatement st;
        st.kind = TsqlStatement::Declare;
        do {
            TsqlDeclaration& d = st.declarations.emplace_back();
            d.name = variableName();
            acceptWord(u"AS");
            if (acceptWord(u"TABLE")) {
                d.table = true;
                d.columns = columnDefinitions();
                continue;
            }
            d.type = typeName();
            if (acceptSymbol(u"=")) d.value = valueExpression(d.text);
        } while (acceptSymbol(u","));
        return st;
    }

    // (name type [NULL | NOT NULL] [PRIMARY KEY], ..., [PRIMARY KEY (columns)])
    std::vector<TsqlColumnDef> columnDefinitions() {
        std::vector<TsqlColumnDef> columns;
        expectSymbol(u"(");
        do {
            if (acceptWord(u"PRIMARY") || acceptWord(u"UNIQUE")) {
                acceptWord(u"KEY");
                acceptAnyWord({u"CLUSTERED", u"NONCLUSTERED"});
                nameList();
                continue;
            }
            TsqlColumnDef& c = columns.emplace_back();
            c.name = name();
            c.type = typeName();
            for (;;) {
                if (acceptWord(u"NULL")) continue;
                if (acceptWord(u"NOT")) {
                    expectWord(u"NULL");
                    continue;
                }
                if (acceptWord(u"PRIMARY") || acceptWord(u"UNIQUE")) {
                    acceptWord(u"KEY");
                    acceptAnyWord({u"CLUSTERED", u"NONCLUSTERED"});
                    continue;
                }
                break;
            }
        } while (acceptSymbol(u","));
        expectSymbol(u")");
        if (columns.empty()) fail();
        return columns;
    }

    TsqlStatement setVariable() {
        ++i_;
        TsqlStatement st;
        st.kind = TsqlStatement::SetVariable;
        st.name = variableName();
        expectSymbol(u"=");
        st.condition = valueExpression(st.text);
        return st;
    }

    // RETURN alone, or with a value: RETURN (...), RETURN @v, RETURN CASE ...
    TsqlStatement returnStatement() {
        TsqlStatement st;
        st.kind = TsqlStatement::Return;
        if (!atStatementEnd() && !isWord(u"END") && !isWord(u"ELSE")) st.condition = valueExpression(st.text);
        return st;
    }

    // INSERT [INTO] target [(columns)] SELECT ... | VALUES (...), ...
    TsqlStatement insert() {
        TsqlStatement st;
        st.kind = TsqlStatement::Insert;
        acceptWord(u"INTO");
        st.name = peek().kind == TokenKind::Variable ? u'@' + variableName() : multipartName().join(u'.');
        if (isSymbol(u"(") && !isWord(u"SELECT", 1)) st.columns = nameList();
        const qsizetype start = peek().pos;
        if (isWord(u"VALUES")) {
            st.query = valuesQuery();
        } else {
            if (!isWord(u"SELECT") && !isWord(u"WITH")) fail();
            st.query = queryBody();
            if (acceptWord(u"OPTION")) skipParenthesised();
        }
        st.text = QStringLiteral("\x02") + textFrom(start);
        return st;
    }

    // VALUES (...), (...) as the query SELECT * FROM (VALUES ...) AS V(C1, C2, ...).
    SqlQueryPtr valuesQuery() {
        auto q = node<SqlQuery>();
        SqlSelectCore& c = q->cores.emplace_back();
        c.line = q->line;
        ++i_;
        SqlSource src;
        src.kind = SqlSource::Values;
        src.line = q->line;
        do {
            expectSymbol(u"(");
            src.rows.push_back(expressionList());
            expectSymbol(u")");
        } while (acceptSymbol(u","));
        src.alias = QStringLiteral("V");
        for (size_t k = 0; k < src.rows.front().size(); ++k) src.columns << QStringLiteral("C%1").arg(k + 1);
        auto star = node<SqlExpr>();
        star->kind = SqlExpr::Star;
        c.items.push_back(SqlSelectItem{star, {}, {}});
        c.from.emplace_back().source = std::move(src);
        return q;
    }

    // GRANT | DENY permission [, ...] ON [OBJECT::]name TO principal [, ...]
    TsqlStatement grant() {
        TsqlStatement st;
        st.kind = TsqlStatement::Grant;
        st.unique = acceptWord(u"DENY");
        if (!st.unique) expectWord(u"GRANT");
        do {
            if (!isName() && !isWord(u"EXECUTE") && !isWord(u"EXEC") && !isWord(u"SELECT") && !isWord(u"INSERT") &&
                !isWord(u"UPDATE") && !isWord(u"DELETE"))
                fail();
            QString permission = text(tokens_[i_++]).toString().toUpper();
            if (permission == u"EXEC") permission = QStringLiteral("EXECUTE");
            st.columns << permission;
        } while (acceptSymbol(u","));
        expectWord(u"ON");
        if (isWord(u"OBJECT") && isSymbol(u":", 1) && isSymbol(u":", 2)) i_ += 3;
        st.name = objectName();
        expectWord(u"TO");
        QStringList principals;
        do principals << name();
        while (acceptSymbol(u","));
        st.login = principals.join(u';');
        return st;
    }

    // DROP FUNCTION | PROCEDURE | PROC | TYPE | TABLE name
    TsqlStatement dropObject() {
        TsqlStatement st;
        st.kind = TsqlStatement::DropModule;
        if (acceptWord(u"FUNCTION"))
            st.module = TsqlStatement::ScalarFunction;
        else if (acceptAnyWord({u"PROCEDURE", u"PROC"}))
            st.module = TsqlStatement::Procedure;
        else if (acceptWord(u"TYPE"))
            st.module = TsqlStatement::TableType;
        else if (acceptWord(u"TABLE"))
            st.module = TsqlStatement::Table;
        else
            fail();
        const QStringList parts = multipartName();
        st.name = parts.last();
        return st;
    }

    // CREATE FUNCTION / PROCEDURE: the whole text of the batch is its definition.
    TsqlStatement createModule(qsizetype start) {
        TsqlStatement st;
        st.kind = TsqlStatement::CreateModule;
        const bool function = acceptWord(u"FUNCTION");
        if (!function && !acceptAnyWord({u"PROCEDURE", u"PROC"})) fail();
        st.module = function ? TsqlStatement::ScalarFunction : TsqlStatement::Procedure;
        st.name = objectName();
        const bool parenthesised = acceptSymbol(u"(");
        if (function && !parenthesised) fail();
        if (!parenthesised || !isSymbol(u")")) {
            while (peek().kind == TokenKind::Variable) {
                TsqlModuleParam& p = st.params.emplace_back();
                p.name = variableName();
                acceptWord(u"AS");
                p.type = typeName();
                if (acceptSymbol(u"=")) p.defaultValue = expression();
                for (;;) {
                    if (acceptWord(u"READONLY")) p.readOnly = true;
                    else if (acceptAnyWord({u"OUTPUT", u"OUT"})) p.output = true;
                    else break;
                }
                if (!acceptSymbol(u",")) break;
            }
        }
        if (parenthesised) expectSymbol(u")");
        if (function) {
            expectWord(u"RETURNS");
            if (acceptWord(u"TABLE")) {
                st.module = TsqlStatement::InlineFunction;
            } else if (peek().kind == TokenKind::Variable) {
                st.module = TsqlStatement::TableFunction;
                st.returnVariable = variableName();
                expectWord(u"TABLE");
                st.tableColumns = columnDefinitions();
            } else {
                st.returnType = typeName();
            }
        }
        if (acceptWord(u"WITH")) {
            do {
                if (!acceptAnyWord({u"ENCRYPTION", u"SCHEMABINDING", u"RECOMPILE"})) fail();
            } while (acceptSymbol(u","));
        }
        expectWord(u"AS");
        if (st.module == TsqlStatement::InlineFunction) {
            expectWord(u"RETURN");
            const bool inParentheses = isSymbol(u"(") && (isWord(u"SELECT", 1) || isWord(u"WITH", 1));
            if (inParentheses) ++i_;
            st.query = queryBody();
            if (inParentheses) expectSymbol(u")");
        } else if (function) {
            if (!isWord(u"BEGIN")) fail();
            st.body = block().body;
        } else {
            for (;;) {
                while (isSymbol(u";")) ++i_;
                if (peek().kind == TokenKind::End) break;
                if (isModuleCreate()) fail();
                st.body.push_back(statement());
                if (!atStatementEnd()) fail();
            }
        }
        while (isSymbol(u";")) ++i_;
        if (peek().kind != TokenKind::End) fail();
        st.text = textFrom(start);
        return st;
    }

    TsqlStatement transaction(TsqlStatement::Kind kind, bool tranRequired) {
        const bool tran = acceptAnyWord({u"TRAN", u"TRANSACTION"}) || (!tranRequired && acceptWord(u"WORK"));
        if (tranRequired && !tran) fail();
        TsqlStatement st;
        st.kind = kind;
        // A transaction name is not checked; a savepoint's name is what SAVE and ROLLBACK match.
        if (tran && isName())
            st.name = name();
        else if (tran && peek().kind == TokenKind::Variable)
            ++i_;
        if (kind == TsqlStatement::SaveTran && st.name.isEmpty()) fail();
        return st;
    }

    TsqlStatement whileRollback() {
        const bool paren = acceptSymbol(u"(");
        if (peek().kind != TokenKind::SystemVariable || text(peek()).compare(u"@@TRANCOUNT", Qt::CaseInsensitive) != 0)
            fail();
        ++i_;
        expectSymbol(u">");
        if (peek().kind != TokenKind::Integer || text(peek()) != u"0") fail();
        ++i_;
        if (paren) expectSymbol(u")");
        expectWord(u"ROLLBACK");
        TsqlStatement st = transaction(TsqlStatement::RollbackWhileOpen, false);
        return st;
    }

    TsqlStatement setOption() {
        static const char16_t* const switches[] = {
            u"NOCOUNT",        u"XACT_ABORT",       u"ANSI_NULLS",     u"QUOTED_IDENTIFIER",
            u"ANSI_WARNINGS",  u"ANSI_PADDING",     u"ARITHABORT",     u"CONCAT_NULL_YIELDS_NULL",
            u"NUMERIC_ROUNDABORT", u"ANSI_NULL_DFLT_ON", u"ANSI_DEFAULTS", u"CURSOR_CLOSE_ON_COMMIT"};
        auto isSwitch = [&]() {
            for (const char16_t* w : switches)
                if (isWord(QStringView(w))) return true;
            return false;
        };
        TsqlStatement st;
        st.kind = TsqlStatement::SetOption;
        if (acceptWord(u"TRANSACTION")) {
            expectWord(u"ISOLATION");
            expectWord(u"LEVEL");
            if (acceptWord(u"READ")) {
                if (!acceptAnyWord({u"COMMITTED", u"UNCOMMITTED"})) fail();
            } else if (acceptWord(u"REPEATABLE")) {
                expectWord(u"READ");
            } else if (!acceptAnyWord({u"SERIALIZABLE", u"SNAPSHOT"})) {
                fail();
            }
            return st;
        }
        if (acceptWord(u"LOCK_TIMEOUT")) {
            acceptSymbol(u"-");
            if (peek().kind != TokenKind::Integer) fail();
            ++i_;
            return st;
        }
        if (acceptWord(u"DEADLOCK_PRIORITY")) {
            if (!acceptAnyWord({u"LOW", u"NORMAL", u"HIGH"})) fail();
            return st;
        }
        if (!isSwitch()) fail();
        ++i_;
        while (acceptSymbol(u",")) {
            if (!isSwitch()) fail();
            ++i_;
        }
        onOff();
        return st;
    }

    // --- queries ---
    // Words that end an expression or a select item within a query: never an alias.
    static bool isQueryKeyword(QStringView word) {
        static const std::unordered_map<QStringView, bool, TextHash> words = [] {
            std::unordered_map<QStringView, bool, TextHash> table;
            for (const char16_t* w : {u"FROM",   u"WHERE",  u"GROUP",  u"ORDER",    u"HAVING", u"UNION", u"INTERSECT",
                                      u"EXCEPT", u"ON",     u"JOIN",   u"INNER",    u"LEFT",   u"RIGHT", u"FULL",
                                      u"CROSS",  u"OUTER",  u"OPTION", u"AS",       u"AND",    u"OR",    u"NOT",
                                      u"IN",     u"IS",     u"LIKE",   u"BETWEEN",  u"CASE",   u"WHEN",  u"THEN",
                                      u"ELSE",   u"END",    u"SELECT", u"DISTINCT", u"TOP",    u"OVER",  u"BY",
                                      u"ASC",    u"DESC",   u"NULL",   u"EXISTS",   u"HASH",   u"MERGE", u"LOOP",
                                      u"ALL",    u"VALUES", u"ESCAPE"})
                table.emplace(QStringView(w), true);
            return table;
        }();
        const QString upper = word.toString().toUpper();
        return words.count(QStringView(upper)) > 0;
    }
    bool isAliasHere(size_t ahead = 0) const {
        const Token& t = peek(ahead);
        if (t.kind == TokenKind::QuotedIdentifier) return true;
        return t.kind == TokenKind::Identifier && !isReserved(text(t)) && !isQueryKeyword(text(t));
    }
    QString alias() {
        if (peek().kind == TokenKind::String || peek().kind == TokenKind::NString) return quotedText();
        if (!isAliasHere()) fail();
        return TsqlLexer::identifierValue(s_, tokens_[i_++]);
    }
    // Line of the current token, counted forward from the last one asked (queries read forward).
    int line() {
        const qsizetype pos = peek().pos;
        if (pos < linePos_) linePos_ = 0, line_ = 1;
        for (; linePos_ < pos && linePos_ < s_.size(); ++linePos_)
            if (s_[linePos_] == u'\n') ++line_;
        return line_;
    }
    template <class T>
    std::shared_ptr<T> node() {
        auto n = std::make_shared<T>();
        n->line = line();
        return n;
    }

    TsqlStatement select() {
        TsqlStatement st;
        st.kind = TsqlStatement::Select;
        const qsizetype start = peek().pos;
        SqlQueryPtr q = queryBody();
        if (acceptWord(u"OPTION")) skipParenthesised();
        const Token& last = tokens_[i_ - 1];
        if (assigns(*q)) {
            st.kind = TsqlStatement::SelectAssign;
            st.query = std::move(q);
            st.text = QStringView(s_).mid(start, last.pos + last.len - start).toString();
            return st;
        }
        if (!valuesOnly(*q, st.items)) {
            st.items.clear();
            st.query = std::move(q);
            st.text = QStringView(s_).mid(start, last.pos + last.len - start).toString();
        }
        return st;
    }

    // SELECT @a = ..., @b = ...: every item assigns (141 when some do and others return data).
    static bool assigns(const SqlQuery& q) {
        size_t assigned = 0, items = 0;
        for (const SqlSelectCore& c : q.cores)
            for (const SqlSelectItem& item : c.items) {
                ++items;
                if (!item.variable.isEmpty()) ++assigned;
            }
        if (assigned == 0) return false;
        if (assigned != items || q.cores.size() != 1)
            sqlerr::raise(141, QStringLiteral("A SELECT statement that assigns a value to a variable must not be combined "
                                              "with data-retrieval operations."));
        return true;
    }

    // A SELECT of values alone (literals, variables, @@SPID, HAS_PERMS_BY_NAME) runs without SQL.
    static bool valuesOnly(const SqlQuery& q, std::vector<TsqlSelectItem>& items) {
        if (!q.with.empty() || q.cores.size() != 1 || !q.orderBy.empty()) return false;
        const SqlSelectCore& c = q.cores.front();
        if (c.distinct || c.top || !c.from.empty() || c.where || !c.groupBy.empty() || c.having) return false;
        for (const SqlSelectItem& item : c.items) {
            TsqlSelectItem& out = items.emplace_back();
            out.alias = item.alias;
            if (!valueOnly(*item.expr, out.expr)) return false;
        }
        return true;
    }
    static bool valueOnly(const SqlExpr& e, TsqlExpr& out) {
        switch (e.kind) {
        case SqlExpr::Literal: out.literal = e.literal; return true;
        case SqlExpr::Variable:
            out.kind = TsqlExpr::Variable;
            out.name = e.name;
            return true;
        case SqlExpr::SystemVariable:
            out.kind = sameTextIgnoringCase(e.name, u"@@SPID") ? TsqlExpr::Spid : TsqlExpr::TranCount;
            return true;
        case SqlExpr::Function:
            if (e.name != u"HAS_PERMS_BY_NAME" || e.args.size() != 3 || e.hasOver) return false;
            out.kind = TsqlExpr::HasPermsByName;
            for (const SqlExprPtr& a : e.args)
                if (!valueOnly(*a, out.args.emplace_back())) return false;
            return true;
        default: return false;
        }
    }

    void skipParenthesised() {
        expectSymbol(u"(");
        for (int open = 1; open > 0; ++i_) {
            if (peek().kind == TokenKind::End) fail();
            if (isSymbol(u"(")) ++open;
            if (isSymbol(u")")) --open;
        }
    }

    SqlQueryPtr query() {
        const NestingGuard nesting(depth_);
        return queryBody();
    }

    // The statement's own query is not nested: only queries within it count.
    SqlQueryPtr queryBody() {
        auto q = node<SqlQuery>();
        if (acceptWord(u"WITH")) {
            do {
                SqlCte& cte = q->with.emplace_back();
                cte.name = name();
                if (isSymbol(u"(")) cte.columns = nameList();
                expectWord(u"AS");
                expectSymbol(u"(");
                cte.query = query();
                expectSymbol(u")");
            } while (acceptSymbol(u","));
        }
        q->cores.push_back(selectCore());
        for (;;) {
            if (acceptWord(u"UNION"))
                q->ops.push_back(acceptWord(u"ALL") ? SqlQuery::UnionAll : SqlQuery::Union);
            else if (acceptWord(u"INTERSECT"))
                q->ops.push_back(SqlQuery::Intersect);
            else if (acceptWord(u"EXCEPT"))
                q->ops.push_back(SqlQuery::Except);
            else
                break;
            q->cores.push_back(selectCore());
        }
        if (acceptWord(u"ORDER")) q->orderBy = orderList();
        return q;
    }

    QStringList nameList() {
        QStringList names;
        expectSymbol(u"(");
        do names << name();
        while (acceptSymbol(u","));
        expectSymbol(u")");
        return names;
    }

    std::vector<SqlOrderItem> orderList() {
        expectWord(u"BY");
        std::vector<SqlOrderItem> items;
        do {
            SqlOrderItem& item = items.emplace_back();
            item.expr = expression();
            if (acceptWord(u"DESC"))
                item.descending = true;
            else
                acceptWord(u"ASC");
        } while (acceptSymbol(u","));
        return items;
    }

    std::vector<SqlExprPtr> expressionList() {
        std::vector<SqlExprPtr> list;
        do list.push_back(expression());
        while (acceptSymbol(u","));
        return list;
    }

    SqlSelectCore selectCore() {
        SqlSelectCore c;
        c.line = line();
        expectWord(u"SELECT");
        if (acceptWord(u"DISTINCT"))
            c.distinct = true;
        else
            acceptWord(u"ALL");
        if (acceptWord(u"TOP")) {
            if (acceptSymbol(u"(")) {
                c.top = expression();
                expectSymbol(u")");
            } else {
                if (peek().kind != TokenKind::Integer) fail();
                c.top = primary();
            }
        }
        do c.items.push_back(selectItem());
        while (acceptSymbol(u","));
        if (acceptWord(u"FROM")) {
            do c.from.push_back(fromItem());
            while (acceptSymbol(u","));
        }
        if (acceptWord(u"WHERE")) c.where = expression();
        if (acceptWord(u"GROUP")) {
            expectWord(u"BY");
            c.groupBy = expressionList();
        }
        if (acceptWord(u"HAVING")) c.having = expression();
        return c;
    }

    SqlSelectItem selectItem() {
        SqlSelectItem item;
        size_t k = 0;  // qualifier.* : names and dots up to the star
        while (isName(k) && isSymbol(u".", k + 1)) k += 2;
        if (isSymbol(u"*", k)) {
            auto star = node<SqlExpr>();
            star->kind = SqlExpr::Star;
            for (; !isSymbol(u"*"); ++i_)
                if (!isSymbol(u".")) star->parts << name(), --i_;
            ++i_;
            item.expr = std::move(star);
            return item;
        }
        const TokenKind first = peek().kind;
        if (first == TokenKind::Variable && isSymbol(u"=", 1)) {
            item.variable = variableName();
            ++i_;
            item.expr = expression();
            return item;
        }
        if ((isAliasHere() || first == TokenKind::String || first == TokenKind::NString) && isSymbol(u"=", 1)) {
            item.alias = alias();
            ++i_;
            item.expr = expression();
            return item;
        }
        item.expr = expression();
        if (acceptWord(u"AS") || isAliasHere() || peek().kind == TokenKind::String || peek().kind == TokenKind::NString)
            item.alias = alias();
        return item;
    }

    SqlFromItem fromItem() {
        SqlFromItem item;
        item.source = source();
        for (;;) {
            SqlJoin::Kind kind = SqlJoin::Inner;
            if (acceptWord(u"INNER")) {
            } else if (acceptWord(u"LEFT")) {
                kind = SqlJoin::Left;
                acceptWord(u"OUTER");
            } else if (acceptWord(u"RIGHT")) {
                kind = SqlJoin::Right;
                acceptWord(u"OUTER");
            } else if (acceptWord(u"FULL")) {
                kind = SqlJoin::Full;
                acceptWord(u"OUTER");
            } else if (acceptWord(u"CROSS")) {
                kind = SqlJoin::Cross;
            } else if (!isWord(u"JOIN")) {
                return item;
            }
            if (kind != SqlJoin::Cross) acceptAnyWord({u"HASH", u"MERGE", u"LOOP"});  // hints: the engine plans alone
            expectWord(u"JOIN");
            SqlJoin& join = item.joins.emplace_back();
            join.kind = kind;
            join.source = source();
            if (kind != SqlJoin::Cross) {
                expectWord(u"ON");
                join.on = expression();
            }
        }
    }

    SqlSource source() {
        SqlSource src;
        src.line = line();
        if (acceptSymbol(u"(")) {
            if (isWord(u"SELECT") || isWord(u"WITH")) {
                src.kind = SqlSource::Derived;
                src.query = query();
            } else {
                expectWord(u"VALUES");
                src.kind = SqlSource::Values;
                do {
                    expectSymbol(u"(");
                    src.rows.push_back(expressionList());
                    expectSymbol(u")");
                } while (acceptSymbol(u","));
            }
            expectSymbol(u")");
            acceptWord(u"AS");
            src.alias = alias();
            if (isSymbol(u"(")) src.columns = nameList();
            return src;
        }
        if (peek().kind == TokenKind::Variable) {
            src.parts << u'@' + variableName();
        } else {
            src.parts = multipartName();
            if (acceptSymbol(u"(")) {
                src.kind = SqlSource::Function;
                if (!isSymbol(u")")) src.args = expressionList();
                expectSymbol(u")");
            }
        }
        if (acceptWord(u"AS") || isAliasHere()) src.alias = alias();
        if (isWord(u"WITH") && isSymbol(u"(", 1)) {  // table hints (NOEXPAND, NOLOCK): the engine needs none
            ++i_;
            skipParenthesised();
        }
        return src;
    }

    // a.b.c, a..c, [x]]y]; the parts without brackets (an omitted part is empty).
    QStringList multipartName() {
        QStringList parts;
        parts << name();
        while (acceptSymbol(u".")) {
            if (isSymbol(u".")) {
                parts << QString();
                continue;
            }
            parts << name();
        }
        return parts;
    }

    // --- expressions of queries, by rising precedence ---
    SqlExprPtr expression() {
        const NestingGuard nesting(depth_);
        SqlExprPtr left = andExpr();
        while (isWord(u"OR")) {
            ++i_;
            left = binary(u"OR", std::move(left), andExpr());
        }
        return left;
    }

    // Operators of one level chain from the left into one node of many operands, so that a
    // long chain ("a OR b OR c ...", "x + y + z ...") is a flat list, not a deep tree.
    static int level(QStringView op) {
        if (op == u"OR") return 1;
        if (op == u"AND") return 2;
        if (op == u"*" || op == u"/" || op == u"%") return 5;
        if (op == u"+" || op == u"-" || op == u"&" || op == u"|" || op == u"^") return 4;
        return 3;  // comparisons take two operands
    }

    SqlExprPtr binary(QStringView op, SqlExprPtr left, SqlExprPtr right) {
        if (left->kind == SqlExpr::Binary && left.use_count() == 1 && level(op) != 3 && level(left->parts.front()) == level(op)) {
            auto chain = std::const_pointer_cast<SqlExpr>(std::move(left));
            chain->parts << sharedText(op);
            chain->args.push_back(std::move(right));
            return chain;
        }
        auto e = std::make_shared<SqlExpr>();
        e->kind = SqlExpr::Binary;
        e->line = left->line;
        e->parts << sharedText(op);
        e->args = {std::move(left), std::move(right)};
        return e;
    }

    SqlExprPtr andExpr() {
        SqlExprPtr left = notExpr();
        while (isWord(u"AND")) {
            ++i_;
            left = binary(u"AND", std::move(left), notExpr());
        }
        return left;
    }

    SqlExprPtr notExpr() {
        if (!isWord(u"NOT")) return predicate();
        const NestingGuard nesting(depth_);
        auto e = node<SqlExpr>();
        ++i_;
        e->kind = SqlExpr::Unary;
        e->name = QStringLiteral("NOT");
        e->args = {notExpr()};
        return e;
    }

    SqlExprPtr predicate() {
        SqlExprPtr left = additive();
        for (const char16_t* op : {u"=", u"<>", u"!=", u"<", u">", u"<=", u">=", u"!<", u"!>"}) {
            if (isSymbol(op)) {
                ++i_;
                const QStringView o = QStringView(op) == u"!=" ? u"<>" : QStringView(op) == u"!<" ? u">=" : QStringView(op) == u"!>" ? u"<=" : QStringView(op);
                return binary(o, left, additive());
            }
        }
        if (isSymbol(u"!") && isSymbol(u"=", 1)) fail();
        auto e = node<SqlExpr>();
        e->line = left->line;
        if (acceptWord(u"IS")) {
            e->kind = SqlExpr::IsNull;
            e->negated = acceptWord(u"NOT");
            expectWord(u"NULL");
            e->args = {left};
            return e;
        }
        const bool negated = isWord(u"NOT") && (isWord(u"IN", 1) || isWord(u"BETWEEN", 1) || isWord(u"LIKE", 1));
        if (negated) ++i_;
        e->negated = negated;
        e->args = {left};
        if (acceptWord(u"IN")) {
            expectSymbol(u"(");
            if (isWord(u"SELECT") || isWord(u"WITH")) {
                e->kind = SqlExpr::InQuery;
                e->query = query();
            } else {
                e->kind = SqlExpr::InList;
                for (SqlExprPtr& item : expressionList()) e->args.push_back(std::move(item));
            }
            expectSymbol(u")");
            return e;
        }
        if (acceptWord(u"BETWEEN")) {
            e->kind = SqlExpr::Between;
            e->args.push_back(additive());
            expectWord(u"AND");
            e->args.push_back(additive());
            return e;
        }
        if (acceptWord(u"LIKE")) {
            e->kind = SqlExpr::Like;
            e->args.push_back(additive());
            return e;
        }
        if (negated) fail();
        return left;
    }

    SqlExprPtr additive() {
        SqlExprPtr left = multiplicative();
        for (;;) {
            const char16_t* found = nullptr;
            for (const char16_t* op : {u"+", u"-", u"&", u"|", u"^"})
                if (isSymbol(op)) found = op;
            if (!found) return left;
            ++i_;
            left = binary(found, std::move(left), multiplicative());
        }
    }

    SqlExprPtr multiplicative() {
        SqlExprPtr left = unary();
        for (;;) {
            const char16_t* found = nullptr;
            for (const char16_t* op : {u"*", u"/", u"%"})
                if (isSymbol(op)) found = op;
            if (!found) return left;
            ++i_;
            left = binary(found, std::move(left), unary());
        }
    }

    SqlExprPtr unary() {
        const bool sign = isSymbol(u"-") || isSymbol(u"+");
        if (sign && (peek(1).kind == TokenKind::Integer || peek(1).kind == TokenKind::Decimal)) {
            auto e = node<SqlExpr>();
            const bool negative = isSymbol(u"-");
            ++i_;
            e->literal = literal(negative);
            return e;
        }
        if (!sign && !isSymbol(u"~")) return primary();
        const NestingGuard nesting(depth_);
        auto e = node<SqlExpr>();
        e->kind = SqlExpr::Unary;
        e->name = text(peek()).toString();
        ++i_;
        e->args = {unary()};
        return e;
    }

    [[gnu::noinline]] SqlExprPtr primary() {
        auto e = node<SqlExpr>();
        const Token& t = peek();
        switch (t.kind) {
        case TokenKind::String:
        case TokenKind::NString:
        case TokenKind::Binary:
        case TokenKind::Integer:
        case TokenKind::Decimal: e->literal = literal(false); return e;
        case TokenKind::Variable:
            if (t.len == 1) fail();
            e->kind = SqlExpr::Variable;
            e->name = sharedText(text(t).mid(1));
            ++i_;
            return e;
        case TokenKind::SystemVariable:
            if (text(t).compare(u"@@SPID", Qt::CaseInsensitive) != 0 &&
                text(t).compare(u"@@TRANCOUNT", Qt::CaseInsensitive) != 0)
                fail();
            e->kind = SqlExpr::SystemVariable;
            e->name = text(t).toString().toUpper();
            ++i_;
            return e;
        case TokenKind::Symbol:
            if (!acceptSymbol(u"(")) fail();
            if (isWord(u"SELECT") || isWord(u"WITH")) {
                e->kind = SqlExpr::Subquery;
                e->query = query();
            } else {
                e = std::const_pointer_cast<SqlExpr>(expression());
            }
            expectSymbol(u")");
            return e;
        default: break;
        }
        if (acceptWord(u"NULL")) return e;
        if (acceptWord(u"CASE")) return caseExpr(e);
        if (acceptWord(u"EXISTS")) {
            e->kind = SqlExpr::Exists;
            expectSymbol(u"(");
            e->query = query();
            expectSymbol(u")");
            return e;
        }
        if (isWord(u"CAST") && isSymbol(u"(", 1)) {
            i_ += 2;
            e->kind = SqlExpr::Cast;
            e->args = {expression()};
            expectWord(u"AS");
            e->type = typeName();
            expectSymbol(u")");
            return e;
        }
        if (isWord(u"CONVERT") && isSymbol(u"(", 1)) {
            i_ += 2;
            e->kind = SqlExpr::Cast;
            e->type = typeName();
            expectSymbol(u",");
            e->args = {expression()};
            if (acceptSymbol(u",")) e->args.push_back(expression());
            expectSymbol(u")");
            return e;
        }
        if (!isName() || isQueryKeyword(text(peek()))) fail();
        e->parts = multipartName();
        if (!isSymbol(u"(")) {
            e->kind = SqlExpr::Column;
            return e;
        }
        return function(e);
    }

    SqlExprPtr function(std::shared_ptr<SqlExpr> e) {
        ++i_;
        e->kind = SqlExpr::Function;
        e->name = e->parts.join(u'.').toUpper();
        e->parts.clear();
        if (isSymbol(u"*") && isSymbol(u")", 1)) {
            auto star = node<SqlExpr>();
            star->kind = SqlExpr::Star;
            e->args.push_back(std::move(star));
            ++i_;
        } else if (!isSymbol(u")")) {
            e->distinct = acceptWord(u"DISTINCT");
            e->args = expressionList();
        }
        expectSymbol(u")");
        if (acceptWord(u"OVER")) {
            e->hasOver = true;
            expectSymbol(u"(");
            if (acceptWord(u"PARTITION")) {
                expectWord(u"BY");
                e->partition = expressionList();
            }
            if (acceptWord(u"ORDER")) e->order = orderList();
            expectSymbol(u")");
        }
        return e;
    }

    SqlExprPtr caseExpr(std::shared_ptr<SqlExpr> e) {
        e->kind = SqlExpr::Case;
        e->args.push_back(isWord(u"WHEN") ? nullptr : expression());
        do {
            expectWord(u"WHEN");
            e->args.push_back(expression());
            expectWord(u"THEN");
            e->args.push_back(expression());
        } while (isWord(u"WHEN"));
        e->args.push_back(acceptWord(u"ELSE") ? expression() : nullptr);
        expectWord(u"END");
        return e;
    }

    SqlTypeName typeName() {
        SqlTypeName type;
        type.name = name().toUpper();
        if (acceptSymbol(u".")) type.name = name().toUpper();  // dbo.KEYTBL_TYPE
        if (acceptSymbol(u"(")) {
            if (acceptWord(u"MAX")) {
                type.length = -1;
            } else {
                quint64 n = 0;
                if (peek().kind != TokenKind::Integer || !TsqlLexer::integerValue(s_, peek(), n) || n > 8000) fail();
                type.length = int(n);
                ++i_;
                if (acceptSymbol(u",")) {
                    if (peek().kind != TokenKind::Integer || !TsqlLexer::integerValue(s_, peek(), n) || n > 38) fail();
                    type.scale = int(n);
                    ++i_;
                }
            }
            expectSymbol(u")");
        }
        return type;
    }

    TsqlStatement exec() {
        TsqlStatement st;
        st.kind = TsqlStatement::Exec;
        if (acceptSymbol(u"(")) {  // EXEC ('batch'): the text runs as a batch of its own
            st.kind = TsqlStatement::ExecText;
            do {  // literals and variables joined by "+"; literals alone are joined here
                TsqlExecArg& part = st.args.emplace_back();
                if (peek().kind == TokenKind::Variable) {
                    part.value.kind = TsqlExpr::Variable;
                    part.value.name = variableName();
                } else {
                    part.value.literal = Parameter{{}, ftWideString, pdInput, 0, QVariant(quotedText())};
                }
            } while (acceptSymbol(u"+"));
            expectSymbol(u")");
            bool literalsOnly = true;
            for (const TsqlExecArg& part : st.args) literalsOnly = literalsOnly && part.value.kind == TsqlExpr::Literal;
            if (literalsOnly) {
                for (const TsqlExecArg& part : st.args) st.password += part.value.literal.value.toString();
                st.args.clear();
            }
            return st;
        }
        if (isNamedHere()) {
            st.returnVariable = sharedText(text(peek()).mid(1));
            i_ += 2;
        }
        st.procedure = procedureName();
        if (atStatementEnd()) return st;
        st.args.reserve(lastArgCount_);  // the lines of a script mostly call alike
        bool named = false;
        do {
            TsqlExecArg& arg = st.args.emplace_back();
            if (isNamedHere()) {
                arg.name = argumentName(st.args.size() - 1, text(peek()).mid(1));
                i_ += 2;
                named = true;
            } else if (named) {
                sqlerr::raise(119, QStringLiteral("Must pass parameter number %1 and subsequent parameters as '@name = "
                                                  "value'. After the form '@name = value' has been used, all "
                                                  "subsequent parameters must be passed in the form '@name = value'.")
                                       .arg(st.args.size()));
            }
            if (acceptWord(u"DEFAULT"))
                arg.useDefault = true;
            else
                arg.value = argumentValue();
            arg.output = acceptAnyWord({u"OUTPUT", u"OUT"});
        } while (acceptSymbol(u","));
        lastArgCount_ = st.args.size();
        return st;
    }

    // "@name =" of a named argument or return variable; "@" alone names nothing.
    bool isNamedHere() {
        if (peek().kind != TokenKind::Variable || !isSymbol(u"=", 1)) return false;
        if (peek().len == 1) {
            ++i_;
            fail();
        }
        return true;
    }

    // A multi-part name kept as written; the registry resolves it.
    QString procedureName() {
        const qsizetype start = peek().pos;
        if (!isName()) fail();
        ++i_;
        while (isSymbol(u".")) {
            ++i_;
            if (isSymbol(u".")) continue;  // master..name
            if (!isName()) fail();
            ++i_;
        }
        const Token& last = tokens_[i_ - 1];
        return sharedText(QStringView(s_).mid(start, last.pos + last.len - start));
    }

    TsqlExpr argumentValue() {
        if (peek().kind == TokenKind::QuotedIdentifier) {  // a quoted name is a text argument too
            TsqlExpr e;
            e.literal = Parameter{{}, ftString, pdInput, 0, QVariant(name())};
            return e;
        }
        if (peek().kind == TokenKind::Identifier && !isReserved(text(peek()))) {
            TsqlExpr e;
            const QStringView word = text(peek());
            if (sameTextIgnoringCase(word, u"NULL"))
                e.literal.type = ftUnknown;
            else if (sameTextIgnoringCase(word, u"TRUE") || sameTextIgnoringCase(word, u"FALSE"))
                e.literal = Parameter{{}, ftBoolean, pdInput, 0, QVariant(word.size() == 4)};
            else  // a bare word is a text argument
                e.literal = Parameter{{}, ftString, pdInput, 0, QVariant(word.toString())};
            ++i_;
            return e;
        }
        return argumentExpression();
    }

    // The recursive forms only; the others live in operand(), kept out of line so that a
    // level of nesting takes little stack.
    TsqlExpr argumentExpression() {
        const NestingGuard nesting(depth_);
        if (acceptSymbol(u"(")) {
            TsqlExpr e = argumentExpression();
            expectSymbol(u")");
            return e;
        }
        if (isWord(u"HAS_PERMS_BY_NAME")) return hasPermsByName();
        return operand();
    }

    [[gnu::noinline]] TsqlExpr operand() {
        const Token& t = peek();
        TsqlExpr e;
        switch (t.kind) {
        case TokenKind::Variable:
            e.kind = TsqlExpr::Variable;
            e.name = sharedText(text(t).mid(1));
            ++i_;
            return e;
        case TokenKind::SystemVariable:
            if (text(t).compare(u"@@SPID", Qt::CaseInsensitive) == 0)
                e.kind = TsqlExpr::Spid;
            else if (text(t).compare(u"@@TRANCOUNT", Qt::CaseInsensitive) == 0)
                e.kind = TsqlExpr::TranCount;
            else
                fail();
            ++i_;
            return e;
        case TokenKind::Identifier:
            if (acceptWord(u"NULL")) return e;
            fail();
        case TokenKind::Symbol:
            if (isSymbol(u"-") || isSymbol(u"+")) return signedNumber();
            fail();
        default: e.literal = literal(false); return e;
        }
    }

    [[gnu::noinline]] TsqlExpr hasPermsByName() {
        ++i_;
        TsqlExpr e;
        e.kind = TsqlExpr::HasPermsByName;
        expectSymbol(u"(");
        for (int i = 0; i < 3; ++i) {
            if (i) expectSymbol(u",");
            e.args.push_back(argumentExpression());
        }
        expectSymbol(u")");
        return e;
    }

    TsqlExpr signedNumber() {
        const bool negative = isSymbol(u"-");
        ++i_;
        const TokenKind kind = peek().kind;
        if (kind != TokenKind::Integer && kind != TokenKind::Decimal) fail();
        TsqlExpr e;
        e.literal = literal(negative);
        return e;
    }

    Parameter literal(bool negative) {
        const Token& t = peek();
        Parameter p;
        switch (t.kind) {
        case TokenKind::String: p.type = ftString; break;
        case TokenKind::NString: p.type = ftWideString; break;
        case TokenKind::Binary: p.type = ftVarBytes; break;
        case TokenKind::Integer: p = integerLiteral(negative); break;
        case TokenKind::Decimal: p.type = ftFloat; break;
        default: fail();
        }
        if (p.type == ftString || p.type == ftWideString) p.value = QVariant(TsqlLexer::stringValue(s_, t));
        if (p.type == ftVarBytes) p.value = QVariant(TsqlLexer::binaryValue(s_, t));
        if (t.kind == TokenKind::Decimal) {
            const double value = TsqlLexer::decimalValue(s_, t);
            p.value = QVariant(negative ? -value : value);
        }
        ++i_;
        return p;
    }

    // int when it fits, bigint when that fits, float beyond.
    Parameter integerLiteral(bool negative) const {
        const QStringView digits = text(peek());
        quint64 magnitude = 0;
        const bool ok = TsqlLexer::integerValue(s_, peek(), magnitude);
        const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
        if (!ok || magnitude > limit) {
            const double value = digits.toDouble();
            return Parameter{{}, ftFloat, pdInput, 0, QVariant(negative ? -value : value)};
        }
        const qint64 value = negative ? qint64(0 - magnitude) : qint64(magnitude);
        if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
            return Parameter{{}, ftInteger, pdInput, 0, QVariant(qint32(value))};
        return Parameter{{}, ftLargeint, pdInput, 0, QVariant(value)};
    }

    TsqlStatement create() {
        const qsizetype start = peek().pos;
        ++i_;
        if (isWord(u"FUNCTION") || isWord(u"PROCEDURE") || isWord(u"PROC")) return createModule(start);
        TsqlStatement st;
        if (acceptWord(u"TYPE")) {
            st.kind = TsqlStatement::CreateType;
            st.name = objectName();
            expectWord(u"AS");
            expectWord(u"TABLE");
            st.tableColumns = columnDefinitions();
            st.text = textFrom(start);
            return st;
        }
        if (acceptWord(u"TABLE")) {
            st.kind = TsqlStatement::CreateTable;
            st.name = multipartName().join(u'.');
            st.tableColumns = columnDefinitions();
            return st;
        }
        if (acceptWord(u"LOGIN")) {
            st.kind = TsqlStatement::CreateLogin;
            st.name = name();
            expectWord(u"WITH");
            expectWord(u"PASSWORD");
            expectSymbol(u"=");
            st.password = quotedText();
            acceptWord(u"MUST_CHANGE");
            while (acceptSymbol(u",")) loginOption(st, false);
            return st;
        }
        if (acceptWord(u"VIEW")) return createView();
        const bool unique = acceptWord(u"UNIQUE");
        acceptAnyWord({u"CLUSTERED", u"NONCLUSTERED"});
        if (acceptWord(u"INDEX")) return createIndex(unique);
        if (unique) fail();
        if (acceptWord(u"USER")) {
            st.kind = TsqlStatement::CreateUser;
            st.name = name();
            st.login = st.name;
            if (acceptAnyWord({u"FOR", u"FROM"})) {
                expectWord(u"LOGIN");
                st.login = name();
            }
            if (acceptWord(u"WITH")) {
                expectWord(u"DEFAULT_SCHEMA");
                expectSymbol(u"=");
                st.defaultSchema = name();
            }
            return st;
        }
        fail();
    }

    // One option of CREATE LOGIN / ALTER LOGIN ... WITH.
    void loginOption(TsqlStatement& st, bool alter) {
        if (acceptWord(u"CHECK_POLICY")) {
            expectSymbol(u"=");
            st.checkPolicy = onOff();
        } else if (acceptWord(u"CHECK_EXPIRATION")) {
            expectSymbol(u"=");
            onOff();
        } else if (acceptWord(u"DEFAULT_LANGUAGE")) {
            expectSymbol(u"=");
            name();
        } else if (!alter && acceptWord(u"DEFAULT_DATABASE")) {
            expectSymbol(u"=");
            st.defaultDatabase = name();
        } else if (alter && acceptWord(u"PASSWORD")) {
            expectSymbol(u"=");
            st.hasPassword = true;
            st.password = quotedText();
            if (acceptWord(u"OLD_PASSWORD")) {
                expectSymbol(u"=");
                st.oldPassword = quotedText();
            }
            while (acceptAnyWord({u"MUST_CHANGE", u"UNLOCK"})) {
            }
        } else if (alter && acceptWord(u"NAME")) {
            expectSymbol(u"=");
            st.newName = name();
        } else {
            fail();
        }
    }

    TsqlStatement alterLogin() {
        expectWord(u"LOGIN");
        TsqlStatement st;
        st.kind = TsqlStatement::AlterLogin;
        st.name = name();
        if (acceptWord(u"ENABLE")) {
            st.enable = TsqlStatement::Enable;
        } else if (acceptWord(u"DISABLE")) {
            st.enable = TsqlStatement::Disable;
        } else {
            expectWord(u"WITH");
            do loginOption(st, true);
            while (acceptSymbol(u","));
        }
        return st;
    }

    // IF <condition> <statement> [ELSE <statement>]; a statement may be a BEGIN ... END block.
    TsqlStatement ifStatement() {
        const NestingGuard nesting(depth_);
        TsqlStatement st;
        st.kind = TsqlStatement::If;
        const qsizetype start = peek().pos;
        st.condition = expression();
        const Token& last = tokens_[i_ - 1];
        st.text = QStringLiteral("IF ") + QStringView(s_).mid(start, last.pos + last.len - start).toString();
        st.body.push_back(nestedStatement());
        while (isSymbol(u";")) ++i_;
        if (acceptWord(u"ELSE")) st.elseBody.push_back(nestedStatement());
        return st;
    }

    TsqlStatement nestedStatement() {
        while (isSymbol(u";")) ++i_;
        if (isModuleCreate()) fail();
        TsqlStatement st = statement();
        if (!atStatementEnd() && !isWord(u"ELSE") && !isWord(u"END")) fail();
        return st;
    }

    TsqlStatement block() {
        const NestingGuard nesting(depth_);
        ++i_;
        TsqlStatement st;
        st.kind = TsqlStatement::Block;
        for (;;) {
            while (isSymbol(u";")) ++i_;
            if (acceptWord(u"END")) return st;
            if (peek().kind == TokenKind::End) fail();
            st.body.push_back(nestedStatement());
        }
    }

    // CREATE VIEW name [WITH SCHEMABINDING] AS query; the query's text is the definition.
    TsqlStatement createView() {
        TsqlStatement st;
        st.kind = TsqlStatement::CreateView;
        st.name = objectName();
        if (acceptWord(u"WITH")) expectWord(u"SCHEMABINDING");
        expectWord(u"AS");
        const qsizetype start = peek().pos;
        st.query = queryBody();
        const Token& last = tokens_[i_ - 1];
        st.text = QStringView(s_).mid(start, last.pos + last.len - start).toString();
        return st;
    }

    // CREATE [UNIQUE] [CLUSTERED | NONCLUSTERED] INDEX name ON object (column [ASC | DESC], ...)
    // [INCLUDE (...)] [WITH (...)] [ON [PRIMARY]]
    TsqlStatement createIndex(bool unique) {
        TsqlStatement st;
        st.kind = TsqlStatement::CreateIndex;
        st.unique = unique;
        st.name = name();
        expectWord(u"ON");
        st.login = objectName();
        expectSymbol(u"(");
        do {
            st.columns << name();
            acceptAnyWord({u"ASC", u"DESC"});
        } while (acceptSymbol(u","));
        expectSymbol(u")");
        if (acceptWord(u"INCLUDE")) nameList();
        if (isWord(u"WITH") && isSymbol(u"(", 1)) {
            ++i_;
            skipParenthesised();
        }
        if (acceptWord(u"ON")) name();
        return st;
    }

    TsqlStatement dropView() {
        ++i_;
        TsqlStatement st;
        st.kind = TsqlStatement::DropView;
        st.name = objectName();
        return st;
    }

    // [schema.]name: the name alone, the schema being the store's one.
    QString objectName() {
        const QStringList parts = multipartName();
        return parts.last();
    }

    // DROP USER name | DROP LOGIN name
    TsqlStatement dropPrincipal() {
        TsqlStatement st;
        if (acceptWord(u"LOGIN")) {
            st.kind = TsqlStatement::DropLogin;
        } else {
            expectWord(u"USER");
            st.kind = TsqlStatement::DropUser;
        }
        st.name = name();
        return st;
    }

    // ALTER USER name WITH NAME = new name
    TsqlStatement alterUser() {
        expectWord(u"USER");
        TsqlStatement st;
        st.kind = TsqlStatement::AlterUser;
        st.name = name();
        expectWord(u"WITH");
        expectWord(u"NAME");
        expectSymbol(u"=");
        st.newName = name();
        return st;
    }

    // Every recursion of the parser goes through expression(), so one count bounds the stack
    // a batch can take, also on a client's worker thread with a small stack.
    class NestingGuard {
    public:
        explicit NestingGuard(int& depth) : depth_(depth) {
            if (++depth_ > TsqlParser::kMaxNesting) tooDeep();
        }
        ~NestingGuard() { --depth_; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        [[noreturn, gnu::noinline]] static void tooDeep() {
            sqlerr::raise(191, QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the "
                                              "query or break it up into smaller queries."));
        }

        int& depth_;
    };

    const QString& s_;
    std::vector<Token> tokens_;
    size_t i_ = 0;
    int depth_ = 0;
    size_t lastArgCount_ = 0;
    qsizetype linePos_ = 0;
    int line_ = 1;
    std::vector<QString> lastNames_;  // by argument position
    std::unordered_map<QStringView, QString, TextHash> texts_;  // views into the batch
};

}  // namespace

std::vector<TsqlStatement> TsqlParser::parse(const QString& batch) { return Parser(batch).run(); }

SqlQueryPtr TsqlParser::parseQuery(const QString& text) { return Parser(text).runQuery(); }

}  // namespace kves
