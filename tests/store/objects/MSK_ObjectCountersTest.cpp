// Counter values from the store and whether an object in memory is still current.
#include "ObjectTestSupport.h"

namespace kvtest {
namespace {

constexpr int32_t CountedType = 70;

class ObjectCountersTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(CountedType, 1);
        StoreProperty(701, CountedType, 12, 1000);
        StoreProperty(702, CountedType, 1, 1000);
    }

    TskObjectPropertyValue& Value(TskObject& AObject, int32_t AProperty)
    {
        return *AObject.PropertyByTypeKey(P(AProperty))->PropertyValue();
    }
};

TEST_F(ObjectCountersTest, NewCounterValuesAreDistinctAcrossSessions)
{
    Model();
    auto object = NewObject(CountedType);
    int64_t first = 0, second = 0;
    ASSERT_EQ(Value(*object, 701).GetNewCounterValue(first), 1) << object->Messages().toStdString();
    // Another session takes one in between.
    {
        QList<kvp::db::Parameter> none;
        kvp::db::CommandRequest request;
        request.text = QStringLiteral("EXEC dbo.SKOPV_GNCV 1, 1, 1, 70, 1, 701, -1, -1, 0, 0");
        OpenStoreSession()->execute(request, none);
    }
    ASSERT_EQ(Value(*object, 701).GetNewCounterValue(second), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
    EXPECT_FALSE(object->MeshvaultConnection()->GetADOConnection()->inTransaction());
    int64_t none = 0;
    EXPECT_EQ(Value(*object, 702).GetNewCounterValue(none), 130);
}

TEST_F(ObjectCountersTest, TheCounterOfAnObjectWithoutOneIsMinusOne)
{
    Model();
    auto object = NewObject(CountedType);
    ASSERT_EQ(object->SetValueCounter(P(701), 41), 1);
    ASSERT_EQ(object->SetValueNumberFloat(P(702), 1.0), 1);
    TestObjectWriter writer(*object->MeshvaultConnection());
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);
    int64_t counter = 0;
    EXPECT_EQ(Value(*object, 701).GetCounterValue(counter), 1);
    EXPECT_EQ(counter, 41);
    auto other = NewObject(CountedType);
    other->SetKey(TskObjectKey::Create(1, 999));
    EXPECT_EQ(Value(*other, 701).GetCounterValue(counter), 1);
    EXPECT_EQ(counter, -1);
}

TEST_F(ObjectCountersTest, AnObjectIsCurrentUntilAnotherWriterWrites)
{
    Model();
    auto object = NewObject(CountedType);
    ASSERT_EQ(object->SetValueNumberFloat(P(702), 1.0), 1);
    TestObjectWriter writer(*object->MeshvaultConnection());
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);

    auto read = ReadObject(CountedType, object->Key(), UnsetObjectPropertyValueDateTime);
    bool current = false;
    ASSERT_EQ(read->IsCurrent(current, true), 1);
    EXPECT_TRUE(current);
    ASSERT_EQ(object->SetValueNumberFloat(P(702), 2.0), 1);
    ASSERT_EQ(writer.Write({object.get()}, Later), 1);
    ASSERT_EQ(read->IsCurrent(current, true), 1);
    EXPECT_FALSE(current);

    // An object without any value: both sides undefined.
    auto empty = NewObject(CountedType);
    empty->SetKey(TskObjectKey::Create(1, 999));
    ASSERT_EQ(empty->IsCurrent(current, false), 1);
    EXPECT_TRUE(current);
}

}  // namespace
}  // namespace kvtest
