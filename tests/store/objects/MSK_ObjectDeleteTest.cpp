// Deleting objects (with history, without history, into a script, a new object), archiving,
// and new properties that another writer added to the store first.
#include "ObjectTestSupport.h"

namespace kvtest {
namespace {

constexpr int32_t HistoryType = 50;
constexpr int32_t PlainType = 51;

class ObjectDeleteTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(HistoryType, 1);
        StoreObjectType(PlainType, 0);
        StoreProperty(501, HistoryType, 1, 1000);
        StoreProperty(502, HistoryType, 3, 30);
        StoreProperty(511, PlainType, 1, 1000);
        StoreProperty(512, PlainType, 3, 30);
    }

    std::unique_ptr<TskObject> Written(int32_t AType, int32_t AProperty)
    {
        auto object = NewObject(AType);
        EXPECT_EQ(object->SetValueNumberFloat(P(AProperty), 5.0), 1);
        TestObjectWriter writer(*FModelConnection());
        EXPECT_EQ(writer.Write({object.get()}, Earlier), 1) << object->Messages().toStdString();
        return object;
    }

    TskMeshvaultConnection* FModelConnection() { return Type(PlainType)->MeshvaultConnection(); }

    int64_t Rows(const char* ATable, const TskObject& AObject)
    {
        const QString where = QString::fromLatin1(ATable) == QStringLiteral("O")
                                  ? QStringLiteral("O_BB = %1 AND O_ID = %2")
                                  : QStringLiteral("OP_OBB = %1 AND OP_OID = %2");
        const QString table = QString::fromLatin1(ATable) == QStringLiteral("OPV")
                                  ? QStringLiteral("OPV JOIN OP ON OP_BB = OPV_OPBB AND OP_ID = OPV_OPID")
                                  : QString::fromLatin1(ATable);
        return StoredCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where.arg(AObject.BB).arg(AObject.ID)));
    }
};

TEST_F(ObjectDeleteTest, ATypeWithHistoryKeepsTheRowAsDeleted)
{
    Model();
    auto object = Written(HistoryType, 501);
    const TskObjectKey key = object->Key();
    ASSERT_EQ(object->DeleteComplete(UndefinedObjectKey), 1) << object->Messages().toStdString();
    // A deleted object is a new one again in memory, in the record state deleted.
    EXPECT_TRUE(object->Key().IsUndefinedKey());
    EXPECT_EQ(object->TdbBaseObject::RecordState(), drsDeleted);
    object->BB = key.Birthbase;
    object->ID = key.Identifier;
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT O_STAT FROM O WHERE O_BB = %1 AND O_ID = %2").arg(object->BB).arg(object->ID)), 2);
    EXPECT_EQ(Rows("OP", *object), 1);
    EXPECT_GE(Rows("OPV", *object), 1);
}

TEST_F(ObjectDeleteTest, ATypeWithoutHistoryLeavesNoRow)
{
    Model();
    auto object = Written(PlainType, 511);
    ASSERT_EQ(Rows("OPV", *object), 1);
    const TskObjectKey key = object->Key();
    ASSERT_EQ(object->DeleteComplete(UndefinedObjectKey), 1) << object->Messages().toStdString();
    object->BB = key.Birthbase;
    object->ID = key.Identifier;
    for (const char* table : {"O", "OP", "OPV"})
        EXPECT_EQ(Rows(table, *object), 0) << table;
}

TEST_F(ObjectDeleteTest, AScriptGetsTheTwelveCallsInOrder)
{
    Model();
    auto object = Written(PlainType, 511);
    TskMeshvaultScript script;
    ProcedureSpy spy({QStringLiteral("dbo.SKO_O_D"), QStringLiteral("dbo.SKO_OPV_D")});
    ASSERT_EQ(object->Delete(UndefinedObjectKey, &script), 1);
    EXPECT_TRUE(spy.Calls().empty());
    const QStringList expected = {"dbo.SK_OAM_D",     "dbo.SKO_DLTO",     "dbo.SKO_OPVWF_D", "dbo.SKO_OPVTT_D",
                                  "dbo.SKO_OPVOTPL_D", "dbo.SKO_OPVVOTL_D", "dbo.SKO_OPVOTL_D", "dbo.SKO_OPVOL_D",
                                  "dbo.SKO_OPR_D",    "dbo.SKO_OPV_D",    "dbo.SKO_OP_D",    "dbo.SKO_O_D"};
    QStringList calls;
    for (const QString& line : script)
        if (line.contains(QStringLiteral("dbo.")))
            calls << line.mid(line.indexOf(QStringLiteral("dbo."))).section(u' ', 0, 0);
    EXPECT_EQ(calls, expected) << script.join(u'\n').toStdString();
    EXPECT_EQ(object->TdbBaseObject::RecordState(), drsDelete);
    EXPECT_EQ(Rows("O", *object), 1);
}

TEST_F(ObjectDeleteTest, DeletingThroughPathSetsOnlyWithoutHistory)
{
    Model();
    auto kept = Written(HistoryType, 501);
    EXPECT_EQ(kept->DeleteUsingFQOTPSSet(nullptr), 63);
    EXPECT_EQ(Rows("O", *kept), 1);

    auto object = Written(PlainType, 511);
    const TskObjectPropertyValueDateTime at = object->DateTimeUTC();
    TskMeshvaultScript script;
    ProcedureSpy spy({QStringLiteral("dbo.SKO_D_SO_FQOTPS")});
    ASSERT_EQ(object->DeleteUsingFQOTPSSet(&script), 1);
    EXPECT_TRUE(spy.Calls().empty());
    EXPECT_EQ(script.filter(QStringLiteral("dbo.SKO_D_SO_FQOTPS")).size(), 1);
    ASSERT_EQ(object->DeleteUsingFQOTPSSet(nullptr), 1);
    ASSERT_EQ(spy.Calls().size(), 1u);
    EXPECT_EQ(spy.Calls()[0].Arg("DAT").toInt(), at.Date);
    EXPECT_EQ(spy.Calls()[0].Arg("TIM").toInt(), at.Time);
    for (const char* table : {"O", "OP", "OPV"})
        EXPECT_EQ(Rows(table, *object), 0) << table;
}

TEST_F(ObjectDeleteTest, DeletingANewObjectRunsNothing)
{
    Model();
    auto object = NewObject(PlainType);
    ASSERT_EQ(object->SetValueNumberFloat(P(511), 1.0), 1);
    ProcedureSpy spy({QStringLiteral("dbo.SKO_O_D"), QStringLiteral("dbo.SK_OAM_D")});
    EXPECT_EQ(object->DeleteComplete(UndefinedObjectKey), 1);
    EXPECT_TRUE(spy.Calls().empty());
    EXPECT_EQ(object->TdbBaseObject::RecordState(), drsNew);
}

TEST_F(ObjectDeleteTest, ArchivingWritesTheStateAndTheObject)
{
    Model();
    auto object = Written(HistoryType, 501);
    ASSERT_EQ(object->Archive(UndefinedObjectKey), 1) << object->Messages().toStdString();
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT O_STAT FROM O WHERE O_BB = %1 AND O_ID = %2").arg(object->BB).arg(object->ID)), 0);
}

TEST_F(ObjectDeleteTest, ASecondWriterTakesOverTheFirstWritersPropertyKey)
{
    Model();
    auto original = Written(HistoryType, 501);
    auto first = ReadObject(HistoryType, original->Key(), UnsetObjectPropertyValueDateTime);
    auto second = ReadObject(HistoryType, original->Key(), UnsetObjectPropertyValueDateTime);
    ASSERT_EQ(first->SetValueChoice(P(502), 1), 1);
    ASSERT_EQ(second->SetValueChoice(P(502), 2), 1);
    TestObjectWriter writer(*FModelConnection());
    // The second writer's first attempt fails after taking its key; the first writer then
    // stores the property; the retry finds the property's row and writes over its key.
    kves::FaultInjector::armFault(QStringLiteral("OPV_WN"), kves::FaultKind::Deadlock);
    ASSERT_NE(writer.Write({second.get()}, Earlier), 1);
    ASSERT_FALSE(second->PropertyByTypeKey(P(502))->Key().IsUndefinedKey());
    ASSERT_EQ(writer.Write({first.get()}, Earlier), 1) << first->Messages().toStdString();
    ASSERT_EQ(writer.Write({second.get()}, Later), 1) << second->Messages().toStdString();
    EXPECT_TRUE(MatchKeys(second->PropertyByTypeKey(P(502))->Key(), first->PropertyByTypeKey(P(502))->Key()));
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OP WHERE OP_OTPID = 502")), 1);
    int32_t choice = 0;
    EXPECT_EQ(ReadObject(HistoryType, original->Key(), UnsetObjectPropertyValueDateTime)->GetValueChoice(P(502), choice), 1);
    EXPECT_EQ(choice, 2);
}

}  // namespace
}  // namespace kvtest
