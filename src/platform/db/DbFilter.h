#pragma once
// Filter text of a client-side dataset, parsed once into a tree and evaluated per row:
//   OTBB = 3 AND OTID = 12      NAME <> 'O''Brien'     [Due Date] >= '2024-01-31'
//   X = NULL   X <> NULL        (A < 1.5 OR B > 2) AND NOT C = 'x'
// Operators = <> (also !=) < > <= >=, AND, OR, NOT and parentheses; text literals in single
// quotes with the quote doubled inside; numbers with "."; NULL, TRUE, FALSE. A field name is a
// plain word or a name in brackets. Text compares case-insensitively. A comparison with a
// NULL value is false, except "= NULL" and "<> NULL", which test for NULL. Nothing is ever
// executed as code.
#include "DbTypes.h"

#include <memory>

namespace kvp::db {

class FilterExpression {
public:
    FilterExpression() = default;  // matches every row

    // Parses `text` for rows with the given fields. Blank text matches every row.
    // Throws FormatError naming the position and the problem.
    static FilterExpression compile(const QString& text, const QList<FieldDef>& fields);

    bool isEmpty() const { return !root_; }
    bool matches(const std::vector<QVariant>& row) const;

    struct Node;

private:
    std::shared_ptr<const Node> root_;
};

}  // namespace kvp::db
