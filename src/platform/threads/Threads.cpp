#include "Threads.h"

#include <atomic>
#include <thread>

#include <unistd.h>

namespace kvp {

namespace {

std::atomic<uint32_t> recordedMainThread{0};

}  // namespace

uint64_t tickCount64() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t tickCount() { return static_cast<uint32_t>(tickCount64()); }

uint32_t currentThreadId() { return static_cast<uint32_t>(::gettid()); }

void recordMainThread() {
    uint32_t expected = 0;
    recordedMainThread.compare_exchange_strong(expected, currentThreadId());
}

uint32_t mainThreadId() {
    const uint32_t recorded = recordedMainThread.load();
    // On Linux the first thread's id is the process id.
    return recorded != 0 ? recorded : static_cast<uint32_t>(::getpid());
}

bool isMainThread() { return currentThreadId() == mainThreadId(); }

void sleepMs(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace kvp
