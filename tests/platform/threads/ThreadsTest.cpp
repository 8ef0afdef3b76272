#include "Threads.h"

#include <gtest/gtest.h>

#include <thread>

#include <unistd.h>

TEST(Threads, TickCountNeverGoesBackAndAdvancesWithSleep) {
    uint64_t previous = kvp::tickCount64();
    for (int i = 0; i < 10000; ++i) {
        const uint64_t now = kvp::tickCount64();
        ASSERT_GE(now, previous);
        previous = now;
    }
    kvp::sleepMs(20);
    EXPECT_GE(kvp::tickCount64() - previous, 20u) << "a sleep lasts at least its length";
}

TEST(Threads, TickCountIsTheLow32BitsOfTheWideCount) {
    const uint64_t before = kvp::tickCount64();
    const uint32_t narrow = kvp::tickCount();
    const uint64_t after = kvp::tickCount64();
    EXPECT_LE(static_cast<uint32_t>(narrow - static_cast<uint32_t>(before)), after - before);
}

TEST(Threads, ThreadIdsAreTheSystemsAndDiffer) {
    const uint32_t here = kvp::currentThreadId();
    uint32_t there = 0;
    std::thread other([&] { there = kvp::currentThreadId(); });
    other.join();
    EXPECT_NE(here, 0u);
    EXPECT_NE(there, 0u);
    EXPECT_NE(here, there);
    // Tests run on the process's first thread, whose id on Linux is the process id.
    EXPECT_EQ(here, static_cast<uint32_t>(::getpid()));
}

TEST(Threads, FirstRecordedMainThreadWins) {
    kvp::recordMainThread();
    const uint32_t main = kvp::mainThreadId();
    EXPECT_EQ(main, kvp::currentThreadId());
    EXPECT_TRUE(kvp::isMainThread());
    bool otherIsMain = true;
    std::thread other([&] {
        kvp::recordMainThread();
        otherIsMain = kvp::isMainThread();
    });
    other.join();
    EXPECT_FALSE(otherIsMain);
    EXPECT_EQ(kvp::mainThreadId(), main);
}
