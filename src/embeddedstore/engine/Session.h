#pragma once
// One session of the embedded store: its own SQLite connection, SPID, login and transaction
// count. It is both the provider session the data-access layer talks to and the context the
// interpreter and the stored procedures run in.
//
// A session is used by one thread at a time; only cancel() may be called from another thread.
#include "AppLocks.h"
#include "DbProvider.h"
#include "FaultInjector.h"
#include "Principals.h"
#include "SessionContext.h"
#include "SpidLease.h"
#include "Sqlite.h"
#include "Store.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace kves {

class Session final : public kvp::db::ProviderSession, public SessionContext {
public:
    // Opens the store "<folder>/<database>.kvstore" and logs in. Raises 18456 (0x80040E4D) for
    // a wrong password or an unknown or disabled login, 0x80004005 when the store is missing or
    // unusable, 4060 when the login has no user in the database, and the login time-out (HYT00,
    // 0x80004005) when it waited longer than `loginTimeout` (zero: no limit) for another
    // session's lock. Logging in to an installed store only reads, so it does not wait for a
    // session that writes.
    static std::unique_ptr<Session> open(const QString& folder, const QString& database, const QString& login,
                                         const QString& password, const QString& applicationName = QString(),
                                         std::chrono::milliseconds loginTimeout = Store::kDefaultLoginTimeout);
    // The same from connection options whose server is "embedded:<folder>" (their login
    // time-out included).
    static std::unique_ptr<Session> open(const kvp::db::ConnectOptions& options);

    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // ProviderSession. execute() consults the fault injector first, then runs a stored
    // procedure through the procedure registry or a batch through the interpreter. A lock
    // another session holds is waited for until the command's time-out (see busyHandler).
    kvp::db::CommandResult execute(const kvp::db::CommandRequest& request, QList<kvp::db::Parameter>& params) override;
    // BEGIN IMMEDIATE at 0: inside a command it waits as the command does; called on its own
    // it waits for the write lock without a limit, until cancel().
    void beginTransaction() override;
    void commitTransaction() override;    // 3902 at 0
    void rollbackTransaction() override;  // 3903 at 0
    int transactionCount() const override;
    void cancel() override;
    void close() override;

    // SessionContext
    sqlite3* db() override { return db_.get(); }
    int32_t spid() const override { return spid_; }
    QString loginName() const override { return loginName_; }
    QString userName() const override { return userName_; }
    QString databaseName() const override { return databaseName_; }
    bool isMember(const QString& role) const override;
    void createLogin(const QString& login, const QString& password, const QString& defaultDatabase) override;
    void alterLoginPassword(const QString& login, const QString& password, const QString& oldPassword) override;
    void alterLoginName(const QString& login, const QString& newName) override;
    void alterLoginEnabled(const QString& login, bool enabled) override;
    void createUser(const QString& user, const QString& login, const QString& defaultSchema) override;
    void dropUser(const QString& user) override;
    void alterUserName(const QString& user, const QString& newName) override;
    void dropLogin(const QString& login) override;
    void addRoleMember(const QString& role, const QString& member) override;
    void dropRoleMember(const QString& role, const QString& member) override;
    void addServerRoleMember(const QString& login, const QString& role) override;
    void dropServerRoleMember(const QString& login, const QString& role) override;
    int hasPermsByName(const QString& securable, const QString& securableClass, const QString& permission) override;
    void checkCancelled() override;
    AppLocks* appLocks() override { return appLocks_.get(); }

    bool isOpen() const { return db_ != nullptr; }
    QString storeFilePath() const { return storeFilePath_; }
    QString applicationName() const { return applicationName_; }  // APP_NAME()
    int32_t storeId() const { return storeId_; }

    // Runs SQLite SQL on this session's connection with bound values and collects the rows;
    // failures raise the SQL-Server-style errors (a refused lock -> 1205, cancel -> cancelled).
    // Outside a command it waits for locks without a limit. A cancel stays in force until the
    // next execute().
    kvp::db::RecordSetPtr query(const QString& sql, const QList<QVariant>& binds = {});

private:
    Session(SqliteHandle db, QString databaseName);
    void logIn(const QString& login, const QString& password, const QString& applicationName);
    void ensureOpen() const;
    kvp::db::CommandResult dispatch(const kvp::db::CommandRequest& request, QList<kvp::db::Parameter>& params);
    template <class Body>
    auto call(int timeoutSeconds, Body&& body) -> decltype(body());
    [[noreturn]] void raiseFault(FaultKind kind);
    void afterCallError(const kvp::db::DatabaseError& error);  // may throw a replacing error
    void rollbackQuietly() noexcept;
    void requireLoginAdministrator() const;  // 15247
    void requireUserAdministrator(const QString& deniedText) const;
    bool administersUsers() const;
    LoginRecord alterableLogin(const QString& login) const;  // 15151 when missing or not allowed

    // Whether to go on waiting for another session's lock; when waits end and what a refused
    // lock means (time-out, cancel or deadlock) is told at its definition.
    static int busyHandler(void* self, int attempts);
    static int progressHandler(void* self);

    SqliteHandle db_;
    SpidLease spidLease_;
    std::unique_ptr<AppLocks> appLocks_;  // freed when the session closes
    QString storeFilePath_;
    mutable std::mutex handleMutex_;  // guards db_ against close() while cancel() interrupts
    QString databaseName_;
    QString loginName_;
    QString applicationName_;
    QString userName_;
    int64_t loginId_ = 0;
    int64_t userId_ = 0;
    int32_t spid_ = 0;
    int32_t storeId_ = 0;
    mutable int transactionCount_ = 0;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> timedOut_{false};
    bool inCall_ = false;  // a call of the data-access layer runs (its deadline holds)
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
};

}  // namespace kves
