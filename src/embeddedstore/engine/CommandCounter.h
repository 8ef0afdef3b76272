#pragma once
// A process-wide hook for tests: counts the commands whose procedure name or text contains a
// watched text (case-insensitive), so a test can tell how often the store was really asked.
// Thread-safe.
#include <QString>

namespace kves {

class CommandCounter {
public:
    // Starts counting commands that contain the text, from zero.
    static void watch(const QString& matchText);
    static void clear();
    static int count();
    // Counts the command when it matches the watched text.
    static void note(const QString& commandText);
};

}  // namespace kves
