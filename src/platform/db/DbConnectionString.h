#pragma once
// A connection string of "Key=Value;" pairs, read and written with the quoting rules of
// OLE DB connection strings: keys are compared case-insensitively, "==" in a key stands for
// "=", a value may be quoted with " or ' (the quote doubled inside), empty segments (";;")
// are allowed and the last occurrence of a key wins. A connection string never holds a
// password: the password is handed to the open call only.
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace kvp::db {

class ConnectionString {
public:
    ConnectionString() = default;

    // Throws FormatError for malformed text and for a password key ("Password", "Pwd").
    static ConnectionString parse(const QString& text);
    static bool isPasswordKey(const QString& key);

    bool contains(const QString& key) const;
    QString value(const QString& key) const;  // empty when missing
    // Replaces the value in place (keeping the key's position) or appends the key.
    // Throws FormatError for an empty key or a password key.
    void setValue(const QString& key, const QString& value);
    void remove(const QString& key);
    QStringList keys() const;  // in order of first appearance, spelled as first seen
    bool isEmpty() const { return entries_.isEmpty(); }

    // "Key=Value;" for each key in order; values are quoted only when they need it.
    QString toString() const;

private:
    int indexOf(const QString& key) const;

    QList<std::pair<QString, QString>> entries_;
};

}  // namespace kvp::db
