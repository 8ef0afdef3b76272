#include "DbFilter.h"

#include "DbValue.h"
#include "Exception.h"

#include <QLocale>

namespace kvp::db {

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };
enum class ValueClass { Number, Text, Boolean, Guid };

enum class TokenKind { Word, Field, Text, Number, Operator, Open, Close, End };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;
    qsizetype pos = 0;
};

class Tokenizer {
public:
    explicit Tokenizer(const QString& text) : text_(text) {}

    Token next() {
        while (pos_ < text_.size() && text_.at(pos_).isSpace()) ++pos_;
        Token t;
        t.pos = pos_;
        if (pos_ >= text_.size()) return t;
        const QChar c = text_.at(pos_);
        if (c == u'(' || c == u')') {
            ++pos_;
            t.kind = c == u'(' ? TokenKind::Open : TokenKind::Close;
            return t;
        }
        if (c == u'\'') return readText(t);
        if (c == u'[') return readBracketed(t);
        if (c.isDigit() || ((c == u'-' || c == u'+' || c == u'.') && startsNumber())) return readNumber(t);
        if (c.isLetter() || c == u'_') return readWord(t);
        return readOperator(t);
    }

    [[noreturn]] void fail(qsizetype pos, const QString& reason) const {
        throw FormatError(QStringLiteral("Invalid filter \"%1\" at position %2: %3").arg(text_).arg(pos + 1).arg(reason));
    }

private:
    bool startsNumber() const {
        qsizetype p = pos_;
        if (text_.at(p) == u'-' || text_.at(p) == u'+') ++p;
        if (p < text_.size() && text_.at(p) == u'.') ++p;
        return p < text_.size() && text_.at(p).isDigit();
    }

    Token readText(Token t) {
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size()) fail(t.pos, QStringLiteral("unterminated text literal"));
            const QChar c = text_.at(pos_++);
            if (c != u'\'') {
                t.text += c;
                continue;
            }
            if (pos_ < text_.size() && text_.at(pos_) == u'\'') {
                t.text += u'\'';
                ++pos_;
                continue;
            }
            break;
        }
        t.kind = TokenKind::Text;
        return t;
    }

    Token readBracketed(Token t) {
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size()) fail(t.pos, QStringLiteral("unterminated field name in brackets"));
            const QChar c = text_.at(pos_++);
            if (c != u']') {
                t.text += c;
                continue;
            }
            if (pos_ < text_.size() && text_.at(pos_) == u']') {
                t.text += u']';
                ++pos_;
                continue;
            }
            break;
        }
        t.kind = TokenKind::Field;
        return t;
    }

    Token readNumber(Token t) {
        const qsizetype start = pos_;
        if (text_.at(pos_) == u'-' || text_.at(pos_) == u'+') ++pos_;
        while (pos_ < text_.size() && (text_.at(pos_).isDigit() || text_.at(pos_) == u'.')) ++pos_;
        if (pos_ < text_.size() && (text_.at(pos_) == u'e' || text_.at(pos_) == u'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_.at(pos_) == u'-' || text_.at(pos_) == u'+')) ++pos_;
            while (pos_ < text_.size() && text_.at(pos_).isDigit()) ++pos_;
        }
        t.text = text_.mid(start, pos_ - start);
        bool ok = false;
        QLocale::c().toDouble(t.text, &ok);
        if (!ok) fail(t.pos, QStringLiteral("invalid number '%1'").arg(t.text));
        if (pos_ < text_.size() && (text_.at(pos_).isLetter() || text_.at(pos_) == u'_'))
            fail(pos_, QStringLiteral("unexpected character '%1' after a number").arg(text_.at(pos_)));
        t.kind = TokenKind::Number;
        return t;
    }

    Token readWord(Token t) {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && (text_.at(pos_).isLetterOrNumber() || text_.at(pos_) == u'_')) ++pos_;
        t.text = text_.mid(start, pos_ - start);
        t.kind = TokenKind::Word;
        return t;
    }

    Token readOperator(Token t) {
        static const char* const operators[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
        for (const char* op : operators) {
            const QLatin1String s(op);
            if (QStringView(text_).mid(pos_).startsWith(s)) {
                pos_ += s.size();
                t.kind = TokenKind::Operator;
                t.text = s;
                return t;
            }
        }
        fail(pos_, QStringLiteral("unexpected character '%1'").arg(text_.at(pos_)));
    }

    const QString& text_;
    qsizetype pos_ = 0;
};

bool isKeyword(const Token& t, const char* word) {
    return t.kind == TokenKind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

ValueClass classOf(FieldType type) {
    if (isTextType(type)) return ValueClass::Text;
    if (type == ftBoolean) return ValueClass::Boolean;
    if (type == ftGuid) return ValueClass::Guid;
    return ValueClass::Number;
}

template <class T>
int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isExactInteger(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt || id == QMetaType::Short ||
           id == QMetaType::UChar || id == QMetaType::SChar;
}

// Compares two non-NULL values in one class; throws FormatError when a value does not fit it.
int compareValues(ValueClass cls, const QVariant& a, const QVariant& b) {
    switch (cls) {
    case ValueClass::Text: return valueToString(a).compare(valueToString(b), Qt::CaseInsensitive);
    case ValueClass::Boolean: return threeWay(int(valueToBool(a)), int(valueToBool(b)));
    case ValueClass::Guid: return threeWay(valueToGuid(a), valueToGuid(b));
    case ValueClass::Number: break;
    }
    if (isExactInteger(a) && isExactInteger(b)) return threeWay(a.toLongLong(), b.toLongLong());
    return threeWay(valueToDouble(a), valueToDouble(b));
}

bool testOrder(Op op, int c) {
    switch (op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    }
    return false;
}

Op opOf(const QString& text) {
    if (text == u"=") return Op::Eq;
    if (text == u"<>" || text == u"!=") return Op::Ne;
    if (text == u"<") return Op::Lt;
    if (text == u">") return Op::Gt;
    if (text == u"<=") return Op::Le;
    return Op::Ge;
}

}  // namespace

struct FilterExpression::Node {
    enum class Kind { And, Or, Not, Compare, IsNull } kind = Kind::Compare;
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;
    // Compare / IsNull: a field on the left; on the right a field (rightField >= 0) or a constant.
    int leftField = -1;
    int rightField = -1;
    QVariant constant;
    ValueClass cls = ValueClass::Number;
    Op op = Op::Eq;

    bool evaluate(const std::vector<QVariant>& row) const {
        switch (kind) {
        case Kind::And: return left->evaluate(row) && right->evaluate(row);
        case Kind::Or: return left->evaluate(row) || right->evaluate(row);
        case Kind::Not: return !left->evaluate(row);
        case Kind::IsNull: return isNullValue(row[size_t(leftField)]) == (op == Op::Eq);
        case Kind::Compare: break;
        }
        const QVariant& a = row[size_t(leftField)];
        const QVariant& b = rightField >= 0 ? row[size_t(rightField)] : constant;
        if (isNullValue(a) || isNullValue(b)) return false;
        try {
            return testOrder(op, compareValues(cls, a, b));
        } catch (const FormatError&) {
            return false;  // a value of another field that does not fit this comparison
        }
    }
};

namespace {

using NodePtr = std::shared_ptr<const FilterExpression::Node>;
using Node = FilterExpression::Node;

class FilterParser {
public:
    FilterParser(const QString& text, const QList<FieldDef>& fields) : tokens_(text), fields_(fields) { advance(); }

    NodePtr parse() {
        NodePtr root = parseOr();
        if (current_.kind != TokenKind::End) tokens_.fail(current_.pos, QStringLiteral("unexpected '%1'").arg(spelling()));
        return root;
    }

private:
    void advance() { current_ = tokens_.next(); }

    QString spelling() const { return current_.kind == TokenKind::Open ? QStringLiteral("(") : current_.kind == TokenKind::Close ? QStringLiteral(")") : current_.text; }

    NodePtr combine(Node::Kind kind, NodePtr left, NodePtr right) {
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    NodePtr parseOr() {
        NodePtr left = parseAnd();
        while (isKeyword(current_, "OR")) {
            advance();
            left = combine(Node::Kind::Or, left, parseAnd());
        }
        return left;
    }

    NodePtr parseAnd() {
        NodePtr left = parseUnary();
        while (isKeyword(current_, "AND")) {
            advance();
            left = combine(Node::Kind::And, left, parseUnary());
        }
        return left;
    }

    NodePtr parseUnary() {
        if (isKeyword(current_, "NOT")) {
            advance();
            return combine(Node::Kind::Not, parseUnary(), nullptr);
        }
        if (current_.kind == TokenKind::Open) {
            advance();
            NodePtr inner = parseOr();
            if (current_.kind != TokenKind::Close) tokens_.fail(current_.pos, QStringLiteral("')' expected"));
            advance();
            return inner;
        }
        return parseComparison();
    }

    int fieldIndex(const Token& t) const {
        for (int i = 0; i < fields_.size(); ++i)
            if (fields_[i].name.compare(t.text, Qt::CaseInsensitive) == 0) return i;
        tokens_.fail(t.pos, QStringLiteral("field '%1' not found").arg(t.text));
    }

    bool isFieldToken(const Token& t) const {
        return t.kind == TokenKind::Field ||
               (t.kind == TokenKind::Word && !isKeyword(t, "NULL") && !isKeyword(t, "TRUE") && !isKeyword(t, "FALSE") &&
                !isKeyword(t, "AND") && !isKeyword(t, "OR") && !isKeyword(t, "NOT"));
    }

    NodePtr parseComparison() {
        const Token leftToken = current_;
        if (!isFieldToken(leftToken)) tokens_.fail(leftToken.pos, QStringLiteral("field name expected"));
        auto node = std::make_shared<Node>();
        node->leftField = fieldIndex(leftToken);
        const FieldType type = fields_[node->leftField].type;
        if (isBinaryType(type)) tokens_.fail(leftToken.pos, QStringLiteral("binary field '%1' cannot be compared").arg(leftToken.text));
        node->cls = classOf(type);
        advance();
        if (current_.kind != TokenKind::Operator) tokens_.fail(current_.pos, QStringLiteral("comparison operator expected"));
        node->op = opOf(current_.text);
        advance();
        parseRightOperand(*node);
        advance();
        return node;
    }

    void parseRightOperand(Node& node) {
        const Token& t = current_;
        if (isKeyword(t, "NULL")) {
            if (node.op != Op::Eq && node.op != Op::Ne) tokens_.fail(t.pos, QStringLiteral("NULL can only be compared with = or <>"));
            node.kind = Node::Kind::IsNull;
            return;
        }
        if (isFieldToken(t)) {
            node.rightField = fieldIndex(t);
            if (isBinaryType(fields_[node.rightField].type))
                tokens_.fail(t.pos, QStringLiteral("binary field '%1' cannot be compared").arg(t.text));
            return;
        }
        node.constant = constantValue(node.cls, t);
    }

    QVariant literalOf(const Token& t) const {
        switch (t.kind) {
        case TokenKind::Text: return QVariant(t.text);
        case TokenKind::Number: {
            bool ok = false;
            const qlonglong n = t.text.toLongLong(&ok);
            return ok ? QVariant(n) : QVariant(QLocale::c().toDouble(t.text));
        }
        default: break;
        }
        if (isKeyword(t, "TRUE") || isKeyword(t, "FALSE")) return QVariant(isKeyword(t, "TRUE"));
        tokens_.fail(t.pos, t.kind == TokenKind::End ? QStringLiteral("value expected at the end")
                                                    : QStringLiteral("value expected instead of '%1'").arg(t.text));
    }

    // The literal converted once into the comparison's class, so rows compare without parsing.
    QVariant constantValue(ValueClass cls, const Token& t) const {
        const QVariant literal = literalOf(t);
        try {
            switch (cls) {
            case ValueClass::Text: return QVariant(t.kind == TokenKind::Number ? t.text : valueToString(literal));
            case ValueClass::Boolean: return QVariant(valueToBool(literal));
            case ValueClass::Guid: return QVariant::fromValue(valueToGuid(literal));
            case ValueClass::Number: break;
            }
            if (literal.metaType().id() == QMetaType::QString) return QVariant(valueToDateTime(literal));
            return literal;
        } catch (const FormatError& e) {
            tokens_.fail(t.pos, e.message());
        }
    }

    Tokenizer tokens_;
    const QList<FieldDef>& fields_;
    Token current_;
};

}  // namespace

FilterExpression FilterExpression::compile(const QString& text, const QList<FieldDef>& fields) {
    FilterExpression result;
    if (text.trimmed().isEmpty()) return result;
    result.root_ = FilterParser(text, fields).parse();
    return result;
}

bool FilterExpression::matches(const std::vector<QVariant>& row) const { return !root_ || root_->evaluate(row); }

}  // namespace kvp::db
