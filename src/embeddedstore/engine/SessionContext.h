#pragma once
// What the T-SQL interpreter and the stored procedures see of the session they run in.
// The store core implements it (one per data-access connection); tests may give a double.
#include "DbTypes.h"

#include <QString>
#include <QStringList>

struct sqlite3;

namespace kves {

class AppLocks;

class SessionContext {
public:
    virtual ~SessionContext();

    virtual sqlite3* db() = 0;  // this session's own SQLite connection
    virtual int32_t spid() const = 0;
    virtual QString loginName() const = 0;
    virtual QString userName() const = 0;  // database user of the login
    virtual QString databaseName() const = 0;

    // Database roles ("public", "MeshvaultUser", "MeshvaultAdmin", ...) and server roles
    // ("sysadmin", "securityadmin"), of this session's login, case-insensitive.
    virtual bool isMember(const QString& role) const = 0;

    // Transactions with SQL Server's nesting: BEGIN increments the count (a real SQLite
    // transaction starts at 0 -> 1), COMMIT decrements it (commits at 1 -> 0, raises 3902 at 0),
    // ROLLBACK rolls everything back and sets the count to 0 (raises 3903 at 0).
    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
    virtual int transactionCount() const = 0;

    // Security statements, with names and literals already parsed (never spliced).
    virtual void createLogin(const QString& login, const QString& password, const QString& defaultDatabase) = 0;
    virtual void alterLoginPassword(const QString& login, const QString& password, const QString& oldPassword) = 0;
    virtual void alterLoginName(const QString& login, const QString& newName) = 0;
    virtual void alterLoginEnabled(const QString& login, bool enabled) = 0;
    virtual void createUser(const QString& user, const QString& login, const QString& defaultSchema) = 0;
    virtual void dropUser(const QString& user) = 0;
    virtual void alterUserName(const QString& user, const QString& newName) = 0;
    // Drops the login; its database user stays, without login.
    virtual void dropLogin(const QString& login) = 0;
    virtual void addRoleMember(const QString& role, const QString& member) = 0;      // database role, member = user
    virtual void dropRoleMember(const QString& role, const QString& member) = 0;
    virtual void addServerRoleMember(const QString& login, const QString& role) = 0;  // server role
    virtual void dropServerRoleMember(const QString& login, const QString& role) = 0;
    // HAS_PERMS_BY_NAME(securable, class, permission): 1, 0, or NULL (-1 here) for an unknown class.
    virtual int hasPermsByName(const QString& securable, const QString& securableClass, const QString& permission) = 0;

    // Throws the cancellation error when the running command was cancelled from another thread.
    virtual void checkCancelled() = 0;

    // The application locks this session holds (dbo.GAL, dbo.RAL); none for a session that
    // cannot hold any.
    virtual AppLocks* appLocks() { return nullptr; }
};

}  // namespace kves
