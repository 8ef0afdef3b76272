#pragma once
// Turns a parsed query into one SQLite statement with SQL Server's meaning: texts compare under
// the store's collation, operators follow the operands' T-SQL types, TOP becomes LIMIT, hints
// are dropped. Literals and variables are bound, never pasted. A construct the store cannot
// answer exactly fails with an error naming it and its line instead of running differently.
#include "TsqlQuery.h"

#include <QByteArray>

struct sqlite3;

namespace kves {

struct TsqlBind {
    enum Kind : uint8_t { Value, Variable, Spid, TranCount };
    Kind kind = Value;
    kvp::db::Parameter value;  // Value: the literal; Variable: name (without "@")
};

struct TsqlTranslation {
    QByteArray sql;
    std::vector<TsqlBind> binds;      // ?1, ?2, ... in order
    QList<kvp::db::FieldDef> fields;  // the result set's columns with their T-SQL types
    std::vector<std::pair<QString, QString>> views;  // the views it expanded: name, definition
    std::vector<std::pair<QString, QString>> modules;  // the functions it calls or expanded: name, definition
    // The temporary tables (table variables among them) it reads: name in the connection's
    // temporary schema, and its columns as they were ("NAME TYPE;...")
    std::vector<std::pair<QString, QString>> locals;
    // The objects the query names itself (not those inside its views and functions, which their
    // owner's rights reach) with the permission each needs: "SELECT" or "EXECUTE".
    std::vector<std::pair<QString, QString>> checked;
    QStringList tables;                              // the store tables it reads, each once
    int restricted = 0;  // occurrences of the restricted table (see TsqlRestriction)
};

// Restricts one occurrence of a table (counted from 0 in the order of translation) to the row
// whose rowid is bound last: the rows of a view that one base row gives.
struct TsqlRestriction {
    QString table;
    int occurrence = 0;
};

class TsqlTranslator {
public:
    // The translation of `query`, whose text is `text`, kept per text and the types of the
    // command's parameters (they decide what operators mean). Raises 208, 207, 209, 4104,
    // 1033, 8120, 195, 137, 40517 and the other errors of a query that cannot run.
    // Views are read from the catalogue of `db`; a cached translation that expanded a view
    // is made again when the view's definition changed.
    // `asView`: the query is a view's definition, which may not order without TOP (1033).
    // `frame`: the call frame the query runs in, whose table variables it sees (see tableVariable).
    static std::shared_ptr<const TsqlTranslation> translate(sqlite3* db, const QString& text, const SqlQuery& query,
                                                            const QList<kvp::db::Parameter>& params, bool asView = false,
                                                            const TsqlRestriction* restriction = nullptr, int frame = 0);
    // The table of the connection's temporary schema that holds table variable `name` (without
    // "@") of call frame `frame`: frames nest, so a procedure's variables never meet its caller's.
    static QString tableVariable(int frame, const QString& name);
    // The columns of a table of the temporary schema, with their T-SQL types ("NAME TYPE;...").
    static QString localSignature(sqlite3* db, const QString& table);
    static void clearCache();  // for tests and benchmarks of the uncached path

    // Names the parser never gives a function (they hold a control character): the interpreter
    // writes them into a SELECT that assigns variables row by row (type: the variable's type).
    static constexpr QStringView kFoldGet = u"\x01FOLD_GET";
    static constexpr QStringView kFoldSet = u"\x01FOLD_SET";
};

}  // namespace kves
