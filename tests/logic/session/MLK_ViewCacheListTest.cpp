// The view cache: one read per view, failures not cached, safe from several threads.
#include "MLK_ViewCacheList.h"
#include "MeshvaultSessionTestSupport.h"

#include <atomic>
#include <thread>

namespace kvtest {
namespace {

class TView : public IlkCachedView {
public:
    explicit TView(const TskObjectKey& AKey) : FKey(AKey) {}
    TskObjectKey Key() const override { return FKey; }

private:
    TskObjectKey FKey;
};

// Reads every view but those of identifier 13 (none) and 14 (raises); counts the reads.
class TReader : public IlkViewReader {
public:
    std::shared_ptr<IlkCachedView> ReadView(const TskObjectKey& AKey) override
    {
        ++Reads;
        if (AKey.Identifier == 14)
            throw std::runtime_error("view unreadable");
        return AKey.Identifier == 13 ? nullptr : std::make_shared<TView>(AKey);
    }
    std::atomic<int> Reads{0};
};

class ViewCacheListTest : public LogicSessionTest {
protected:
    TlkMeshvault& Session() { return NewSession(); }
    TReader reader;
};

TEST_F(ViewCacheListTest, AViewIsReadOnceAndAFailedOneEveryTime)
{
    TlkViewCacheList cache(Session().Connection(), reader);
    EXPECT_EQ(cache.GetMessageClassCode(), QStringLiteral("LK_VCL"));
    const auto first = cache.ItemsByKey({1, 10});
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.ItemsByKey({1, 10}), first);
    EXPECT_EQ(reader.Reads, 1);
    for (int64_t failing : {13, 14}) {
        SCOPED_TRACE(failing);
        EXPECT_FALSE(cache.ItemsByKey({1, failing}));
        EXPECT_FALSE(cache.ItemsByKey({1, failing}));
    }
    EXPECT_EQ(reader.Reads, 5);
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache.ItemsByIndex(0), first);
    EXPECT_FALSE(cache.ItemsByIndex(1));
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(first->Key().Identifier, 10) << "a view held by a caller outlives the clear";
}

TEST_F(ViewCacheListTest, SeveralThreadsAskingForOneViewReadItOnce)
{
    TlkViewCacheList cache(Session().Connection(), reader);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&cache] {
            for (int64_t i = 0; i < 50; ++i)
                cache.ItemsByKey({1, i % 5});
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(reader.Reads, 5);
    EXPECT_EQ(cache.Count(), 5);
}

}  // namespace
}  // namespace kvtest
