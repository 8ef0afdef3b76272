#pragma once
// A recursive lock: the thread that holds it may enter again, and must leave as often.
#include <mutex>

namespace kvp {

class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter();
    void leave();
    bool tryEnter();

private:
    std::recursive_mutex mutex_;
};

// Holds a critical section for the lifetime of the guard.
class CriticalSectionLocker {
public:
    explicit CriticalSectionLocker(CriticalSection& section);
    ~CriticalSectionLocker();
    CriticalSectionLocker(const CriticalSectionLocker&) = delete;
    CriticalSectionLocker& operator=(const CriticalSectionLocker&) = delete;

private:
    CriticalSection& section_;
};

}  // namespace kvp
