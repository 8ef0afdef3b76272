#pragma once
// The transaction of a write, on the calling thread's connection.
//
// Start begins a transaction when none is open; Commit and Rollback end only the transaction
// this object began. A write that joins a transaction the caller opened sets a savepoint
// instead: its Rollback returns to it (while the caller's transaction is still open), so a
// failed or retried write never leaves half its statements in the caller's transaction, and
// its Commit leaves everything to the caller.
#include <QString>

class TskMeshvaultConnection;

class TlkMeshvaultTransaction {
public:
    explicit TlkMeshvaultTransaction(TskMeshvaultConnection* AConnection) : FConnection(AConnection) {}
    ~TlkMeshvaultTransaction();
    TlkMeshvaultTransaction(const TlkMeshvaultTransaction&) = delete;
    TlkMeshvaultTransaction& operator=(const TlkMeshvaultTransaction&) = delete;

    void Start();
    void Commit();
    void Rollback();

    // Whether this object began the transaction it will end.
    bool Started() const { return FStarted; }
    // The savepoint set in the caller's transaction, empty when none.
    QString Savepoint() const { return FSavepoint; }

private:
    void RunText(const QString& ASQL);

    TskMeshvaultConnection* FConnection;
    bool FStarted = false;
    QString FSavepoint;
};
