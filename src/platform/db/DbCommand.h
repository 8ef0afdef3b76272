#pragma once
// A command on a connection: T-SQL text or a stored procedure, with named, typed parameters
// of every direction. Runs synchronously (execute, open) or on a worker thread (executeAsync,
// openAsync) that another thread may cancel. Output, input-output and return-value
// parameters are read back after the call. Provider errors go into the connection's errors().
#include "DbConnection.h"
#include "DbDataset.h"

#include <deque>
#include <memory>

namespace kvp::db {

enum class ExecutionState : uint8_t { Idle, Executing, Done, Failed, Cancelled };

class Command {
public:
    explicit Command(Connection* connection = nullptr);
    ~Command();  // cancels a running call and waits for it (bounded)
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    Connection* connection() const { return connection_; }
    void setConnection(Connection* connection);
    QString commandText() const { return commandText_; }
    void setCommandText(const QString& text) { commandText_ = text; }
    CommandType commandType() const { return commandType_; }
    void setCommandType(CommandType type) { commandType_ = type; }
    // Seconds; 0 = no limit, -1 (the default) = the connection's command time-out.
    int commandTimeout() const { return commandTimeout_; }
    void setCommandTimeout(int seconds) { commandTimeout_ = seconds; }

    // Parameters, in creation order. A name's leading "@" is dropped; lookups ignore case and
    // the "@". A reference stays valid until clearParameters().
    Parameter& createParameter(const QString& name, FieldType type, ParameterDirection direction, int32_t size,
                               const QVariant& value = QVariant());
    Parameter& parameter(const QString& name);  // throws DatabaseError "Parameter 'X' not found"
    const Parameter& parameter(const QString& name) const;
    Parameter* findParameter(const QString& name);
    int parameterCount() const { return int(parameters_.size()); }
    Parameter& parameterAt(int index);
    const Parameter& parameterAt(int index) const;
    void clearParameters();

    // Synchronous calls. execute() expects no rows and returns the rows affected (-1 when
    // unknown); open() returns every result set of the call.
    int64_t execute();
    Dataset open();

    // Asynchronous calls: start on a worker thread and return at once.
    void executeAsync();
    void openAsync();
    ExecutionState state() const;
    bool waitForCompletion(int timeoutMs);  // true when the call has ended
    void cancel();                          // any thread; the call then ends Cancelled
    // After an asynchronous call ended: the dataset (empty for executeAsync), or the call's
    // failure thrown again. Output parameters are read back here.
    Dataset takeResult();
    int64_t rowsAffected() const { return rowsAffected_; }

    struct AsyncCall;

private:
    CommandRequest request() const;
    QList<Parameter> parametersForCall() const;
    void readBack(const QList<Parameter>& params);
    CommandResult run(const OperationLease& lease, QList<Parameter>& params, const CommandRequest& request) const;
    CommandResult call(bool expectRows);
    void startAsync(bool expectRows);
    void checkNotRunning() const;
    void finishAsync();
    Connection& requireConnection() const;

    Connection* connection_ = nullptr;
    QString commandText_;
    CommandType commandType_ = cmdText;
    int commandTimeout_ = -1;
    std::deque<Parameter> parameters_;
    int64_t rowsAffected_ = -1;
    std::shared_ptr<AsyncCall> async_;
};

}  // namespace kvp::db
