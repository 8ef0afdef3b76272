#include "DbConnection.h"

#include "DbConnectionString.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kvp::db {

namespace {

// How long close() waits for a cancelled operation to give the session back.
constexpr auto kCloseWait = std::chrono::seconds(30);

DatabaseError stateError(const QString& message, const QString& sqlState) {
    return DatabaseError(message, 0, kCommandError, sqlState);
}

void wipe(QString& secret) {
    secret.fill(QChar(u'\0'));
    secret.clear();
}

}  // namespace

struct ConnectionState {
    mutable std::mutex mutex;
    std::condition_variable idle;
    std::shared_ptr<ProviderSession> session;
    bool busy = false;
    ErrorList errors;

    void setErrors(ErrorList list) {
        const std::lock_guard lock(mutex);
        errors = std::move(list);
    }
};

// ---- OperationLease ----

OperationLease::OperationLease(std::shared_ptr<ConnectionState> state, std::shared_ptr<ProviderSession> session)
    : state_(std::move(state)), session_(std::move(session)) {}

OperationLease::~OperationLease() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->busy = false;
    }
    state_->idle.notify_all();
}

void OperationLease::recordFailure(const DatabaseError& error) const { state_->setErrors(error.errors()); }

// ---- Connection ----

Connection::Connection() : state_(std::make_shared<ConnectionState>()) {}

Connection::~Connection() {
    try {
        close();
    } catch (...) {  // a destructor never throws; the session is gone either way
    }
}

void Connection::setConnectionString(const QString& text) {
    ConnectionString::parse(text);  // rejects malformed text and passwords
    connectionString_ = text;
}

bool Connection::connected() const {
    const std::lock_guard lock(state_->mutex);
    return state_->session != nullptr;
}

void Connection::open(const QString& user, const QString& password) {
    clearErrors();
    if (connected()) {
        const DatabaseError error = stateError(QStringLiteral("The connection is already open"), QStringLiteral("08002"));
        state_->setErrors(error.errors());
        throw error;
    }
    const ConnectionString parsed = ConnectionString::parse(connectionString_);
    ConnectOptions options;
    options.provider = parsed.value(QStringLiteral("Provider"));
    options.applicationName = parsed.value(QStringLiteral("Application Name"));
    options.server = parsed.value(QStringLiteral("Data Source"));
    options.database = defaultDatabase_.isEmpty() ? parsed.value(QStringLiteral("Initial Catalog")) : defaultDatabase_;
    options.user = user;
    options.password = password;
    options.loginTimeoutSeconds = connectionTimeout_;
    std::shared_ptr<ProviderSession> session;
    try {
        session = openProviderSession(options);
    } catch (const DatabaseError& e) {
        wipe(options.password);
        state_->setErrors(e.errors());
        throw;
    } catch (...) {
        wipe(options.password);
        throw;
    }
    wipe(options.password);
    const std::lock_guard lock(state_->mutex);
    state_->session = std::move(session);
}

void Connection::close() {
    std::unique_lock lock(state_->mutex);
    std::shared_ptr<ProviderSession> session = std::move(state_->session);
    if (!session) return;
    if (state_->busy) {
        session->cancel();
        state_->idle.wait_for(lock, kCloseWait, [this] { return !state_->busy; });
    }
    lock.unlock();
    try {
        session->close();
    } catch (const DatabaseError& e) {
        state_->setErrors(e.errors());
        throw;
    }
}

std::unique_ptr<OperationLease> Connection::beginOperation() {
    std::shared_ptr<ProviderSession> session;
    {
        const std::lock_guard lock(state_->mutex);
        state_->errors.clear();
        if (!state_->session) throw stateError(QStringLiteral("The connection is closed"), QStringLiteral("08003"));
        if (state_->busy) {
            const DatabaseError error = stateError(QStringLiteral("The connection is busy with another command"), QStringLiteral("HY010"));
            state_->errors = error.errors();
            throw error;
        }
        state_->busy = true;
        session = state_->session;
    }
    return std::make_unique<OperationLease>(state_, std::move(session));
}

void Connection::cancelRunning() {
    std::shared_ptr<ProviderSession> session;
    {
        const std::lock_guard lock(state_->mutex);
        if (!state_->busy) return;
        session = state_->session;
    }
    if (session) session->cancel();
}

ProviderSession& Connection::session() const {
    const std::lock_guard lock(state_->mutex);
    if (!state_->session) throw stateError(QStringLiteral("The connection is closed"), QStringLiteral("08003"));
    return *state_->session;
}

int Connection::beginTrans() {
    const auto lease = beginOperation();
    return lease->run([](ProviderSession& s) {
        s.beginTransaction();
        return s.transactionCount();
    });
}

void Connection::commitTrans() {
    const auto lease = beginOperation();
    lease->run([](ProviderSession& s) { s.commitTransaction(); });
}

void Connection::rollbackTrans() {
    const auto lease = beginOperation();
    lease->run([](ProviderSession& s) { s.rollbackTransaction(); });
}

int Connection::transactionCount() const {
    std::shared_ptr<ProviderSession> session;
    {
        const std::lock_guard lock(state_->mutex);
        session = state_->session;
    }
    return session ? session->transactionCount() : 0;
}

bool Connection::inTransaction() const { return transactionCount() > 0; }

ErrorList Connection::errors() const {
    const std::lock_guard lock(state_->mutex);
    return state_->errors;
}

void Connection::clearErrors() { state_->setErrors({}); }

}  // namespace kvp::db
