#pragma once
// The interface between the data-access layer and a provider (the embedded store, ODBC).
// A ProviderSession is one server session: its own transactions and its own SPID.
#include "DbError.h"
#include "DbTypes.h"

#include <functional>
#include <memory>

namespace kvp::db {

struct ConnectOptions {
    QString provider;         // from "Provider=" of the connection string
    QString applicationName;  // from "Application Name="
    QString server;           // from "Data Source="; "embedded:<folder>" selects the embedded store
    QString database;         // default database
    QString user;
    QString password;         // never stored by the session beyond the open call
    int loginTimeoutSeconds = 10;
};

struct CommandRequest {
    CommandType type = cmdText;
    QString text;                // T-SQL text, or the procedure name ("dbo.X")
    int timeoutSeconds = 0;      // 0 = no limit
};

struct CommandResult {
    std::vector<RecordSetPtr> recordSets;
    int64_t rowsAffected = -1;
};

class ProviderSession {
public:
    virtual ~ProviderSession();

    // Runs a command. Input parameters are read from `params`; output, input-output and
    // return-value parameters are written back into it. Throws DatabaseError.
    virtual CommandResult execute(const CommandRequest& request, QList<Parameter>& params) = 0;

    virtual void beginTransaction() = 0;  // nests like BEGIN TRAN
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;  // rolls back everything, like ROLLBACK TRAN
    virtual int transactionCount() const = 0;

    // Asks a running execute() on another thread to stop; it then throws DatabaseError with
    // number kCancelled. Safe to call from any thread, and when nothing runs.
    virtual void cancel() = 0;

    virtual void close() = 0;
};

using ProviderFactory = std::function<std::unique_ptr<ProviderSession>(const ConnectOptions&)>;

// The provider for a server name: "embedded:<folder>" names the embedded store, any other
// name the ODBC provider. The embedded store registers its factory at start (it lives in a
// library above this one). Throws ComError(kUnspecifiedError) when none is registered.
void registerEmbeddedProvider(ProviderFactory factory);
void registerOdbcProvider(ProviderFactory factory);
// True when a factory for real servers (ODBC) is registered.
bool odbcProviderRegistered();
std::unique_ptr<ProviderSession> openProviderSession(const ConnectOptions& options);
bool isEmbeddedServerName(const QString& server);
QString embeddedFolderOf(const QString& server);

}  // namespace kvp::db
