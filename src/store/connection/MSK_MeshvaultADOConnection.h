#pragma once
// One store session per thread. Every thread that touches the store uses its own data-access
// connection (its own server session and transactions); the store connection keeps them in
// lists keyed by thread, so a dataset always runs on the calling thread's session and a
// transaction never spans threads.
//
// A registration belongs to the life of its thread, not only to its operating-system id: ids
// are reused once a thread has ended, and a new thread with an old id must never find the old
// session (or its open transaction). Each thread therefore carries a token of its own (a
// thread-local serial number) and the lists find a thread's connection by that token. When a
// thread ends while still registered, its token's destructor (running on that very thread)
// logs its connections out and frees them, which also rolls back any transaction they held.

#include "DbConnection.h"

#include "CriticalSection.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TskMeshvaultConnection;

// Result codes of the thread connections.
inline constexpr int32_t ADOLoginAuthenticationFailed = 10;
inline constexpr int32_t ADOLoginConnectionError = 12;
inline constexpr int32_t ADOLoginFailed = 53001;
inline constexpr int32_t ADOLogoutFailed = 53002;
inline constexpr int32_t ADONoThreadRegistered = 53003;

// The provider names of the connection string. The data-access layer answers to both: the
// newer one is named when the store connection's provider list holds it.
inline constexpr char16_t ProviderMSOLEDBSQL[] = u"MSOLEDBSQL";
inline constexpr char16_t ProviderSQLOLEDB[] = u"SQLOLEDB";
// The longest application name a connection string carries.
inline constexpr int32_t MaxADOApplicationNameLength = 128;

// The calling thread's token: unique for the life of the process, never reused.
uint64_t CurrentThreadToken();

// True when, under CurrentUser, the key "\Software\Kovalin Technologies\Kovalin" opens for
// reading, holds a value "MSOLEDBSQL" and that value read as an integer is 0; false otherwise
// (a missing key or value, a value of another type).
bool IsMSOLEDBSQLRegistrySettingOff();

class TskMeshvaultADOConnection : public kvp::db::Connection {
public:
    // A closed connection for the calling thread: command time-out 0 (no limit) and the
    // connection string "Provider=<provider>;Persist Security Info=False;DataTypeCompatibility=80;
    // Application Name=<application name> (<thread name>);" (the name cut to 128 characters).
    TskMeshvaultADOConnection(TskMeshvaultConnection* AMeshvaultConnection, uint32_t AThreadId,
                              const QString& AThreadName);

    // Opens the session with the store connection's server, database, user and password.
    // 1; 10 authentication failed; 12 server not reachable or unspecified provider error;
    // 53001 any other failure. AErrorText holds the reason ("ADO Login Error: ..."); login
    // errors are never raised.
    int32_t Login(QString& AErrorText);
    // Closes and clears the default database: 1, or 53002 when closing raised.
    int32_t Logout();
    // Logout, then Login: the login's result, or 12 when an exception escapes.
    int32_t Reconnect(QString& AErrorText);
    // Rolls back the open transaction, only while the store connection is logged in. A failing
    // rollback is swallowed: it runs while another failure is being reported.
    void RollbackTrans();
    // "SELECT @@SPID AS [SESSIONID]" on the first call, the kept value afterwards. Raises the
    // query's error.
    int32_t SessionID();

    TskMeshvaultConnection* MeshvaultConnection() const { return FMeshvaultConnection; }
    uint32_t ThreadId() const { return FThreadId; }
    uint64_t ThreadToken() const { return FThreadToken; }
    QString ThreadName() const { return FThreadName; }

private:
    TskMeshvaultConnection* FMeshvaultConnection;
    uint32_t FThreadId;
    int32_t FSessionID = -1;
    QString FThreadName;
    uint64_t FThreadToken;
};

// The connections of the registered threads, at most one per thread; owns them. Every
// operation holds the list's critical section for its whole duration.
class TskMeshvaultADOConnectionList {
public:
    explicit TskMeshvaultADOConnectionList(TskMeshvaultConnection* AMeshvaultConnection);
    ~TskMeshvaultADOConnectionList();
    TskMeshvaultADOConnectionList(const TskMeshvaultADOConnectionList&) = delete;
    TskMeshvaultADOConnectionList& operator=(const TskMeshvaultADOConnectionList&) = delete;

    // The first connection of that operating-system thread id, or nullptr.
    TskMeshvaultADOConnection* GetItemsByThreadID(uint32_t AThreadID);
    // The calling thread's connection (by its token), or nullptr.
    TskMeshvaultADOConnection* GetCurrentThreadItem();
    // Frees every connection.
    void Clear();
    // Login of every connection in list order while the results are 1; the last result, or
    // 53003 (and an empty error text) when the list is empty.
    int32_t Login(QString& AErrorText);
    // Logout of every connection in list order while the results are 1; 1 for an empty list.
    int32_t Logout();
    // A thread already registered keeps its first name: 1. Otherwise a new connection for the
    // calling thread, logged in when the store connection is logged in (its Login result; the
    // entry stays even when that fails), 1 otherwise.
    int32_t RegisterThread(const QString& AThreadName, QString& AErrorText);
    // Logs the calling thread's connection out and frees it.
    void UnRegisterThread();
    int32_t Count() const;

    // Called by a thread's token when the thread ends: its connections are logged out and freed.
    void ReleaseThread(uint64_t AThreadToken);

private:
    TskMeshvaultADOConnection* FindByToken(uint64_t AThreadToken) const;
    void RemoveAndFree(TskMeshvaultADOConnection* AConnection);

    TskMeshvaultConnection* FMeshvaultConnection;
    mutable kvp::CriticalSection FCriticalSection;
    std::vector<std::unique_ptr<TskMeshvaultADOConnection>> FItems;
};
