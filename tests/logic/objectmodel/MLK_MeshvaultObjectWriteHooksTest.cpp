// The object's write and delete hooks: the write check by record state and rights, viewed marks
// removed in the same script, the delete event, and the deletions that are refused.
#include "ObjectRightsTestSupport.h"

#include "MLK_MeshvaultObjectWriteHooks.h"
#include "MLK_ObjectWriteQueueInterface.h"

#include "MSK_MeshvaultDatasets.h"

namespace kvtest {
namespace {

constexpr uint8_t ViewOnly = 1 << prrView;
constexpr uint8_t ViewAndEdit = (1 << prrView) | (1 << prrEdit);

class WriteHooksTest : public ObjectRightsTest {
protected:
    TlkMeshvaultObject& ReadPlain(TlkMeshvaultObject& AObject)
    {
        AObject.SetKey(PlainObject);
        EXPECT_EQ(AObject.Read(PastDateTime), 1) << AObject.Messages().toStdString();
        return AObject;
    }
};

struct CheckWriteCase {
    const char* Name;
    bool Skip;
    int32_t ReadAnswer;
    uint8_t Rights;
    TdbRecordState State;
    int32_t Expected;
};

TEST_F(WriteHooksTest, CheckWriteByRecordStateAsksRightsOnlyWithoutTheSkipFlag)
{
    const CheckWriteCase cases[] = {
        {"skip flag: no rights read", true, 4023, ViewOnly, drsNew, 1},
        {"a failing security read", false, 4023, ViewOnly, drsChanged, 4023},
        {"undefined state", false, 1, ViewOnly, drsUndefined, 53230},
        {"changed without edit right", false, 1, ViewOnly, drsChanged, 1005},
        {"marked delete without edit right", false, 1, ViewOnly, drsDelete, 1005},
        {"changed with edit right", false, 1, ViewAndEdit, drsChanged, 1},
        {"sync needs no right", false, 1, ViewOnly, drsSync, 1},
    };
    Entered();
    for (const CheckWriteCase& c : cases) {
        reader.Answer = 1;
        reader.Granted = {{6001, c.Rights}};
        TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
        if (c.State != drsNew) {
            object.SetKey(RightsObject);
            ASSERT_EQ(object.Read(PastDateTime), 1) << object.Messages().toStdString();
        }
        object.ClearPropertyRightsCache();
        reader.Answer = c.ReadAnswer;
        reader.Reads = 0;
        TlkMeshvaultObjectFlags flags = object.Flags();
        if (c.Skip)
            flags.Include(ofSkipCanWriteCheck);
        else
            flags.Exclude(ofSkipCanWriteCheck);
        object.SetFlags(flags);
        switch (c.State) {
        case drsUndefined: object.SetRecordUndefined(); break;
        case drsChanged: object.SetRecordChanged(true); break;
        case drsDelete: object.SetRecordDelete(); break;
        default: break;
        }
        ASSERT_EQ(object.RecordState(), c.State) << c.Name;
        EXPECT_EQ(object.CheckWrite(), c.Expected) << c.Name << " " << object.Messages().toStdString();
        if (c.Skip) {
            EXPECT_EQ(reader.Reads, 0) << c.Name;
        }
    }
}

TEST_F(WriteHooksTest, AChangedObjectRemovesTheCurrentAssociatesMarksInTheScript)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    ReadPlain(object);
    ASSERT_EQ(object.SetValueNumberFloat(PlainNumber, 9.0), 1);
    ASSERT_EQ(object.RecordState(), drsChanged);
    TskMeshvaultScript script;
    object.WriteWithScript(PastDateTime, Associate, &script, 0);
    ASSERT_FALSE(script.isEmpty());
    EXPECT_EQ(script.first(), QStringLiteral("   EXEC dbo.LKMV_UMAV_EA        @OBB=7, @OID=7201, @ABB=7, @AID=500"));
}

TEST_F(WriteHooksTest, DeletingRemovesEverybodysMarksAndSetsTheDeleteEvent)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    ReadPlain(object);
    TskMeshvaultScript script;
    object.Delete(Associate, &script);
    ASSERT_FALSE(script.isEmpty());
    EXPECT_EQ(script.first(), QStringLiteral("   EXEC dbo.LKMV_UMAV_O         @OBB=7, @OID=7201"));
    int32_t event = -1;
    EXPECT_EQ(object.GetValueChoice({0, 5202}, event), 1);
    EXPECT_EQ(event, int32_t(mvoeDelete));
}

TEST_F(WriteHooksTest, AHomeOrganizationIsNeverDeleted)
{
    StoreRows(QStringLiteral("INSERT INTO HO (HO_BB, HO_ID, HO_ENBL) VALUES (7, 100, 1)"));
    Entered();
    TlkMeshvaultObject organization(&Session(), {0, 0, OrganizationLinkTarget});
    organization.SetKey(Organization);
    EXPECT_EQ(organization.DeleteComplete(Associate), 53222);
    EXPECT_TRUE(organization.Messages().contains(QStringLiteral("[LK_MO.DC] \tCan not delete Home Organization")));
    TlkMeshvaultObject other(&Session(), {0, 0, OrganizationLinkTarget});
    other.SetKey(OtherOrganization);
    EXPECT_NE(other.DeleteComplete(Associate), 53222) << "any other organization goes to the store";
}

TEST_F(WriteHooksTest, AnInstanceTypeIsNotDeletedBySet)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    EXPECT_EQ(object.DeleteUsingFQOTPSSet(nullptr), 53223);
    EXPECT_TRUE(object.Messages().contains(QStringLiteral("[LK_MO.DUFQOTPSS] \tCan not delete object using FQOTPS set!")));
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

// Keeps the queued objects and records the writes.
class WriteQueueDouble : public IlkObjectWriteQueue {
public:
    void Clear() override { Queued.clear(); }
    void Add(TlkMeshvaultObject* AObject) override { Queued.append(AObject); }
    int32_t Write(const TskObjectKey& AWriterKey, const TskProgressProcedure&) override
    {
        Written = Queued;
        Writer = AWriterKey;
        return Answer;
    }
    int32_t WriteAtDateTime(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgress,
                            const TskObjectPropertyValueDateTime& ADateTime) override
    {
        At = ADateTime;
        return Write(AWriterKey, AProgress);
    }
    QList<TlkMeshvaultObject*> Queued;
    QList<TlkMeshvaultObject*> Written;
    TskObjectKey Writer = UndefinedObjectKey;
    TskObjectPropertyValueDateTime At{0, 0};
    int32_t Answer = 1;
};

class WriteCompleteTest : public MeshvaultObjectTest {
protected:
    void TearDown() override
    {
        RegisterObjectWriteQueueLookup(nullptr);
        MeshvaultObjectTest::TearDown();
    }
    WriteQueueDouble queue;
};

TEST_F(WriteCompleteTest, TheThreadsQueueIsEmptiedFirstThenTheObjectWritten)
{
    TlkMeshvaultObject earlier(&Session(), {0, 0, PlainType});
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    RegisterObjectWriteQueueLookup(nullptr);  // the session registered the pipeline's queues
    EXPECT_EQ(object.WriteComplete(Associate), 53202) << "no queue registered";
    RegisterObjectWriteQueueLookup([this](TlkMeshvault*) { return &queue; });
    queue.Add(&earlier);
    queue.Answer = 4711;
    EXPECT_EQ(object.WriteComplete(Associate), 4711) << "the queue's answer";
    EXPECT_EQ(queue.Written, QList<TlkMeshvaultObject*>{&object}) << "the earlier object is not written";
    EXPECT_TRUE(MatchKeys(queue.Writer, Associate));
    queue.Answer = 1;
    EXPECT_EQ(object.WriteCompleteAtDateTime(Associate, {}, PastDateTime), 1);
    EXPECT_EQ(queue.At.Date, PastDateTime.Date);
}

}  // namespace
}  // namespace kvtest
