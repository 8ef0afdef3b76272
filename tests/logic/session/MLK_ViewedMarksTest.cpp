// Viewed marks of the session and its queue: the procedure the given keys choose, script lines
// instead of calls, and the queue's batch in one transaction.
#include "MeshvaultSessionTestSupport.h"

#include "MLK_ViewedObjectsQueue.h"

#include "ProcedureRegistry.h"

namespace kvtest {
namespace {

const TskObjectKey ViewFilter = TskObjectKey::Create(1, 2);
const TskObjectKey Object = TskObjectKey::Create(3, 4);
const TskObjectKey Associate = TskObjectKey::Create(5, 6);
const TskObjectKey None = UndefinedObjectKey;

class ViewedMarksTest : public LogicSessionTest {
protected:
    TlkMeshvault& LoggedInSession()
    {
        TlkMeshvault& s = NewSession();
        EXPECT_EQ(SessionLogin(s), 1);
        return s;
    }

    int64_t Marks() { return OpenStoreSession()->query(QStringLiteral("SELECT COUNT(*) FROM VO"))->rows.at(0).at(0).toLongLong(); }

    // Counts the calls of a procedure; raises a store error on call number AFailAt (0: never).
    std::unique_ptr<ProcedureOverride> CountCalls(const QString& AName, int& ACalls, int AFailAt = 0)
    {
        const kves::ProcedureHandler original = kves::ProcedureRegistry::instance().find(AName)->handler;
        return std::make_unique<ProcedureOverride>(AName, [original, &ACalls, AFailAt](kves::ProcedureCall& ACall) {
            if (++ACalls == AFailAt)
                kves::sqlerr::raise(50000, QStringLiteral("mark refused"));
            original(ACall);
        });
    }
};

struct UnmarkCase {
    TskObjectKey ViewFilterKey;
    bool Objects;
    TskObjectKey AssociateKey;
    const char* Line;  // nullptr: no call
};

TEST_F(ViewedMarksTest, TheGivenKeysChooseTheUnmarkProcedure)
{
    const UnmarkCase cases[] = {
        {ViewFilter, true, Associate, "   EXEC dbo.LKMV_UMAV           @VFBB=1, @VFID=2, @OBB=3, @OID=4, @ABB=5, @AID=6"},
        {ViewFilter, false, None, "   EXEC dbo.LKMV_UMAV_VF        @VFBB=1, @VFID=2"},
        {None, true, None, "   EXEC dbo.LKMV_UMAV_O         @OBB=3, @OID=4"},
        {None, false, Associate, "   EXEC dbo.LKMV_UMAV_A         @ABB=5, @AID=6"},
        {ViewFilter, true, None, "   EXEC dbo.LKMV_UMAV_VF_O      @VFBB=1, @VFID=2, @OBB=3, @OID=4"},
        {None, true, Associate, "   EXEC dbo.LKMV_UMAV_EA        @OBB=3, @OID=4, @ABB=5, @AID=6"},
        {ViewFilter, false, Associate, "   EXEC dbo.LKMV_UMAV_VF_A      @VFBB=1, @VFID=2, @ABB=5, @AID=6"},
        {None, false, None, nullptr},
    };
    TlkMeshvault& s = LoggedInSession();
    for (const UnmarkCase& c : cases) {
        TWideStringList script;
        EXPECT_EQ(s.UnMarkAsViewed(c.ViewFilterKey, c.Objects ? Object : None, c.AssociateKey, &script), 1);
        EXPECT_EQ(script, c.Line ? QStringList{QString::fromLatin1(c.Line)} : QStringList()) << (c.Line ? c.Line : "none");
    }
}

TEST_F(ViewedMarksTest, PerObjectProceduresRunOncePerKeyAndTheOthersOnce)
{
    TlkMeshvault& s = LoggedInSession();
    const TskObjectKeys keys{Object, TskObjectKey::Create(3, 9)};
    TWideStringList perObject;
    EXPECT_EQ(s.UnMarkAsViewed(None, keys, Associate, &perObject), 1);
    EXPECT_EQ(perObject.size(), 2);
    TWideStringList once;
    EXPECT_EQ(s.UnMarkAsViewed(ViewFilter, TskObjectKeys(), Associate, &once), 1);
    EXPECT_EQ(once.size(), 1);
}

TEST_F(ViewedMarksTest, MarkingNeedsTheViewFilterAndTheAssociate)
{
    TlkMeshvault& s = LoggedInSession();
    for (const auto& [filter, associate] : {std::pair{None, Associate}, std::pair{ViewFilter, None}}) {
        s.ClearMessages();
        EXPECT_EQ(s.MarkAsViewed(filter, Object, associate), 532023);
        EXPECT_TRUE(s.Messages().contains(QStringLiteral("ViewFilter or Associate is missing")));
        EXPECT_TRUE(s.Messages().contains(QStringLiteral("[LK_MV.MAV]")));
    }
    EXPECT_EQ(Marks(), 0);
    EXPECT_EQ(s.MarkAsViewed(ViewFilter, Object, Associate), 1);
    EXPECT_EQ(Marks(), 1);
    EXPECT_EQ(s.UnMarkAsViewed(None, Object, None), 1) << "everybody's marks of the object";
    EXPECT_EQ(Marks(), 0);
}

TEST_F(ViewedMarksTest, LoggedOutGivesTwelve)
{
    TlkMeshvault& s = NewSession();
    EXPECT_EQ(s.MarkAsViewed(ViewFilter, Object, Associate), 12);
    EXPECT_EQ(s.UnMarkAsViewed(ViewFilter, Object, Associate), 12);
}

TEST_F(ViewedMarksTest, TheQueueMarksEveryKeyInOneBatch)
{
    TlkMeshvault& s = LoggedInSession();
    TlkViewedObjectsQueue& queue = *s.ViewedObjectsQueue();
    EXPECT_EQ(queue.CommandTimeOut(), 10);
    int calls = 0;
    auto counter = CountCalls(QStringLiteral("dbo.LKMV_MAV"), calls);
    EXPECT_EQ(queue.Mark(None, None), 1) << "an empty queue calls nothing, whatever the keys";
    EXPECT_EQ(calls, 0);

    queue.Add(Object);
    queue.Add(None);
    queue.Add(Object);
    queue.Add(TskObjectKey::Create(3, 5));
    EXPECT_EQ(queue.Count(), 3) << "the undefined key is ignored, the same key kept twice";
    EXPECT_EQ(queue.Mark(ViewFilter, Associate), 1) << s.Messages().toStdString();
    EXPECT_EQ(calls, 3) << "the same key twice gives two calls";
    EXPECT_EQ(Marks(), 2);
    EXPECT_EQ(queue.Count(), 3) << "the queue keeps its keys";

    EXPECT_EQ(queue.UnMark(ViewFilter, Associate), 1);
    EXPECT_EQ(Marks(), 0);
}

TEST_F(ViewedMarksTest, AnUndefinedAssociateRunsNothing)
{
    TlkMeshvault& s = LoggedInSession();
    int calls = 0;
    auto counter = CountCalls(QStringLiteral("dbo.LKMV_MAV"), calls);
    s.ViewedObjectsQueue()->Add(Object);
    EXPECT_EQ(s.ViewedObjectsQueue()->Mark(ViewFilter, None), 532023);
    EXPECT_EQ(calls, 0);
}

TEST_F(ViewedMarksTest, AFailingBatchChangesNoMarkAndKeepsTheQueue)
{
    TlkMeshvault& s = LoggedInSession();
    int calls = 0;
    auto failing = CountCalls(QStringLiteral("dbo.LKMV_MAV"), calls, 2);
    TlkViewedObjectsQueue& queue = *s.ViewedObjectsQueue();
    queue.Add(Object);
    queue.Add(TskObjectKey::Create(3, 5));
    EXPECT_NE(queue.Mark(ViewFilter, Associate), 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Marks(), 0) << "the first call's mark is rolled back";
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_TRUE(queue.Messages().contains(QStringLiteral("[SK_BO.VOQE]"))) << queue.Messages().toStdString();
    EXPECT_FALSE(s.Connection()->GetADOConnection()->inTransaction());
}

}  // namespace
}  // namespace kvtest
