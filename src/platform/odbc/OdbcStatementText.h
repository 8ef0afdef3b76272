#pragma once
// The statement text the ODBC provider sends for a command, and the order in which the
// caller's parameters are bound to its "?" markers.
//
// A stored procedure becomes "EXEC ? = dbo.X @A = ?, @B = ? OUTPUT": arguments are passed by
// name, so the order of the caller's parameters does not matter, and the return value, when
// the caller asks for one, comes back through the first marker. Procedure and parameter names
// are checked, never spliced raw: a procedure name is a multi-part identifier whose parts are
// plain identifiers or bracketed ones ("]" doubled inside brackets).
#include "DbProvider.h"

#include <QList>

namespace kvp::db {

struct OdbcStatement {
    QString text;
    QList<int> bindOrder;  // indexes into the caller's parameters, one per "?" in `text`
};

// Throws DatabaseError (kCommandError, SQL state "42000") for a bad name.
QString validateProcedureName(const QString& name);
// A parameter name without its "@"; throws DatabaseError the same way for a bad name.
QString validateParameterName(const QString& name);

// The statement for `request`: for text, the text itself with every parameter except a return
// value bound in the caller's order; for a stored procedure, the EXEC form above.
OdbcStatement buildOdbcStatement(const CommandRequest& request, const QList<Parameter>& params);

}  // namespace kvp::db
