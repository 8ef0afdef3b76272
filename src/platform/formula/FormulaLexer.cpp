#include "FormulaLexer.h"

namespace kvp::formula {

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$' || c == u'\\'; }
bool isWordPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.' || c == u'\\'; }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

class Lexer {
public:
    Lexer(const QString& text, QChar decimal, QChar list) : text_(text), decimal_(decimal), list_(list) {}

    std::vector<Token> run() {
        while (i_ < n()) {
            const int start = i_;
            const TokenKind kind = next();
            tokens_.push_back({kind, start, i_ - start});
        }
        return std::move(tokens_);
    }

private:
    int n() const { return static_cast<int>(text_.size()); }
    QChar at(int k) const { return k < n() ? text_[k] : QChar(); }

    TokenKind next() {
        const QChar c = text_[i_];
        if (c.isSpace()) {
            while (i_ < n() && text_[i_].isSpace()) ++i_;
            return TokenKind::Whitespace;
        }
        if (isAsciiDigit(c) || (c == decimal_ && decimal_ != list_ && isAsciiDigit(at(i_ + 1)))) return number();
        if (c == list_) return single(TokenKind::ListSeparator);
        if (c == u'"') return quoted(u'"', TokenKind::String);
        if (c == u'\'') return quoted(u'\'', TokenKind::QuotedName);
        if (c == u'#') return errorLiteral();
        if (isWordStart(c)) {
            while (i_ < n() && isWordPart(text_[i_])) ++i_;
            return TokenKind::Word;
        }
        switch (c.unicode()) {
        case u'(': return single(TokenKind::OpenParen);
        case u')': return single(TokenKind::CloseParen);
        case u'!': return single(TokenKind::Bang);
        case u':': return single(TokenKind::Colon);
        case u'+': case u'-': case u'*': case u'/': case u'^': case u'&': case u'=': case u'%':
            return single(TokenKind::Operator);
        case u'<':
            i_ += (at(i_ + 1) == u'=' || at(i_ + 1) == u'>') ? 2 : 1;
            return TokenKind::Operator;
        case u'>':
            i_ += at(i_ + 1) == u'=' ? 2 : 1;
            return TokenKind::Operator;
        default:
            throw ParseError(QStringLiteral("Unexpected character '%1'").arg(c), i_);
        }
    }

    TokenKind single(TokenKind kind) {
        ++i_;
        return kind;
    }

    TokenKind number() {
        while (isAsciiDigit(at(i_))) ++i_;
        if (at(i_) == decimal_ && decimal_ != list_) {
            ++i_;
            while (isAsciiDigit(at(i_))) ++i_;
        }
        if ((at(i_) == u'E' || at(i_) == u'e')) {
            int k = i_ + 1;
            if (at(k) == u'+' || at(k) == u'-') ++k;
            if (isAsciiDigit(at(k))) {
                i_ = k;
                while (isAsciiDigit(at(i_))) ++i_;
            }
        }
        return TokenKind::Number;
    }

    TokenKind quoted(QChar quote, TokenKind kind) {
        const int start = i_++;
        while (true) {
            if (i_ >= n()) throw ParseError(QStringLiteral("Unterminated text"), start);
            if (text_[i_] == quote) {
                if (at(i_ + 1) != quote) break;
                ++i_;
            }
            ++i_;
        }
        ++i_;
        return kind;
    }

    TokenKind errorLiteral() {
        for (int code = 1; code <= 7; ++code) {
            const QString literal = errorText(static_cast<ErrorCode>(code));
            if (QStringView(text_).mid(i_, literal.size()).compare(literal, Qt::CaseInsensitive) == 0) {
                i_ += static_cast<int>(literal.size());
                return TokenKind::ErrorLiteral;
            }
        }
        throw ParseError(QStringLiteral("Unknown error literal"), i_);
    }

    const QString& text_;
    QChar decimal_, list_;
    int i_ = 0;
    std::vector<Token> tokens_;
};

}  // namespace

std::vector<Token> lexFormula(const QString& text, QChar decimalSeparator, QChar listSeparator) {
    return Lexer(text, decimalSeparator, listSeparator).run();
}

}  // namespace kvp::formula
