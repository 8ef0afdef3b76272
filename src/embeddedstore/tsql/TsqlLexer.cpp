#include "TsqlLexer.h"

#include "SqlErrors.h"
#include "TextCompare.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kves {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_' || c == u'#'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$' || c == u'@'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(QChar c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

class Scanner {
public:
    explicit Scanner(const QString& batch) : s_(batch), n_(batch.size()) {}

    std::vector<Token> run() {
        std::vector<Token> tokens;
        tokens.reserve(size_t(n_ / 3 + 1));  // dense lines of EXEC arguments come near one token per 3 characters
        while (skipBlanksAndComments()) tokens.push_back(next());
        tokens.push_back(Token{TokenKind::End, int32_t(n_), 0});
        return tokens;
    }

private:
    QChar at(qsizetype i) const { return i < n_ ? s_[i] : QChar(); }

    // Returns false at the end of the batch.
    bool skipBlanksAndComments() {
        while (i_ < n_) {
            const QChar c = s_[i_];
            if (c.isSpace()) {
                ++i_;
            } else if (c == u'-' && at(i_ + 1) == u'-') {
                while (i_ < n_ && s_[i_] != u'\n') ++i_;
            } else if (c == u'/' && at(i_ + 1) == u'*') {
                skipBlockComment();
            } else {
                return true;
            }
        }
        return false;
    }

    void skipBlockComment() {
        int depth = 0;
        while (i_ < n_) {
            if (s_[i_] == u'/' && at(i_ + 1) == u'*') {
                ++depth;
                i_ += 2;
            } else if (s_[i_] == u'*' && at(i_ + 1) == u'/') {
                i_ += 2;
                if (--depth == 0) return;
            } else {
                ++i_;
            }
        }
        sqlerr::raise(113, QStringLiteral("Missing end comment mark '*/'."));
    }

    Token make(TokenKind kind, qsizetype start) const { return Token{kind, int32_t(start), int32_t(i_ - start)}; }

    // A quoted run from i_ (at the opening character) to the closing one; doubled closers
    // stand for themselves.
    void skipQuoted(QChar close, qsizetype start) {
        for (++i_; i_ < n_; ++i_) {
            if (s_[i_] != close) continue;
            if (at(i_ + 1) == close) {
                ++i_;
                continue;
            }
            ++i_;
            return;
        }
        sqlerr::raise(105, QStringLiteral("Unclosed quotation mark after the character string '%1'.")
                               .arg(QStringView(s_).mid(start + 1)));
    }

    Token number(qsizetype start) {
        if (s_[i_] == u'0' && (at(i_ + 1) == u'x' || at(i_ + 1) == u'X')) {
            i_ += 2;
            while (i_ < n_ && isHexDigit(s_[i_])) ++i_;
            return make(TokenKind::Binary, start);
        }
        bool decimal = false;
        while (i_ < n_ && isDigit(s_[i_])) ++i_;
        if (at(i_) == u'.') {
            decimal = true;
            ++i_;
            while (i_ < n_ && isDigit(s_[i_])) ++i_;
        }
        if (at(i_) == u'e' || at(i_) == u'E') {
            qsizetype j = i_ + 1;
            if (at(j) == u'+' || at(j) == u'-') ++j;
            if (isDigit(at(j))) {
                decimal = true;
                i_ = j;
                while (i_ < n_ && isDigit(s_[i_])) ++i_;
            }
        }
        return make(decimal ? TokenKind::Decimal : TokenKind::Integer, start);
    }

    Token next() {
        const qsizetype start = i_;
        const QChar c = s_[i_];
        if ((c == u'N' || c == u'n') && at(i_ + 1) == u'\'') {
            ++i_;
            skipQuoted(u'\'', start + 1);
            return make(TokenKind::NString, start);
        }
        if (c == u'\'') {
            skipQuoted(u'\'', start);
            return make(TokenKind::String, start);
        }
        if (c == u'[' || c == u'"') {
            skipQuoted(c == u'[' ? u']' : u'"', start);
            return make(TokenKind::QuotedIdentifier, start);
        }
        if (c == u'@') {
            const bool system = at(i_ + 1) == u'@';
            i_ += system ? 2 : 1;
            while (i_ < n_ && isNamePart(s_[i_])) ++i_;
            return make(system ? TokenKind::SystemVariable : TokenKind::Variable, start);
        }
        if (isDigit(c) || (c == u'.' && isDigit(at(i_ + 1)))) return number(start);
        if (isNameStart(c)) {
            while (i_ < n_ && isNamePart(s_[i_])) ++i_;
            return make(TokenKind::Identifier, start);
        }
        ++i_;
        const QChar d = at(i_);
        if ((c == u'<' && (d == u'=' || d == u'>')) || (c == u'>' && d == u'=') ||
            (c == u'!' && (d == u'=' || d == u'<' || d == u'>')))
            ++i_;
        return make(TokenKind::Symbol, start);
    }

    const QString& s_;
    const qsizetype n_;
    qsizetype i_ = 0;
};

QString unquote(QStringView inner, QChar close) {
    QString value = inner.toString();
    value.replace(QString(2, close), QString(close));
    return value;
}

int hexValue(QChar c) {
    if (isDigit(c)) return c.unicode() - u'0';
    return (c.unicode() | 0x20) - u'a' + 10;
}

}  // namespace

std::vector<Token> TsqlLexer::tokenize(const QString& batch) {
    if (batch.size() >= std::numeric_limits<int32_t>::max()) sqlerr::syntax(batch.left(20));
    return Scanner(batch).run();
}

QString TsqlLexer::identifierValue(const QString& batch, const Token& token) {
    const QStringView t = text(batch, token);
    if (token.kind != TokenKind::QuotedIdentifier) return t.toString();
    return unquote(t.mid(1, t.size() - 2), t[0] == u'[' ? u']' : u'"');
}

QString TsqlLexer::stringValue(const QString& batch, const Token& token) {
    QStringView t = text(batch, token);
    if (token.kind == TokenKind::NString) t = t.mid(1);
    const QStringView inner = t.mid(1, t.size() - 2);
    QString value(inner.size(), Qt::Uninitialized);  // one pass: each "''" becomes "'"
    QChar* out = value.data();
    for (qsizetype i = 0; i < inner.size(); ++i) {
        *out++ = inner[i];
        if (inner[i] == u'\'') ++i;
    }
    value.truncate(out - value.constData());
    return value;
}

bool TsqlLexer::integerValue(const QString& batch, const Token& token, quint64& value) {
    value = 0;
    for (const QChar c : text(batch, token)) {  // the lexer lets only digits into an integer
        const quint64 digit = c.unicode() - u'0';
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

double TsqlLexer::decimalValue(const QString& batch, const Token& token) {
    const QStringView t = text(batch, token);
    char ascii[64];  // a decimal token is ASCII: digits, ".", "e", a sign
    if (t.size() < qsizetype(sizeof ascii)) {
        for (qsizetype i = 0; i < t.size(); ++i) ascii[i] = char(t[i].unicode());
        double value = 0;
        const auto [end, error] = std::from_chars(ascii, ascii + t.size(), value);
        // Both readings round correctly; Qt's own decides only the unusual cases.
        if (error == std::errc() && end == ascii + t.size() && (value == 0 || std::isnormal(value))) return value;
    }
    return t.toDouble();
}

QByteArray TsqlLexer::binaryValue(const QString& batch, const Token& token) {
    QStringView digits = text(batch, token).mid(2);
    QByteArray bytes;
    bytes.reserve((digits.size() + 1) / 2);
    qsizetype i = 0;
    if (digits.size() % 2) bytes.append(char(hexValue(digits[i++])));  // an odd count has a leading 0
    for (; i < digits.size(); i += 2) bytes.append(char(hexValue(digits[i]) * 16 + hexValue(digits[i + 1])));
    if (bytes.isNull()) bytes = QByteArray("");
    return bytes;
}

bool TsqlLexer::isKeyword(const QString& batch, const Token& token, QStringView keyword) {
    return token.kind == TokenKind::Identifier && token.len == keyword.size() &&
           sameTextIgnoringCase(text(batch, token), keyword);
}

}  // namespace kves
