#pragma once
// A process-wide hook for tests: the next command (or the n-th one) whose procedure name or
// text contains a given text (case-insensitive) fails the way the store fails under load or
// when the server goes away. Each armed fault fires once. Thread-safe.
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
    // Arms one fault; an empty text matches every command. Faults fire in the order armed: a
    // command goes to the first armed fault it matches, which counts it and fires on its
    // ANthCall-th command (the first by default); later faults see only what it let pass after
    // it fired.
    static void armFault(const QString& matchText, FaultKind kind, int ANthCall = 1);
    static void clear();
    static int armedCount();
    // Removes and returns the first armed fault that matches the command, if any.
    static std::optional<FaultKind> take(const QString& commandText);
};

}  // namespace kves
