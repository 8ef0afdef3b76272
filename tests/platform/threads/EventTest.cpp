#include "Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using kvp::Event;
using kvp::WaitResult;

namespace {

constexpr uint32_t kLongWaitMs = 10000;  // a bound no healthy run reaches

// Polls until `count` reaches `wanted` or about five seconds pass.
bool waitForCount(const std::atomic<int>& count, int wanted) {
    for (int i = 0; i < 500 && count.load() < wanted; ++i) kvp::sleepMs(10);
    return count.load() >= wanted;
}

}  // namespace

TEST(Event, WaiterWakesWhenAnotherThreadSets) {
    Event event;
    std::thread setter([&] {
        kvp::sleepMs(20);
        event.set();
    });
    EXPECT_EQ(event.wait(kLongWaitMs), WaitResult::Signaled);
    setter.join();
}

TEST(Event, WaitTimesOutWhenNeverSet) {
    Event autoEvent(Event::Mode::AutoReset);
    Event manualEvent(Event::Mode::ManualReset);
    EXPECT_EQ(autoEvent.wait(20), WaitResult::Timeout);
    EXPECT_EQ(manualEvent.wait(0), WaitResult::Timeout);
}

TEST(Event, InitialStateAndReset) {
    Event autoEvent(Event::Mode::AutoReset, true);
    EXPECT_EQ(autoEvent.wait(0), WaitResult::Signaled);
    EXPECT_EQ(autoEvent.wait(0), WaitResult::Timeout) << "an auto-reset event clears itself";

    Event manualEvent(Event::Mode::ManualReset, true);
    EXPECT_EQ(manualEvent.wait(0), WaitResult::Signaled);
    EXPECT_EQ(manualEvent.wait(0), WaitResult::Signaled) << "a manual-reset event stays set";
    manualEvent.reset();
    EXPECT_FALSE(manualEvent.isSet());
    EXPECT_EQ(manualEvent.wait(0), WaitResult::Timeout);
}

TEST(Event, AutoResetReleasesOneWaiterPerSet) {
    Event event(Event::Mode::AutoReset);
    std::atomic<int> released{0};
    std::atomic<int> signaled{0};
    auto waiter = [&] {
        if (event.wait(kLongWaitMs) == WaitResult::Signaled) ++signaled;
        ++released;
    };
    std::thread first(waiter);
    std::thread second(waiter);

    event.set();
    ASSERT_TRUE(waitForCount(released, 1));
    kvp::sleepMs(50);  // room for a wrong second release to show
    EXPECT_EQ(released.load(), 1);
    EXPECT_FALSE(event.isSet());

    event.set();
    first.join();
    second.join();
    EXPECT_EQ(signaled.load(), 2);
}

TEST(Event, ManualResetReleasesEveryWaiter) {
    Event event(Event::Mode::ManualReset);
    std::atomic<int> signaled{0};
    auto waiter = [&] {
        if (event.wait(kLongWaitMs) == WaitResult::Signaled) ++signaled;
    };
    std::thread first(waiter);
    std::thread second(waiter);
    event.set();
    first.join();
    second.join();
    EXPECT_EQ(signaled.load(), 2);
    EXPECT_TRUE(event.isSet());
}
