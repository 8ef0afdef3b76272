#include "FakeProvider.h"

#include <chrono>

using namespace kvp::db;

namespace kvtest {

namespace {

class FakeSession : public ProviderSession {
public:
    explicit FakeSession(FakeProvider& provider) : provider_(provider) {}
    ~FakeSession() override { close(); }

    CommandResult execute(const CommandRequest& request, QList<Parameter>& params) override {
        const FakeReply reply = provider_.record(request, params);
        if (reply.slow) waitForCancel();
        if (!reply.errors.isEmpty()) throw DatabaseError(reply.errors);
        for (Parameter& p : params)
            if (p.direction != pdInput) p.value = reply.outputs.value(p.name.toUpper());
        return CommandResult{reply.recordSets, reply.rowsAffected};
    }

    void beginTransaction() override { ++transactions_; }
    void commitTransaction() override {
        if (transactions_ == 0)
            throw DatabaseError(QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."), 3902,
                                kCommandError, QStringLiteral("25000"));
        --transactions_;
    }
    void rollbackTransaction() override {
        if (transactions_ == 0)
            throw DatabaseError(QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                                3903, kCommandError, QStringLiteral("25000"));
        transactions_ = 0;
    }
    int transactionCount() const override { return transactions_; }

    // Like a real server, a cancel reaches only a call that is running.
    void cancel() override {
        const std::lock_guard lock(mutex_);
        if (running_) cancelled_ = true;
        wake_.notify_all();
    }

    void close() override {
        if (closed_) return;
        closed_ = true;
        provider_.sessionClosed();
    }

private:
    void waitForCancel() {
        std::unique_lock lock(mutex_);
        running_ = true;
        cancelled_ = false;
        provider_.slowCallStarted();
        wake_.wait_for(lock, std::chrono::milliseconds(FakeProvider::kSlowWaitMs), [this] { return cancelled_; });
        running_ = false;
        if (cancelled_) throw DatabaseError(QStringLiteral("Operation cancelled"), 0, kCancelled, QStringLiteral("HY008"));
    }

    FakeProvider& provider_;
    int transactions_ = 0;
    bool closed_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;
    bool cancelled_ = false;
};

}  // namespace

FakeProvider& FakeProvider::install() {
    static FakeProvider instance;
    instance.reset();
    registerEmbeddedProvider([](const ConnectOptions& options) { return instance.open(options); });
    return instance;
}

void FakeProvider::reset() {
    const std::lock_guard lock(mutex_);
    replies_.clear();
    calls_.clear();
    opens_.clear();
    openErrors_.clear();
    slowCalls_ = 0;
}

void FakeProvider::script(const QString& commandText, FakeReply reply) {
    const std::lock_guard lock(mutex_);
    replies_.insert(commandText.toUpper(), std::move(reply));
}

void FakeProvider::failNextOpen(ErrorList errors) {
    const std::lock_guard lock(mutex_);
    openErrors_ = std::move(errors);
}

QList<RecordedCall> FakeProvider::calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

QList<ConnectOptions> FakeProvider::opens() const {
    const std::lock_guard lock(mutex_);
    return opens_;
}

int FakeProvider::liveSessions() const {
    const std::lock_guard lock(mutex_);
    return liveSessions_;
}

int FakeProvider::startedSlowCalls() const {
    const std::lock_guard lock(mutex_);
    return slowCalls_;
}

std::unique_ptr<ProviderSession> FakeProvider::open(const ConnectOptions& options) {
    const std::lock_guard lock(mutex_);
    opens_.append(options);
    if (!openErrors_.isEmpty()) throw DatabaseError(std::exchange(openErrors_, {}));
    ++liveSessions_;
    return std::make_unique<FakeSession>(*this);
}

FakeReply FakeProvider::record(const CommandRequest& request, const QList<Parameter>& params) {
    const std::lock_guard lock(mutex_);
    calls_.append(RecordedCall{request, params});
    return replies_.value(request.text.toUpper());
}

void FakeProvider::sessionClosed() {
    const std::lock_guard lock(mutex_);
    --liveSessions_;
}

void FakeProvider::slowCallStarted() {
    const std::lock_guard lock(mutex_);
    ++slowCalls_;
}

RecordSetPtr makeRecordSet(QList<FieldDef> fields, std::vector<std::vector<QVariant>> rows) {
    auto set = std::make_shared<RecordSet>();
    set->fields = std::move(fields);
    set->rows = std::move(rows);
    return set;
}

}  // namespace kvtest
