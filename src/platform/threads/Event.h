#pragma once
// An event object with the behaviour of a Windows event: auto-reset (one waiter released per
// set, the event clears itself) or manual-reset (stays set and releases every waiter until
// reset), and a timed wait.
#include "Threads.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kvp {

enum class WaitResult { Signaled, Timeout };

class Event {
public:
    enum class Mode { AutoReset, ManualReset };

    explicit Event(Mode mode = Mode::AutoReset, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    // Waits at most timeoutMs (kInfinite: no bound). An auto-reset event is cleared by the
    // wait it releases.
    WaitResult wait(uint32_t timeoutMs);
    bool isSet() const;
    Mode mode() const { return mode_; }

private:
    const Mode mode_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool signaled_;
    // Counts the sets of a manual-reset event, so that a waiter present at a set is released
    // even when reset() runs before it wakes.
    uint64_t generation_ = 0;
};

}  // namespace kvp
