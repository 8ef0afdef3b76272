// The filter cache on doubles: one loader per key, bounded waiters, edited copies, shared
// ownership across Delete and Clear, the fixed-filter texts.
#include "FilterTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kvtest;

namespace {

const TskObjectKey StoredKey = TskObjectKey::Create(5, 1001);
const TskObjectKey UnknownKey = TskObjectKey::Create(5, 9999);

class FilterCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.Cache = &cache;
        StoreFilter(context.Reader, StoredKey, FilterTypeRule);
    }

    // A reader that holds every read until released.
    void HoldReads()
    {
        context.Reader.OnRead = [this](const TskObjectKey&) {
            std::unique_lock<std::mutex> lock(holdLock);
            entered = true;
            holdSignal.notify_all();
            holdSignal.wait(lock, [this] { return released; });
        };
    }
    void WaitUntilReadEntered()
    {
        std::unique_lock<std::mutex> lock(holdLock);
        holdSignal.wait(lock, [this] { return entered; });
    }
    void ReleaseReads()
    {
        std::lock_guard<std::mutex> lock(holdLock);
        released = true;
        holdSignal.notify_all();
    }

    TFilterContextDouble context;
    TlkFilterCache cache{&context, nullptr};
    std::mutex holdLock;
    std::condition_variable holdSignal;
    bool entered = false;
    bool released = false;
};

TEST_F(FilterCacheTest, TwoThreadsAskingOneUncachedFilterReadItOnce)
{
    HoldReads();
    TlkFilterPtr first;
    TlkFilterPtr second;
    std::thread loader([&] { first = cache._GetItemsByKey(StoredKey); });
    WaitUntilReadEntered();
    std::thread waiter([&] { second = cache._GetItemsByKey(StoredKey); });
    // The waiter is blocked on the loading event, not reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ReleaseReads();
    loader.join();
    waiter.join();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(context.Reader.Reads.load(), 1);
    EXPECT_EQ(cache.Count(), 1);
    // Asked again: from the list.
    EXPECT_EQ(cache._GetItemsByKey(StoredKey), first);
    EXPECT_EQ(context.Reader.Reads.load(), 1);
}

TEST_F(FilterCacheTest, AWaiterWhoseLoaderTakesLongerThanTheBoundGetsNoneAndTheLogLine)
{
    HoldReads();
    int32_t askedBound = 0;
    cache.SetWait([&](const std::function<bool()>& ASignalled, int32_t ATimeoutMs) {
        askedBound = ATimeoutMs;
        return ASignalled();  // the bound has passed: the loader is still reading
    });
    QStringList log;
    cache.SetDebugLog([&](const QString& ALine) { log << ALine; });
    TlkFilterPtr first;
    std::thread loader([&] { first = cache._GetItemsByKey(StoredKey); });
    WaitUntilReadEntered();
    const TlkFilterPtr waited = cache._GetItemsByKey(StoredKey);
    ReleaseReads();
    loader.join();
    EXPECT_FALSE(waited);
    EXPECT_TRUE(first);
    EXPECT_EQ(askedBound, 5000);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first(), QStringLiteral("Loading timeout for key : 00000005" "00000000000003E9"));
}

TEST_F(FilterCacheTest, AnUnknownKeyGivesNoneToLoaderAndWaiters)
{
    HoldReads();
    TlkFilterPtr first = std::make_shared<TlkFilter>(&context, FilterResultType);
    std::thread loader([&] { first = cache._GetItemsByKey(UnknownKey); });
    WaitUntilReadEntered();
    TlkFilterPtr second = std::make_shared<TlkFilter>(&context, FilterResultType);
    std::thread waiter([&] { second = cache._GetItemsByKey(UnknownKey); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ReleaseReads();
    loader.join();
    waiter.join();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(cache.Count(), 0);
}

TEST_F(FilterCacheTest, GetModifiedCopyPrefersTheEditedCopy)
{
    const TlkFilterPtr stored = cache._GetItemsByKey(StoredKey);
    ASSERT_TRUE(stored);
    const TlkFilterPtr edited = cache.Add(FilterResultType);
    edited->SetKey(StoredKey);
    edited->SetRecordState(drsChanged);
    EXPECT_EQ(cache.GetModifiedCopy(StoredKey), edited);
    EXPECT_EQ(cache._GetItemsByKey(StoredKey), stored);
    // Only in-sync copies: the first of them; none cached: loaded.
    edited->SetRecordState(drsSync);
    EXPECT_EQ(cache.GetModifiedCopy(StoredKey), stored);
    cache.Clear();
    const TlkFilterPtr loaded = cache.GetModifiedCopy(StoredKey);
    ASSERT_TRUE(loaded);
    EXPECT_NE(loaded, stored);
}

TEST_F(FilterCacheTest, AHeldFilterSurvivesClearAndDelete)
{
    TlkFilterPtr held = cache._GetItemsByKey(StoredKey);
    std::weak_ptr<TlkFilter> watch = held;
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(held->GetFilterType(), FilterTypeRule);  // still usable by its holder
    TlkFilterPtr again = cache._GetItemsByKey(StoredKey);
    EXPECT_EQ(cache.Delete(again.get()), 1);
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_TRUE(again);
    held.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(cache.Delete(nullptr), 1);
}

TEST_F(FilterCacheTest, AddPutsANewFilterOfTheTypeIntoTheList)
{
    const TlkFilterPtr added = cache.Add(FilterResultType);
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(added->RecordState(), drsNew);
    const TskObjectTypeKey type = added->GetResultOTKey();
    EXPECT_EQ(type.Identifier, FilterResultType.Identifier);
}

TEST(FilterCacheFixedTexts, FixedFilterTypesComeFromTheTextWithoutRegardToCase)
{
    const std::vector<std::pair<QString, int>> cases{
        {QStringLiteral("__FIXED_FILTERNAME_ALL"), 0},       {QStringLiteral("__fixed_filtername_me"), 1},
        {QStringLiteral("__FIXED_FILTERNAME_ME"), 1},        {QStringLiteral("__Fixed_FilterName_My_Organization"), 2},
        {QStringLiteral("__FIXED_FILTERNAME_MEE"), 255},     {QString(), 255},
        {QStringLiteral(" __FIXED_FILTERNAME_ME"), 255}};
    for (const auto& [text, type] : cases)
        EXPECT_EQ(TlkFilterCache::FixedFilterTypeOf(text), type) << text.toStdString();
}

}  // namespace
