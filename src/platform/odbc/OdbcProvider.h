#pragma once
// The ODBC provider: a session on a real SQL Server through unixODBC and the FreeTDS driver.
//
// - Connecting: the connection string of OdbcConnectionString, login time-out from the options,
//   read committed isolation. A failed login throws DatabaseError with kAuthenticationFailed, an
//   unreachable server kUnspecifiedError.
// - Commands: statement text and bind order from OdbcStatementText, values from
//   OdbcValueConversion; every result set is read into a RecordSet, output parameters are
//   read back after the last one. Row counts of the statements without columns add up to
//   rowsAffected (-1 when none reported one).
// - Transactions follow the nesting of BEGIN TRAN: autocommit is off while the count is above
//   0, the outermost commit commits, a rollback rolls back all. Transactions a T-SQL text opens
//   or ends by itself are not counted here.
// - cancel() calls SQLCancel on the running statement from any thread; the statement handle is
//   guarded so that it is never used after it was freed.
#include "DbProvider.h"

#include <sql.h>

#include <mutex>

namespace kvp::db {

class OdbcSession final : public ProviderSession {
public:
    // Connects; throws DatabaseError. The password is used for this call only.
    explicit OdbcSession(const ConnectOptions& options);
    ~OdbcSession() override;
    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;

    CommandResult execute(const CommandRequest& request, QList<Parameter>& params) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    int transactionCount() const override;
    void cancel() override;
    void close() override;

    // The server name and the connection string with the password masked, for logs.
    const QString& server() const { return server_; }
    const QString& connectionDescription() const { return description_; }

private:
    class Statement;

    void connect(const ConnectOptions& options);
    void requireOpen() const;
    void setAutocommit(bool on);
    void endTransaction(SQLSMALLINT completion);

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    QString server_;
    QString description_;
    int transactionCount_ = 0;

    std::mutex statementMutex_;  // guards running_ against cancel() from other threads
    SQLHSTMT running_ = SQL_NULL_HSTMT;
};

// Opens an ODBC session (the factory the provider registry calls).
std::unique_ptr<ProviderSession> openOdbcSession(const ConnectOptions& options);

// Registers openOdbcSession with the provider registry; call once at start-up.
void registerOdbcProviderFactory();

}  // namespace kvp::db
