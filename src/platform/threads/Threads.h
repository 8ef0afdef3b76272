#pragma once
// Thread identity, tick counts and the bounded-wait helper every waiting primitive shares.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kvp {

// A time-out meaning "no bound". Only for waits whose other side is certain to answer.
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Milliseconds of a monotonic clock, cut to 32 bits: wraps after about 49.7 days, so
// compare two readings by subtraction (uint32_t arithmetic), never with "<".
uint32_t tickCount();
// The same clock without the wrap.
uint64_t tickCount64();

// The operating system's id of the calling thread (gettid).
uint32_t currentThreadId();

// Remembers the calling thread as the main thread. Called once at start; later calls change
// nothing. Until it is called, the main thread is the process's first thread.
void recordMainThread();
uint32_t mainThreadId();
bool isMainThread();

void sleepMs(uint32_t milliseconds);

// Waits on `cv` (with `lock` held) until `ready()` holds or `timeoutMs` passes; kInfinite
// waits without a bound. Spurious wake-ups are absorbed. Returns ready().
template <class Ready>
bool waitWithTimeout(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint32_t timeoutMs,
                     Ready ready) {
    if (timeoutMs == kInfinite) {
        cv.wait(lock, ready);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

}  // namespace kvp
