#include "DbConnectionString.h"

#include "Exception.h"

namespace kvp::db {

namespace {

[[noreturn]] void fail(const QString& text, qsizetype pos, const QString& reason) {
    throw FormatError(QStringLiteral("Invalid connection string at position %1: %2 (\"%3\")").arg(pos + 1).arg(reason, text));
}

class Parser {
public:
    explicit Parser(const QString& text) : text_(text) {}

    // Reads the next pair; false at the end. Empty segments are skipped.
    bool next(QString& key, QString& value) {
        for (;;) {
            skipBlanks();
            if (atEnd()) return false;
            if (peek() != u';') break;
            ++pos_;
        }
        key = readKey();
        value = readValue();
        return true;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    QChar peek() const { return text_.at(pos_); }
    void skipBlanks() {
        while (!atEnd() && peek().isSpace()) ++pos_;
    }

    QString readKey() {
        const qsizetype start = pos_;
        QString key;
        for (;;) {
            if (atEnd() || peek() == u';') fail(text_, start, QStringLiteral("\"=\" expected after a key"));
            if (peek() == u'=') {
                if (pos_ + 1 < text_.size() && text_.at(pos_ + 1) == u'=') {  // "==" is a literal "="
                    key += u'=';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            key += peek();
            ++pos_;
        }
        key = key.trimmed();
        if (key.isEmpty()) fail(text_, start, QStringLiteral("empty key"));
        return key;
    }

    QString readValue() {
        skipBlanks();
        if (atEnd()) return QString();
        const QChar c = peek();
        if (c == u'"' || c == u'\'') return readQuoted(c);
        const qsizetype end = text_.indexOf(u';', pos_);
        const qsizetype stop = end < 0 ? text_.size() : end;
        QString value = text_.mid(pos_, stop - pos_).trimmed();
        pos_ = stop;
        return value;
    }

    QString readQuoted(QChar quote) {
        const qsizetype start = pos_++;
        QString value;
        for (;;) {
            if (atEnd()) fail(text_, start, QStringLiteral("unterminated quoted value"));
            const QChar c = peek();
            ++pos_;
            if (c != quote) {
                value += c;
                continue;
            }
            if (!atEnd() && peek() == quote) {  // a doubled quote stands for one
                value += quote;
                ++pos_;
                continue;
            }
            break;
        }
        skipBlanks();
        if (!atEnd() && peek() != u';') fail(text_, pos_, QStringLiteral("\";\" expected after a quoted value"));
        return value;
    }

    const QString& text_;
    qsizetype pos_ = 0;
};

bool needsQuotes(const QString& value) {
    if (value.isEmpty()) return false;
    return value.contains(u';') || value.front().isSpace() || value.back().isSpace() || value.front() == u'"' ||
           value.front() == u'\'';
}

QString quoted(const QString& value) {
    if (!needsQuotes(value)) return value;
    if (!value.contains(u'"')) return u'"' + value + u'"';
    if (!value.contains(u'\'')) return u'\'' + value + u'\'';
    QString doubled = value;
    doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

void checkKey(const QString& key) {
    if (key.trimmed().isEmpty()) throw FormatError(QStringLiteral("A connection string key must not be empty"));
    if (ConnectionString::isPasswordKey(key))
        throw FormatError(QStringLiteral("A connection string must not hold a password (key \"%1\"); it is passed to the open call")
                              .arg(key.trimmed()));
}

}  // namespace

ConnectionString ConnectionString::parse(const QString& text) {
    ConnectionString result;
    Parser parser(text);
    QString key;
    QString value;
    while (parser.next(key, value)) result.setValue(key, value);
    return result;
}

bool ConnectionString::isPasswordKey(const QString& key) {
    const QString k = key.trimmed();
    return k.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
           k.compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0;
}

int ConnectionString::indexOf(const QString& key) const {
    const QString k = key.trimmed();
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].first.compare(k, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool ConnectionString::contains(const QString& key) const { return indexOf(key) >= 0; }

QString ConnectionString::value(const QString& key) const {
    const int i = indexOf(key);
    return i < 0 ? QString() : entries_[i].second;
}

void ConnectionString::setValue(const QString& key, const QString& value) {
    checkKey(key);
    const int i = indexOf(key);
    if (i >= 0)
        entries_[i].second = value;
    else
        entries_.append({key.trimmed(), value});
}

void ConnectionString::remove(const QString& key) {
    const int i = indexOf(key);
    if (i >= 0) entries_.removeAt(i);
}

QStringList ConnectionString::keys() const {
    QStringList result;
    for (const auto& entry : entries_) result.append(entry.first);
    return result;
}

QString ConnectionString::toString() const {
    QString result;
    for (const auto& [key, value] : entries_) {
        QString k = key;
        k.replace(QStringLiteral("="), QStringLiteral("=="));
        result += k + u'=' + quoted(value) + u';';
    }
    return result;
}

}  // namespace kvp::db
