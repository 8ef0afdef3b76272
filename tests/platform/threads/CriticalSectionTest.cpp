#include "CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using kvp::CriticalSection;
using kvp::CriticalSectionLocker;

namespace {

bool tryEnterFromOtherThread(CriticalSection& section) {
    bool entered = false;
    std::thread other([&] {
        entered = section.tryEnter();
        if (entered) section.leave();
    });
    other.join();
    return entered;
}

}  // namespace

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
    CriticalSection section;
    section.enter();
    ASSERT_TRUE(section.tryEnter()) << "the holder may enter again";
    EXPECT_FALSE(tryEnterFromOtherThread(section));
    section.leave();
    EXPECT_FALSE(tryEnterFromOtherThread(section)) << "still held once";
    section.leave();
    EXPECT_TRUE(tryEnterFromOtherThread(section));
}

TEST(CriticalSection, LockerHoldsForItsScope) {
    CriticalSection section;
    {
        CriticalSectionLocker locker(section);
        EXPECT_FALSE(tryEnterFromOtherThread(section));
    }
    EXPECT_TRUE(tryEnterFromOtherThread(section));
}

TEST(CriticalSection, GuardsASharedCounter) {
    CriticalSection section;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                CriticalSectionLocker locker(section);
                ++counter;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, 80000);
}
