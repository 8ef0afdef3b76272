// Filter connections on doubles: the filter link, the temporary filter, previous connections,
// deleting paths and the values of the connection.
#include "FilterTestSupport.h"
#include "WriteQueueTestSupport.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

class FilterConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.Cache = &cache;
        StoreFilter(context.Reader, TskObjectKey::Create(5, 1), FilterTypeRule);
        StoreFilter(context.Reader, TskObjectKey::Create(5, 2), FilterTypeRule);
    }
    TFilterContextDouble context;
    TlkFilterCache cache{&context, nullptr};
};

TEST_F(FilterConnectionTest, ATemporaryFilterServesWhileNoFilterIsLinked)
{
    TlkFilterConnection connection(&context);
    EXPECT_FALSE(connection.GetFilter());
    const auto temporary = std::make_shared<TlkFilter>(&context, FilterResultType);
    connection.SetTempFilter(temporary);
    EXPECT_EQ(connection.GetFilter(), temporary);
    EXPECT_EQ(connection.GetModifiedFilterCopy(), temporary);
    connection.SetFilterKey(TskObjectKey::Create(5, 1));
    const TlkFilterPtr shared = connection.GetFilter();
    ASSERT_TRUE(shared);
    EXPECT_NE(shared, temporary);
    EXPECT_EQ(shared, cache._GetItemsByKey(TskObjectKey::Create(5, 1)));
}

TEST_F(FilterConnectionTest, TheFilterKeyStaysAtItsFirstAnswer)
{
    TlkFilterConnection connection(&context);
    connection.SetFilterKey(TskObjectKey::Create(5, 1));
    EXPECT_EQ(connection.GetFilterKey().Identifier, 1);
    connection.SetFilterKey(TskObjectKey::Create(5, 2));
    EXPECT_EQ(connection.GetFilterKey().Identifier, 1);
}

TEST_F(FilterConnectionTest, ThePreviousConnectionIsTheNearestActiveOneBefore)
{
    TlkFilterConnectionList list(&context);
    const TdbRecordState states[] = {drsSync, drsDelete, drsNew};
    for (TdbRecordState state : states)
        list.CreateAndAdd()->SetRecordState(state);
    EXPECT_EQ(list.GetPreviousFilterConnection(0), nullptr);
    EXPECT_EQ(list.GetPreviousFilterConnection(2), list._GetItemsByIndex(0));
    EXPECT_EQ(list.GetPreviousFilterConnection(3), list._GetItemsByIndex(2));
    EXPECT_EQ(list._GetItemsByIndex(3), nullptr);
    auto inserted = std::make_unique<TlkFilterConnection>(&context);
    const TlkFilterConnection* at = inserted.get();
    list.AddAtIndex(1, std::move(inserted));
    EXPECT_EQ(list._GetItemsByIndex(1), at);
    EXPECT_EQ(list.Count(), 4);
}

TEST_F(FilterConnectionTest, DeletePathsDropsNewPathsAndMarksStoredOnes)
{
    TlkFilterConnection connection(&context);
    connection.Paths()->AddPath();  // new
    TlkPath* stored = connection.Paths()->AddPath();
    stored->SetKey(TskObjectKey::Create(5, 60));
    stored->SetRecordState(drsSync);
    connection.DeletePaths();
    ASSERT_EQ(connection.Paths()->Count(), 1);
    EXPECT_EQ(connection.Paths()->Items(0)->Key().Identifier, 60);
    EXPECT_EQ(connection.Paths()->Items(0)->RecordState(), drsDelete);
    TWriteQueueLog queue;
    connection.SetKey(TskObjectKey::Create(5, 20));
    ASSERT_EQ(connection.AddToObjectWriteQueue(queue), 1);
    EXPECT_TRUE(queue.Entries.contains(QStringLiteral("- link 5;20 0;72 5;60")));
    EXPECT_EQ(queue.Entries.last(), QStringLiteral("LK_FC 5;20 1"));
}

TEST_F(FilterConnectionTest, ValuesOfTheConnection)
{
    TlkFilterConnection connection(&context);
    EXPECT_FALSE(connection.GetIsCrossLink());
    connection.SetIsCrossLink(true);
    EXPECT_TRUE(connection.GetIsCrossLink());
    connection.SetUniqueID(2.5);
    EXPECT_EQ(connection.UniqueIDText(), QStringLiteral("2.5"));
    connection.SetIgnoreSecurity(true);  // no filter: nothing to pass on
    TlkFilterConnection copy(&context);
    copy.Assign(connection);
    EXPECT_TRUE(copy.GetIsCrossLink());
    EXPECT_EQ(copy.GetUniqueID(), 2.5);
}

TEST_F(FilterConnectionTest, RightsOfTheListAskTheActiveConnections)
{
    TlkFilterConnectionList list(&context);
    EXPECT_EQ(list.HasRightToView(TskObjectKey::Create(5, 9)), 1);
    TlkFilterConnection* connection = list.CreateAndAdd();
    TlkPath* path = connection->Paths()->AddPath();
    auto step = std::make_unique<TStepDouble>(10, 0, std::vector<QPair<int, int>>{});
    step->Right = 1014;
    path->AddLink(std::move(step));
    EXPECT_EQ(list.HasRightToView(TskObjectKey::Create(5, 9)), 1014);
    connection->SetRecordState(drsDelete);
    EXPECT_EQ(list.HasRightToView(TskObjectKey::Create(5, 9)), 1);
}

}  // namespace
