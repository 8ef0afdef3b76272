#include "BlockingQueue.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

using kvp::BlockingQueue;

namespace {
constexpr uint32_t kLongWaitMs = 10000;
}

TEST(BlockingQueue, KeepsOrderAndSize) {
    BlockingQueue<int> queue(3);
    EXPECT_EQ(queue.capacity(), 3u);
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(queue.push(i, 0));
    EXPECT_EQ(queue.size(), 3u);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(queue.pop(0), i);
    EXPECT_EQ(queue.size(), 0u);
}

TEST(BlockingQueue, PushOnFullQueueTimesOut) {
    BlockingQueue<int> queue(2);
    ASSERT_TRUE(queue.push(1, 0));
    ASSERT_TRUE(queue.push(2, 0));
    EXPECT_FALSE(queue.push(3, 20));
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.pop(0), 1);
    EXPECT_EQ(queue.pop(0), 2);
    EXPECT_EQ(queue.pop(20), std::nullopt) << "the timed-out item was not queued";
}

TEST(BlockingQueue, BlockedPushProceedsWhenRoomAppears) {
    BlockingQueue<int> queue(1);
    ASSERT_TRUE(queue.push(1, 0));
    std::atomic<bool> pushed{false};
    std::thread producer([&] { pushed = queue.push(2, kLongWaitMs); });
    kvp::sleepMs(20);
    EXPECT_EQ(queue.pop(kLongWaitMs), 1);
    producer.join();
    EXPECT_TRUE(pushed.load());
    EXPECT_EQ(queue.pop(kLongWaitMs), 2);
}

TEST(BlockingQueue, CloseWakesWaitersAndDrains) {
    BlockingQueue<int> empty(1);
    std::optional<int> popped = 42;
    std::thread consumer([&] { popped = empty.pop(kLongWaitMs); });
    BlockingQueue<int> full(1);
    ASSERT_TRUE(full.push(7, 0));
    std::atomic<bool> pushed{true};
    std::thread producer([&] { pushed = full.push(8, kLongWaitMs); });
    kvp::sleepMs(20);
    empty.close();
    full.close();
    consumer.join();
    producer.join();
    EXPECT_EQ(popped, std::nullopt);
    EXPECT_FALSE(pushed.load());
    EXPECT_TRUE(full.isClosed());
    EXPECT_FALSE(full.push(9, 0));
    EXPECT_EQ(full.pop(0), 7) << "items queued before close are still handed out";
    EXPECT_EQ(full.pop(kLongWaitMs), std::nullopt);
}

TEST(BlockingQueue, ProducersAndConsumersLoseNothing) {
    BlockingQueue<int> queue(4);
    constexpr int kPerProducer = 2000;
    std::atomic<long> sum{0};
    std::atomic<int> count{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < 2; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 1; i <= kPerProducer; ++i) ASSERT_TRUE(queue.push(p * kPerProducer + i, kLongWaitMs));
        });
    }
    for (int c = 0; c < 2; ++c) {
        threads.emplace_back([&] {
            while (auto item = queue.pop(kLongWaitMs)) {
                sum += *item;
                if (++count == 2 * kPerProducer) queue.close();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    const long n = 2 * kPerProducer;
    EXPECT_EQ(count.load(), n);
    EXPECT_EQ(sum.load(), n * (n + 1) / 2);
}

TEST(BlockingQueue, ZeroCapacityIsRejected) {
    EXPECT_THROW(BlockingQueue<int>(0), kvp::Exception);
}
