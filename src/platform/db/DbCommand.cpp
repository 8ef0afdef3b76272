#include "DbCommand.h"

#include "DbValue.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kvp::db {

namespace {

// A cancelled call that has not ended after this long is left to finish on its own.
constexpr int kDestroyWaitMs = 30000;
// While a cancel is pending, it is repeated this often: a cancel that arrives just before the
// provider starts its call would otherwise be lost.
constexpr auto kCancelRepeat = std::chrono::milliseconds(50);

DatabaseError sequenceError(const QString& message) { return DatabaseError(message, 0, kCommandError, QStringLiteral("HY010")); }

DatabaseError cancelledError() {
    return DatabaseError(QStringLiteral("Operation cancelled"), 0, kCancelled, QStringLiteral("HY008"));
}

QString bareName(const QString& name) {
    const QString trimmed = name.trimmed();
    return trimmed.startsWith(u'@') ? trimmed.mid(1) : trimmed;
}

// The name without blanks around it and without its "@", without copying it: every parameter
// created is compared with all before it.
QStringView bareView(const QString& name) {
    const QStringView trimmed = QStringView(name).trimmed();
    return trimmed.startsWith(u'@') ? trimmed.mid(1) : trimmed;
}

bool sameName(const QString& a, const QString& b) { return bareView(a).compare(bareView(b), Qt::CaseInsensitive) == 0; }

Dataset datasetOf(CommandResult& result) {
    if (result.recordSets.empty()) result.recordSets.push_back(std::make_shared<const RecordSet>());
    return Dataset(std::move(result.recordSets));
}

}  // namespace

struct Command::AsyncCall {
    std::mutex mutex;
    std::condition_variable ended;
    ExecutionState state = ExecutionState::Executing;
    bool cancelRequested = false;
    bool taken = false;
    bool expectRows = false;
    std::unique_ptr<OperationLease> lease;  // held by the worker while the call runs
    CommandRequest request;
    QList<Parameter> params;
    CommandResult result;
    std::exception_ptr error;
    std::thread thread;

    void requestCancel() {
        const std::lock_guard lock(mutex);
        if (state != ExecutionState::Executing) return;
        cancelRequested = true;
        if (lease) lease->session().cancel();
    }

    void work() {
        CommandResult callResult;
        std::exception_ptr failure;
        ExecutionState final = ExecutionState::Done;
        try {
            callResult = lease->run([this](ProviderSession& session) {
                {
                    const std::lock_guard lock(mutex);
                    if (cancelRequested) throw cancelledError();
                }
                return session.execute(request, params);
            });
        } catch (const DatabaseError& e) {
            failure = std::current_exception();
            final = e.number() == kCancelled ? ExecutionState::Cancelled : ExecutionState::Failed;
        } catch (...) {
            failure = std::current_exception();
            final = ExecutionState::Failed;
        }
        std::unique_ptr<OperationLease> done;
        {
            const std::lock_guard lock(mutex);
            done = std::move(lease);
        }
        done.reset();  // the connection is free again before anyone sees the call ended
        {
            const std::lock_guard lock(mutex);
            result = std::move(callResult);
            error = failure;
            state = final;
        }
        ended.notify_all();
    }
};

Command::Command(Connection* connection) : connection_(connection) {}

Command::~Command() {
    if (!async_) return;
    async_->requestCancel();
    waitForCompletion(kDestroyWaitMs);
    if (!async_->thread.joinable()) return;
    if (state() == ExecutionState::Executing)
        async_->thread.detach();  // the worker owns what it uses and ends on its own
    else
        async_->thread.join();
}

void Command::setConnection(Connection* connection) {
    checkNotRunning();
    connection_ = connection;
}

Connection& Command::requireConnection() const {
    if (!connection_) throw DatabaseError(QStringLiteral("The command has no connection"), 0, kCommandError, QStringLiteral("08003"));
    return *connection_;
}

// ---- parameters ----

Parameter& Command::createParameter(const QString& name, FieldType type, ParameterDirection direction, int32_t size,
                                    const QVariant& value) {
    if (findParameter(name))
        throw DatabaseError(QStringLiteral("Parameter '%1' already exists").arg(bareName(name)), 0, 0, QString());
    parameters_.push_back(Parameter{bareName(name), type, direction, size, value});
    return parameters_.back();
}

Parameter* Command::findParameter(const QString& name) {
    for (Parameter& p : parameters_)
        if (sameName(p.name, name)) return &p;
    return nullptr;
}

Parameter& Command::parameter(const QString& name) {
    Parameter* p = findParameter(name);
    if (!p) throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(bareName(name)), 0, 0, QString());
    return *p;
}

const Parameter& Command::parameter(const QString& name) const { return const_cast<Command*>(this)->parameter(name); }

Parameter& Command::parameterAt(int index) {
    if (index < 0 || index >= parameterCount())
        throw DatabaseError(QStringLiteral("Parameter index %1 out of range").arg(index), 0, 0, QString());
    return parameters_[size_t(index)];
}

const Parameter& Command::parameterAt(int index) const { return const_cast<Command*>(this)->parameterAt(index); }

void Command::clearParameters() {
    checkNotRunning();
    parameters_.clear();
}

// The parameters as the provider receives them: values in the type's own QVariant type,
// outputs without a value.
QList<Parameter> Command::parametersForCall() const {
    QList<Parameter> list;
    list.reserve(qsizetype(parameters_.size()));
    for (const Parameter& p : parameters_) {
        Parameter copy = p;
        const bool sendsValue = p.direction == pdInput || p.direction == pdInputOutput;
        copy.value = sendsValue ? toFieldValue(p.type, p.value) : QVariant();
        list.append(copy);
    }
    return list;
}

void Command::readBack(const QList<Parameter>& params) {
    for (const Parameter& returned : params) {
        if (returned.direction == pdInput) continue;
        if (Parameter* own = findParameter(returned.name)) own->value = returned.value;
    }
}

// ---- synchronous calls ----

CommandRequest Command::request() const {
    CommandRequest r;
    r.type = commandType_;
    r.text = commandText_;
    r.timeoutSeconds = commandTimeout_ < 0 ? requireConnection().commandTimeout() : commandTimeout_;
    return r;
}

void Command::checkNotRunning() const {
    if (state() == ExecutionState::Executing) throw sequenceError(QStringLiteral("The command is still executing"));
}

CommandResult Command::run(const OperationLease& lease, QList<Parameter>& params, const CommandRequest& r) const {
    return lease.run([&](ProviderSession& session) { return session.execute(r, params); });
}

CommandResult Command::call(bool) {
    checkNotRunning();
    const CommandRequest r = request();
    QList<Parameter> params = parametersForCall();
    CommandResult result;
    {
        const auto lease = requireConnection().beginOperation();
        result = run(*lease, params, r);
    }
    readBack(params);
    rowsAffected_ = result.rowsAffected;
    return result;
}

int64_t Command::execute() { return call(false).rowsAffected; }

Dataset Command::open() {
    CommandResult result = call(true);
    return datasetOf(result);
}

// ---- asynchronous calls ----

void Command::startAsync(bool expectRows) {
    checkNotRunning();
    finishAsync();
    auto asyncCall = std::make_shared<AsyncCall>();
    asyncCall->request = request();
    asyncCall->params = parametersForCall();
    asyncCall->expectRows = expectRows;
    asyncCall->lease = requireConnection().beginOperation();
    // The worker holds the call's state itself, so it never touches this command.
    asyncCall->thread = std::thread([call = asyncCall] { call->work(); });
    async_ = std::move(asyncCall);
}

void Command::executeAsync() { startAsync(false); }

void Command::openAsync() { startAsync(true); }

void Command::finishAsync() {
    if (async_ && async_->thread.joinable()) async_->thread.join();
}

ExecutionState Command::state() const {
    if (!async_) return ExecutionState::Idle;
    const std::lock_guard lock(async_->mutex);
    return async_->state;
}

bool Command::waitForCompletion(int timeoutMs) {
    if (!async_) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    std::unique_lock lock(async_->mutex);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        const auto slice = std::min<std::chrono::steady_clock::duration>(deadline - now, kCancelRepeat);
        if (async_->ended.wait_for(lock, std::max(slice, std::chrono::steady_clock::duration::zero()),
                                   [this] { return async_->state != ExecutionState::Executing; }))
            return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (async_->cancelRequested && async_->lease) async_->lease->session().cancel();
    }
}

void Command::cancel() {
    if (async_) async_->requestCancel();
}

Dataset Command::takeResult() {
    if (!async_) throw sequenceError(QStringLiteral("No asynchronous call was started"));
    checkNotRunning();
    finishAsync();
    if (async_->taken) throw sequenceError(QStringLiteral("The result of the asynchronous call was already taken"));
    async_->taken = true;
    if (async_->error) std::rethrow_exception(async_->error);
    readBack(async_->params);
    rowsAffected_ = async_->result.rowsAffected;
    return async_->expectRows ? datasetOf(async_->result) : Dataset();
}

}  // namespace kvp::db
