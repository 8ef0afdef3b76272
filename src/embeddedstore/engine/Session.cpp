#include "Session.h"

#include "CommandCounter.h"
#include "Permissions.h"
#include "ProcedureRegistry.h"
#include "SqlErrors.h"
#include "Store.h"
#include "TsqlInterpreter.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <thread>

namespace kves {

using kvp::db::CommandRequest;
using kvp::db::CommandResult;
using kvp::db::DatabaseError;
using kvp::db::Parameter;

namespace {

constexpr int kProgressSteps = 1000;
constexpr auto kNoDeadline = std::chrono::steady_clock::time_point::max();
const QString kEmbeddedPrefix = QStringLiteral("embedded:");

[[noreturn]] void noPermission() {
    sqlerr::raise(15247, QStringLiteral("User does not have permission to perform this action."), QStringLiteral("42000"));
}

[[noreturn]] void cannotAlterLogin(const QString& login) {
    sqlerr::raise(15151, QStringLiteral("Cannot alter the login '%1', because it does not exist or you do not have "
                                        "permission.")
                             .arg(login));
}

bool sameName(const QString& a, const QString& b) { return Principals::nameKey(a) == Principals::nameKey(b); }

// A hash made under older rules is made again now that the password is known: a rare one-off
// write, which may fail (a busy or read-only store) without costing the login; the next login
// tries again.
void upgradePasswordHash(Principals& principals, const LoginRecord& record, const QString& password) {
    try {
        principals.upgradePassword(record.id, record.password, password);
    } catch (const DatabaseError&) {
    }
}

}  // namespace

Session::Session(SqliteHandle db, QString databaseName)
    : db_(std::move(db)),
      storeFilePath_(QString::fromUtf8(sqlite3_db_filename(db_.get(), "main"))),
      databaseName_(std::move(databaseName)) {
    sqlite3_progress_handler(db_.get(), kProgressSteps, &Session::progressHandler, this);
}

Session::~Session() {
    try {
        close();
    } catch (...) {
        // Closing never fails in a way a destructor could report.
    }
}

std::unique_ptr<Session> Session::open(const QString& folder, const QString& database, const QString& login,
                                       const QString& password, const QString& applicationName,
                                       std::chrono::milliseconds loginTimeout) {
    SqliteHandle db = Store::open(folder, database, loginTimeout);
    std::unique_ptr<Session> session;
    // Until logged in, the connection keeps the wait Store::open gave it: the login time-out.
    Store::opening([&] {
        const StoreInfo info = Store::readInfo(db.get());
        session.reset(new Session(std::move(db), info.databaseName));
        session->storeId_ = info.storeId;
        session->logIn(login, password, applicationName);
    });
    sqlite3_busy_handler(session->db_.get(), &Session::busyHandler, session.get());
    return session;
}

std::unique_ptr<Session> Session::open(const kvp::db::ConnectOptions& options) {
    if (!options.server.startsWith(kEmbeddedPrefix, Qt::CaseInsensitive))
        sqlerr::connectionLost(QStringLiteral("'%1' does not name an embedded store.").arg(options.server));
    const QString folder = options.server.mid(kEmbeddedPrefix.size());
    return open(folder, options.database, options.user, options.password, options.applicationName,
                std::chrono::seconds(std::max(0, options.loginTimeoutSeconds)));
}

void Session::logIn(const QString& login, const QString& password, const QString& applicationName) {
    Principals principals(db_.get(), 0);
    const std::optional<LoginRecord> record = principals.findLogin(login);
    // An unknown login costs the same derivation as a known one.
    const bool passwordMatches = (record ? record->password : PasswordHash{}).matches(password);
    if (!record || !passwordMatches || !record->enabled) sqlerr::loginFailed(login);
    upgradePasswordHash(principals, *record, password);

    loginId_ = record->id;
    loginName_ = record->name;
    if (const auto user = principals.userOfLogin(loginId_)) {
        userId_ = user->id;
        userName_ = user->name;
    } else if (principals.isServerRoleMember(loginId_, QStringLiteral("sysadmin"))) {
        userName_ = QStringLiteral("dbo");
    } else {
        throw sqlerr::make(4060, QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                                     .arg(databaseName_),
                           QStringLiteral("42000"), kvp::db::kUnspecifiedError);
    }

    spidLease_ = SpidLease::acquire(storeFilePath_);
    spid_ = spidLease_.spid();
    appLocks_ = std::make_unique<AppLocks>(storeFilePath_);
    applicationName_ = applicationName;
}

void Session::ensureOpen() const {
    if (!db_) sqlerr::connectionLost(QStringLiteral("The connection to the store is closed."));
}

// ---- commands ---------------------------------------------------------------------------

// One call of the data-access layer: a command with its time-out (0: none), or a transaction
// call outside a command (no time-out). The deadline bounds the call's lock waits and long
// statements; a failure becomes what the caller is told (afterCallError). A call made by a
// running one (BEGIN TRAN in a batch) keeps the running call's deadline.
template <class Body>
auto Session::call(int timeoutSeconds, Body&& body) -> decltype(body()) {
    ensureOpen();
    if (inCall_) return body();
    cancelled_ = false;
    timedOut_ = false;
    inCall_ = true;
    deadline_ = timeoutSeconds > 0 ? std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds)
                                   : kNoDeadline;
    const auto end = qScopeGuard([this] {
        inCall_ = false;
        deadline_ = kNoDeadline;
        // Whatever ended the transaction (COMMIT, ROLLBACK, a deadlock), its locks end with it.
        if (appLocks_ && transactionCount() == 0) appLocks_->releaseAllTransactionOwned();
    });
    try {
        return body();
    } catch (const DatabaseError& error) {
        afterCallError(error);
        throw;
    }
}

CommandResult Session::execute(const CommandRequest& request, QList<Parameter>& params) {
    return call(request.timeoutSeconds, [&] {
        CommandCounter::note(request.text);
        if (const auto fault = FaultInjector::take(request.text)) raiseFault(*fault);
        return dispatch(request, params);
    });
}

CommandResult Session::dispatch(const CommandRequest& request, QList<Parameter>& params) {
    if (request.type == kvp::db::cmdStoredProc) return ProcedureRegistry::instance().call(*this, request.text, params);
    return TsqlInterpreter(*this).run(request.text, params);
}

void Session::raiseFault(FaultKind kind) {
    switch (kind) {
    case FaultKind::Deadlock: sqlerr::deadlock(spid_);
    case FaultKind::DuplicateKey:
        sqlerr::duplicateKey(QStringLiteral("PK_OPV"), QStringLiteral("dbo.OPV"), QStringLiteral("injected"));
    case FaultKind::ConnectionLost: break;
    }
    sqlerr::connectionLost(QStringLiteral("Communication link failure"));
}

void Session::afterCallError(const DatabaseError& error) {
    if (error.number() == kvp::db::kUnspecifiedError) {
        close();
        return;
    }
    transactionCount();  // picks up a rollback SQLite did on its own
    const bool lockRefused = error.nativeError() == sqlerr::kDeadlockVictim;
    // A time-out or cancel leaves the transaction as it is, as on a server.
    if (timedOut_ && (lockRefused || error.number() == kvp::db::kCancelled)) sqlerr::queryTimeoutExpired();
    if (cancelled_ && lockRefused) sqlerr::cancelled();
    if (lockRefused) {
        rollbackQuietly();  // the deadlock victim loses its transaction
        sqlerr::deadlock(spid_);
    }
}

kvp::db::RecordSetPtr Session::query(const QString& sql, const QList<QVariant>& binds) {
    ensureOpen();
    return queryRecordSet(db_.get(), sql, binds, spid_);
}

void Session::cancel() {
    std::lock_guard lock(handleMutex_);
    cancelled_ = true;
    if (db_) sqlite3_interrupt(db_.get());
}

void Session::checkCancelled() {
    if (cancelled_) sqlerr::cancelled();
}

void Session::close() {
    std::lock_guard lock(handleMutex_);
    if (!db_) return;
    rollbackQuietly();
    db_.reset();
    if (appLocks_) appLocks_->releaseAll();  // the session's application locks end with it
    spidLease_.release();  // only now: no other session may get the id while this one still runs
}

// The lock waits of a session and what ends them.
//
// SQLite asks the busy handler whether to wait only when waiting can help: the session holds no
// read snapshot, so the session that writes will commit or roll back and let it in. Such a wait
// lasts until the command's time-out passes (none for a time-out of 0, nor outside a command)
// or the command is cancelled; ending there is a time-out ("Query timeout expired") or a
// cancel, never a deadlock.
//
// A session that already reads inside a transaction (or through a statement still open) and
// then wants to write, while another session writes or has committed since its snapshot was
// taken, gets SQLITE_BUSY (or BUSY_SNAPSHOT) at once, without the handler being asked: its
// snapshot can never become the newest again, so no wait could end. That is the deadlock of
// two readers that both want to write; the session that finds the other ahead of it is the
// victim: its transaction is rolled back and it gets 1205 with its own SPID, while the other
// goes on and commits. So a refused lock is a deadlock exactly when the handler did not give up
// on a wait; afterCallError tells the caller which it was.
int Session::busyHandler(void* self, int attempts) {
    auto* session = static_cast<Session*>(self);
    if (session->cancelled_) return 0;
    const auto now = std::chrono::steady_clock::now();
    if (now >= session->deadline_) {
        session->timedOut_ = true;
        return 0;
    }
    const std::chrono::steady_clock::duration pause = std::chrono::milliseconds(std::min(1 + attempts, 20));
    std::this_thread::sleep_for(std::min(pause, session->deadline_ - now));
    return 1;
}

int Session::progressHandler(void* self) {
    auto* session = static_cast<Session*>(self);
    if (session->cancelled_) return 1;
    if (std::chrono::steady_clock::now() < session->deadline_) return 0;
    session->timedOut_ = true;
    return 1;
}

// ---- transactions -----------------------------------------------------------------------

void Session::beginTransaction() {
    call(0, [this] {
        // The write lock is taken at the start, so a transaction never holds a read snapshot
        // that it could not turn into a write: transactions of sessions wait for each other
        // and never deadlock.
        if (transactionCount() == 0) execSql(db_.get(), "BEGIN IMMEDIATE", spid_);
        ++transactionCount_;
    });
}

void Session::commitTransaction() {
    call(0, [this] {
        if (transactionCount() == 0) {
            sqlerr::raise(3902,
                          QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                          QStringLiteral("25000"));
        }
        if (transactionCount_ == 1) {
            try {
                execSql(db_.get(), "COMMIT", spid_);
            } catch (const DatabaseError&) {
                rollbackQuietly();
                throw;
            }
        }
        --transactionCount_;
    });
}

void Session::rollbackTransaction() {
    call(0, [this] {
        if (transactionCount() == 0) {
            sqlerr::raise(3903,
                          QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                          QStringLiteral("25000"));
        }
        transactionCount_ = 0;
        execSql(db_.get(), "ROLLBACK", spid_);
    });
}

int Session::transactionCount() const {
    if (transactionCount_ > 0 && (!db_ || sqlite3_get_autocommit(db_.get()) != 0)) transactionCount_ = 0;
    return transactionCount_;
}

void Session::rollbackQuietly() noexcept {
    transactionCount_ = 0;
    if (db_ && sqlite3_get_autocommit(db_.get()) == 0) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

// ---- roles and permissions --------------------------------------------------------------

bool Session::isMember(const QString& role) const {
    ensureOpen();
    const Principals principals(db_.get(), spid_);
    if (!Principals::serverRoleName(role).isEmpty()) return principals.isServerRoleMember(loginId_, role);
    if (!principals.findRole(role)) return false;
    if (sameName(role, QStringLiteral("public"))) return true;
    if (principals.isServerRoleMember(loginId_, QStringLiteral("sysadmin"))) return true;
    return userId_ != 0 && principals.isRoleMember(userId_, role);
}

int Session::hasPermsByName(const QString& securable, const QString& securableClass, const QString& permission) {
    ensureOpen();
    const bool databaseClass = securableClass.trimmed().compare(QStringLiteral("DATABASE"), Qt::CaseInsensitive) == 0;
    if (databaseClass && !securable.isEmpty() && !sameName(securable, databaseName_)) return -1;
    return Permissions::check(securableClass, permission, [this](const QString& role) { return isMember(role); });
}

void Session::requireLoginAdministrator() const {
    if (!isMember(QStringLiteral("sysadmin")) && !isMember(QStringLiteral("securityadmin"))) noPermission();
}

bool Session::administersUsers() const {
    return isMember(QStringLiteral("MeshvaultAdmin")) || isMember(QStringLiteral("db_owner"));
}

// ---- logins -----------------------------------------------------------------------------

void Session::createLogin(const QString& login, const QString& password, const QString& defaultDatabase) {
    ensureOpen();
    requireLoginAdministrator();
    const QString database = defaultDatabase.isEmpty() ? databaseName_ : defaultDatabase;
    if (!sameName(database, databaseName_) && !sameName(database, QStringLiteral("master"))) {
        sqlerr::raise(15010, QStringLiteral("The database '%1' does not exist. Supply a valid database name. To see "
                                            "available databases, use sys.databases.")
                                 .arg(database));
    }
    Principals(db_.get(), spid_).createLogin(login, password, database);
}

LoginRecord Session::alterableLogin(const QString& login) const {
    ensureOpen();
    const std::optional<LoginRecord> record = Principals(db_.get(), spid_).findLogin(login);
    if (!record) cannotAlterLogin(login);
    return *record;
}

void Session::alterLoginPassword(const QString& login, const QString& password, const QString& oldPassword) {
    const LoginRecord record = alterableLogin(login);
    const bool administrator = isMember(QStringLiteral("sysadmin")) || isMember(QStringLiteral("securityadmin"));
    const bool ownLogin = record.id == loginId_;
    // Changing one's own password without the administrators' right needs the old one.
    const bool oldGiven = !oldPassword.isEmpty();
    if (!administrator && !(ownLogin && oldGiven)) cannotAlterLogin(login);
    if (oldGiven && !record.password.matches(oldPassword)) cannotAlterLogin(login);
    Principals(db_.get(), spid_).setPassword(record.id, password);
}

void Session::alterLoginName(const QString& login, const QString& newName) {
    const LoginRecord record = alterableLogin(login);
    if (!isMember(QStringLiteral("sysadmin")) && !isMember(QStringLiteral("securityadmin"))) cannotAlterLogin(login);
    Principals(db_.get(), spid_).renameLogin(record.id, newName);
    if (record.id == loginId_) loginName_ = newName;
}

void Session::alterLoginEnabled(const QString& login, bool enabled) {
    const LoginRecord record = alterableLogin(login);
    if (!isMember(QStringLiteral("sysadmin")) && !isMember(QStringLiteral("securityadmin"))) cannotAlterLogin(login);
    Principals(db_.get(), spid_).setLoginEnabled(record.id, enabled);
}

void Session::addServerRoleMember(const QString& login, const QString& role) {
    ensureOpen();
    requireLoginAdministrator();
    // Only a sysadmin may make another one.
    if (sameName(role, QStringLiteral("sysadmin")) && !isMember(QStringLiteral("sysadmin"))) noPermission();
    Principals(db_.get(), spid_).addServerRoleMember(login, role);
}

void Session::dropServerRoleMember(const QString& login, const QString& role) {
    ensureOpen();
    requireLoginAdministrator();
    if (sameName(role, QStringLiteral("sysadmin")) && !isMember(QStringLiteral("sysadmin"))) noPermission();
    Principals(db_.get(), spid_).dropServerRoleMember(login, role);
}

// ---- database users and roles -----------------------------------------------------------

void Session::createUser(const QString& user, const QString& login, const QString& defaultSchema) {
    ensureOpen();
    if (!administersUsers()) noPermission();
    Principals principals(db_.get(), spid_);
    const QString loginName = login.isEmpty() ? user : login;
    const std::optional<LoginRecord> record = principals.findLogin(loginName);
    if (!record) {
        sqlerr::raise(15007,
                      QStringLiteral("'%1' is not a valid login or you do not have permission.").arg(loginName));
    }
    principals.createUser(user, record->id, defaultSchema);
}

void Session::dropUser(const QString& user) {
    ensureOpen();
    Principals principals(db_.get(), spid_);
    const std::optional<UserRecord> record = principals.findUser(user);
    if (!record || !administersUsers()) {
        sqlerr::raise(15151, QStringLiteral("Cannot drop the user '%1', because it does not exist or you do not have "
                                            "permission.")
                                 .arg(user));
    }
    principals.dropUser(record->id);
    if (record->id == userId_) userId_ = 0;
}

void Session::alterUserName(const QString& user, const QString& newName) {
    ensureOpen();
    Principals principals(db_.get(), spid_);
    const std::optional<UserRecord> record = principals.findUser(user);
    if (!record || !administersUsers()) {
        sqlerr::raise(15151, QStringLiteral("Cannot alter the user '%1', because it does not exist or you do not have "
                                            "permission.")
                                 .arg(user));
    }
    principals.renameUser(record->id, newName);
}

void Session::dropLogin(const QString& login) {
    ensureOpen();
    const std::optional<LoginRecord> record = Principals(db_.get(), spid_).findLogin(login);
    if (!record || (!isMember(QStringLiteral("sysadmin")) && !isMember(QStringLiteral("securityadmin")))) {
        sqlerr::raise(15151, QStringLiteral("Cannot drop the login '%1', because it does not exist or you do not have "
                                            "permission.")
                                 .arg(login));
    }
    if (record->id == loginId_) {
        sqlerr::raise(15434, QStringLiteral("Could not drop login '%1' as the user is currently logged in.").arg(login));
    }
    // Only a sysadmin may drop one.
    if (Principals(db_.get(), spid_).isServerRoleMember(record->id, QStringLiteral("sysadmin")) &&
        !isMember(QStringLiteral("sysadmin")))
        noPermission();
    Principals(db_.get(), spid_).dropLogin(record->id);
}

void Session::requireUserAdministrator(const QString& role) const {
    if (administersUsers()) return;
    sqlerr::raise(15151, QStringLiteral("Cannot alter the role '%1', because it does not exist or you do not have "
                                        "permission.")
                             .arg(role));
}

void Session::addRoleMember(const QString& role, const QString& member) {
    ensureOpen();
    requireUserAdministrator(role);
    Principals(db_.get(), spid_).addRoleMember(role, member);
}

void Session::dropRoleMember(const QString& role, const QString& member) {
    ensureOpen();
    requireUserAdministrator(role);
    Principals(db_.get(), spid_).dropRoleMember(role, member);
}

}  // namespace kves
