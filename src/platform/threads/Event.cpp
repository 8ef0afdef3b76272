#include "Event.h"

namespace kvp {

Event::Event(Mode mode, bool initiallySet) : mode_(mode), signaled_(initiallySet) {}

void Event::set() {
    std::lock_guard lock(mutex_);
    if (mode_ == Mode::AutoReset) {
        if (!signaled_) {
            signaled_ = true;
            changed_.notify_one();
        }
        return;
    }
    signaled_ = true;
    ++generation_;
    changed_.notify_all();
}

void Event::reset() {
    std::lock_guard lock(mutex_);
    signaled_ = false;
}

WaitResult Event::wait(uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    const uint64_t startGeneration = generation_;
    const bool released =
        waitWithTimeout(changed_, lock, timeoutMs, [&] { return signaled_ || generation_ != startGeneration; });
    if (!released) return WaitResult::Timeout;
    if (mode_ == Mode::AutoReset) signaled_ = false;
    return WaitResult::Signaled;
}

bool Event::isSet() const {
    std::lock_guard lock(mutex_);
    return signaled_;
}

}  // namespace kvp
