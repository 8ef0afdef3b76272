#pragma once
// A data-access connection: one provider session opened from a connection string, with
// transactions and the error collection of its last failed operation. A connection is used
// by one thread; an asynchronous command runs its call on a worker while the connection is
// marked busy, and any other operation meanwhile fails with a "busy" error.
#include "DbError.h"
#include "DbProvider.h"

#include <memory>

namespace kvp::db {

struct ConnectionState;  // shared by the connection and its running operations

// One operation's hold on the connection's session: keeps the session alive and the
// connection busy until destroyed. Failures recorded here become the connection's errors().
class OperationLease {
public:
    OperationLease(std::shared_ptr<ConnectionState> state, std::shared_ptr<ProviderSession> session);
    ~OperationLease();
    OperationLease(const OperationLease&) = delete;
    OperationLease& operator=(const OperationLease&) = delete;

    ProviderSession& session() const { return *session_; }
    void recordFailure(const DatabaseError& error) const;

    // Runs f(session); a DatabaseError it throws is recorded, then passed on.
    template <class F>
    auto run(F&& f) const -> decltype(f(std::declval<ProviderSession&>())) {
        try {
            return f(*session_);
        } catch (const DatabaseError& e) {
            recordFailure(e);
            throw;
        }
    }

private:
    std::shared_ptr<ConnectionState> state_;
    std::shared_ptr<ProviderSession> session_;
};

class Connection {
public:
    Connection();
    ~Connection();  // closes
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The text is kept as given (checked when set: FormatError for malformed text or a
    // password in it). The server is its "Data Source"; "Provider" and "Application Name"
    // go to the provider.
    QString connectionString() const { return connectionString_; }
    void setConnectionString(const QString& text);
    QString defaultDatabase() const { return defaultDatabase_; }
    void setDefaultDatabase(const QString& database) { defaultDatabase_ = database; }
    int connectionTimeout() const { return connectionTimeout_; }  // seconds to log in
    void setConnectionTimeout(int seconds) { connectionTimeout_ = seconds; }
    int commandTimeout() const { return commandTimeout_; }  // seconds; 0 = no limit
    void setCommandTimeout(int seconds) { commandTimeout_ = seconds; }

    // Opens the session. The password goes to the provider and is not kept. Throws
    // DatabaseError (recorded in errors()), ComError when no provider serves the server, and
    // FormatError for a bad connection string; opening an open connection is an error.
    void open(const QString& user, const QString& password);
    // Closes the session; a running asynchronous command is cancelled first (bounded wait).
    void close();
    bool connected() const;

    // Transactions at read committed, nesting like BEGIN TRAN. beginTrans returns the new
    // nesting level.
    int beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const;
    int transactionCount() const;

    // The errors of the last failed operation through this connection; cleared when the
    // next operation starts.
    ErrorList errors() const;
    void clearErrors();

    // The open session (throws DatabaseError when closed). Commands take a lease instead.
    ProviderSession& session() const;

    // Starts an operation: clears errors(), throws DatabaseError when the connection is
    // closed or busy with another operation.
    std::unique_ptr<OperationLease> beginOperation();
    // Asks a running operation to stop (any thread).
    void cancelRunning();

private:
    QString connectionString_;
    QString defaultDatabase_;
    int connectionTimeout_ = 10;
    int commandTimeout_ = 0;
    std::shared_ptr<ConnectionState> state_;
};

}  // namespace kvp::db
