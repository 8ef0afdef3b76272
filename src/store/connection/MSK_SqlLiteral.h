#pragma once
// The one writer of literals in generated SQL. Every generator that puts a value into the SQL
// text it builds (rule conditions, paths, the store-level generators) writes it through these
// routines, so that a value is always a literal and never code.
//
// Scripts are cut into batches at lines that read "GO". A text value holding a line break,
// "GO" and more text would, written raw, end a batch inside the literal and run the rest as SQL
// of its own. A text literal therefore never holds a raw CR or LF: each one is written as
// NCHAR(13) or NCHAR(10), joined to the runs around it with " + ".

#include <QString>

// The quoting all text literals share: APrefix, a single quote, AText with every single quote
// doubled, a single quote ("it's" with prefix "N" gives N'it''s'). Line breaks are kept as they
// are, so this is for callers that may hold them (an EXEC argument cannot be an expression);
// generated SQL uses SqlTextLiteral.
QString QuotedSqlText(const QString& AText, const QString& APrefix);

// A number as a T-SQL literal with "." as decimal separator and no grouping: a whole value that
// fits in 64 bits as a decimal integer ("42", "-7"), every other value with 15 significant
// digits ("0.5", "1E20", "1E-5"). NaN and the infinities have no literal and give "NULL", so a
// comparison with them matches nothing instead of making the statement invalid.
QString SqlNumberLiteral(double AValue);

// A text as a Unicode T-SQL literal that never holds a CR or LF:
//   ""                 -> N''
//   "it's"             -> N'it''s'
//   "a" CR LF "b"      -> (N'a' + NCHAR(13) + NCHAR(10) + N'b')
//   CR LF              -> (NCHAR(13) + NCHAR(10))
//   LF                 -> NCHAR(10)
// Runs between line breaks are quoted as N'...' (never an empty N'' between two breaks or at
// either end); each CR is NCHAR(13), each LF NCHAR(10). A form of more than one part is
// enclosed in parentheses so that it binds as one operand wherever a literal may stand (after
// COLLATE, before a comparison, inside LIKE). A multi-part text longer than 4000 characters
// starts with CONVERT(NVARCHAR(MAX), ...) so that the joined text is not cut at 4000.
QString SqlTextLiteral(const QString& AText);
// The same as a narrow literal ('...', CHAR(13), CHAR(10), VARCHAR(MAX)), for columns of
// narrow texts such as object keys.
QString SqlNarrowTextLiteral(const QString& AText);
