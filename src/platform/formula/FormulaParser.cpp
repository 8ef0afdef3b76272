#include "FormulaParser.h"

#include "FormulaLexer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kvp::formula {

namespace {

class Parser {
public:
    explicit Parser(ParsedFormula& f) : f_(f) {
        for (size_t i = 0; i < f_.tokens.size(); ++i)
            if (f_.tokens[i].kind != TokenKind::Whitespace) significant_.push_back(static_cast<int>(i));
    }

    void run() {
        if (!isOperator(u"=")) fail(QStringLiteral("A formula begins with \"=\""));
        ++at_;
        f_.root = expression();
        if (at_ < significant_.size()) fail(QStringLiteral("Operator expected"));
    }

private:
    // ---- token access
    const Token* peek(size_t ahead = 0) const {
        const size_t k = at_ + ahead;
        return k < significant_.size() ? &f_.tokens[static_cast<size_t>(significant_[k])] : nullptr;
    }
    QStringView textOf(const Token& t) const { return QStringView(f_.text).mid(t.position, t.length); }
    int position() const { return peek() ? peek()->position : static_cast<int>(f_.text.size()); }
    bool isKind(TokenKind kind, size_t ahead = 0) const { return peek(ahead) && peek(ahead)->kind == kind; }
    bool isOperator(QStringView op) const { return isKind(TokenKind::Operator) && textOf(*peek()) == op; }
    [[noreturn]] void fail(const QString& message) const { throw ParseError(message, position()); }
    // True when the significant tokens at a and b (indexes) touch, without a blank between.
    bool touching(size_t a, size_t b) const {
        if (b >= significant_.size()) return false;
        const Token& x = f_.tokens[static_cast<size_t>(significant_[a])];
        const Token& y = f_.tokens[static_cast<size_t>(significant_[b])];
        return x.position + x.length == y.position;
    }

    // ---- nodes
    int add(Node node, std::initializer_list<int> children = {}) {
        node.children.assign(children.begin(), children.end());
        for (int c : node.children) node.depth = std::max(node.depth, f_.nodes[static_cast<size_t>(c)].depth + 1);
        if (node.depth > kMaxTreeDepth) throw ParseError(QStringLiteral("Formula nested too deeply"), node.position);
        f_.nodes.push_back(std::move(node));
        return static_cast<int>(f_.nodes.size() - 1);
    }
    Node make(NodeKind kind) const {
        Node n;
        n.kind = kind;
        n.position = position();
        return n;
    }
    int binary(BinaryOp op, int left, int right, int pos) {
        Node n;
        n.kind = NodeKind::Binary;
        n.op = op;
        n.position = pos;
        return add(std::move(n), {left, right});
    }

    // ---- grammar: each binary level reads operands of the next level, left to right
    using Level = int (Parser::*)();
    using Operators = std::initializer_list<std::pair<const char16_t*, BinaryOp>>;

    int leftAssociative(Level operand, Operators ops) {
        int left = (this->*operand)();
        while (true) {
            const auto op = std::find_if(ops.begin(), ops.end(), [&](const auto& o) { return isOperator(o.first); });
            if (op == ops.end()) return left;
            const int pos = position();
            ++at_;
            left = binary(op->second, left, (this->*operand)(), pos);
        }
    }

    int expression() {
        return leftAssociative(&Parser::concatenation,
                               {{u"=", BinaryOp::Equal}, {u"<>", BinaryOp::NotEqual}, {u"<=", BinaryOp::LessEqual},
                                {u">=", BinaryOp::GreaterEqual}, {u"<", BinaryOp::Less}, {u">", BinaryOp::Greater}});
    }
    int concatenation() { return leftAssociative(&Parser::additive, {{u"&", BinaryOp::Concat}}); }
    int additive() {
        return leftAssociative(&Parser::multiplicative, {{u"+", BinaryOp::Add}, {u"-", BinaryOp::Subtract}});
    }
    int multiplicative() {
        return leftAssociative(&Parser::power, {{u"*", BinaryOp::Multiply}, {u"/", BinaryOp::Divide}});
    }
    int power() { return leftAssociative(&Parser::unary, {{u"^", BinaryOp::Power}}); }

    // Signs bind tighter than "^" (-2^2 is 4); a run of them is read without recursion.
    int unary() {
        std::vector<std::pair<NodeKind, int>> signs;
        while (isOperator(u"-") || isOperator(u"+")) {
            signs.emplace_back(isOperator(u"-") ? NodeKind::Negate : NodeKind::UnaryPlus, position());
            ++at_;
        }
        int operand = primary();
        while (isOperator(u"%")) {
            Node n = make(NodeKind::Percent);
            ++at_;
            operand = add(std::move(n), {operand});
        }
        for (auto s = signs.rbegin(); s != signs.rend(); ++s) {
            Node n;
            n.kind = s->first;
            n.position = s->second;
            operand = add(std::move(n), {operand});
        }
        return operand;
    }

    int primary() {
        const Token* t = peek();
        if (!t) fail(QStringLiteral("Operand expected"));
        switch (t->kind) {
        case TokenKind::Number: return numberLiteral(*t);
        case TokenKind::String: {
            Node n = make(NodeKind::Text);
            n.text = textOf(*t).mid(1, t->length - 2).toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
            ++at_;
            return add(std::move(n));
        }
        case TokenKind::ErrorLiteral: {
            Node n = make(NodeKind::Error);
            n.error = errorFromText(textOf(*t).toString());
            ++at_;
            return add(std::move(n));
        }
        case TokenKind::OpenParen: {
            Nesting nesting(*this);
            ++at_;
            const int inner = expression();
            if (!isKind(TokenKind::CloseParen)) fail(QStringLiteral("\")\" expected"));
            ++at_;
            return inner;
        }
        case TokenKind::QuotedName: return reference();
        case TokenKind::Word: return word(*t);
        default: fail(QStringLiteral("Operand expected"));
        }
    }

    int numberLiteral(const Token& t) {
        Node n = make(NodeKind::Number);
        QString digits = textOf(t).toString();
        digits.replace(f_.decimalSeparator, u'.');
        bool ok = false;
        n.number = digits.toDouble(&ok);
        if (!ok || !std::isfinite(n.number)) fail(QStringLiteral("Invalid number"));
        ++at_;
        return add(std::move(n));
    }

    int word(const Token& t) {
        const QStringView w = textOf(t);
        if (isKind(TokenKind::OpenParen, 1)) return call(w);
        if (isKind(TokenKind::Bang, 1) && touching(at_, at_ + 1)) return reference();
        CellAddress address;
        if (readCellAddress(w, address, t.position)) return reference();
        if (w.compare(u"TRUE", Qt::CaseInsensitive) == 0 || w.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
            Node n = make(NodeKind::Boolean);
            n.boolean = w.size() == 4;
            ++at_;
            return add(std::move(n));
        }
        Node n = make(NodeKind::Name);
        n.text = w.toString().toUpper();
        ++at_;
        return add(std::move(n));
    }

    // [sheet!]A1 or [sheet!]A1:[sheet!]B3
    int reference() {
        Node n = make(NodeKind::Reference);
        QString sheet;
        n.first = address(sheet);
        n.sheetKey = sheet;
        if (isKind(TokenKind::Colon) && touching(at_ - 1, at_)) {
            if (!touching(at_, at_ + 1)) fail(QStringLiteral("Reference expected"));
            ++at_;
            QString secondSheet;
            n.last = address(secondSheet);
            if (!secondSheet.isEmpty() && secondSheet != sheet) fail(QStringLiteral("A range lies on one sheet"));
            n.kind = NodeKind::Range;
            if (n.last.row < n.first.row) std::swap(n.first.row, n.last.row);
            if (n.last.column < n.first.column) std::swap(n.first.column, n.last.column);
        }
        return add(std::move(n));
    }

    CellAddress address(QString& sheet) {
        const Token* t = peek();
        if (t && (t->kind == TokenKind::QuotedName || t->kind == TokenKind::Word) && isKind(TokenKind::Bang, 1) &&
            touching(at_, at_ + 1)) {
            QString name = textOf(*t).toString();
            if (t->kind == TokenKind::QuotedName) name = name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            sheet = name.toUpper();
            if (!touching(at_ + 1, at_ + 2)) {
                at_ += 2;
                fail(QStringLiteral("Reference expected"));
            }
            at_ += 2;
            t = peek();
        }
        CellAddress a;
        if (!t || t->kind != TokenKind::Word || !readCellAddress(textOf(*t), a, t->position))
            fail(QStringLiteral("Reference expected"));
        ++at_;
        return a;
    }

    int call(QStringView name) {
        Node n = make(NodeKind::Function);
        n.text = name.toString().toUpper();
        at_ += 2;
        Nesting nesting(*this);
        std::vector<int> args;
        if (isKind(TokenKind::CloseParen)) {
            ++at_;
        } else {
            while (true) {
                if (isKind(TokenKind::ListSeparator) || isKind(TokenKind::CloseParen)) {
                    args.push_back(add(make(NodeKind::Missing)));
                } else {
                    args.push_back(expression());
                }
                if (isKind(TokenKind::CloseParen)) {
                    ++at_;
                    break;
                }
                if (!isKind(TokenKind::ListSeparator)) fail(QStringLiteral("\")\" or list separator expected"));
                ++at_;
            }
        }
        const int index = add(std::move(n));
        Node& node = f_.nodes[static_cast<size_t>(index)];
        node.children = std::move(args);
        for (int c : node.children) node.depth = std::max(node.depth, f_.nodes[static_cast<size_t>(c)].depth + 1);
        if (node.depth > kMaxTreeDepth) throw ParseError(QStringLiteral("Formula nested too deeply"), node.position);
        return index;
    }

    struct Nesting {
        explicit Nesting(Parser& p) : p_(p) {
            if (++p_.nesting_ > kMaxNesting) p_.fail(QStringLiteral("Formula nested too deeply"));
        }
        ~Nesting() { --p_.nesting_; }
        Parser& p_;
    };

    ParsedFormula& f_;
    std::vector<int> significant_;
    size_t at_ = 0;
    int nesting_ = 0;
};

}  // namespace

ParsedFormula parseFormula(const QString& text, QChar decimalSeparator, QChar listSeparator) {
    ParsedFormula f;
    f.text = text;
    f.decimalSeparator = decimalSeparator;
    f.listSeparator = listSeparator;
    f.tokens = lexFormula(text, decimalSeparator, listSeparator);
    Parser(f).run();
    return f;
}

}  // namespace kvp::formula
