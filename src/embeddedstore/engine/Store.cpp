#include "Store.h"

#include "Exception.h"
#include "OwnerOnlyFiles.h"
#include "Principals.h"
#include "ProcedureRegistry.h"
#include "SqlErrors.h"
#include "TsqlFunctions.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <iterator>
#include <cstring>
#include <mutex>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace kves {

namespace {

const char* const kSystemSchema = R"SQL(
CREATE TABLE kvsys_store_info (
    singleton INTEGER PRIMARY KEY CHECK (singleton = 1),
    store_id INTEGER NOT NULL CHECK (store_id > 0),
    database_name TEXT NOT NULL,
    created_utc TEXT NOT NULL);
CREATE TABLE kvsys_logins (
    login_id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE,
    password_salt BLOB NOT NULL,
    password_hash BLOB NOT NULL,
    password_iterations INTEGER NOT NULL,
    password_format INTEGER NOT NULL DEFAULT 1,
    enabled INTEGER NOT NULL DEFAULT 1,
    default_database TEXT NOT NULL,
    created_utc TEXT NOT NULL);
CREATE TABLE kvsys_server_role_members (
    role TEXT NOT NULL CHECK (role IN ('sysadmin', 'securityadmin')),
    login_id INTEGER NOT NULL REFERENCES kvsys_logins (login_id) ON DELETE CASCADE,
    PRIMARY KEY (role, login_id)) WITHOUT ROWID;
CREATE TABLE kvsys_users (
    user_id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE,
    login_id INTEGER UNIQUE REFERENCES kvsys_logins (login_id) ON DELETE SET NULL,
    default_schema TEXT NOT NULL DEFAULT 'dbo');
CREATE TABLE kvsys_roles (
    role_id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE);
CREATE TABLE kvsys_role_members (
    role_id INTEGER NOT NULL REFERENCES kvsys_roles (role_id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES kvsys_users (user_id) ON DELETE CASCADE,
    PRIMARY KEY (role_id, user_id)) WITHOUT ROWID;
PRAGMA user_version = 2;
)SQL";

// What stores of an older version lack, by the version that brought it.
const char* const kSystemSchemaUpgrades[] = {
    nullptr,
    nullptr,
    // 2: what a password hash read of the password (PasswordHash::Input); older hashes read UTF-8.
    "ALTER TABLE kvsys_logins ADD COLUMN password_format INTEGER NOT NULL DEFAULT 1",
};
constexpr int kSystemSchemaVersion = int(std::size(kSystemSchemaUpgrades)) - 1;

void checkDatabaseName(const QString& database) {
    const bool bad = database.trimmed().isEmpty() || database != database.trimmed() ||
                     database.startsWith(QLatin1Char('.')) || database.size() > Principals::kMaxNameLength ||
                     database.contains(QLatin1Char('/')) || database.contains(QLatin1Char('\\')) ||
                     std::any_of(database.begin(), database.end(), [](QChar c) { return c.unicode() < 0x20; });
    if (bad) throw kvp::FormatError(QStringLiteral("'%1' is not a valid database name.").arg(database));
}

// The existing store file of a database: the exact name, or else one that differs only in
// case (database names are case-insensitive). Empty when there is none.
QString existingStoreFile(const QString& folder, const QString& database) {
    const QString exact = Store::filePath(folder, database);
    if (QFileInfo::exists(exact)) return exact;
    const QString wanted = (database + Store::kFileSuffix).toCaseFolded();
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*") + Store::kFileSuffix}, QDir::Files)) {
        if (name.toCaseFolded() == wanted) return QDir(folder).filePath(name);
    }
    return QString();
}

// A wait of zero has no limit, as a login time-out of zero.
int busyTimeoutMs(std::chrono::milliseconds wait) {
    return wait.count() <= 0 || wait.count() > INT_MAX ? INT_MAX : int(wait.count());
}

SqliteHandle openFile(const QString& path, int flags, std::chrono::milliseconds lockWait) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    SqliteHandle db(raw);
    if (rc != SQLITE_OK) {
        sqlerr::connectionLost(QStringLiteral("The store file '%1' cannot be opened: %2.")
                                   .arg(path, QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc))));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), busyTimeoutMs(lockWait));
    registerTsqlFunctions(db.get());
    return db;
}

// Reads the store information; a file that is no SQLite database, or a database without the
// store's tables, gives a connection error that names the file.
StoreInfo checkedInfo(sqlite3* db, const QString& path) {
    try {
        return Store::readInfo(db);
    } catch (const kvp::db::DatabaseError& error) {
        if (error.nativeError() == sqlerr::kDeadlockVictim) throw;  // a lock wait ran out: the file is fine
        sqlerr::connectionLost(QStringLiteral("The file '%1' is not a usable store: %2").arg(path, error.message()));
    }
}

int schemaVersion(sqlite3* db) {
    Statement version(db, QStringLiteral("PRAGMA user_version"));
    return version.next() ? int(version.integer(0)) : 0;
}

// Brings the system tables of a store made by an older version up to date: once, so a store
// that is up to date is only read here.
void upgradeSystemSchema(sqlite3* db) {
    if (schemaVersion(db) >= kSystemSchemaVersion) return;
    execSql(db, "BEGIN IMMEDIATE");
    try {
        for (int version = schemaVersion(db) + 1; version <= kSystemSchemaVersion; ++version) {
            execSql(db, kSystemSchemaUpgrades[version]);
            execSql(db, QByteArray("PRAGMA user_version = ").append(QByteArray::number(version)).constData());
        }
        execSql(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void configureConnection(sqlite3* db) {
    execSql(db, "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;");
}

// The procedures' tables are brought up to date once per process and file.
void installProcedureSchemaOnce(sqlite3* db, const QString& path) {
    static std::mutex mutex;
    static QSet<QString> done;
    const QString key = QFileInfo(path).canonicalFilePath();
    std::lock_guard lock(mutex);
    if (done.contains(key)) return;
    ProcedureRegistry::instance().installSchema(db);
    done.insert(key);
}

void writeStoreContent(sqlite3* db, const QString& database, const QString& adminLogin, const QString& adminPassword,
                       int32_t storeId) {
    execSql(db, "BEGIN IMMEDIATE");
    execSql(db, kSystemSchema);
    Statement info(db, QStringLiteral("INSERT INTO kvsys_store_info (singleton, store_id, database_name, created_utc) "
                                      "VALUES (1, ?, ?, ?)"));
    info.bindAll({storeId, database, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}).run();
    Principals principals(db, 0);
    for (const QString& role : Store::kDatabaseRoles) principals.createRole(role);
    const int64_t loginId = principals.createLogin(adminLogin, adminPassword, database);
    principals.addServerRoleMember(adminLogin, QStringLiteral("sysadmin"));
    principals.createUser(adminLogin, loginId, QStringLiteral("dbo"));
    principals.addRoleMember(QStringLiteral("MeshvaultAdmin"), adminLogin);
    principals.addRoleMember(QStringLiteral("MeshvaultUser"), adminLogin);
    execSql(db, "COMMIT");
    ProcedureRegistry::instance().installSchema(db);
}

void removeTemporaryFiles(const QString& path) {
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

// Moves the finished file to its name unless that name exists (atomic check and move).
void publishStoreFile(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::link(source.constData(), target.constData()) == 0) return;
    const int error = errno;
    if (error == EEXIST) throw kvp::IOError(QStringLiteral("The store file '%1' already exists.").arg(to));
    throw kvp::IOError(QStringLiteral("The store file '%1' cannot be written: %2").arg(to, QString::fromLocal8Bit(strerror(error))));
}

}  // namespace

QString Store::filePath(const QString& folder, const QString& database) {
    return QDir(folder).filePath(database + kFileSuffix);
}

void Store::create(const QString& folder, const QString& database, const QString& adminLogin,
                   const QString& adminPassword, int32_t storeId) {
    checkDatabaseName(database);
    if (adminPassword.isEmpty()) throw kvp::FormatError(QStringLiteral("The administrator's password is empty."));
    if (storeId < 1 || storeId > kMaxStoreId)
        throw kvp::FormatError(QStringLiteral("The store id %1 is not between 1 and %2.").arg(storeId).arg(kMaxStoreId));
    kvp::forceOwnerOnlyFolders(folder);
    const QString target = filePath(folder, database);
    // Database names are case-insensitive: a store whose file name differs only in case is this
    // database, and the message names that file.
    if (const QString existing = existingStoreFile(folder, database); !existing.isEmpty())
        throw kvp::IOError(QStringLiteral("The store file '%1' already exists.").arg(existing));

    const QString temporary = QDir(folder).filePath(
        QStringLiteral(".%1.creating-%2").arg(database + kFileSuffix, QUuid::createUuid().toString(QUuid::Id128)));
    try {
        {
            // Owner-only before SQLite opens it: SQLite gives its -wal and -shm files the mode of
            // the store file, and the published name is the same file.
            kvp::createOwnerOnlyFile(temporary);
            SqliteHandle db = openFile(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kDefaultLoginTimeout);
            configureConnection(db.get());
            writeStoreContent(db.get(), database, adminLogin, adminPassword, storeId);
        }
        publishStoreFile(temporary, target);
    } catch (...) {
        removeTemporaryFiles(temporary);
        throw;
    }
    removeTemporaryFiles(temporary);
}

QString Store::existingFile(const QString& folder, const QString& database) {
    if (!QFileInfo(folder).isDir())
        sqlerr::connectionLost(QStringLiteral("The store folder '%1' does not exist.").arg(folder));
    const QString path = database.isEmpty() ? QString() : existingStoreFile(folder, database);
    if (path.isEmpty())
        sqlerr::connectionLost(QStringLiteral("The store '%1' does not exist in '%2'.").arg(database, folder));
    return path;
}

SqliteHandle Store::open(const QString& folder, const QString& database, std::chrono::milliseconds loginTimeout) {
    const QString path = existingFile(folder, database);
    SqliteHandle db = openFile(path, SQLITE_OPEN_READWRITE, loginTimeout);
    opening([&] {
        checkedInfo(db.get(), path);
        configureConnection(db.get());
        upgradeSystemSchema(db.get());
        installProcedureSchemaOnce(db.get(), path);
    });
    return db;
}

StoreInfo Store::info(const QString& folder, const QString& database) {
    const QString path = existingFile(folder, database);
    // Read-write only so that closing the last connection tidies the WAL files away; nothing is written.
    SqliteHandle db = openFile(path, SQLITE_OPEN_READWRITE, kDefaultLoginTimeout);
    StoreInfo info;
    opening([&] { info = checkedInfo(db.get(), path); });
    info.filePath = path;
    return info;
}

QString Store::administratorLogin(sqlite3* db) {
    Statement statement(db, QStringLiteral("SELECT l.name FROM kvsys_logins l JOIN kvsys_server_role_members m"
                                           " ON m.login_id = l.login_id AND m.role = 'sysadmin' ORDER BY l.login_id LIMIT 1"));
    return statement.next() ? statement.text(0) : QString();
}

bool Store::loginExists(sqlite3* db, const QString& name) {
    Principals principals(db, 0);
    return principals.findLogin(name).has_value();
}

QStringList Store::quickCheck(const QString& path) {
    // Read-write for the same reason as info; the check writes nothing.
    SqliteHandle db = openFile(path, SQLITE_OPEN_READWRITE, kDefaultLoginTimeout);
    QStringList problems;
    try {
        Statement check(db.get(), QStringLiteral("PRAGMA quick_check(%1)").arg(kMaxIntegrityProblems));
        while (check.next()) {
            const QString row = check.text(0);
            if (row != QLatin1String("ok")) problems << row;
        }
    } catch (const kvp::db::DatabaseError& error) {
        // A file too broken to walk (not a database at all, an unreadable page) is damaged too.
        problems << error.message();
    }
    return problems;
}

StoreInfo Store::readInfo(sqlite3* db) {
    Statement statement(db, QStringLiteral("SELECT store_id, database_name, created_utc FROM kvsys_store_info"));
    if (!statement.next()) sqlerr::connectionLost(QStringLiteral("The store information is missing."));
    StoreInfo info{static_cast<int32_t>(statement.integer(0)), statement.text(1), statement.text(2), 0, {}};
    info.loginCount = Principals(db, 0).loginCount();
    return info;
}

}  // namespace kves
