#pragma once
// Folds the body of a scalar function into one expression over its parameters, so that a call
// inside a query runs as part of the query instead of once per row in the interpreter. A body
// folds when it is loop-free and reads no table: DECLARE, SET, SELECT @v = <values>, IF / ELSE
// and RETURN, nested in blocks; each IF becomes a CASE over what follows it. The one body with
// a table that folds is the aggregate form "DECLARE @R; SELECT @R = <aggregate> FROM ...;
// RETURN @R", which becomes a scalar subquery (an aggregate without GROUP BY gives one row).
#include "TsqlParser.h"

namespace kves {

class TsqlFolding {
public:
    // The value of the body as one expression in terms of its parameters (as Variable nodes),
    // not yet converted to the return type; nothing when the body does not fold.
    static SqlExprPtr fold(const TsqlStatement& function);

    static constexpr int kMaxBranches = 16;  // IFs beyond: the body runs in the interpreter
};

}  // namespace kves
