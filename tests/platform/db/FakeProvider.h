#pragma once
// An in-memory provider for tests of the data-access layer: registered as the embedded
// provider, it records every open and call, answers calls with scripted result sets, output
// values or errors, and has "slow" calls that wait until they are cancelled.
#include "DbProvider.h"

#include <QMap>

#include <condition_variable>
#include <mutex>

namespace kvtest {

struct FakeReply {
    std::vector<kvp::db::RecordSetPtr> recordSets;
    int64_t rowsAffected = -1;
    QMap<QString, QVariant> outputs;  // by parameter name, upper case; for non-input parameters
    kvp::db::ErrorList errors;        // not empty: the call fails with these
    bool slow = false;                // waits for cancel (at most kSlowWaitMs), then answers
};

struct RecordedCall {
    kvp::db::CommandRequest request;
    QList<kvp::db::Parameter> params;  // as received
};

class FakeProvider {
public:
    static constexpr int kSlowWaitMs = 20000;

    // The one instance, registered as the embedded provider and reset.
    static FakeProvider& install();

    void reset();
    void script(const QString& commandText, FakeReply reply);  // command text compared case-insensitively
    void failNextOpen(kvp::db::ErrorList errors);

    QList<RecordedCall> calls() const;
    QList<kvp::db::ConnectOptions> opens() const;
    int liveSessions() const;
    int startedSlowCalls() const;

    // Used by the sessions.
    std::unique_ptr<kvp::db::ProviderSession> open(const kvp::db::ConnectOptions& options);
    FakeReply record(const kvp::db::CommandRequest& request, const QList<kvp::db::Parameter>& params);
    void sessionClosed();
    void slowCallStarted();

private:
    mutable std::mutex mutex_;
    QMap<QString, FakeReply> replies_;
    QList<RecordedCall> calls_;
    QList<kvp::db::ConnectOptions> opens_;
    kvp::db::ErrorList openErrors_;
    int liveSessions_ = 0;
    int slowCalls_ = 0;
};

kvp::db::RecordSetPtr makeRecordSet(QList<kvp::db::FieldDef> fields, std::vector<std::vector<QVariant>> rows);

}  // namespace kvtest
