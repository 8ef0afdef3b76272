#pragma once
// Thin RAII layer over the SQLite C interface used by the embedded store: connection handles,
// prepared statements with bound parameters (names and texts are never spliced into SQL), and
// the translation of SQLite failures into the errors SQL Server would raise.
#include "DbTypes.h"
#include "StatementCache.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace kves {

struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

// Raises the SQL-Server-style error for a failed SQLite call: busy -> deadlock 1205 (the lock
// was refused; a session tells a refusal without waiting, a deadlock, from a wait that ran out,
// a time-out), interrupt -> cancelled, constraint violations -> 2627/2601/547/515, broken or
// unreadable file -> connection error (0x80004005), anything else -> a command error with
// SQLite's text.
[[noreturn]] void raiseSqliteError(sqlite3* db, int rc, int32_t spid = 0);

// Runs SQL without parameters or results (pragmas, BEGIN/COMMIT, DDL).
void execSql(sqlite3* db, const char* sql, int32_t spid = 0);

// SQLite keeps text as UTF-8, into which a UTF-16 surrogate without its partner cannot go
// unchanged (SQLite would pair it with the next character, swallowing that). Every text bound
// or prepared passes here: such a text is refused with error 9833 instead of being changed.
void checkStorableText(QStringView text);

class Statement {
public:
    Statement(sqlite3* db, const QString& sql, int32_t spid = 0);
    // The connection's kept statement of the SQL (StatementCache), prepared on its first use and
    // handed back, reset, when this ends: for the hot statements of a procedure.
    static Statement cached(sqlite3* db, const QString& sql, int32_t spid = 0);
    Statement(Statement&& other) noexcept;
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds a value to a 1-based parameter index. Invalid QVariant = NULL; bool and integers as
    // integers, double as real, QByteArray as blob, everything else as text.
    Statement& bind(int index, const QVariant& value);
    Statement& bindAll(const QList<QVariant>& values);

    bool next();   // true with a row, false when done; raises on failure
    void run();    // steps to the end
    int stepRaw(); // one step, the raw SQLite result code (for callers that map errors themselves)
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    int64_t integer(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    QVariant value(int column) const;  // typed by the stored value; NULL = invalid QVariant

private:
    Statement(sqlite3* db, StatementCache::Lease lease, int32_t spid);

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int32_t spid_;
    std::optional<StatementCache::Lease> lease_;  // a kept statement: not finalized here
};

// Inserts the rows (key first, in `columns` order) whose key `columns[0]` the table lacks. It
// reads first and writes only when a row is missing, so that on a table that has them all it
// never needs the write lock: opening an installed store must not wait for another writer.
void insertMissingRows(sqlite3* db, const QString& table, const QStringList& columns,
                       const QList<QList<QVariant>>& rows);

// A column of the current row typed by the stored value; NULL = invalid QVariant.
QVariant storedValue(sqlite3_stmt* stmt, int column);

// Runs a query and collects every row into a record set (column types from the values).
kvp::db::RecordSetPtr queryRecordSet(sqlite3* db, const QString& sql, const QList<QVariant>& binds = {},
                                     int32_t spid = 0);
// The same through the connection's kept statement of a fixed SQL text (Statement::cached).
kvp::db::RecordSetPtr queryKeptRecordSet(sqlite3* db, const QString& sql, const QList<QVariant>& binds = {},
                                         int32_t spid = 0);

}  // namespace kves
