#pragma once
// A parsed query as a tree: the SELECT statements the client generates, with their expressions,
// sources, joins and set operations. Names and literals are values of the tree; the translator
// turns it into SQLite SQL with every literal bound, never pasted.
#include "DbTypes.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace kves {

struct SqlQuery;
struct SqlExpr;
using SqlExprPtr = std::shared_ptr<const SqlExpr>;
using SqlQueryPtr = std::shared_ptr<const SqlQuery>;

// A type as written in CAST/CONVERT: "NCHAR", length (-1 = MAX, 0 = not given), precision, scale.
struct SqlTypeName {
    QString name;  // upper case
    int length = 0;
    int scale = 0;
};

struct SqlOrderItem {
    SqlExprPtr expr;
    bool descending = false;
};

struct SqlExpr {
    enum Kind : uint8_t {
        Literal,         // literal
        Variable,        // name (without "@")
        SystemVariable,  // name ("@@SPID")
        Column,          // parts: [qualifier..., column]
        Star,            // parts: qualifier or empty; only as a select item or COUNT(*)
        Unary,           // op ("-", "+", "~", "NOT"), args[0]
        Binary,          // args[0] parts[0] args[1] parts[1] args[2] ..., from the left; parts: operators of one
                         // level ("OR"; "AND"; one comparison; "+", "-", "&", "|", "^"; "*", "/", "%")
        IsNull,          // args[0] IS [NOT] NULL
        InList,          // args[0] [NOT] IN (args[1..])
        InQuery,         // args[0] [NOT] IN (query)
        Exists,          // [NOT] EXISTS (query)
        Between,         // args[0] [NOT] BETWEEN args[1] AND args[2]
        Like,            // args[0] [NOT] LIKE args[1]
        Case,            // args: [operand or null, when, then, when, then, ..., else or null]
        Function,        // name (upper case), args, distinct, over
        Cast,            // CAST/CONVERT: args[0] value, args[1] style or none; type
        Subquery,        // (query), one value
    };
    Kind kind = Literal;
    bool negated = false;   // NOT IN / NOT EXISTS / NOT BETWEEN / NOT LIKE / IS NOT NULL
    bool distinct = false;  // COUNT(DISTINCT ...)
    bool hasOver = false;   // ... OVER (PARTITION BY partition ORDER BY order)
    int line = 1;
    QString name;  // op, variable, function
    QStringList parts;
    kvp::db::Parameter literal;
    std::vector<SqlExprPtr> args;
    std::vector<SqlExprPtr> partition;
    std::vector<SqlOrderItem> order;
    SqlTypeName type;
    SqlQueryPtr query;
};

struct SqlSelectItem {
    SqlExprPtr expr;
    QString alias;     // empty: the column's own name, or none
    QString variable;  // SELECT @v = expr: the variable assigned (without "@"); empty otherwise
};

struct SqlSource {
    enum Kind : uint8_t { Table, Derived, Values, Function };
    Kind kind = Table;
    int line = 1;
    // Table and Function: the name's parts as written ("dbo", "T"), without brackets; a table
    // variable is one part with its "@" ("@T"), a temporary table keeps its "#"
    QStringList parts;
    std::vector<SqlExprPtr> args;  // Function: the arguments of a table-valued function
    QString alias;
    QStringList columns;  // Derived/Values: column aliases "AS K(A, B)"
    SqlQueryPtr query;    // Derived
    std::vector<std::vector<SqlExprPtr>> rows;  // Values
};

struct SqlJoin {
    enum Kind : uint8_t { Inner, Left, Right, Full, Cross };
    Kind kind = Inner;
    SqlSource source;
    SqlExprPtr on;
};

struct SqlFromItem {  // a source and its joins; FROM a, b lists several
    SqlSource source;
    std::vector<SqlJoin> joins;
};

struct SqlSelectCore {
    bool distinct = false;
    SqlExprPtr top;  // TOP n
    int line = 1;
    std::vector<SqlSelectItem> items;
    std::vector<SqlFromItem> from;
    SqlExprPtr where;
    std::vector<SqlExprPtr> groupBy;
    SqlExprPtr having;
};

struct SqlCte {
    QString name;
    QStringList columns;
    SqlQueryPtr query;
};

struct SqlQuery {
    enum SetOp : uint8_t { Union, UnionAll, Intersect, Except };
    std::vector<SqlCte> with;
    std::vector<SqlSelectCore> cores;  // joined by ops (ops.size() == cores.size() - 1)
    std::vector<SetOp> ops;
    std::vector<SqlOrderItem> orderBy;
    int line = 1;
};

// Nodes the store writes into a tree itself: a conversion, an integer literal, a variable.
inline SqlExprPtr castExpr(SqlExprPtr e, const SqlTypeName& type) {
    auto c = std::make_shared<SqlExpr>();
    c->kind = SqlExpr::Cast;
    c->line = e ? e->line : 1;
    c->type = type;
    c->args = {std::move(e)};
    return c;
}

inline SqlExprPtr integerExpr(int value) {
    auto e = std::make_shared<SqlExpr>();
    e->literal = kvp::db::Parameter{{}, kvp::db::ftInteger, kvp::db::pdInput, 0, QVariant(value)};
    return e;
}

inline SqlExprPtr variableExpr(const QString& name) {
    auto e = std::make_shared<SqlExpr>();
    e->kind = SqlExpr::Variable;
    e->name = name;
    return e;
}

}  // namespace kves
