// The last-change dictionary, its key comparer and the loading event.
#include "MLK_LastDataChange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TskObjectObjectTypePropertyKey Key(int64_t AObject, int32_t AProperty)
{
    return TskObjectObjectTypePropertyKey{TskObjectKey{7, AObject},
                                          AProperty < 0 ? TskObjectTypePropertyKey{-1, -1}
                                                        : TskObjectTypePropertyKey{0, AProperty}};
}

TlkLastChangeValue Value(int32_t ADate, int32_t AType)
{
    return TlkLastChangeValue{TskObjectPropertyValueDateTime{ADate, 0}, TskObjectTypeKey{0, 7, AType}};
}

class LastDataChangeTest : public ::testing::Test {
protected:
    LastDataChangeTest() { changes.Initialize(); }

    std::shared_ptr<const TlkOOTPKeyComparer> comparer = std::make_shared<TlkOOTPKeyComparer>();
    TlkLastDataChange changes{comparer};
};

TEST_F(LastDataChangeTest, EmptyBeforeAnyWrite)
{
    TskObjectKeys keys{TskObjectKey{1, 1}};
    changes.GetKeys(keys);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_FALSE(changes.Contains(TskObjectKey{7, 1}));
    EXPECT_FALSE(changes.Contains(TskObjectTypeKey{0, 7, 100}));
}

TEST_F(LastDataChangeTest, AnObjectWithTwoPropertyEntriesIsListedOnce)
{
    for (int write = 1; write <= 2; ++write) {
        changes.SetChange(Key(1, 10), Value(write, 100));
        changes.SetChange(Key(1, 11), Value(write, 100));
        changes.SetChange(Key(1, -1), Value(write, 100));
    }
    changes.SetChange(Key(2, 10), Value(3, 200));  // a property entry alone
    EXPECT_EQ(changes.Count(), 4);
    TskObjectKeys keys;
    changes.GetKeys(keys);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_TRUE(MatchKeys(keys[0], TskObjectKey{7, 1}) != MatchKeys(keys[1], TskObjectKey{7, 1}));
    EXPECT_TRUE(changes.Contains(TskObjectKey{7, 1}));
    EXPECT_FALSE(changes.Contains(TskObjectKey{7, 2})) << "only the whole-object entry counts";
    EXPECT_TRUE(changes.Contains(TskObjectTypeKey{0, 7, 200}));
    EXPECT_FALSE(changes.Contains(TskObjectTypeKey{1, 7, 200})) << "all three fields of the type key";
}

TEST(OOTPKeyComparer, EqualKeysHashEqually)
{
    const TlkOOTPKeyComparer comparer;
    const auto a = TskObjectObjectTypePropertyKey{TskObjectKey{7, (int64_t(5) << 32) + 9}, {0, 10}};
    auto b = a;
    EXPECT_TRUE(comparer.Equals(a, b));
    EXPECT_EQ(comparer.GetHashCode(a), comparer.GetHashCode(b));
    b.ObjectKey.Identifier = 9;  // the same low 32 bits: same hash, not equal
    EXPECT_FALSE(comparer.Equals(a, b));
    EXPECT_EQ(comparer.GetHashCode(a), comparer.GetHashCode(b));
    b = a;
    b.ObjectTypePropertyKey.Identifier = 11;
    EXPECT_FALSE(comparer.Equals(a, b));
    b = a;
    b.ObjectKey.Birthbase = 8;
    EXPECT_FALSE(comparer.Equals(a, b));
}

TEST_F(LastDataChangeTest, ReadersAndWritersOnSeveralThreads)
{
    constexpr int Writers = 4;
    constexpr int PerWriter = 200;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) {
            TskObjectKeys keys;
            changes.GetKeys(keys);
            changes.Contains(TskObjectKey{7, 3});
            changes.Contains(TskObjectTypeKey{0, 7, 1});
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < Writers; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < PerWriter; ++i) {
                changes.SetChange(Key(w * PerWriter + i, 10), Value(i, w));
                changes.SetChange(Key(w * PerWriter + i, -1), Value(i, w));
            }
        });
    for (std::thread& t : writers)
        t.join();
    done = true;
    reader.join();
    TskObjectKeys keys;
    changes.GetKeys(keys);
    EXPECT_EQ(keys.size(), Writers * PerWriter);
    EXPECT_EQ(changes.Count(), 2 * Writers * PerWriter);
}

TEST(LoadingEvent, NotSignalledAtFirstAndStaysSetForEveryWaiter)
{
    auto loading = std::make_shared<TLoadingEvent>();
    EXPECT_FALSE(loading->GetEvent().isSet());
    EXPECT_EQ(loading->GetEvent().mode(), kvp::Event::Mode::ManualReset);
    loading->GetEvent().set();
    for (int waiter = 0; waiter < 2; ++waiter)
        EXPECT_EQ(loading->GetEvent().wait(0), kvp::WaitResult::Signaled);
    loading->GetEvent().reset();
    EXPECT_FALSE(loading->GetEvent().isSet());
}

}  // namespace
