#pragma once
// The store's security principals, kept in its own system tables: SQL logins with salted
// password hashes, database users mapped to logins, database roles and their members, and
// membership of the fixed server roles. Names compare case-insensitively and ignore trailing
// blanks, as SQL Server's default collation does. Nothing here checks the caller's rights:
// the session does that before it calls in. Failures raise SQL Server's errors.
#include "PasswordHash.h"

#include <QString>

#include <cstdint>
#include <optional>

struct sqlite3;

namespace kves {

struct LoginRecord {
    int64_t id = 0;
    QString name;
    bool enabled = true;
    QString defaultDatabase;
    PasswordHash password;
};

struct UserRecord {
    int64_t id = 0;
    QString name;
    int64_t loginId = 0;  // 0 = a user without login
    QString defaultSchema;
};

class Principals {
public:
    static constexpr int kMaxNameLength = 128;

    Principals(sqlite3* db, int32_t spid);

    static QString nameKey(const QString& name);
    // "sysadmin" or "securityadmin" in their canonical spelling; empty for any other name.
    static QString serverRoleName(const QString& role);

    std::optional<LoginRecord> findLogin(const QString& name) const;
    std::optional<LoginRecord> loginById(int64_t id) const;
    int64_t createLogin(const QString& name, const QString& password, const QString& defaultDatabase);  // 15025
    void setPassword(int64_t loginId, const QString& password);
    // Makes the hash of a login again under the current rules when `old` (the stored hash that
    // `password` just matched) is older; nothing is written when it is current, or when the
    // password changed meanwhile.
    void upgradePassword(int64_t loginId, const PasswordHash& old, const QString& password);
    void renameLogin(int64_t loginId, const QString& newName);  // 15025
    void setLoginEnabled(int64_t loginId, bool enabled);
    int loginCount() const;

    std::optional<UserRecord> findUser(const QString& name) const;
    std::optional<UserRecord> userOfLogin(int64_t loginId) const;
    int64_t createUser(const QString& name, int64_t loginId, const QString& defaultSchema);  // 15023, 15063
    void dropUser(int64_t userId);
    void renameUser(int64_t userId, const QString& newName);  // 15023
    // The login and its server-role memberships go; a user of it stays, without login.
    void dropLogin(int64_t loginId);

    std::optional<int64_t> findRole(const QString& name) const;
    int64_t createRole(const QString& name);  // 15023
    void addRoleMember(const QString& role, const QString& user);   // 15151, 15405
    void dropRoleMember(const QString& role, const QString& user);  // 15151, 15405
    bool isRoleMember(int64_t userId, const QString& role) const;

    void addServerRoleMember(const QString& login, const QString& role);  // 15007, 15402
    void dropServerRoleMember(const QString& login, const QString& role);
    bool isServerRoleMember(int64_t loginId, const QString& role) const;

private:
    void checkName(const QString& name) const;  // 15006
    // A new hash of `password`; with `onlyReplacing`, only while that is still the stored hash.
    void replacePassword(int64_t loginId, const QString& password, const QByteArray& onlyReplacing);
    bool principalNameTaken(const QString& name) const;  // a user or role of that name exists
    std::pair<int64_t, int64_t> roleAndMember(const QString& role, const QString& user, const QString& verb) const;
    std::pair<int64_t, QString> loginAndServerRole(const QString& login, const QString& role) const;

    sqlite3* db_;
    int32_t spid_;
};

}  // namespace kves
