#pragma once
// Splits a T-SQL batch into tokens. Comments ("--" to the end of the line, "/* */" nested) and
// blanks are skipped. Tokens keep their place in the batch; values (unquoted names, string
// contents, bytes) are taken out only when asked for.
#include <QString>

#include <vector>

namespace kves {

enum class TokenKind : uint8_t {
    End,               // after the last token
    Identifier,        // plain name or keyword
    QuotedIdentifier,  // [name] with "]]" for "]", or "name" with "\"\"" for "\""
    Variable,          // @name
    SystemVariable,    // @@NAME
    Integer,           // 123
    Decimal,           // 1.5, 1e5, 1.5E-3, .5
    String,            // 'text' with "''" for "'"
    NString,           // N'text'
    Binary,            // 0x0A1B (possibly "0x" alone: no bytes)
    Symbol,            // ( ) , = ; . < > <= >= <> != + - * / and any other single character
};

struct Token {  // compact: a long script has hundreds of thousands of tokens
    TokenKind kind = TokenKind::End;
    int32_t pos = 0;
    int32_t len = 0;
};

class TsqlLexer {
public:
    // Raises 105 for an unclosed quotation mark and 113 for an unclosed comment, and 102 for
    // a batch beyond 2^31 characters.
    static std::vector<Token> tokenize(const QString& batch);

    static QStringView text(const QString& batch, const Token& token) { return QStringView(batch).mid(token.pos, token.len); }
    static QString identifierValue(const QString& batch, const Token& token);  // unquoted name
    static QString stringValue(const QString& batch, const Token& token);      // String / NString contents
    static QByteArray binaryValue(const QString& batch, const Token& token);   // Binary bytes
    static bool integerValue(const QString& batch, const Token& token, quint64& value);  // false beyond 64 bits
    static double decimalValue(const QString& batch, const Token& token);
    static bool isKeyword(const QString& batch, const Token& token, QStringView keyword);  // plain, any case
};

}  // namespace kves
