#pragma once
// The store's own functions that generated queries call: the key-list splitter
// KEY_ARRAY_TO_TABLE, the rights functions DBO.FUNC_LKMV_GKUA and DBO.FUNC_LKMV_GKUKS (over the
// one rights function), the context keys dbo.LKMV_GUKCI() and dbo.LKMV_GEKCI() and the text
// match dbo.FUNC_FUZZY_MATCH_STR. Each is declared by its argument types, its columns and the
// SQLite SQL it stands for; the translator converts the arguments and inlines that SQL.
#include "RightsFunction.h"

#include <QStringList>

namespace kves {

struct StoreFunction {
    QString name;                   // upper case, without schema: "KEY_ARRAY_TO_TABLE"
    bool table = false;             // table-valued (FROM f(...) AS a), else scalar
    std::vector<TsqlType> params;   // the arguments are converted to these
    std::vector<std::pair<QString, TsqlType>> columns;  // a scalar function's one entry is its result
    // SQL of the rows or the value, given the converted arguments' SQL and the caller's
    // context variables (SQL "NULL" for a variable the caller has not declared).
    std::function<QString(const QStringList& args, const RightsFunction::Variable& variable)> sql;
};

// The function of that name ("dbo.X", "[dbo].X" or "X", any case), or none.
const StoreFunction* findStoreFunction(const QString& name, bool table);

}  // namespace kves
