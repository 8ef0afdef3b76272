#pragma once
// A process-wide hook for tests: the next command whose procedure name or text contains a
// given text (case-insensitive) fails the way the store fails under load or when the server
// goes away. Each armed fault fires once. Thread-safe.
#include <QString>

#include <optional>

namespace kves {

enum class FaultKind {
    Deadlock,        // 1205; the session's transaction is rolled back, as for a real deadlock victim
    DuplicateKey,    // 2627 on the constraint "PK_OPV"
    ConnectionLost,  // 0x80004005; the session is closed, later calls fail until it is opened again
};

class FaultInjector {
public:
    // Arms one fault; an empty text matches every command. Faults fire in the order armed. The
    // fault lets `passes` matching commands through before it fires (a later command of a run).
    static void armFault(const QString& matchText, FaultKind kind, int passes = 0);
    // The passes the first armed fault still lets through; 0 when none is armed. Arming a fault
    // with many passes and reading this after a run counts the run's matching commands.
    static int passesLeft();
    static void clear();
    static int armedCount();
    // Removes and returns the first armed fault that matches the command, if any.
    static std::optional<FaultKind> take(const QString& commandText);
};

}  // namespace kves
