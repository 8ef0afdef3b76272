#include "Sqlite.h"

#include "StatementCache.h"

#include "SqlErrors.h"
#include "TsqlFunctions.h"

#include <QSet>

#include <sqlite3.h>

namespace kves {

using kvp::db::FieldType;

void SqliteCloser::operator()(sqlite3* db) const {
    // Cached statements are keyed by the connection's address: drop them before the address can
    // be reused by another connection.
    StatementCache::releaseConnection(db);
    sqlite3_close_v2(db);
}

namespace {

// "UNIQUE constraint failed: T.col" -> "T"
QString tableOfConstraintMessage(const QString& message) {
    const int colon = message.indexOf(QLatin1Char(':'));
    if (colon < 0) return QString();
    const QString rest = message.mid(colon + 1).trimmed();
    const int dot = rest.indexOf(QLatin1Char('.'));
    return dot < 0 ? rest : rest.left(dot);
}

QString columnsOfConstraintMessage(const QString& message) {
    const int colon = message.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : message.mid(colon + 1).trimmed();
}

[[noreturn]] void raiseConstraint(int extended, const QString& message) {
    const QString table = tableOfConstraintMessage(message);
    switch (extended) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        sqlerr::duplicateKey(QStringLiteral("PK_%1").arg(table), QStringLiteral("dbo.%1").arg(table),
                             columnsOfConstraintMessage(message));
    case SQLITE_CONSTRAINT_UNIQUE:
        sqlerr::duplicateIndexKey(QStringLiteral("UQ_%1").arg(table), QStringLiteral("dbo.%1").arg(table),
                                  columnsOfConstraintMessage(message));
    case SQLITE_CONSTRAINT_NOTNULL:
        sqlerr::raise(515, QStringLiteral("Cannot insert the value NULL into column '%1'; column does not allow "
                                          "nulls. INSERT fails.")
                               .arg(columnsOfConstraintMessage(message)),
                      QStringLiteral("23000"));
    default:
        sqlerr::raise(547, QStringLiteral("The statement conflicted with a constraint (%1).").arg(message),
                      QStringLiteral("23000"));
    }
}

}  // namespace

void raiseSqliteError(sqlite3* db, int rc, int32_t spid) {
    // A failure of one of the store's own SQL functions (a conversion, a view's unique index)
    // carries the server's error.
    if (std::optional<kvp::db::DatabaseError> error = takeTsqlFunctionError()) throw *error;
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    switch (rc & 0xff) {
    case SQLITE_BUSY: sqlerr::deadlock(spid);
    case SQLITE_INTERRUPT: sqlerr::cancelled();
    case SQLITE_CONSTRAINT: raiseConstraint(extended, message);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_PERM:
        sqlerr::connectionLost(QStringLiteral("The store file cannot be used: %1.").arg(message));
    case SQLITE_READONLY:
        sqlerr::raise(3906, QStringLiteral("Failed to update database because the database is read-only."),
                      QStringLiteral("25000"));
    default:
        sqlerr::raise(0, QStringLiteral("Store engine error %1: %2").arg(extended).arg(message),
                      QStringLiteral("HY000"));
    }
}

void checkStorableText(QStringView text) {
    if (text.isValidUtf16()) return;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            sqlerr::unstorableText(c.unicode(), i + 1);
    }
}

void execSql(sqlite3* db, const char* sql, int32_t spid) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) raiseSqliteError(db, rc, spid);
}

Statement::Statement(sqlite3* db, const QString& sql, int32_t spid) : db_(db), spid_(spid) {
    checkStorableText(sql);
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) raiseSqliteError(db_, rc, spid_);
}

Statement::Statement(sqlite3* db, StatementCache::Lease lease, int32_t spid)
    : db_(db), stmt_(lease.get()), spid_(spid), lease_(std::in_place, std::move(lease)) {}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), spid_(other.spid_) {
    if (other.lease_) lease_.emplace(std::move(*other.lease_));
    other.lease_.reset();
    other.stmt_ = nullptr;
}

Statement Statement::cached(sqlite3* db, const QString& sql, int32_t spid) {
    checkStorableText(sql);
    return Statement(db, StatementCache::acquire(db, sql.toUtf8()), spid);
}

Statement::~Statement() {
    if (!lease_) sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, const QVariant& value) {
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::UShort: rc = sqlite3_bind_int64(stmt_, index, value.toLongLong()); break;
        case QMetaType::ULongLong:
        case QMetaType::ULong: rc = sqlite3_bind_int64(stmt_, index, static_cast<int64_t>(value.toULongLong())); break;
        case QMetaType::Double:
        case QMetaType::Float: rc = sqlite3_bind_double(stmt_, index, value.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString text = value.toString();
            checkStorableText(text);
            const QByteArray utf8 = text.toUtf8();
            rc = sqlite3_bind_text64(stmt_, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK) raiseSqliteError(db_, rc, spid_);
    return *this;
}

Statement& Statement::bindAll(const QList<QVariant>& values) {
    for (int i = 0; i < values.size(); ++i) bind(i + 1, values[i]);
    return *this;
}

int Statement::stepRaw() { return sqlite3_step(stmt_); }

bool Statement::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    raiseSqliteError(db_, rc, spid_);
}

void Statement::run() {
    while (next()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(stmt_, column)); }

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

QString Statement::text(int column) const {
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(chars, sqlite3_column_bytes(stmt_, column));
}

QByteArray Statement::blob(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return QByteArray(bytes, sqlite3_column_bytes(stmt_, column));
}

QVariant Statement::value(int column) const { return storedValue(stmt_, column); }

QVariant storedValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        // The text first, then its length (SQLite's order).
        const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QVariant(QString::fromUtf8(chars, sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(stmt, column)));
    }
    default: return QVariant();
    }
}

void insertMissingRows(sqlite3* db, const QString& table, const QStringList& columns,
                       const QList<QList<QVariant>>& rows) {
    QSet<QString> present;
    {
        Statement keys(db, QStringLiteral("SELECT %1 FROM %2").arg(columns.first(), table));
        while (keys.next()) present.insert(keys.text(0));
    }  // the read ends before any write starts
    const QStringList marks(columns.size(), QStringLiteral("?"));
    Statement insert(db, QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                             .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (const QList<QVariant>& row : rows) {
        if (present.contains(row.first().toString())) continue;
        insert.bindAll(row).run();
        insert.reset();
    }
}

namespace {

FieldType fieldTypeOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::LongLong: return kvp::db::ftLargeint;
    case QMetaType::Double: return kvp::db::ftFloat;
    case QMetaType::QByteArray: return kvp::db::ftBlob;
    default: return kvp::db::ftWideString;
    }
}

}  // namespace

namespace {

kvp::db::RecordSetPtr collectRecordSet(Statement& statement, const QList<QVariant>& binds) {
    statement.bindAll(binds);
    auto set = std::make_shared<kvp::db::RecordSet>();
    const int columns = statement.columnCount();
    for (int c = 0; c < columns; ++c) set->fields.append(kvp::db::FieldDef{statement.columnName(c), kvp::db::ftUnknown, 0});
    while (statement.next()) {
        std::vector<QVariant> row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            row.push_back(statement.value(c));
            if (set->fields[c].type == kvp::db::ftUnknown && row.back().isValid()) set->fields[c].type = fieldTypeOf(row.back());
        }
        set->rows.push_back(std::move(row));
    }
    for (auto& field : set->fields) {
        if (field.type == kvp::db::ftUnknown) field.type = kvp::db::ftWideString;
    }
    return set;
}

}  // namespace

kvp::db::RecordSetPtr queryRecordSet(sqlite3* db, const QString& sql, const QList<QVariant>& binds, int32_t spid) {
    Statement statement(db, sql, spid);
    return collectRecordSet(statement, binds);
}

kvp::db::RecordSetPtr queryKeptRecordSet(sqlite3* db, const QString& sql, const QList<QVariant>& binds, int32_t spid) {
    Statement statement = Statement::cached(db, sql, spid);
    return collectRecordSet(statement, binds);
}

}  // namespace kves
