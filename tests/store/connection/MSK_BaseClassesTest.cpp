#include "MSK_BaseClasses.h"

#include "StoreConnectionTestSupport.h"

#include "DbError.h"

#include <gtest/gtest.h>

namespace {

const QString Tab = QStringLiteral("\t");

// A record whose Write and Delete answer a chosen code and count their calls.
class TTestRecord : public TdbBaseObject {
public:
    TTestRecord(TskMeshvaultConnection* AConnection, TdbRecordState AState, int32_t AResult = 1)
        : TdbBaseObject(AConnection), Result(AResult)
    {
        FRecordState = AState;
    }
    int32_t Write(TskMeshvaultScript*) override { ++Writes; return Result; }
    int32_t Delete(TskMeshvaultScript*) override { ++Deletes; return Result; }

    int32_t Result;
    int Writes = 0;
    int Deletes = 0;
};

// Counts the free notifications it receives.
class TObserver : public TKernObject {
public:
    using TKernObject::TKernObject;
    void ObjectFreeNotification(TKernObject* AObject) override { Notified << AObject; }
    QList<TKernObject*> Notified;
};

class BaseClassesTest : public kvtest::StoreConnectionTest {
protected:
    void SetUp() override
    {
        StoreConnectionTest::SetUp();
        Connect();
    }
    TskMeshvaultConnection* Conn() { return connection.get(); }
};

}  // namespace

TEST(FormatMessageTest, TextExceptionAndComBodies)
{
    EXPECT_EQ(FormatMessage("SK_BO", "W", nullptr, "Dummy method"), QStringLiteral(" [SK_BO.W] \tDummy method"));
    const kvp::db::DatabaseError database(QStringLiteral("Deadlock victim"), 1205, kvp::db::kCommandError, "40001");
    EXPECT_EQ(FormatMessage("SK_MC", "LI", &database, "not used"), QStringLiteral(" [SK_MC.LI] \tEDatabaseError: Deadlock victim"));
    const kvp::db::ComError com(QStringLiteral("Login failed"), kvp::db::kAuthenticationFailed);
    EXPECT_EQ(FormatMessage("SK_MC", "LI", &com, QString()),
              QStringLiteral(" [SK_MC.LI] \tEOleException: Login failed (0x80040E4D)"));
    const std::runtime_error plain("boom");
    EXPECT_EQ(FormatMessage("X", "Y", &plain, QString()), QStringLiteral(" [X.Y] \tException: boom"));
}

TEST_F(BaseClassesTest, BaseWriteAndDeleteAreDummyMethodsWithTheirCodesAndMessages)
{
    TdbBaseObject record(Conn());
    EXPECT_EQ(record.RecordState(), drsNew);
    EXPECT_EQ(record.Write(nullptr), 62);
    EXPECT_EQ(record.Delete(nullptr), 61);
    const QStringList expected{" [SK_BO.W] " + Tab + "Dummy method", " [SK_BO.D] " + Tab + "Dummy method"};
    QStringList own;
    record.GetMessageList(own);
    EXPECT_EQ(own, expected);
    EXPECT_EQ(Conn()->MessageList(), expected) << "AddMessage also reaches the connection's list";
    EXPECT_EQ(record.GetMessages(), expected.join("\r\n") + "\r\n");
    record.ClearMessages();
    EXPECT_TRUE(record.GetMessages().isEmpty());
    EXPECT_EQ(Conn()->MessageList().size(), 2) << "clearing the object leaves the connection's list";
}

TEST_F(BaseClassesTest, ObjectWithoutConnectionCannotBeCreated)
{
    try {
        TKernObject object(nullptr);
        FAIL() << "no exception";
    } catch (const kvp::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("MeshvaultConnection cannot be nil!"));
    }
    EXPECT_THROW(TKernList list(nullptr), kvp::Exception);
}

TEST_F(BaseClassesTest, GuidIsMadeOnFirstRequestAndKept)
{
    TKernObject asked(Conn());
    TKernObject never(Conn());
    const kvp::Guid first = asked.GetGuid();
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(asked.GetGuid(), first);
    EXPECT_NE(never.GetGuid(), first);
}

TEST_F(BaseClassesTest, FreeNotificationReachesEachObserverOnceInOrder)
{
    TObserver first(Conn());
    TObserver second(Conn());
    TObserver removed(Conn());
    auto observed = std::make_unique<TKernObject>(Conn());
    TKernObject* address = observed.get();
    observed->AddFreeNotification(&first);
    observed->AddFreeNotification(&second);
    observed->AddFreeNotification(&first);
    observed->AddFreeNotification(&removed);
    observed->RemoveFreeNotification(&removed);
    observed.reset();
    EXPECT_EQ(first.Notified, QList<TKernObject*>{address});
    EXPECT_EQ(second.Notified, QList<TKernObject*>{address});
    EXPECT_TRUE(removed.Notified.isEmpty());
}

TEST_F(BaseClassesTest, ObjectHandleExceptionKeepsTheLineInItsOwnListOnly)
{
    TKernObject object(Conn());
    const kvp::db::DatabaseError error(QStringLiteral("Meshvault Return Code: 52007#detail"), 50000,
                                       kvp::db::kCommandError, "42000");
    EXPECT_EQ(object.HandleException(error, "RD"), 52007);
    EXPECT_EQ(object.GetMessages(), " [SK_BO.RD] " + Tab + "EDatabaseError: Meshvault Return Code: 52007#detail\r\n");
    EXPECT_TRUE(Conn()->MessageList().isEmpty());
    object.AddMessage("later", "X");
    TKernObject other(Conn());
    other.CopyLastConnectionMessage();
    EXPECT_EQ(other.GetMessages(), " [SK_BO.X] " + Tab + "later\r\n");
}

TEST_F(BaseClassesTest, KernListDeleteByItem)
{
    TKernList list(Conn());
    auto* item = new TKernObject(Conn());
    list.Add(item);
    TKernObject stranger(Conn());
    EXPECT_EQ(list.Delete(static_cast<TKernObject*>(nullptr)), 1);
    EXPECT_TRUE(list.GetMessages().isEmpty()) << "no item: no message";
    EXPECT_EQ(list.Delete(&stranger), 51);
    EXPECT_EQ(list.GetMessages(), " [SK_BL.KL.D] " + Tab + "Item to delete not found\r\n");
    EXPECT_EQ(list.Delete(item), 1);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(BaseClassesTest, ListMessagesAreItsOwnThenItsItems)
{
    TdbBaseList list(Conn());
    auto* record = new TdbBaseObject(Conn());
    list.Add(record);
    list.AddMessage("own", "L");
    record->Write(nullptr);
    EXPECT_EQ(list.GetMessages(), " [SK_BL.L] " + Tab + "own\r\n [SK_BO.W] " + Tab + "Dummy method\r\n");
    list.ClearMessages();
    EXPECT_TRUE(list.GetMessages().isEmpty());
    EXPECT_TRUE(record->GetMessages().isEmpty());
}

TEST_F(BaseClassesTest, RecordStateTransitions)
{
    struct Case {
        TdbRecordState From;
        bool Forced;
        TdbRecordState Changed;
        TdbRecordState Succeeded;
    };
    const Case cases[] = {
        {drsUndefined, false, drsUndefined, drsUndefined}, {drsUndefined, true, drsChanged, drsUndefined},
        {drsNew, false, drsNew, drsSync},                  {drsSync, false, drsChanged, drsSync},
        {drsChanged, false, drsChanged, drsSync},          {drsDelete, false, drsDelete, drsDeleted},
        {drsDeleted, false, drsDeleted, drsDeleted},       {drsDeleted, true, drsChanged, drsDeleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.From) * 10 + c.Forced);
        TTestRecord changed(Conn(), c.From);
        changed.SetRecordChanged(c.Forced);
        EXPECT_EQ(changed.RecordState(), c.Changed);
        TTestRecord written(Conn(), c.From);
        written.WriteSucceeded();
        EXPECT_EQ(written.RecordState(), c.Succeeded);
    }
}

TEST_F(BaseClassesTest, ListWriteModesVisitOnlyTheirItemsAndStopAtAFailure)
{
    struct Case {
        int32_t Mode;
        int ExpectedWrites;
        int ExpectedDeletes;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 0}, Case{2, 0, 1}}) {
        SCOPED_TRACE(c.Mode);
        TdbBaseList list(Conn());
        auto* fresh = new TTestRecord(Conn(), drsNew);
        auto* doomed = new TTestRecord(Conn(), drsDelete);
        auto* synced = new TTestRecord(Conn(), drsSync);
        list.Add(fresh);
        list.Add(doomed);
        list.Add(synced);
        EXPECT_EQ(list.Write(c.Mode, nullptr), 1);
        EXPECT_EQ(fresh->Writes + doomed->Writes + synced->Writes, c.ExpectedWrites);
        EXPECT_EQ(fresh->Deletes + doomed->Deletes + synced->Deletes, c.ExpectedDeletes);
        EXPECT_EQ(fresh->Writes, c.ExpectedWrites);
    }
    TdbBaseList list(Conn());
    auto* failing = new TTestRecord(Conn(), drsChanged, 52003);
    auto* after = new TTestRecord(Conn(), drsNew);
    list.Add(failing);
    list.Add(after);
    EXPECT_EQ(list.Write(0, nullptr), 52003);
    EXPECT_EQ(after->Writes, 0) << "the walk stops at the first failure";
    EXPECT_EQ(TdbBaseList(Conn()).Write(0, nullptr), 1);
}

TEST_F(BaseClassesTest, ListDeleteFreesWhatTheStoreDoesNotHoldAndMarksTheRest)
{
    TdbBaseList list(Conn());
    auto* fresh = new TTestRecord(Conn(), drsNew);
    auto* synced = new TTestRecord(Conn(), drsSync);
    list.Add(fresh);
    list.Add(synced);
    EXPECT_EQ(list.Delete(fresh, false), 1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Delete(synced, false), 1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(synced->RecordState(), drsDelete);
    TTestRecord stranger(Conn(), drsSync);
    EXPECT_EQ(list.Delete(&stranger, false), 51);
    EXPECT_TRUE(list.GetMessages().contains(" [SK_BL.BL.D] " + Tab + "Item to delete not found"));
    list.WriteSucceeded();
    EXPECT_EQ(list.Count(), 0) << "a deleted item leaves the list after the write";
}

TEST_F(BaseClassesTest, ListRecordStateAndCounts)
{
    TdbBaseList list(Conn());
    EXPECT_EQ(list.RecordState(), drsSync);
    list.Add(new TTestRecord(Conn(), drsSync));
    EXPECT_EQ(list.RecordState(), drsSync);
    list.Add(new TTestRecord(Conn(), drsChanged));
    EXPECT_EQ(list.RecordState(), drsChanged);
    list.Add(new TTestRecord(Conn(), drsDelete));
    EXPECT_EQ(list.GetActiveCount(), 2);
    EXPECT_EQ(list.RecordStateCount(drsDelete), 1);
    list.Add(new TTestRecord(Conn(), drsUndefined));
    EXPECT_EQ(list.RecordState(), drsUndefined);
    list.DeleteAll(false);
    EXPECT_EQ(list.Count(), 3) << "the undefined item went at once, the others are marked";
    EXPECT_EQ(list.RecordStateCount(drsDelete), 3);
    list.DeleteAll(true);
    EXPECT_EQ(list.Count(), 0);
}
