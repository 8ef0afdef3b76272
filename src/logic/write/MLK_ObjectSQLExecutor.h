#pragma once
// Sends a write's statements to the store over the calling thread's connection, and tells
// what a failing execution means for a retry.
//
// Text commands are sent in about fifty executions whatever their number: B = count div 50
// (at least 1) commands go out per execution (the first carries one more, the counter starts
// at 0), each with a time-out of B x 60 seconds. An object command runs at once, after the
// text collected before it has been sent, so statements run in collection order. A failing
// execution gives the error detector's code: 42 (duplicate object-property-value key), 53400
// (deadlock victim) or 0; no message is added.
#include "MLK_ObjectWriteSQLCommands.h"

#include <cstdint>
#include <exception>

class TskMeshvaultConnection;
class TlkMeshvaultObjectWriteProgressTracker;

inline constexpr int32_t WriteDuplicateKey = 42;
inline constexpr int32_t WriteDeadlockVictim = 53400;

class TlkMeshvaultObjectWriteErrorDetector {
public:
    explicit TlkMeshvaultObjectWriteErrorDetector(TskMeshvaultConnection* AConnection) : FConnection(AConnection) {}
    // The connection's errors first (2627/2601 naming "PK_OPV": 42; 1205: 53400; the first
    // matching error decides), then the exception's text.
    int32_t Execute(const std::exception& E) const;

private:
    TskMeshvaultConnection* FConnection;
};

class TlkMeshvaultObjectSQLExecutor {
public:
    TlkMeshvaultObjectSQLExecutor(TskMeshvaultConnection* AConnection, TlkMeshvaultObjectWriteProgressTracker* ATracker);
    virtual ~TlkMeshvaultObjectSQLExecutor() = default;

    int32_t Execute(TlkMeshvaultObjectWriteSQLCommands& ACommands);

    // B for ACount commands, and the time-out in seconds of one execution.
    static int32_t BatchSize(qsizetype ACount);
    static int32_t BatchTimeout(qsizetype ACount) { return BatchSize(ACount) * 60; }

protected:
    // One execution of pending text as a command without records.
    virtual void ExecuteText(const QString& AText, int32_t ATimeoutSeconds);
    virtual int32_t ExecuteObject(TlkMeshvaultObjectWriteSQLCommands& ACommands, qsizetype AIndex);

private:
    void Run(TlkMeshvaultObjectWriteSQLCommands& ACommands, int32_t& AResult);

    TskMeshvaultConnection* FConnection;
    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
    TlkMeshvaultObjectWriteErrorDetector FErrorDetector;
};
