// Objects read and written as versions: every plain kind written, read back now and at an
// earlier date-time; a repeat at the same date-time; a failed write that restores the value's
// date-time; the read's result codes.
#include "ObjectTestSupport.h"

#include <functional>

namespace kvtest {
namespace {

constexpr int32_t PlainType = 40;
constexpr int32_t EmptyType = 41;
constexpr int32_t OtherType = 42;

class ObjectReadWriteTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(PlainType, 1);
        StoreObjectType(EmptyType, 1);
        StoreObjectType(OtherType, 1);
        StoreProperty(401, PlainType, 1, 1000);
        StoreProperty(402, PlainType, 2, 22);
        StoreProperty(403, PlainType, 3, 30);
        StoreProperty(408, PlainType, 8, 30);
        StoreProperty(409, PlainType, 9, 90);
        StoreProperty(412, PlainType, 12, 1000);
        StoreProperty(421, OtherType, 1, 1000);
    }
};

// One plain kind: how a test sets a value and reads it back as a number to compare.
struct PlainKindRow {
    const char* Kind;
    int32_t Property;
    double First;
    double Second;
    std::function<int32_t(TskObject&, TskObjectTypePropertyKey, double)> Set;
    std::function<double(TskObject&, TskObjectTypePropertyKey)> Get;
};

std::vector<PlainKindRow> PlainKinds()
{
    return {
        {"number", 401, 12.5, -1.0,
         [](TskObject& O, TskObjectTypePropertyKey K, double V) { return O.SetValueNumberFloat(K, V); },
         [](TskObject& O, TskObjectTypePropertyKey K) { double V = 0; EXPECT_EQ(O.GetValueNumberFloat(K, V), 1); return V; }},
        {"date-time", 402, 45000.25, 45100.75,
         [](TskObject& O, TskObjectTypePropertyKey K, double V) { return O.SetValueDateTime(K, V); },
         [](TskObject& O, TskObjectTypePropertyKey K) { double V = 0; EXPECT_EQ(O.GetValueDateTime(K, V), 1); return V; }},
        {"choice", 403, 2, 5,
         [](TskObject& O, TskObjectTypePropertyKey K, double V) { return O.SetValueChoice(K, int32_t(V)); },
         [](TskObject& O, TskObjectTypePropertyKey K) { int32_t V = 0; EXPECT_EQ(O.GetValueChoice(K, V), 1); return double(V); }},
        {"event", 408, 1, 3,
         [](TskObject& O, TskObjectTypePropertyKey K, double V) { return O.SetValueChoice(K, int32_t(V)); },
         [](TskObject& O, TskObjectTypePropertyKey K) { int32_t V = 0; EXPECT_EQ(O.GetValueChoice(K, V), 1); return double(V); }},
        {"multi-choice", 409, 0b101, 0b1000000000000000000000000000000000000000,
         [](TskObject& O, TskObjectTypePropertyKey K, double V) { return O.SetValueMultiChoice(K, TskBitRange{int64_t(V)}); },
         [](TskObject& O, TskObjectTypePropertyKey K) { TskBitRange V; EXPECT_EQ(O.GetValueMultiChoice(K, V), 1); return double(V.Bits0); }},
        {"counter", 412, 7, 8000000000.0,
         [](TskObject& O, TskObjectTypePropertyKey K, double V) { return O.SetValueCounter(K, int64_t(V)); },
         [](TskObject& O, TskObjectTypePropertyKey K) { int64_t V = 0; EXPECT_EQ(O.GetValueCounter(K, V), 1); return double(V); }},
    };
}

TEST_F(ObjectReadWriteTest, EveryPlainKindKeepsItsOlderVersion)
{
    Model();
    TestObjectWriter writer(*Type(PlainType)->MeshvaultConnection());
    for (const PlainKindRow& row : PlainKinds()) {
        SCOPED_TRACE(row.Kind);
        auto object = NewObject(PlainType);
        ASSERT_EQ(row.Set(*object, P(row.Property), row.First), 1);
        ASSERT_EQ(writer.Write({object.get()}, Earlier), 1) << object->Messages().toStdString();
        EXPECT_EQ(object->RecordState(), drsSync);
        ASSERT_EQ(row.Set(*object, P(row.Property), row.Second), 1);
        EXPECT_EQ(object->RecordState(), drsChanged);
        ASSERT_EQ(writer.Write({object.get()}, Later), 1) << object->Messages().toStdString();

        auto now = ReadObject(PlainType, object->Key(), UnsetObjectPropertyValueDateTime);
        EXPECT_EQ(row.Get(*now, P(row.Property)), row.Second);
        auto before = ReadObject(PlainType, object->Key(), Earlier);
        EXPECT_EQ(row.Get(*before, P(row.Property)), row.First);
        EXPECT_EQ(CompareOPVDateTime(before->PropertyByTypeKey(P(row.Property))->PropertyValue()->DateTime(), Earlier), 0);
        // The other properties were never given a value.
        bool noValue = false;
        const int32_t other = row.Property == 401 ? 403 : 401;
        EXPECT_EQ(before->GetNoValue(P(other), noValue), 1);
        EXPECT_TRUE(noValue);
    }
}

TEST_F(ObjectReadWriteTest, TwoWritesAtOneDateTimeGiveTwoVersions)
{
    Model();
    TestObjectWriter writer(*Type(PlainType)->MeshvaultConnection());
    auto object = NewObject(PlainType);
    ASSERT_EQ(object->SetValueNumberFloat(P(401), 1.0), 1);
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);
    ASSERT_EQ(object->SetValueNumberFloat(P(401), 2.0), 1);
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);
    const TskObjectPropertyValueDateTime second{Earlier.Date, Earlier.Time + 1};
    EXPECT_EQ(CompareOPVDateTime(object->PropertyByTypeKey(P(401))->PropertyValue()->DateTime(), second), 0);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPV")), 2);
    double value = 0;
    EXPECT_EQ(ReadObject(PlainType, object->Key(), Earlier)->GetValueNumberFloat(P(401), value), 1);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(ReadObject(PlainType, object->Key(), second)->GetValueNumberFloat(P(401), value), 1);
    EXPECT_EQ(value, 2.0);
}

TEST_F(ObjectReadWriteTest, AFailedWriteRestoresTheDateTimeAndTheRetrySucceeds)
{
    Model();
    TestObjectWriter writer(*Type(PlainType)->MeshvaultConnection());
    auto object = NewObject(PlainType);
    ASSERT_EQ(object->SetValueNumberFloat(P(401), 1.0), 1);
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);
    ASSERT_EQ(object->SetValueNumberFloat(P(401), 2.0), 1);
    TskObjectPropertyValue& value = *object->PropertyByTypeKey(P(401))->PropertyValue();

    kves::FaultInjector::armFault(QStringLiteral("OPV_WN"), kves::FaultKind::Deadlock);
    EXPECT_NE(writer.Write({object.get()}, Later), 1);
    EXPECT_EQ(CompareOPVDateTime(value.DateTime(), Earlier), 0);
    EXPECT_FALSE(value.CanRestorePreviousDateTime());
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPV")), 1);

    ASSERT_EQ(writer.Write({object.get()}, Later), 1) << object->Messages().toStdString();
    EXPECT_EQ(CompareOPVDateTime(value.DateTime(), Later), 0);
    double read = 0;
    EXPECT_EQ(ReadObject(PlainType, object->Key(), UnsetObjectPropertyValueDateTime)->GetValueNumberFloat(P(401), read), 1);
    EXPECT_EQ(read, 2.0);
}

TEST_F(ObjectReadWriteTest, AFailedFirstWriteLeavesNothingCommitted)
{
    Model();
    TestObjectWriter writer(*Type(PlainType)->MeshvaultConnection());
    auto object = NewObject(PlainType);
    ASSERT_EQ(object->SetValueNumberFloat(P(401), 1.0), 1);
    kves::FaultInjector::armFault(QStringLiteral("OPV_WN"), kves::FaultKind::ConnectionLost);
    EXPECT_NE(writer.Write({object.get()}, Earlier), 1);
    for (const char* table : {"O", "OP", "OPV"})
        EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
}

TEST_F(ObjectReadWriteTest, ReadsSendTheDateTimeAndGiveTheirCodes)
{
    Model();
    TestObjectWriter writer(*Type(PlainType)->MeshvaultConnection());
    auto object = NewObject(PlainType);
    ASSERT_EQ(object->SetValueNumberFloat(P(401), 3.0), 1);
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);
    const TskObjectKey key = object->Key();
    const TskObjectKey empty = TskObjectKey::Create(1, 777);
    StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                             " VALUES (1, 777, 1, ?, 1, 0, 0, 1, 0)"),
              {{EmptyType}});

    {
        ProcedureSpy spy({QStringLiteral("dbo.SKOP_READ")});
        ReadObject(PlainType, key, UndefinedObjectPropertyValueDateTime);
        ReadObject(PlainType, key, UnsetObjectPropertyValueDateTime);
        ASSERT_EQ(spy.Calls().size(), 2u);
        EXPECT_EQ(spy.Calls()[0].Arg("DAT").toInt(), -1);
        EXPECT_EQ(spy.Calls()[0].Arg("TIM").toInt(), -1);
        EXPECT_GT(spy.Calls()[1].Arg("DAT").toInt(), Earlier.Date);  // the store's own clock
    }
    struct Case {
        const char* Name;
        int32_t Type;
        TskObjectKey Key;
        int32_t Expected;
    };
    const Case cases[] = {
        {"the object", PlainType, key, 1},
        {"a type without properties", EmptyType, empty, 141},
        {"an object of another type", OtherType, key, 66},
        {"no such row", PlainType, TskObjectKey::Create(key.Birthbase, key.Identifier + 1000), 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto read = ReadObject(c.Type, c.Key, UnsetObjectPropertyValueDateTime, c.Expected);
        if (c.Expected != 1) {
            EXPECT_EQ(read->RecordState(), drsUndefined);
            EXPECT_EQ(CompareOPVDateTime(read->DateTimeUTC(), UndefinedObjectPropertyValueDateTime), 0);
        }
    }
}

TEST_F(ObjectReadWriteTest, RowsOfUnknownPropertiesAreSkipped)
{
    Model();
    TestObjectWriter writer(*Type(PlainType)->MeshvaultConnection());
    auto object = NewObject(PlainType);
    ASSERT_EQ(object->SetValueNumberFloat(P(401), 4.0), 1);
    ASSERT_EQ(object->SetValueCounter(P(412), 9), 1);
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);
    // A property the model does not know, sorting between the two known ones.
    StoreRows(QStringLiteral("INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB, OP_HOID,"
                             " OP_STAT) VALUES (1, 99999, ?, ?, 1, 405, 1, 0, 0, 1)"),
              {{object->BB, qlonglong(object->ID)}});
    StoreRows(QStringLiteral("INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB,"
                             " OPV_HOID, OPV_STAT, OPV_OBB, OPV_OID, OPV_VFLT) VALUES (1, 99999, 45000, 100, 1, 405, 0, 0,"
                             " 1, -2, -2, 77)"),
              {{}});
    auto read = ReadObject(PlainType, object->Key(), UnsetObjectPropertyValueDateTime);
    double number = 0;
    int64_t counter = 0;
    EXPECT_EQ(read->GetValueNumberFloat(P(401), number), 1);
    EXPECT_EQ(number, 4.0);
    EXPECT_EQ(read->GetValueCounter(P(412), counter), 1);
    EXPECT_EQ(counter, 9);
}

TEST_F(ObjectReadWriteTest, ASystemPropertyWritesAlone)
{
    StoreRows(QStringLiteral("UPDATE OTP SET OTP_CLSS = 0 WHERE OTP_ID = 412"), {{}});
    Model();
    TestObjectWriter writer(*Type(PlainType)->MeshvaultConnection());
    auto object = NewObject(PlainType);
    ASSERT_EQ(object->SetValueNumberFloat(P(401), 1.0), 1);
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);

    ASSERT_EQ(object->SetValueCounter(P(412), 5), 1);
    ASSERT_EQ(object->SetValueNumberFloat(P(401), 2.0), 1);
    EXPECT_EQ(object->PropertyByTypeKey(P(401))->WriteSingleProperty(UndefinedObjectKey), 91);
    ASSERT_EQ(object->PropertyByTypeKey(P(412))->WriteSingleProperty(UndefinedObjectKey), 1) << object->Messages().toStdString();
    EXPECT_EQ(object->PropertyByTypeKey(P(412))->RecordState(), drsSync);
    EXPECT_FALSE(object->PropertyByTypeKey(P(412))->Key().IsUndefinedKey());
    auto read = ReadObject(PlainType, object->Key(), UnsetObjectPropertyValueDateTime);
    int64_t counter = 0;
    double number = 0;
    EXPECT_EQ(read->GetValueCounter(P(412), counter), 1);
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(read->GetValueNumberFloat(P(401), number), 1);
    EXPECT_EQ(number, 1.0);  // the other property's change waits for the object's write
}

TEST_F(ObjectReadWriteTest, StoreLayerAnswersAndANewOwner)
{
    Model();
    TestObjectWriter writer(*Type(PlainType)->MeshvaultConnection());
    auto object = NewObject(PlainType);
    ASSERT_EQ(object->SetValueNumberFloat(P(401), 1.0), 1);
    bool hasValue = false;
    EXPECT_EQ(object->PropertyHasValue(P(401), hasValue), 1);
    EXPECT_TRUE(hasValue);
    EXPECT_EQ(object->PropertyHasValue(P(421), hasValue), 131);
    TskObjectTypeObjectTypePropertyKey owner;
    EXPECT_EQ(object->GetOwnerLink(owner), 1);
    EXPECT_TRUE(owner.ObjectTypeKey.IsUndefinedKey());
    EXPECT_TRUE(owner.ObjectTypePropertyKey.IsUndefinedKey());
    EXPECT_TRUE(object->TreatAsNewObjectForLocalCacheHandling());
    EXPECT_FALSE(object->CanCacheChanges());
    object->AllowCaching(true);
    EXPECT_TRUE(object->CanCacheChanges());
    EXPECT_FALSE(object->CanRecoverObjectFromLocalCache());
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);

    object->ResetAllOwnerKeys(TestHomeOrganization);
    EXPECT_EQ(object->RecordState(), drsChanged);
    EXPECT_TRUE(MatchKeys(object->PropertyByTypeKey(P(401))->OwnerKey(), TestHomeOrganization));
    object->ResetAllOwnerKeys(SharedOwner);
    ASSERT_EQ(object->RecordState(), drsChanged);
}

TEST_F(ObjectReadWriteTest, ObjectsFromOneBulkDataSet)
{
    Model();
    TestObjectWriter writer(*Type(PlainType)->MeshvaultConnection());
    auto first = NewObject(PlainType);
    auto second = NewObject(PlainType);
    ASSERT_EQ(first->SetValueNumberFloat(P(401), 1.5), 1);
    ASSERT_EQ(second->SetValueNumberFloat(P(401), 2.5), 1);
    ASSERT_EQ(second->SetValueChoice(P(403), 3), 1);
    ASSERT_EQ(writer.Write({first.get(), second.get()}, Earlier), 1);
    kvp::db::Dataset rows({OpenStoreSession()->query(QStringLiteral(
        "SELECT O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG, OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB,"
        " OP_OTPID, OP_HB, OP_HOBB, OP_HOID, OP_STAT, OP_IG, OP_IO, OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB,"
        " OPV_OTPID, OPV_HOBB, OPV_HOID, OPV_STAT, OPV_OBB, OPV_OID, OPV_VFLT, OPV_VDAT, OPV_VCHC, NULL AS OPSM_STAT,"
        " NULL AS OPSA_STAT, NULL AS OPSL_OVRDN, NULL AS OPSL_STAT FROM O JOIN OP ON OP_OBB = O_BB AND OP_OID = O_ID"
        " LEFT JOIN OPV ON OPV_OPBB = OP_BB AND OPV_OPID = OP_ID ORDER BY O_BB, O_ID, OP_OTPBB, OP_OTPID"))});
    struct Case {
        const char* Name;
        TskObjectKey Key;
        TskObjectPropertyValueDateTime At;
        int32_t Expected;
        double Number;
    };
    const Case cases[] = {
        {"the first", first->Key(), Earlier, 1, 1.5},
        {"the second", second->Key(), Earlier, 1, 2.5},
        {"not in the set", TskObjectKey::Create(1, 99999), Earlier, 140, 0},
        {"the undefined date-time", first->Key(), UndefinedObjectPropertyValueDateTime, 67, 0},
        {"the unset date-time", first->Key(), UnsetObjectPropertyValueDateTime, 67, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto read = NewObject(PlainType);
        read->SetKey(c.Key);
        ASSERT_EQ(read->ReadFromDataSet(c.At, rows), c.Expected) << read->Messages().toStdString();
        if (c.Expected != 1)
            continue;
        double number = 0;
        EXPECT_EQ(read->GetValueNumberFloat(P(401), number), 1);
        EXPECT_EQ(number, c.Number);
        EXPECT_EQ(read->RecordState(), drsSync);
    }
    int32_t choice = 0;
    auto read = NewObject(PlainType);
    read->SetKey(first->Key());
    ASSERT_EQ(read->ReadFromDataSet(Earlier, rows), 1);
    EXPECT_EQ(read->GetValueChoice(P(403), choice), 20);
    kvp::db::Dataset inactive;
    EXPECT_EQ(read->ReadFromDataSet(Earlier, inactive), 67);
}

TEST_F(ObjectReadWriteTest, CheckWriteRefusesAnEmptyOrUndefinedObject)
{
    Model();
    auto object = NewObject(PlainType);
    EXPECT_EQ(object->CheckWrite(), 141);
    ASSERT_EQ(object->SetValueNumberFloat(P(401), 1.0), 1);
    EXPECT_EQ(object->CheckWrite(), 1);
    object->SetKey(TskObjectKey::Create(1, 5));
    EXPECT_EQ(object->CheckWrite(), 68);
}

}  // namespace
}  // namespace kvtest
