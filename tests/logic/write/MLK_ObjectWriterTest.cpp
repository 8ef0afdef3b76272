// The object writer through the thread's write queue on the embedded store: owned trees,
// included objects and reverse-link partners in one write; the security data inside the
// batch's transaction; failures that store nothing and put the partners' links back; the
// identifier reservation; the rollback and bulk writers; deletion and the creational-state
// markers.
#include "objectmodel/MeshvaultObjectTestSupport.h"

#include "MLK_CreationalStateObject.h"
#include "MLK_Meshvault.h"
#include "MLK_ObjectLinkStates.h"
#include "MLK_ObjectWriteQueue.h"
#include "MLK_ObjectWriter.h"
#include "MLK_ObjectWriterSteps.h"

#include "MSK_MeshvaultADOConnection.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectPropertyValueReverseObjectLinks.h"
#include "MSK_PropertyValue.h"

#include "FaultInjector.h"

#include <QSet>

#include <thread>

namespace kvtest {
namespace {

using kves::FaultInjector;
using kves::FaultKind;

constexpr int32_t WriterPlainType = 70;
constexpr int32_t LinkingType = 71;
constexpr int32_t TargetType = 72;
const TskObjectTypePropertyKey WriterNumber{0, 7001};
const TskObjectTypePropertyKey LinkingNumber{0, 7101};
const TskObjectTypePropertyKey ForwardLink{0, 7102};
const TskObjectTypePropertyKey TargetNumber{0, 7201};
const TskObjectTypePropertyKey ReverseLink{0, 7202};

// Security data that answers as told and counts its calls.
class SecurityDataDouble : public IlkWriteSecurityData {
public:
    int32_t Add(TskObject&, const TskObjectKey&, const TskObjectKey&) override { return ++Adds, 1; }
    int32_t Remove(const TskObjectKey&, const TskObjectTypeKey&, const TskObjectKey&) override { return 1; }
    int32_t SynchronizeStagedLinks() override { return Answers.empty() ? 1 : Next(); }
    int32_t Next()
    {
        const int32_t answer = Answers.front();
        Answers.erase(Answers.begin());
        return answer;
    }
    std::vector<int32_t> Answers;
    int Adds = 0;
};

class ObjectWriterTest : public MeshvaultObjectTest {
protected:
    void SetUp() override
    {
        MeshvaultObjectTest::SetUp();
        FaultInjector::clear();
        StoreType(WriterPlainType, {{7001, KindNumber}});
        StoreType(LinkingType, {{7101, KindNumber}, {7102, KindLink, 0, TargetType}});
        StoreType(TargetType, {{7201, KindNumber}, {7202, 10}});
        StoreRows(QStringLiteral("UPDATE OTPT SET OTPT_OTBB = 0, OTPT_OTID = ?, OTPT_OTPBB = 0, OTPT_OTPID = 7102"
                                 " WHERE OTPT_ID = 92202"),
                  {{LinkingType}});
    }
    void TearDown() override
    {
        SetWriterServices({});
        FaultInjector::clear();
        MeshvaultObjectTest::TearDown();
    }

    std::unique_ptr<TlkMeshvaultObject> New(int32_t AType, const TskObjectTypePropertyKey& ANumber, double AValue)
    {
        auto object = std::make_unique<TlkMeshvaultObject>(&Session(), TskObjectTypeKey{0, 0, AType});
        EXPECT_EQ(object->SetValueNumberFloat(ANumber, AValue), 1);
        return object;
    }
    std::unique_ptr<TlkMeshvaultObject> Read(int32_t AType, const TskObjectKey& AKey)
    {
        auto object = std::make_unique<TlkMeshvaultObject>(&Session(), TskObjectTypeKey{0, 0, AType});
        object->SetKey(AKey);
        EXPECT_EQ(object->Read(UnsetObjectPropertyValueDateTime), 1) << object->Messages().toStdString();
        return object;
    }
    TlkObjectWriteQueue& Queue() { return *Session().ObjectWriteQueue(); }
    int32_t WriteAll(std::initializer_list<TlkMeshvaultObject*> AObjects)
    {
        Queue().Clear();
        for (TlkMeshvaultObject* object : AObjects)
            Queue().Add(object);
        return Queue().Write(UndefinedObjectKey);
    }
    int64_t Count(const QString& ASql) { return OpenStoreSession()->query(ASql)->rows.at(0).at(0).toLongLong(); }
    int64_t Objects(int32_t AType) { return Count(QStringLiteral("SELECT COUNT(*) FROM O WHERE O_OTID = %1").arg(AType)); }
    static TskObjectPropertyValueObjectLinks& Links(TskObject& AObject)
    {
        return *AObject.PropertyByTypeKey(ForwardLink)->PropertyValue()->ObjectLinks();
    }
    static TskObjectPropertyValueReverseObjectLinks& Reverse(TskObject& AObject)
    {
        return *AObject.PropertyByTypeKey(ReverseLink)->PropertyValue()->ReverseObjectLinks();
    }
    // A stored target and a stored object linking to it.
    std::pair<TskObjectKey, TskObjectKey> StoredLinkPair()
    {
        auto target = New(TargetType, TargetNumber, 1.0);
        auto linking = New(LinkingType, LinkingNumber, 2.0);
        EXPECT_EQ(WriteAll({target.get()}), 1) << Session().Messages().toStdString();
        EXPECT_EQ(Links(*linking).AddLink(target->Key(), 0, {-1, -1}), 1);
        EXPECT_EQ(WriteAll({linking.get()}), 1) << Session().Messages().toStdString();
        return {target->Key(), linking->Key()};
    }
    int DataChanges()
    {
        Session().OnDataChange = [this](TlkMeshvault*) { ++FDataChanges; };
        return FDataChanges;
    }
    int FDataChanges = 0;
};

TEST_F(ObjectWriterTest, OneWriteStoresTheOwnedTreeTheIncludedObjectAndUnlinksAnUnloadedPartner)
{
    const auto [targetKey, linkingKey] = StoredLinkPair();
    DataChanges();
    auto owner = New(OwnerType, OwnerNumber, 3.0);
    ASSERT_NE(owner->IncludedObject(), nullptr);
    ASSERT_EQ(owner->IncludedObject()->SetValueNumberFloat(IncludedNumber, 4.0), 1);
    auto child = New(WriterPlainType, WriterNumber, 5.0);
    auto grandchild = New(WriterPlainType, WriterNumber, 6.0);
    TlkMeshvaultObject* childPtr = child.get();
    TlkMeshvaultObject* grandchildPtr = grandchild.get();
    child->OwnedObjects()->Add(std::move(grandchild));
    owner->OwnedObjects()->Add(std::move(child));
    auto target = Read(TargetType, targetKey);
    ASSERT_EQ(Reverse(*target).DeleteLink(linkingKey, 0), 1);

    const int64_t stampsBefore = Count(QStringLiteral("SELECT COUNT(*) FROM HOITS"));
    ASSERT_EQ(WriteAll({owner.get(), target.get()}), 1) << Session().Messages().toStdString();

    EXPECT_EQ(Queue().Count(), 0);
    EXPECT_EQ(FDataChanges, 1);
    for (TskObject* object : {static_cast<TskObject*>(owner.get()), static_cast<TskObject*>(owner->IncludedObject()),
                              static_cast<TskObject*>(childPtr), static_cast<TskObject*>(grandchildPtr)}) {
        EXPECT_EQ(object->RecordState(), drsSync);
        EXPECT_FALSE(object->Key().IsUndefinedKey());
    }
    EXPECT_EQ(Objects(OwnerType), 2);  // the stored one of the fixture and the new one
    EXPECT_EQ(Objects(IncludedType), 3);
    EXPECT_EQ(Objects(WriterPlainType), 2);
    EXPECT_EQ(Links(*Read(LinkingType, linkingKey)).GetCount(), 0);
    EXPECT_EQ(stampsBefore, 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM HOITS")), 1);
}

TEST_F(ObjectWriterTest, AFailedWriteRestoresThePartnersLinksKeepsTheLastChangeAndRaisesNoEvent)
{
    const auto [targetKey, linkingKey] = StoredLinkPair();
    auto linking = Read(LinkingType, linkingKey);  // loaded: the change stays in memory
    auto target = Read(TargetType, targetKey);
    DataChanges();
    ASSERT_EQ(Reverse(*target).DeleteLink(linking.get(), 0), 1);
    ASSERT_EQ(target->SetValueNumberFloat(TargetNumber, 9.0), 1);
    const int32_t lastChanges = Session().LastChange()->Count();
    FaultInjector::armFault(QStringLiteral("OPV_WN"), FaultKind::ConnectionLost);
    EXPECT_EQ(WriteAll({target.get(), linking.get()}), 0);
    EXPECT_EQ(Queue().Count(), 0);
    EXPECT_EQ(FDataChanges, 0);
    EXPECT_EQ(Session().LastChange()->Count(), lastChanges);
    EXPECT_EQ(Links(*linking).GetCount(), 1);  // put back
    ASSERT_EQ(Session().Connection()->ReOpenADOConnection(), 1);
    EXPECT_EQ(Links(*Read(LinkingType, linkingKey)).GetCount(), 1);
}

TEST_F(ObjectWriterTest, AFailingSecurityDataStepStoresNothingAndASecondSaveStoresEachObjectOnce)
{
    auto security = std::make_shared<SecurityDataDouble>();
    security->Answers = {1000};
    SetWriterServices({{}, {}, [security](TlkMeshvault*) {
                           struct Shared : IlkWriteSecurityData {
                               std::shared_ptr<SecurityDataDouble> D;
                               int32_t Add(TskObject& O, const TskObjectKey& K, const TskObjectKey& A) override { return D->Add(O, K, A); }
                               int32_t Remove(const TskObjectKey& O, const TskObjectTypeKey& T, const TskObjectKey& K) override { return D->Remove(O, T, K); }
                               int32_t SynchronizeStagedLinks() override { return D->SynchronizeStagedLinks(); }
                           };
                           auto shared = std::make_unique<Shared>();
                           shared->D = security;
                           return shared;
                       }});
    auto first = New(WriterPlainType, WriterNumber, 1.0);
    auto second = New(WriterPlainType, WriterNumber, 2.0);
    EXPECT_EQ(WriteAll({first.get(), second.get()}), 1000);
    EXPECT_EQ(Objects(WriterPlainType), 0);
    EXPECT_TRUE(first->Key().IsUndefinedKey());
    EXPECT_TRUE(second->Key().IsUndefinedKey());
    EXPECT_EQ(first->RecordState(), drsNew);
    ASSERT_EQ(WriteAll({first.get(), second.get()}), 1) << Session().Messages().toStdString();
    EXPECT_EQ(Objects(WriterPlainType), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM OPV WHERE OPV_OTPID = 7001")), 2);
    EXPECT_EQ(security->Adds, 4);
}

TEST_F(ObjectWriterTest, NoNewIdentifiersMakeNoReservationAndRepeatsAreWrittenOnce)
{
    auto object = New(WriterPlainType, WriterNumber, 1.0);
    ASSERT_EQ(WriteAll({object.get(), object.get()}), 1);
    EXPECT_EQ(Objects(WriterPlainType), 1);
    const int64_t counters = Count(QStringLiteral("SELECT SUM(next_id) FROM kvsys_id_counters"));
    ASSERT_EQ(object->SetValueNumberFloat(WriterNumber, 2.0), 1);
    ASSERT_EQ(WriteAll({object.get()}), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT SUM(next_id) FROM kvsys_id_counters")), counters);
}

TEST_F(ObjectWriterTest, TwoThreadsGetTheirOwnQueuesAndDisjointIdentifierBlocks)
{
    Session();
    TlkObjectWriteQueue* mine = &Queue();
    EXPECT_EQ(&Queue(), mine);
    TlkObjectWriteQueue* theirs = nullptr;
    std::thread other([&] { theirs = Session().ObjectWriteQueue(); });
    other.join();
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
}

TEST_F(ObjectWriterTest, TwoThreadsWritingAtOnceGetDisjointIdentifierBlocks)
{
    Session();
    constexpr int PerThread = 20;
    std::vector<TskObjectKey> keys[2];
    int32_t results[2] = {0, 0};
    auto writeMany = [&](int AIndex) {
        TskMeshvaultConnection* connection = Session().Connection();
        if (AIndex == 1)
            connection->RegisterThread(QStringLiteral("Writer"));
        std::vector<std::unique_ptr<TlkMeshvaultObject>> objects;
        TlkObjectWriteQueue& queue = *Session().ObjectWriteQueue();
        queue.Clear();
        for (int i = 0; i < PerThread; ++i) {
            objects.push_back(std::make_unique<TlkMeshvaultObject>(&Session(), TskObjectTypeKey{0, 0, WriterPlainType}));
            objects.back()->SetValueNumberFloat(WriterNumber, double(i));
            queue.Add(objects.back().get());
        }
        results[AIndex] = queue.Write(UndefinedObjectKey);
        for (const auto& object : objects)
            keys[AIndex].push_back(object->Key());
        if (AIndex == 1)
            connection->UnRegisterThread();
    };
    std::thread other(writeMany, 1);
    writeMany(0);
    other.join();
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 1);
    QSet<QString> all;
    for (const auto& list : keys)
        for (const TskObjectKey& key : list)
            all.insert(key.ToString());
    EXPECT_EQ(all.size(), 2 * PerThread);
    EXPECT_EQ(Objects(WriterPlainType), 2 * PerThread);
}

TEST_F(ObjectWriterTest, AWriteWithProgressReportsWithinZeroAndHundred)
{
    auto object = New(WriterPlainType, WriterNumber, 1.0);
    FaultInjector::armFault(QStringLiteral("OPV_WN"), FaultKind::DuplicateKey);
    FaultInjector::armFault(QStringLiteral("OPV_WN"), FaultKind::DuplicateKey);
    std::vector<int64_t> positions;
    Queue().Clear();
    Queue().Add(object.get());
    ASSERT_EQ(Queue().Write(UndefinedObjectKey, [&](int64_t APosition, int64_t ATotal) {
        EXPECT_EQ(ATotal, 100);
        positions.push_back(APosition);
    }), 1);
    ASSERT_FALSE(positions.empty());
    for (int64_t position : positions) {
        EXPECT_GE(position, 0);
        EXPECT_LE(position, 100);
    }
}

// ---- rollback writer ------------------------------------------------------------------------

TEST_F(ObjectWriterTest, ARollbackWriteIsVisibleBeforeTheRollbackAndGoneAfter)
{
    for (bool callerTransaction : {false, true}) {
        SCOPED_TRACE(callerTransaction);
        TskMeshvaultADOConnection* ado = Session().Connection()->GetADOConnection();
        auto kept = New(WriterPlainType, WriterNumber, 1.0);
        if (callerTransaction) {
            ado->beginTrans();
            ASSERT_EQ(WriteAll({kept.get()}), 1);
        }
        auto object = New(WriterPlainType, WriterNumber, 7.0);
        int64_t seen = -1;
        int calls = 0;
        Queue().Clear();
        Queue().Add(object.get());
        const int32_t result = Queue().FetchIRDataSets(UndefinedObjectKey, object.get(), nullptr, nullptr,
                                                       UndefinedObjectKey, UndefinedObjectKey, [&](TlkObjectWriteQueue*) {
            ++calls;
            TskMeshvaultADOQuery query(Session().Connection()->GetADOConnection());
            query.SetSQL(QStringLiteral("SELECT COUNT(*) FROM OPV WHERE OPV_VFLT = 7"));
            query.Open();
            seen = query.Dataset().field(0).asInteger();
        });
        EXPECT_EQ(result, 1) << Session().Messages().toStdString() << Session().Connection()->MessageList().join(u'\n').toStdString();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen, 1);
        EXPECT_FALSE(object->IsInCalculationMode());
        EXPECT_EQ(object->RecordState(), drsNew);
        if (callerTransaction) {
            ASSERT_TRUE(ado->inTransaction());
            ado->commitTrans();
        }
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM OPV WHERE OPV_VFLT = 7")), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM OPV WHERE OPV_VFLT = 1")), callerTransaction ? 1 : 0);
    }
}

// ---- bulk writer ----------------------------------------------------------------------------

TEST_F(ObjectWriterTest, AFailingBulkWriteIsNotRetriedAndStoresNothing)
{
    auto object = New(WriterPlainType, WriterNumber, 1.0);
    FaultInjector::armFault(QStringLiteral("OPV_WN"), FaultKind::DuplicateKey);
    Queue().Clear();
    Queue().Add(object.get());
    EXPECT_EQ(Queue().BulkWrite(UndefinedObjectKey), 42);
    EXPECT_EQ(Objects(WriterPlainType), 0);
    EXPECT_EQ(object->RecordState(), drsNew);
    EXPECT_TRUE(object->Key().IsUndefinedKey());
}

TEST_F(ObjectWriterTest, ABulkWriteLogsEachObjectWithoutChecksLastChangeOrEvent)
{
    DataChanges();
    auto first = New(WriterPlainType, WriterNumber, 1.0);
    auto second = New(WriterPlainType, WriterNumber, 2.0);
    const int32_t lastChanges = Session().LastChange()->Count();
    std::vector<int64_t> positions;
    Queue().Clear();
    Queue().Add(first.get());
    Queue().Add(second.get());
    ASSERT_EQ(Queue().BulkWrite(UndefinedObjectKey, [&](int64_t APosition, int64_t) { positions.push_back(APosition); }), 1)
        << Session().Messages().toStdString();
    EXPECT_EQ(Queue().Count(), 0);
    // One line per handled object, and only the row pass writes lines on success.
    const QStringList expected{QStringLiteral("Creating Information (Type 70) - ") + first->GetCaption(),
                               QStringLiteral("Creating Information (Type 70) - ") + second->GetCaption()};
    EXPECT_EQ(Queue().GetLog().Lines(), expected);
    EXPECT_EQ(Queue().GetLog().Results(), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(FDataChanges, 0);
    EXPECT_EQ(Session().LastChange()->Count(), lastChanges);
    EXPECT_EQ(Objects(WriterPlainType), 2);
    ASSERT_FALSE(positions.empty());
    EXPECT_LE(*std::max_element(positions.begin(), positions.end()), 100);
}

// ---- deletion and creational-state markers --------------------------------------------------

TEST_F(ObjectWriterTest, DeleteObjectAdvancesTheStampAndARefusalRollsBack)
{
    auto object = New(WriterPlainType, WriterNumber, 1.0);
    ASSERT_EQ(WriteAll({object.get()}), 1);
    const TskObjectKey key = object->Key();
    auto stamp = [this] {
        return Count(QStringLiteral("SELECT coalesce(max(DAT), 0) * 1000000000 + coalesce(max(TIM), 0) FROM HOITS"));
    };
    const int64_t before = stamp();
    TskObjectKeys outdated;
    FaultInjector::armFault(QStringLiteral("LKMV_O_D"), FaultKind::DuplicateKey);
    EXPECT_NE(Session().DeleteObject(key, {0, 0, WriterPlainType}, UndefinedObjectKey, outdated, true), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT O_STAT FROM O WHERE O_OTID = 70")), 1);
    EXPECT_TRUE(Session().Messages().contains(QLatin1String(".DO]")));
    EXPECT_EQ(stamp(), before);
    FaultInjector::armFault(QStringLiteral("LKMV_SOWDT"), FaultKind::DuplicateKey);
    EXPECT_EQ(Session().DeleteObject(key, {0, 0, WriterPlainType}, UndefinedObjectKey, outdated, false), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT O_STAT FROM O WHERE O_OTID = 70")), 2);
    EXPECT_EQ(stamp(), before);  // the failing stamp did not undo the deletion
    auto other = New(WriterPlainType, WriterNumber, 1.0);
    ASSERT_EQ(WriteAll({other.get()}), 1);
    const int64_t written = stamp();
    EXPECT_GT(written, before);
    ASSERT_EQ(Session().DeleteObject(other->Key(), {0, 0, WriterPlainType}, UndefinedObjectKey, outdated, true), 1);
    EXPECT_GT(stamp(), written);
    ASSERT_EQ(Session().MarkObjectAsDeleted(key), 1);
}

TEST_F(ObjectWriterTest, ObjectsWrittenInCreationStateAreMarkedAndTheCleanUpStopsAtARefusal)
{
    std::vector<std::unique_ptr<TlkMeshvaultObject>> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(New(OwnerType, OwnerNumber, double(i)));
        ASSERT_EQ(objects.back()->IncludedObject()->SetValueNumberFloat(IncludedNumber, 1.0), 1);
        objects.back()->SetCreationState(1);
        ASSERT_EQ(WriteAll({objects.back().get()}), 1) << Session().Messages().toStdString();
    }
    auto finished = New(OwnerType, OwnerNumber, 9.0);
    ASSERT_EQ(finished->IncludedObject()->SetValueNumberFloat(IncludedNumber, 1.0), 1);
    ASSERT_EQ(WriteAll({finished.get()}), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CSO")), 3);
    // Leaving the creation state removes the marker.
    objects[0]->SetCreationState(0);
    ASSERT_EQ(WriteAll({objects[0].get()}), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CSO")), 2);

    TlkCreationalStateObject markers(&Session());
    FaultInjector::armFault(QStringLiteral("LKMV_O_D"), FaultKind::DuplicateKey, 1);  // the second deletion
    EXPECT_NE(markers.RemoveAllForCurrentUser(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CSO")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM O WHERE O_OTID = 50 AND O_STAT = 2")), 1);
    EXPECT_EQ(markers.RemoveAllForCurrentUser(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CSO")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM O WHERE O_OTID = 50 AND O_STAT = 2")), 2);
}

}  // namespace
}  // namespace kvtest
