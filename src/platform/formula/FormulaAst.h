#pragma once
#include "FormulaErrors.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

namespace kvp::formula {

struct FunctionDef;

// The largest sheet: columns A to XFD, rows 1 to 1048576.
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;

// The letter name of a 0-based column: 0 A, 25 Z, 26 AA, 702 AAA.
QString columnName(int column);
// "B3" for (row 2, column 1).
QString cellName(int row, int column);

// A cell address as written: 0-based row and column, with the "$" marks kept for rendering.
struct CellAddress {
    int row = 0, column = 0;
    bool absoluteRow = false, absoluteColumn = false;
};
// Reads "A1", "$B$7", "xfd1048576"; false when the text is no address; throws ParseError
// (at `position`) for an address beyond the largest sheet.
bool readCellAddress(QStringView text, CellAddress& address, int position);

enum class TokenKind : uint8_t {
    Whitespace, Number, String, Word, QuotedName, Bang, Colon, ListSeparator, OpenParen, CloseParen, Operator,
    ErrorLiteral
};

// A token is a span of the formula text; rendering writes the spans back.
struct Token {
    TokenKind kind;
    int position;
    int length;
};

enum class NodeKind : uint8_t {
    Number, Text, Boolean, Error, Missing, Reference, Range, Name, Function, Negate, UnaryPlus, Percent, Binary
};

enum class BinaryOp : uint8_t {
    Add, Subtract, Multiply, Divide, Power, Concat, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual
};

struct Node {
    NodeKind kind = NodeKind::Missing;
    BinaryOp op = BinaryOp::Add;
    ErrorCode error = ErrorCode::None;
    bool boolean = false;
    int depth = 1;
    int position = 0;
    double number = 0;
    QString text;      // text literal, name, upper-case function name
    QString sheetKey;  // upper-case sheet name of a reference; empty = the formula's own sheet
    CellAddress first, last;
    std::vector<int> children;
    // The function a call resolved to, kept until the registry changes.
    mutable std::shared_ptr<const FunctionDef> function;
    mutable uint64_t functionGeneration = 0;
};

// A formula as parsed: its text and tokens (for rendering) and its tree (for evaluation).
struct ParsedFormula {
    QString text;
    QChar decimalSeparator, listSeparator;  // those the text was written with
    std::vector<Token> tokens;
    std::vector<Node> nodes;
    int root = -1;
    ErrorCode verdict = ErrorCode::None;  // unknown name or sheet, found when parsing
};

}  // namespace kvp::formula
