#include "MLK_ExecutionDetails.h"

#include "MSK_MeshvaultADOConnection.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

bool Same(const TskObjectPropertyValueDateTime& A, const TskObjectPropertyValueDateTime& B)
{
    return A.Date == B.Date && A.Time == B.Time;
}

// Runs AWork on a new thread and waits for it; the thread's token.
template <typename Work>
uint64_t OnThread(Work AWork)
{
    uint64_t token = 0;
    std::thread([&] {
        token = CurrentThreadToken();
        AWork();
    }).join();
    return token;
}

TEST(ExecutionDetailsTest, TheLastDetailIsTheThreadWhoseFirstExecutionCameLast)
{
    TlkExecutionDetails details;
    EXPECT_TRUE(Same(details.GetLastExecutionDateTime(), {-1, -1}));
    details.RecordDateTime({100, 1});                                  // thread A (this one)
    OnThread([&] { details.RecordDateTime({200, 2}); });               // thread B
    details.RecordDateTime({300, 3});                                  // A again
    EXPECT_TRUE(Same(details.GetLastExecutionDateTime(), {200, 2})) << "B's, not the most recent";
    EXPECT_TRUE(Same(details.GetDateTimeByThread(), {300, 3}));
    OnThread([&] { EXPECT_TRUE(Same(details.GetDateTimeByThread(), {-1, -1})) << "a new thread has no detail"; });
}

TEST(ExecutionDetailsTest, ChecksumsBelongToThreadsWithADetailAndKeepSixtyFourCharacters)
{
    TlkExecutionDetails details;
    const uint64_t self = CurrentThreadToken();
    details.SetCheckSum(QStringLiteral("ABC"), self);
    EXPECT_EQ(details.GetCheckSum(self), QString()) << "no detail, nothing stored";
    details.RecordDateTime({1, 1});
    const QString seventy(70, u'7');
    details.SetCheckSum(seventy, self);
    EXPECT_EQ(details.GetCheckSum(self), seventy.left(64));
    details.ClearCheckSum(self);
    EXPECT_EQ(details.GetCheckSum(self), QString());
    details.ClearDateTime(self);
    EXPECT_TRUE(Same(details.GetDateTimeByThread(), {-1, -1}));
}

TEST(ExecutionDetailsTest, AnEndedThreadsStateIsNeverInheritedByANewOne)
{
    TlkExecutionDetails details;
    const uint64_t first = OnThread([&] { details.RecordDateTime({500, 5}); });
    const uint64_t second = OnThread([&] { EXPECT_TRUE(Same(details.GetDateTimeByThread(), {-1, -1})); });
    EXPECT_NE(first, second);
}

}  // namespace
