// Where a new object's values come from before anyone sets them: the based-on object (for the
// properties the type uses in based-on objects), the defaults a property takes when it becomes
// visible, and the fixed values of a virtual type. Also the custom generated-value definitions
// a value may hold.
#include "ObjectTestSupport.h"

#include "MSK_InformationReferenceLists.h"
#include "MSK_ObjectTypeAnswers.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_ReferenceRecords.h"

#include <cmath>

namespace kvtest {
namespace {

constexpr int32_t SeededType = 60;
constexpr int32_t OtherType = 61;
constexpr int32_t Number = 601;
constexpr int32_t DateTime = 602;
constexpr int32_t Choice = 603;
constexpr int32_t MultiChoice = 609;
constexpr int32_t Counter = 612;
constexpr int32_t TimeOfDay = 620;
constexpr int32_t DateOnly = 621;
constexpr int32_t Event = 608;

// An object that may set defaults, as the logic layer's objects may where the user has the right.
class DefaultingObject : public TskObject {
public:
    using TskObject::TskObject;
    bool HasRightToSetDefaultValue(const TskObjectTypePropertyKey&) const override { return Allowed; }
    bool Allowed = true;
};

class ObjectDefaultsTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(SeededType, 1);
        StoreObjectType(OtherType, 1);
        StoreProperty(Number, SeededType, 1, 1000);
        StoreProperty(DateTime, SeededType, 2, 22);
        StoreProperty(Choice, SeededType, 3, 30);
        StoreProperty(MultiChoice, SeededType, 9, 90);
        StoreProperty(Counter, SeededType, 12, 1000);
        StoreProperty(TimeOfDay, SeededType, 2, 20);
        StoreProperty(DateOnly, SeededType, 2, 21);
        StoreProperty(Event, SeededType, 8, 30);
        StoreProperty(631, OtherType, 1, 1000);
        for (int32_t id : {2, 5}) {
            StoreText(6000 + id, QStringLiteral("Choice %1").arg(id));
            StoreRows(QStringLiteral("INSERT INTO OTPTC (OTPTC_OTPTBB, OTPTC_OTPTID, OTPTC_ID, OTPTC_ORDR, OTPTC_ENBL,"
                                     " OTPTC_TBB, OTPTC_TID) VALUES (1, ?, ?, ?, 1, 1, ?)"),
                      {{Choice, id, id, 6000 + id}});
        }
    }
    void TearDown() override
    {
        SetObjectPropertyFixedValueProvider(nullptr);
        ObjectTest::TearDown();
    }

    TskMeshvaultConnection* Connection() { return Type(SeededType)->MeshvaultConnection(); }
    static void ExpectNumberAndDateTime(TskObject& AObject, double ANumber, double ADateTime)
    {
        double number = 0;
        EXPECT_EQ(AObject.GetValueNumberFloat(P(Number), number), 1);
        EXPECT_EQ(number, ANumber);
        double at = 0;
        EXPECT_EQ(AObject.GetValueDateTime(P(DateTime), at), 1);
        EXPECT_EQ(at, ADateTime);
    }
    TskObjectTypeProperty* Definition(int32_t AID) { return Type(SeededType)->Properties()->ItemsByKey(P(AID)); }

    // A based-on object with a value in every plain property, written, so in sync.
    std::unique_ptr<TskObject> WrittenSeed()
    {
        auto seed = NewObject(SeededType);
        EXPECT_EQ(seed->SetValueNumberFloat(P(Number), 4.5), 1);
        EXPECT_EQ(seed->SetValueDateTime(P(DateTime), 45000.5), 1);
        EXPECT_EQ(seed->SetValueChoice(P(Choice), 5), 1);
        EXPECT_EQ(seed->SetValueMultiChoice(P(MultiChoice), TskBitRange{0b110}), 1);
        EXPECT_EQ(seed->SetValueCounter(P(Counter), 77), 1);
        EXPECT_EQ(seed->SetValueChoice(P(Event), 2), 1);
        TestObjectWriter writer(*seed->MeshvaultConnection());
        EXPECT_EQ(writer.Write({seed.get()}, Earlier), 1) << seed->Messages().toStdString();
        return seed;
    }
};

TEST_F(ObjectDefaultsTest, ANewObjectTakesTheBasedOnValuesOfThePropertiesUsedInBasedOn)
{
    Model();
    for (int32_t id : {Number, DateTime, Choice, MultiChoice, Counter, Event})
        ASSERT_EQ(Definition(id)->SetUseInBasedOn(true, Type(SeededType)), 1) << id;
    ASSERT_EQ(Definition(Counter)->SetUseInBasedOn(false, Type(SeededType)), 1);
    auto seed = WrittenSeed();
    ASSERT_EQ(seed->RecordState(), drsSync);

    TskObject object(seed->MeshvaultConnection(), Type(SeededType), seed.get());
    EXPECT_EQ(object.BasedOnObject(), seed.get());
    ExpectNumberAndDateTime(object, 4.5, 45000.5);
    int32_t choice = -1;
    EXPECT_EQ(object.GetValueChoice(P(Choice), choice), 1);
    EXPECT_EQ(choice, 5);
    TskBitRange bits;
    EXPECT_EQ(object.GetValueMultiChoice(P(MultiChoice), bits), 1);
    EXPECT_EQ(bits.Bits0, 0b110);
    bool none = false;
    EXPECT_EQ(object.GetNoValue(P(Counter), none), 1);
    EXPECT_TRUE(none) << "not used in based-on objects";
    EXPECT_EQ(object.GetNoValue(P(Event), none), 1);
    EXPECT_TRUE(none) << "events are never taken over";
    EXPECT_EQ(object.RecordState(), drsNew);
}

TEST_F(ObjectDefaultsTest, ABasedOnObjectOutOfSyncOrOfAnotherTypeSeedsNothing)
{
    Model();
    ASSERT_EQ(Definition(Number)->SetUseInBasedOn(true, Type(SeededType)), 1);
    auto seed = WrittenSeed();
    ASSERT_EQ(seed->SetValueNumberFloat(P(Number), 9.0), 1);  // changed, not in sync
    TskObject fromChanged(seed->MeshvaultConnection(), Type(SeededType), seed.get());
    EXPECT_EQ(fromChanged.BasedOnObject(), nullptr);
    bool none = false;
    EXPECT_EQ(fromChanged.GetNoValue(P(Number), none), 1);
    EXPECT_TRUE(none);

    auto other = NewObject(OtherType);
    TskObject fromOther(seed->MeshvaultConnection(), Type(SeededType), other.get());
    EXPECT_EQ(fromOther.BasedOnObject(), nullptr);
}

TEST_F(ObjectDefaultsTest, AChoiceTakesItsDefaultOnceWhenItBecomesVisible)
{
    Model();
    ASSERT_EQ(Definition(Choice)->SetDefaultSelection(2, Type(SeededType)), 1);
    DefaultingObject object(Connection(), Type(SeededType));
    TskObjectProperty* property = object.PropertyByTypeKey(P(Choice));

    object.SetDefaultValueBasedOnVisibility(P(Choice), true);
    int32_t choice = -1;
    EXPECT_EQ(object.GetValueChoice(P(Choice), choice), 1);
    EXPECT_EQ(choice, 2);
    EXPECT_TRUE(property->IsVisibleForDefault());

    // Chosen by hand, then visible again: nothing changes until it is hidden and shown again.
    ASSERT_EQ(object.SetValueChoice(P(Choice), 5), 1);
    object.SetDefaultValueBasedOnVisibility(P(Choice), true);
    EXPECT_EQ(object.GetValueChoice(P(Choice), choice), 1);
    EXPECT_EQ(choice, 5);
    object.SetDefaultValueBasedOnVisibility(P(Choice), false);
    EXPECT_FALSE(property->IsVisibleForDefault());
    object.SetDefaultValueBasedOnVisibility(P(Choice), true);
    EXPECT_EQ(object.GetValueChoice(P(Choice), choice), 1);
    EXPECT_EQ(choice, 5) << "a value of its own stays";
    EXPECT_FALSE(property->IsVisibleForDefault()) << "so that the default comes once the value is gone";
    ASSERT_EQ(object.SetNoValue(P(Choice)), 1);
    object.SetDefaultValueBasedOnVisibility(P(Choice), true);
    EXPECT_EQ(object.GetValueChoice(P(Choice), choice), 1);
    EXPECT_EQ(choice, 2);

    // Without the right to set defaults it only becomes visible.
    DefaultingObject refused(Connection(), Type(SeededType));
    refused.Allowed = false;
    refused.SetDefaultValueBasedOnVisibility(P(Choice), true);
    bool none = false;
    EXPECT_EQ(refused.GetNoValue(P(Choice), none), 1);
    EXPECT_TRUE(none);
    EXPECT_TRUE(refused.PropertyByTypeKey(P(Choice))->IsVisibleForDefault());

    // An unknown property: nothing happens.
    refused.SetDefaultValueBasedOnVisibility(P(9999), true);
}

TEST_F(ObjectDefaultsTest, ADateTimeDefaultIsTheCurrentMomentCutToItsSubKind)
{
    Model();
    for (int32_t id : {DateTime, TimeOfDay, DateOnly})
        ASSERT_EQ(Definition(id)->SetPropInteger(QStringLiteral("Default"), 1, Type(SeededType)), 1);
    DefaultingObject object(Connection(), Type(SeededType));
    TskObjectPropertyValueDateTime before;
    ASSERT_EQ(Connection()->CurrentDateTimeUTC(before), 1);
    for (int32_t id : {DateTime, TimeOfDay, DateOnly})
        object.SetDefaultValueBasedOnVisibility(P(id), true);
    TskObjectPropertyValueDateTime after;
    ASSERT_EQ(Connection()->CurrentDateTimeUTC(after), 1);
    const double from = ObjectPropertyValueDateTimeToDateTime(before);
    const double to = ObjectPropertyValueDateTimeToDateTime(after);

    double full = 0;
    double time = 0;
    double date = 0;
    ASSERT_EQ(object.GetValueDateTime(P(DateTime), full), 1);
    ASSERT_EQ(object.GetValueDateTime(P(TimeOfDay), time), 1);
    ASSERT_EQ(object.GetValueDateTime(P(DateOnly), date), 1);
    EXPECT_GE(full, from);
    EXPECT_LE(full, to);
    EXPECT_EQ(date, std::trunc(full)) << "sub-kind 21 keeps the date alone";
    EXPECT_LT(time, 1.0) << "sub-kind 20 keeps the time of day alone";
    EXPECT_NEAR(time, full - std::trunc(full), 1.0 / 86400);

    // A read object is neither new nor changed: it takes no default.
    DefaultingObject fresh(Connection(), Type(SeededType));
    ASSERT_EQ(fresh.SetValueNumberFloat(P(Number), 1.0), 1);
    TestObjectWriter writer(*Connection());
    ASSERT_EQ(writer.Write({&fresh}, Earlier), 1);
    fresh.SetDefaultValueBasedOnVisibility(P(DateOnly), true);
    bool none = false;
    EXPECT_EQ(fresh.GetNoValue(P(DateOnly), none), 1);
    EXPECT_TRUE(none);
}

TEST_F(ObjectDefaultsTest, AVirtualTypesFixedValuesGoIntoANewObjectAndStayFixed)
{
    TskObjectTypeList& model = Model();
    std::unique_ptr<TskObjectType> narrowed = model.CreateObjectTypeFromKey(Type(SeededType)->Key());
    narrowed->SetKey(TskObjectTypeKey::Create(1, 1, 69));
    ASSERT_TRUE(narrowed->IsVirtual());
    SetObjectPropertyFixedValueProvider(
        [](const TskObjectType& AType, int32_t ABB, int32_t AID, TskFixedPropertyValue& AValue) {
            if (AType.Key().Identifier != 69 || ABB != 1)
                return false;
            switch (AID) {
            case Number: AValue.VFLT = 8.25; return true;
            case DateTime: AValue.VDAT = 45001.5; return true;
            case Counter: AValue.VFLT = -3.9; return true;
            case Choice: return true;  // a choice cannot be fixed in a column: no value
            default: return false;
            }
        });
    TskObject object(Connection(), narrowed.get());
    ExpectNumberAndDateTime(object, 8.25, 45001.5);
    int64_t counter = 0;
    EXPECT_EQ(object.GetValueCounter(P(Counter), counter), 1);
    EXPECT_EQ(counter, -3);
    bool none = false;
    EXPECT_EQ(object.GetNoValue(P(Choice), none), 1);
    EXPECT_TRUE(none);

    EXPECT_EQ(object.SetValueNumberFloat(P(Number), 8.25), 24) << "fixed even to the same value";
    EXPECT_EQ(object.SetValueChoice(P(Choice), 2), 24);
    EXPECT_EQ(object.SetValueMultiChoice(P(MultiChoice), TskBitRange{1}), 1) << "not fixed";

    // The normal type fixes nothing.
    auto normal = NewObject(SeededType);
    EXPECT_EQ(normal->GetNoValue(P(Number), none), 1);
    EXPECT_TRUE(none);
    EXPECT_EQ(normal->SetValueNumberFloat(P(Number), 1.0), 1);
}

TEST_F(ObjectDefaultsTest, CustomDefinitionsMakeAValueGeneratedUntilCleared)
{
    Model();
    auto object = NewObject(SeededType);
    TskObjectPropertyValue* value = object->PropertyByTypeKey(P(Number))->PropertyValue();
    EXPECT_FALSE(value->IsGeneratedType());
    EXPECT_EQ(value->CustomValueGenerators(), nullptr);

    TdbGeneratedValue definition(Connection());
    definition.BB = 1;
    definition.ID = 77;
    value->AddCustomValueGenerator(definition, object->Key());
    ASSERT_NE(value->CustomValueGenerators(), nullptr);
    ASSERT_EQ(value->CustomValueGenerators()->Count(), 1);
    EXPECT_EQ(static_cast<TdbGeneratedValue*>(value->CustomValueGenerators()->Items(0))->ID, 77);
    EXPECT_TRUE(value->IsGeneratedType());
    EXPECT_EQ(value->GeneratedValueErrorState(), 1);

    object->ClearCustomValueGenerators();
    EXPECT_EQ(value->CustomValueGenerators()->Count(), 0);
    EXPECT_FALSE(value->IsGeneratedType());

    object->CreateCustomGVDependencyHandler();
    TskCustomGVDependencyTreeHandler* handler = object->DependencyTreeHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->ObjectReference(), object.get());
    object->CreateCustomGVDependencyHandler();
    EXPECT_EQ(object->DependencyTreeHandler(), handler) << "made once";
}

}  // namespace
}  // namespace kvtest
