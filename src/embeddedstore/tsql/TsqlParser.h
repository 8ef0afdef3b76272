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

// A column of DECLARE @t TABLE (...), CREATE TYPE ... AS TABLE (...) or CREATE TABLE #t (...).
struct TsqlColumnDef {
    QString name;
    SqlTypeName type;
};

// One variable of DECLARE: a scalar of a system type, a table variable with its own columns, or
// a variable of a table type (type names the table type).
struct TsqlDeclaration {
    QString name;  // without "@"
    SqlTypeName type;
    bool table = false;  // DECLARE @t TABLE (columns)
    std::vector<TsqlColumnDef> columns;
    SqlExprPtr value;  // the initialiser, if any
    QString text;      // the initialiser's text, the key of its translation
};

// A parameter of CREATE FUNCTION / CREATE PROCEDURE.
struct TsqlModuleParam {
    QString name;  // without "@"
    SqlTypeName type;
    bool readOnly = false;
    bool output = false;
    SqlExprPtr defaultValue;  // none: the argument is required
};

struct TsqlStatement {
    enum Kind : uint8_t {
        BeginTran,
        CommitTran,
        RollbackTran,
        RollbackWhileOpen,  // WHILE (@@TRANCOUNT > 0) ROLLBACK TRAN
        SaveTran,           // SAVE TRAN name; name (a ROLLBACK TRAN with a name keeps it too)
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
        ExecText,     // EXEC ('...'): password holds the batch text; args the parts when variables take part
        Declare,      // declarations
        SetVariable,  // SET @name = condition (text: its key)
        SelectAssign, // SELECT @a = ..., @b = ... [FROM ...]: query, text; the items name the variables
        Return,       // RETURN [condition]
        Insert,       // INSERT INTO name [(columns)] query (text)
        CreateModule, // CREATE FUNCTION / PROCEDURE: module (its kind), name, params, returnType, body, query, text
        DropModule,   // DROP FUNCTION / PROCEDURE / TYPE / TABLE: module (its kind), name
        CreateType,   // CREATE TYPE name AS TABLE (columns): name, tableColumns, text
        CreateTable,  // CREATE TABLE #name (columns): name, tableColumns
        Grant,        // GRANT / DENY permissions ON name TO principals: columns (permissions), name, login (principals, ";"), unique (DENY)
    };
    // What CREATE / DROP names; the codes are the kinds OBJECT_ID and sysobjects report.
    enum Module : uint8_t { NoModule, Procedure, ScalarFunction, InlineFunction, TableFunction, TableType, Table, View };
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
    std::vector<TsqlDeclaration> declarations;
    Module module = NoModule;
    std::vector<TsqlModuleParam> params;
    SqlTypeName returnType;
    std::vector<TsqlColumnDef> tableColumns;
    int line = 1;  // where the statement starts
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
