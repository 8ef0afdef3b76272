#include "MLK_SecurityRights.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

TEST(SecurityRightsCacheTest, AnExceptionUnderTheLockStillReleasesIt)
{
    TlkThreadedSecurityRights cache;
    try {
        auto rights = cache.Lock();
        rights->ObjectTypeRights.append(TlkObjectTypeRight{{0, 0, 5}, 1, false});
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error&) {
    }
    std::atomic<bool> entered{false};
    std::thread other([&] {
        auto rights = cache.Lock();
        entered = rights->ObjectTypeRights.size() == 1;
    });
    other.join();
    EXPECT_TRUE(entered);
}

TEST(SecurityRightsCacheTest, AnotherThreadWaitsWhileTheLockIsHeldAndTheHolderReentersIt)
{
    TlkThreadedFixedObjectKeys cache;
    std::atomic<bool> entered{false};
    auto held = cache.Lock();
    auto again = cache.Lock();  // re-entrant for the holding thread
    std::thread other([&] {
        auto keys = cache.Lock();
        entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered);
    again.Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered) << "still held once";
    held.Unlock();
    other.join();
    EXPECT_TRUE(entered);
}

TEST(SecurityRightsCacheTest, ClearEmptiesBothArraysAndCopiesTakenBeforeStay)
{
    TlkThreadedFixedObjectKeys cache;
    TlkFixedFilters copy;
    {
        auto keys = cache.Lock();
        keys->FixedFilterKeys.append(TlkFixedFilter{{1, 2}, {0, 0, 9}, 1});
        keys->FixedLimitationKeys.append(TlkFixedLimitation{{1, 3}, {0, 0, 9}});
        copy = keys->FixedFilterKeys;
        keys->Clear();
        EXPECT_TRUE(keys->FixedFilterKeys.isEmpty());
        EXPECT_TRUE(keys->FixedLimitationKeys.isEmpty());
    }
    ASSERT_EQ(copy.size(), 1);
    EXPECT_EQ(copy[0].FixedFilterType, 1);
}

TEST(SecurityRightsCacheTest, RightsRowsMergeByTypeAndPropertyWithoutRepeatingARolePosition)
{
    const TskObjectTypeKey type{0, 1, 50};
    const TskObjectTypePropertyKey property{1, 7};
    const TlkRolePositionSecurityRight view{{1, 10}, {1, 20}, {prrView}};
    const TlkRolePositionSecurityRight edit{{1, 11}, {1, 21}, {prrEdit}};
    TlkObjectTypePropertyRights list;
    MergeRightsRow(list, type, property, view);
    MergeRightsRow(list, type, property, edit);
    MergeRightsRow(list, type, property, view);
    MergeRightsRow(list, type, {1, 8}, edit);
    MergeRightsRow(list, {1, 1, 50}, property, edit);  // another Typ is another type
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].CombinedSecurityRights, (TlkPropertyRightRights{prrView, prrEdit}));
    EXPECT_EQ(list[0].RolePositionSecurityRights.size(), 2);
    EXPECT_EQ(list[1].CombinedSecurityRights, TlkPropertyRightRights{prrEdit});
}

TEST(SecurityRightsCacheTest, MergingAnArrayOrsRightsAndAddsOnlyNewRolePositions)
{
    const TskObjectTypeKey type{0, 1, 50};
    const TlkRolePositionSecurityRight view{{1, 10}, {1, 20}, {prrView}};
    const TlkRolePositionSecurityRight edit{{1, 11}, {1, 21}, {prrEdit}};
    TlkObjectTypePropertyRights list{{type, {1, 7}, {prrView}, {view}}};
    const TlkObjectTypePropertyRights source{
        {type, {1, 7}, {prrLink}, {view, edit}},     // present: or-ed, the identical position not repeated
        {type, {1, 8}, {prrEdit}, {edit}},           // new: appended whole
        {{1, 1, 50}, {1, 7}, {prrUnlink}, {}},       // another Typ is another type
        {type, {1, 7}, {prrAllowSelect}, {}},        // present, no positions: the rights alone
    };
    MergePropertyRights(list, source);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].CombinedSecurityRights, (TlkPropertyRightRights{prrView, prrLink, prrAllowSelect}));
    ASSERT_EQ(list[0].RolePositionSecurityRights.size(), 2);
    EXPECT_TRUE(MatchKeys(list[0].RolePositionSecurityRights[1].RoleKey, edit.RoleKey));
    EXPECT_EQ(list[1].RolePositionSecurityRights.size(), 1);
    EXPECT_EQ(list[2].CombinedSecurityRights, TlkPropertyRightRights{prrUnlink});
}

}  // namespace
