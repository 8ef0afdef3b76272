#pragma once
// Parses a whole T-SQL batch into statements before any of them runs, so a syntax error
// anywhere in the batch runs nothing (as SQL Server compiles a batch first). Names and literals
// become values of the statements; nothing is ever pasted back into SQL text.
#include "DbTypes.h"
#include "TsqlQuery.h"

#include <vector>

namespace kves {

struct TsqlExpr {
    enum Kind : uint8_t { Literal, Variable, Spid, TranCount, HasPermsByName };
    Kind kind = Literal;
    kvp::db::Parameter literal;  // Literal: type and value (an invalid value is NULL)
    QString name;                // Variable: without "@"
    std::vector<TsqlExpr> args;  // HasPermsByName: securable, class, permission
};

struct TsqlSelectItem {
    TsqlExpr expr;
    QString alias;  // empty: no column name
};

struct TsqlExecArg {
    QString name;  // without "@"; empty for a positional argument
    TsqlExpr value;
    bool output = false;      // OUTPUT / OUT
    bool useDefault = false;  // DEFAULT: the procedure's default value
};

struct TsqlStatement {
    enum Kind : uint8_t {
        BeginTran,
        CommitTran,
        RollbackTran,
        RollbackWhileOpen,  // WHILE (@@TRANCOUNT > 0) ROLLBACK TRAN
        SetOption,          // accepted and ignored
        Select,
        Exec,
        CreateLogin,  // name, password, defaultDatabase
        CreateUser,   // name (user), login, defaultSchema
        AlterLogin,   // name; password/oldPassword when hasPassword; newName; enable state
        DropUser,     // name
        AlterUser,    // name; newName
        DropLogin,    // name
        CreateView,   // name; query and text (its definition)
        CreateIndex,  // name (index), login (the view or table), unique, columns
        DropView,     // name
        If,           // condition (text: "IF <condition>"), body, elseBody
        Block,        // BEGIN ... END: body
        ExecText,     // EXEC ('...'): password holds the batch text
    };
    Kind kind = SetOption;

    std::vector<TsqlSelectItem> items;  // Select of values alone (no query)
    SqlQueryPtr query;                  // Select of anything else: runs translated
    QString text;                       // Select with a query: its text, the key of its translation

    QString procedure;       // Exec: the name as written ("dbo.X", "[dbo].[X]")
    QString returnVariable;  // Exec: EXEC @rv = ..., without "@"
    std::vector<TsqlExecArg> args;

    QString name, login, password, oldPassword, defaultDatabase, defaultSchema, newName;
    bool hasPassword = false;
    bool checkPolicy = true;  // CREATE / ALTER LOGIN: CHECK_POLICY = OFF clears it
    bool unique = false;
    QStringList columns;
    SqlExprPtr condition;
    std::vector<TsqlStatement> body, elseBody;
    enum Enable : uint8_t { Unchanged, Enable, Disable } enable = Unchanged;
};

class TsqlParser {
public:
    // Expressions nested deeper (parentheses, function arguments) raise 191. Far beyond any
    // query the client writes, and small enough for a worker thread's stack under sanitizers.
    static constexpr int kMaxNesting = 64;

    // Raises 102 near the first token it does not understand, 105/113 from the lexer, 119 for
    // a positional argument after a named one, 191 for nesting beyond kMaxNesting.
    static std::vector<TsqlStatement> parse(const QString& batch);
    // One query alone (a view's definition), with the same errors.
    static SqlQueryPtr parseQuery(const QString& text);
};

}  // namespace kves
