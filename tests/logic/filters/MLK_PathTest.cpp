#include "MLK_Path.h"

#include "MLK_Globals.h"
#include "MSK_MeshvaultDatasets.h"

#include "PathTestSupport.h"
#include "WriteQueueTestSupport.h"
#include "StoreConnectionTestSupport.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

const QString CRLF = QStringLiteral("\r\n");
const TskObjectKey App = TskObjectKey::Create(0, 3);
const TskObjectPropertyValueDateTime Now{-1, -1};

std::unique_ptr<TStepDouble> Step(int32_t AProperty, uint8_t ADirection, std::vector<QPair<int, int>> APairs = {})
{
    return std::make_unique<TStepDouble>(AProperty, ADirection, std::move(APairs));
}

class PathTest : public ::testing::Test {
protected:
    TPathContextDouble context;
};

TEST_F(PathTest, OneStepGivesItsPairsInEitherDirection)
{
    TlkPath path(&context);
    path.AddLink(Step(10, 0));
    EXPECT_EQ(path.SQL(App, Now, 0).toStdString(),
              (QStringLiteral(" SELECT A0.SRC_BB,A0.SRC_ID,A0.TGT_BB, A0.TGT_ID, A0.SEQ_ID,A0.TGT_DAT,A0.TGT_TIM,A0.TGT_ORDR FROM ") +
               CRLF + u'(' + CRLF + QStringLiteral("SQL of 1:10 seq 0") + CRLF + QStringLiteral(")A0"))
                  .toStdString());
    TlkPath back(&context);
    back.AddLink(Step(10, 1));
    EXPECT_TRUE(back.SQL(App, Now, 0).startsWith(
        QStringLiteral(" SELECT A0.TGT_BB AS SRC_BB,A0.TGT_ID AS SRC_ID,A0.SRC_BB AS TGT_BB, A0.SRC_ID AS TGT_ID, A0.SEQ_ID,")));
    TlkPath unset(&context);
    unset.AddLink(Step(10, 255));
    EXPECT_EQ(unset.SQL(App, Now, 0), QString());
}

TEST_F(PathTest, StepsJoinWhereOneEndsAndTheNextBegins)
{
    struct JoinCase {
        uint8_t First, Second;
        const char* Condition;
        const char* Select;
    };
    const std::vector<JoinCase> cases = {
        {0, 0, "A0.TGT_BB = A1.SRC_BB AND A0.TGT_ID = A1.SRC_ID ", "A0.SRC_BB,A0.SRC_ID,A1.TGT_BB,A1.TGT_ID, "},
        {0, 1, "A0.TGT_BB = A1.TGT_BB AND A0.TGT_ID = A1.TGT_ID ", "A0.SRC_BB,A0.SRC_ID,A1.SRC_BB AS TGT_BB,A1.SRC_ID AS TGT_ID, "},
        {1, 0, "A0.SRC_BB = A1.SRC_BB AND A0.SRC_ID = A1.SRC_ID ", "A0.TGT_BB AS SRC_BB,A0.TGT_ID AS SRC_ID,A1.TGT_BB,A1.TGT_ID, "},
        {1, 1, "A0.SRC_BB = A1.TGT_BB AND A0.SRC_ID = A1.TGT_ID ",
         "A0.TGT_BB AS SRC_BB,A0.TGT_ID AS SRC_ID,A1.SRC_BB AS TGT_BB,A1.SRC_ID AS TGT_ID, "},
    };
    for (const JoinCase& c : cases) {
        TlkPath path(&context);
        path.AddLink(Step(10, c.First));
        path.AddLink(Step(11, c.Second));
        const QString expected = QStringLiteral(" SELECT ") + QString::fromLatin1(c.Select) +
                                 QStringLiteral("A1.SEQ_ID,A1.TGT_DAT,A1.TGT_TIM,A1.TGT_ORDR FROM ") + CRLF + u'(' + CRLF +
                                 QStringLiteral("SQL of 1:10 seq 2") + CRLF + QStringLiteral(")A0") + CRLF + LeftOuterJoin() +
                                 u'(' + CRLF + QStringLiteral("SQL of 1:11 seq 2") + CRLF + QStringLiteral(")A1") + CRLF +
                                 QStringLiteral(" ON ") + CRLF + QString::fromLatin1(c.Condition);
        EXPECT_EQ(path.SQL(App, Now, 2).toStdString(), expected.toStdString()) << int(c.First) << int(c.Second);
    }
}

TEST_F(PathTest, AStepWithoutSQLIsLeftOut)
{
    TlkPath path(&context);
    path.AddLink(Step(10, 0));
    auto gap = Step(11, 0);
    gap->NoSQL = true;
    path.AddLink(std::move(gap));
    path.AddLink(Step(12, 1));
    const QString sql = path.SQL(App, Now, 0);
    EXPECT_EQ(sql.count(LeftOuterJoin()), 1);
    EXPECT_TRUE(sql.contains(QStringLiteral(")A2") + CRLF + QStringLiteral(" ON ") + CRLF +
                             QStringLiteral("A0.TGT_BB = A2.TGT_BB AND A0.TGT_ID = A2.TGT_ID ")));
    EXPECT_FALSE(sql.contains(QStringLiteral("A1")));
    TlkPath empty(&context);
    auto only = Step(11, 0);
    only->NoSQL = true;
    empty.AddLink(std::move(only));
    EXPECT_EQ(empty.SQL(App, Now, 0), QString());
}

TEST_F(PathTest, AReverseLinkStepRunsAsItsForwardLinkTheOtherWay)
{
    TlkPath path(&context);
    auto reverse = Step(50, 0);
    reverse->Reverse = true;
    path.AddLink(std::move(reverse));
    TlkPath forward(&context);
    forward.AddLink(Step(10, 1));
    EXPECT_EQ(path.SQL(App, Now, 0), forward.SQL(App, Now, 0));
    // No start type, an unknown reverse property, an unset direction: no SQL.
    const std::vector<std::function<void(TStepDouble&)>> faults = {
        [](TStepDouble& s) { s.From = UndefinedObjectTypeKey; }, [](TStepDouble& s) { s.From = {0, 1, 99}; },
        [](TStepDouble& s) { s.Property = {1, 51}; }, [](TStepDouble& s) { s.Dir = 255; }};
    for (const auto& fault : faults) {
        TlkPath broken(&context);
        auto step = Step(50, 0);
        step->Reverse = true;
        fault(*step);
        broken.AddLink(std::move(step));
        EXPECT_EQ(broken.SQL(App, Now, 0), QString());
    }
}

TEST_F(PathTest, TextFormAndComparison)
{
    TlkPath path(&context);
    path.AddLink(Step(10, 0));
    path.AddLink(Step(11, 1));
    QStringList lines;
    path.ToStrings(false, lines);
    EXPECT_EQ(lines, QStringList({"1;10;0", "1;10;0;1;11;1"}));
    TlkPath reverse(&context);
    auto step = Step(50, 0);
    step->Reverse = true;
    reverse.AddLink(std::move(step));
    lines.clear();
    reverse.ToStrings(true, lines);
    EXPECT_EQ(lines, QStringList({"1;10;1"}));
    lines.clear();
    reverse.ToStrings(false, lines);
    EXPECT_EQ(lines, QStringList({"1;50;0"}));

    TlkPathList list(&context);
    list.AddPath()->Assign(path);
    TlkPath other(&context);
    other.AddLink(Step(10, 1));
    other.AddLink(Step(11, 0));
    EXPECT_EQ(list.Exists(&other), 0);
    EXPECT_EQ(list.Exists(&path), 1);
    EXPECT_EQ(list.Exists(nullptr), 0);
    list.Items(0)->SetRecordState(drsDelete);
    EXPECT_EQ(list.Exists(&path), 0) << "inactive paths do not count";
    EXPECT_TRUE(path.IsSamePath(*list.Items(0)));
    EXPECT_FALSE(path.IsSamePath(other));
    bool direct = true;
    EXPECT_EQ(list.GetIsDirectLink(direct), 1);
    EXPECT_FALSE(direct);
    list.ToStringList(false, lines);
    EXPECT_EQ(lines, QStringList({"1;10;0", "1;10;0;1;11;1"}));
}

TEST_F(PathTest, AListUnitesItsActivePathsWithTheirIndex)
{
    TlkPathList list(&context);
    list.AddPath()->AddLink(Step(10, 0));
    list.Items(0)->SetRecordState(drsDelete);
    list.AddPath()->AddLink(Step(11, 0));
    TlkPath* silent = list.AddPath();
    auto gap = Step(12, 0);
    gap->NoSQL = true;
    silent->AddLink(std::move(gap));
    list.AddPath()->AddLink(Step(13, 0));
    const QString sql = list.SQL(App, Now);
    EXPECT_FALSE(sql.contains(QStringLiteral("1:10")));
    EXPECT_TRUE(sql.contains(QStringLiteral("SQL of 1:11 seq 1")));
    EXPECT_TRUE(sql.contains(QStringLiteral("SQL of 1:13 seq 3")));
    EXPECT_EQ(sql.count(QStringLiteral(" UNION ")), 1);
    list.SetRecordState(drsDelete);
    EXPECT_EQ(list.SQL(App, Now), QString());
}

TEST_F(PathTest, WritingQueuesNewAndDeletedStepLinks)
{
    TWriteQueueLog queue;
    TlkPath path(&context);
    path.SetKey(TskObjectKey::Create(7, 1));
    EXPECT_EQ(path.AddToObjectWriteQueue(queue), 1);
    EXPECT_TRUE(queue.Entries.isEmpty()) << "a path without steps is not written";
    for (TdbRecordState state : {drsNew, drsSync, drsDelete}) {
        auto step = Step(10 + int(state), 0);
        step->State = state;
        step->StepKey = TskObjectKey::Create(7, 10 + int(state));
        path.AddLink(std::move(step));
    }
    EXPECT_EQ(path.AddToObjectWriteQueue(queue), 1);
    EXPECT_EQ(queue.Entries, QStringList({"+ link 7;1 0;201 7;11", "- link 7;1 0;201 7;14", "LK_P 7;1 1"}));
}

// The object model uses paths through its narrow interfaces; the thread's queue takes their writes.
TEST_F(PathTest, PathsServeTheObjectModelThroughItsInterfaces)
{
    TWriteQueueLog queue;
    RegisterFilterWriteQueue([&queue] { return &queue; });
    TlkPathList list(&context);
    IlkPathList& paths = list;
    IlkPath* path = paths.NewPath();
    path->Links().Add(Step(10, 0));
    static_cast<TlkPath*>(path)->SetKey(TskObjectKey::Create(7, 1));
    EXPECT_EQ(paths.Count(), 1);
    EXPECT_EQ(paths.ItemsByIndex(0), path);
    TlkPath same(&context);
    same.AddLink(Step(10, 0));
    EXPECT_TRUE(paths.Exists(same));
    EXPECT_EQ(path->Read(Now, nullptr), PathReadNotAvailable);
    paths.AddToObjectWriteQueue();
    RegisterFilterWriteQueue(nullptr);
    EXPECT_EQ(queue.Entries, QStringList({"+ link 7;1 0;201 -1;-1", "LK_P 7;1 1"}));
    paths.AddToObjectWriteQueue();
    EXPECT_EQ(queue.Entries.size(), 2) << "without a queue nothing is queued";
    auto copy = std::make_unique<TlkPath>(&context);
    copy->Assign(*path);
    paths.Add(std::move(copy));
    EXPECT_TRUE(list.Items(1)->IsSamePath(*list.Items(0)));
    paths.Clear();
    EXPECT_EQ(paths.Count(), 0);
}

// The path SQL on the store: two steps of (source, target) links give the start and end pairs.
using PathStoreTest = StoreConnectionTest;

QStringList Pairs(TskMeshvaultConnection& AConnection, const QString& APathSQL)
{
    TskMeshvaultADOQuery query(AConnection.GetADOConnection());
    query.SetSQL(QStringLiteral("SELECT SRC_ID, TGT_ID FROM (") + APathSQL + QStringLiteral(") AS P ORDER BY SRC_ID, TGT_ID"));
    query.Open();
    QStringList pairs;
    kvp::db::Dataset& data = query.Dataset();
    for (data.first(); !data.eof(); data.next())
        pairs << data.fieldByName(QStringLiteral("SRC_ID")).asString() + u'>' + data.fieldByName(QStringLiteral("TGT_ID")).asString();
    return pairs;
}

TEST_F(PathStoreTest, PathSQLGivesTheSourceAndTargetPairs)
{
    TskMeshvaultConnection& c = LoggedIn();
    TPathContextDouble context;
    TlkPath forward(&context);
    forward.AddLink(Step(10, 0, {{100, 200}, {101, 201}, {102, 202}}));
    forward.AddLink(Step(11, 0, {{200, 300}, {200, 301}, {202, 302}}));
    EXPECT_EQ(Pairs(c, forward.SQL(App, Now, 0)), QStringList({"100>300", "100>301", "101>", "102>302"}));
    // The second step read against its links' direction: from 300 back to 200.
    TlkPath turned(&context);
    turned.AddLink(Step(10, 0, {{100, 200}}));
    turned.AddLink(Step(11, 1, {{300, 200}}));
    EXPECT_EQ(Pairs(c, turned.SQL(App, Now, 0)), QStringList({"100>300"}));
    // A list of both, and a reverse-link step running as its forward link.
    context.PairsOf[10] = {{500, 600}};
    TlkPathList list(&context);
    list.AddPath()->Assign(turned);
    auto reverse = Step(50, 0);
    reverse->Reverse = true;
    list.AddPath()->AddLink(std::move(reverse));
    EXPECT_EQ(Pairs(c, list.SQL(App, Now)), QStringList({"100>300", "600>500"}));
}

}  // namespace
}  // namespace kvtest
