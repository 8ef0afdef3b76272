#include "Principals.h"

#include "SqlErrors.h"
#include "Sqlite.h"

#include <QDateTime>

#include <functional>

#include <sqlite3.h>

namespace kves {

namespace {

const QString kLoginColumns =
    QStringLiteral("login_id, name, enabled, default_database, password_salt, password_hash, password_iterations, "
                   "password_format");

LoginRecord readLogin(const Statement& row) {
    LoginRecord login;
    login.id = row.integer(0);
    login.name = row.text(1);
    login.enabled = row.integer(2) != 0;
    login.defaultDatabase = row.text(3);
    login.password.salt = row.blob(4);
    login.password.hash = row.blob(5);
    login.password.iterations = static_cast<int>(row.integer(6));
    login.password.input = static_cast<PasswordHash::Input>(row.integer(7));
    return login;
}

UserRecord readUser(const Statement& row) {
    return UserRecord{row.integer(0), row.text(1), row.isNull(2) ? 0 : row.integer(2), row.text(3)};
}

QString nowUtc() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

[[noreturn]] void serverPrincipalExists(const QString& name) {
    sqlerr::raise(15025, QStringLiteral("The server principal '%1' already exists.").arg(name));
}

[[noreturn]] void databasePrincipalExists(const QString& name) {
    sqlerr::raise(15023, QStringLiteral("User, group, or role '%1' already exists in the current database.").arg(name));
}

[[noreturn]] void notAPrincipal(const QString& what, const QString& name, const QString& verb) {
    sqlerr::raise(15151, QStringLiteral("Cannot %1 the %2 '%3', because it does not exist or you do not have "
                                        "permission.")
                             .arg(verb, what, name));
}

// Runs one insert or update whose only expected constraint failure is a taken unique name.
void runNameWrite(Statement& statement, sqlite3* db, int32_t spid, const std::function<void()>& onTaken) {
    const int rc = statement.stepRaw();
    if (rc == SQLITE_DONE) return;
    if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_UNIQUE) onTaken();
    raiseSqliteError(db, rc, spid);
}

}  // namespace

Principals::Principals(sqlite3* db, int32_t spid) : db_(db), spid_(spid) {}

QString Principals::nameKey(const QString& name) {
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1) == QLatin1Char(' ')) --end;
    return name.left(end).toCaseFolded();
}

QString Principals::serverRoleName(const QString& role) {
    for (const QString& known : {QStringLiteral("sysadmin"), QStringLiteral("securityadmin")}) {
        if (nameKey(role) == known) return known;
    }
    return QString();
}

void Principals::checkName(const QString& name) const {
    if (nameKey(name).isEmpty() || name.size() > kMaxNameLength || name.contains(QChar(0)))
        sqlerr::raise(15006, QStringLiteral("'%1' is not a valid name because it contains invalid characters.").arg(name));
}

std::optional<LoginRecord> Principals::findLogin(const QString& name) const {
    Statement statement(db_, QStringLiteral("SELECT %1 FROM kvsys_logins WHERE name_key = ?").arg(kLoginColumns), spid_);
    statement.bind(1, nameKey(name));
    if (!statement.next()) return std::nullopt;
    return readLogin(statement);
}

std::optional<LoginRecord> Principals::loginById(int64_t id) const {
    Statement statement(db_, QStringLiteral("SELECT %1 FROM kvsys_logins WHERE login_id = ?").arg(kLoginColumns), spid_);
    statement.bind(1, QVariant::fromValue<qint64>(id));
    if (!statement.next()) return std::nullopt;
    return readLogin(statement);
}

int64_t Principals::createLogin(const QString& name, const QString& password, const QString& defaultDatabase) {
    checkName(name);
    const PasswordHash hash = PasswordHash::make(password);
    Statement insert(db_,
                     QStringLiteral("INSERT INTO kvsys_logins (name, name_key, password_salt, password_hash, "
                                    "password_iterations, password_format, enabled, default_database, created_utc) "
                                    "VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)"),
                     spid_);
    insert.bindAll({name, nameKey(name), hash.salt, hash.hash, hash.iterations, int(hash.input), defaultDatabase,
                    nowUtc()});
    runNameWrite(insert, db_, spid_, [&] { serverPrincipalExists(name); });
    return sqlite3_last_insert_rowid(db_);
}

void Principals::setPassword(int64_t loginId, const QString& password) { replacePassword(loginId, password, {}); }

void Principals::upgradePassword(int64_t loginId, const PasswordHash& old, const QString& password) {
    if (!old.isCurrent()) replacePassword(loginId, password, old.hash);
}

void Principals::replacePassword(int64_t loginId, const QString& password, const QByteArray& onlyReplacing) {
    const PasswordHash hash = PasswordHash::make(password);
    Statement update(db_,
                     QStringLiteral("UPDATE kvsys_logins SET password_salt = ?, password_hash = ?, "
                                    "password_iterations = ?, password_format = ? "
                                    "WHERE login_id = ? AND (? IS NULL OR password_hash = ?)"),
                     spid_);
    const QVariant replacing = onlyReplacing.isEmpty() ? QVariant() : QVariant(onlyReplacing);
    update.bindAll({hash.salt, hash.hash, hash.iterations, int(hash.input), QVariant::fromValue<qint64>(loginId),
                    replacing, replacing})
        .run();
}

void Principals::renameLogin(int64_t loginId, const QString& newName) {
    checkName(newName);
    Statement update(db_, QStringLiteral("UPDATE kvsys_logins SET name = ?, name_key = ? WHERE login_id = ?"), spid_);
    update.bindAll({newName, nameKey(newName), QVariant::fromValue<qint64>(loginId)});
    runNameWrite(update, db_, spid_, [&] { serverPrincipalExists(newName); });
}

void Principals::setLoginEnabled(int64_t loginId, bool enabled) {
    Statement update(db_, QStringLiteral("UPDATE kvsys_logins SET enabled = ? WHERE login_id = ?"), spid_);
    update.bindAll({enabled ? 1 : 0, QVariant::fromValue<qint64>(loginId)}).run();
}

int Principals::loginCount() const {
    Statement count(db_, QStringLiteral("SELECT count(*) FROM kvsys_logins"), spid_);
    return count.next() ? static_cast<int>(count.integer(0)) : 0;
}

std::optional<UserRecord> Principals::findUser(const QString& name) const {
    Statement statement(db_,
                        QStringLiteral("SELECT user_id, name, login_id, default_schema FROM kvsys_users "
                                       "WHERE name_key = ?"),
                        spid_);
    statement.bind(1, nameKey(name));
    if (!statement.next()) return std::nullopt;
    return readUser(statement);
}

std::optional<UserRecord> Principals::userOfLogin(int64_t loginId) const {
    Statement statement(db_,
                        QStringLiteral("SELECT user_id, name, login_id, default_schema FROM kvsys_users "
                                       "WHERE login_id = ?"),
                        spid_);
    statement.bind(1, QVariant::fromValue<qint64>(loginId));
    if (!statement.next()) return std::nullopt;
    return readUser(statement);
}

bool Principals::principalNameTaken(const QString& name) const {
    return findUser(name).has_value() || findRole(name).has_value();
}

int64_t Principals::createUser(const QString& name, int64_t loginId, const QString& defaultSchema) {
    checkName(name);
    if (principalNameTaken(name)) databasePrincipalExists(name);
    if (loginId != 0 && userOfLogin(loginId))
        sqlerr::raise(15063, QStringLiteral("The login already has an account under a different user name."));
    Statement insert(db_,
                     QStringLiteral("INSERT INTO kvsys_users (name, name_key, login_id, default_schema) "
                                    "VALUES (?, ?, ?, ?)"),
                     spid_);
    insert.bindAll({name, nameKey(name), loginId == 0 ? QVariant() : QVariant::fromValue<qint64>(loginId),
                    defaultSchema.isEmpty() ? QStringLiteral("dbo") : defaultSchema});
    runNameWrite(insert, db_, spid_, [&] { databasePrincipalExists(name); });
    return sqlite3_last_insert_rowid(db_);
}

void Principals::dropUser(int64_t userId) {
    Statement remove(db_, QStringLiteral("DELETE FROM kvsys_users WHERE user_id = ?"), spid_);
    remove.bind(1, QVariant::fromValue<qint64>(userId)).run();
}

void Principals::renameUser(int64_t userId, const QString& newName) {
    checkName(newName);
    Statement taken(db_, QStringLiteral("SELECT 1 FROM kvsys_users WHERE name_key = ? AND user_id <> ? UNION ALL "
                                        "SELECT 1 FROM kvsys_roles WHERE name_key = ?"),
                    spid_);
    taken.bindAll({nameKey(newName), QVariant::fromValue<qint64>(userId), nameKey(newName)});
    if (taken.next()) databasePrincipalExists(newName);
    Statement update(db_, QStringLiteral("UPDATE kvsys_users SET name = ?, name_key = ? WHERE user_id = ?"), spid_);
    update.bindAll({newName, nameKey(newName), QVariant::fromValue<qint64>(userId)});
    runNameWrite(update, db_, spid_, [&] { databasePrincipalExists(newName); });
}

void Principals::dropLogin(int64_t loginId) {
    Statement remove(db_, QStringLiteral("DELETE FROM kvsys_logins WHERE login_id = ?"), spid_);
    remove.bind(1, QVariant::fromValue<qint64>(loginId)).run();
}

std::optional<int64_t> Principals::findRole(const QString& name) const {
    Statement statement(db_, QStringLiteral("SELECT role_id FROM kvsys_roles WHERE name_key = ?"), spid_);
    statement.bind(1, nameKey(name));
    if (!statement.next()) return std::nullopt;
    return statement.integer(0);
}

int64_t Principals::createRole(const QString& name) {
    checkName(name);
    if (principalNameTaken(name)) databasePrincipalExists(name);
    Statement insert(db_, QStringLiteral("INSERT INTO kvsys_roles (name, name_key) VALUES (?, ?)"), spid_);
    insert.bindAll({name, nameKey(name)});
    runNameWrite(insert, db_, spid_, [&] { databasePrincipalExists(name); });
    return sqlite3_last_insert_rowid(db_);
}

std::pair<int64_t, int64_t> Principals::roleAndMember(const QString& role, const QString& user,
                                                      const QString& verb) const {
    const auto roleId = findRole(role);
    if (!roleId) notAPrincipal(QStringLiteral("role"), role, QStringLiteral("alter"));
    if (nameKey(role) == QStringLiteral("public"))
        sqlerr::raise(15405, QStringLiteral("Cannot use the special principal '%1'.").arg(role));
    const auto member = findUser(user);
    if (!member) {
        sqlerr::raise(15151, QStringLiteral("Cannot %1 the principal '%2', because it does not exist or you do not "
                                            "have permission.")
                                 .arg(verb, user));
    }
    return {*roleId, member->id};
}

void Principals::addRoleMember(const QString& role, const QString& user) {
    const auto [roleId, userId] = roleAndMember(role, user, QStringLiteral("add"));
    Statement insert(db_, QStringLiteral("INSERT OR IGNORE INTO kvsys_role_members (role_id, user_id) VALUES (?, ?)"),
                     spid_);
    insert.bindAll({QVariant::fromValue<qint64>(roleId), QVariant::fromValue<qint64>(userId)}).run();
}

void Principals::dropRoleMember(const QString& role, const QString& user) {
    const auto [roleId, userId] = roleAndMember(role, user, QStringLiteral("drop"));
    Statement remove(db_, QStringLiteral("DELETE FROM kvsys_role_members WHERE role_id = ? AND user_id = ?"), spid_);
    remove.bindAll({QVariant::fromValue<qint64>(roleId), QVariant::fromValue<qint64>(userId)}).run();
}

bool Principals::isRoleMember(int64_t userId, const QString& role) const {
    Statement statement(db_,
                        QStringLiteral("SELECT 1 FROM kvsys_role_members m JOIN kvsys_roles r ON r.role_id = m.role_id "
                                       "WHERE m.user_id = ? AND r.name_key = ?"),
                        spid_);
    statement.bindAll({QVariant::fromValue<qint64>(userId), nameKey(role)});
    return statement.next();
}

std::pair<int64_t, QString> Principals::loginAndServerRole(const QString& login, const QString& role) const {
    const QString canonical = serverRoleName(role);
    if (canonical.isEmpty()) sqlerr::raise(15402, QStringLiteral("'%1' is not a fixed server role.").arg(role));
    const auto record = findLogin(login);
    if (!record)
        sqlerr::raise(15007, QStringLiteral("'%1' is not a valid login or you do not have permission.").arg(login));
    return {record->id, canonical};
}

void Principals::addServerRoleMember(const QString& login, const QString& role) {
    const auto [loginId, canonical] = loginAndServerRole(login, role);
    Statement insert(db_,
                     QStringLiteral("INSERT OR IGNORE INTO kvsys_server_role_members (role, login_id) VALUES (?, ?)"),
                     spid_);
    insert.bindAll({canonical, QVariant::fromValue<qint64>(loginId)}).run();
}

void Principals::dropServerRoleMember(const QString& login, const QString& role) {
    const auto [loginId, canonical] = loginAndServerRole(login, role);
    Statement remove(db_, QStringLiteral("DELETE FROM kvsys_server_role_members WHERE role = ? AND login_id = ?"), spid_);
    remove.bindAll({canonical, QVariant::fromValue<qint64>(loginId)}).run();
}

bool Principals::isServerRoleMember(int64_t loginId, const QString& role) const {
    const QString canonical = serverRoleName(role);
    if (canonical.isEmpty()) return false;
    Statement statement(db_, QStringLiteral("SELECT 1 FROM kvsys_server_role_members WHERE role = ? AND login_id = ?"),
                        spid_);
    statement.bindAll({canonical, QVariant::fromValue<qint64>(loginId)});
    return statement.next();
}

}  // namespace kves
