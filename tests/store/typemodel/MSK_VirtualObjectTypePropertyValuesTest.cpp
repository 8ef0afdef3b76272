// Fixed values of virtual object types: their typed access, when two virtual types count as
// the same, and their store rows, which go with their type.
#include "PathModelTestSupport.h"

#include "MSK_ObjectTypeAnswers.h"
#include "MSK_VirtualObjectTypePropertyValues.h"

namespace kvtest {
namespace {

class FixedValuesTest : public PathModelTest {
protected:
    static TskObjectTypePropertyKey Key(int32_t AID) { return TskObjectTypePropertyKey::Create(1, AID); }

    // A virtual type over Project, kept by the test and known to the model (not owned by it).
    TskObjectType* NewVirtual(int32_t AID)
    {
        FVirtuals.push_back(std::make_unique<TskObjectType>(FConnection, FList.get(), FProject->Key()));
        TskObjectType* type = FVirtuals.back().get();
        type->SetKey(TskObjectTypeKey::Create(ObjectTypeKindVirtual, 1, AID));
        return type;
    }

    // Sets fixed value AID of AType by the property's kind.
    static void Fix(TskObjectType& AType, int32_t AID, double AValue)
    {
        if (AID == 305) {
            AType.SetValueNumberFloat(Key(AID), 0);
            AType.PropertyValues()->ItemsByObjectTypeProperty(Key(AID))->SetValueDateTime(AValue);
        } else {
            ASSERT_EQ(AType.SetValueNumberFloat(Key(AID), AValue), 1);
        }
    }

    std::vector<std::unique_ptr<TskObjectType>> FVirtuals;
};

TEST_F(FixedValuesTest, CountersTruncateTowardZero)
{
    TskObjectType* type = NewVirtual(900);
    ASSERT_EQ(type->SetValueNumberFloat(Key(304), 3.9), 1);
    TskVirtualObjectTypePropertyValue* value = type->PropertyValues()->ItemsByObjectTypeProperty(Key(304));
    EXPECT_EQ(value->ValueCounter(), 3);
    value->SetValueNumber(-3.9);
    EXPECT_EQ(value->ValueCounter(), -3);
    int64_t integer = 0;
    EXPECT_EQ(type->GetValueNumberInteger(Key(304), integer), 1);
    EXPECT_EQ(integer, -3);
    EXPECT_EQ(type->SetValueNumberFloat(Key(999), 1), 131) << "no such property";
    EXPECT_EQ(type->GetValueNumberInteger(Key(302), integer), 131) << "no value";
    EXPECT_TRUE(type->IsNoValue(Key(302)));
    EXPECT_EQ(type->SetNoValue(Key(304)), 1);
    EXPECT_EQ(type->PropertyValues()->Count(), 0) << "a value never written goes at once";
}

TEST_F(FixedValuesTest, VirtualTypesMatchOnTheirValuesByKind)
{
    struct Case {
        const char* Name;
        std::vector<std::pair<int32_t, double>> A, B;
        bool Match;
    } cases[] = {
        {"numbers 5 and 5.0", {{302, 5}}, {{302, 5.0}}, true},
        {"numbers 5 and 6", {{302, 5}}, {{302, 6}}, false},
        {"the same choice", {{303, 2}}, {{303, 2}}, true},
        {"different choices", {{303, 2}}, {{303, 3}}, false},
        {"a number and a choice", {{302, 5}, {303, 2}}, {{303, 2}, {302, 5}}, true},
        {"the same date-time", {{305, 46000.5}}, {{305, 46000.5}}, true},
        {"different date-times", {{305, 46000.5}}, {{305, 46000.25}}, false},
        {"a counter never matches", {{304, 1}}, {{304, 1}}, false},
        {"one value more", {{302, 5}}, {{302, 5}, {303, 2}}, false},
        {"no values on either side", {}, {}, true},
    };
    int32_t id = 900;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TskObjectType* a = NewVirtual(id++);
        TskObjectType* b = NewVirtual(id++);
        for (const auto& [property, value] : k.A)
            Fix(*a, property, value);
        for (const auto& [property, value] : k.B)
            Fix(*b, property, value);
        EXPECT_EQ(a->PropertyValues()->IsMatch(*b->PropertyValues()), k.Match);
        EXPECT_EQ(b->PropertyValues()->IsMatch(*a->PropertyValues()), k.Match);
    }
}

TEST_F(FixedValuesTest, ValuesAreStoredAndRemovedWithTheirType)
{
    TskObjectType* type = NewVirtual(900);
    Fix(*type, 302, 5);
    Fix(*type, 303, 2);
    TskVirtualObjectTypePropertyValueList& values = *type->PropertyValues();
    ASSERT_EQ(values.WriteAll(nullptr), 1) << values.Messages().toStdString();
    values.WriteSucceeded();
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM VOTPV WHERE VOTPV_VOTBB = 1 AND VOTPV_VOTID = 900")), 2);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT VOTPV_VFLT FROM VOTPV WHERE VOTPV_OTPID = 303")), 2) << "a choice as its number";

    values.ItemsByObjectTypeProperty(Key(302))->SetValueNumber(5);
    EXPECT_EQ(values.RecordState(), drsSync) << "the same number changes nothing";
    ASSERT_EQ(type->SetNoValue(Key(302)), 1);
    EXPECT_EQ(values.Count(), 2) << "a stored value stays, marked delete";
    EXPECT_TRUE(type->IsNoValue(Key(302)));
    TskMeshvaultScript script;
    ASSERT_EQ(values.WriteAll(&script), 1);
    ASSERT_EQ(script.count(), 1);
    EXPECT_TRUE(script.at(0).contains(QStringLiteral("dbo.SKVOTPV_D"))) << script.at(0).toStdString();
    ASSERT_EQ(values.WriteAll(nullptr), 1);
    values.WriteSucceeded();
    EXPECT_EQ(values.Count(), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM VOTPV WHERE VOTPV_OTPID = 302")), 0);

    // Read twice, the row updates the one value of its property.
    TdbObjectTypeDataSets sets(FConnection);
    ASSERT_EQ(sets.Open(AllObjectTypeDataSetKinds), 1);
    kvp::db::Dataset& rows = sets.VirtualObjectTypePropertyValues.Dataset();
    rows.first();
    ASSERT_FALSE(rows.eof());
    TskObjectType* reader = NewVirtual(900);
    ASSERT_EQ(reader->PropertyValues()->ReadValueFromDataSets(sets), 1);
    ASSERT_EQ(reader->PropertyValues()->ReadValueFromDataSets(sets), 1);
    EXPECT_EQ(reader->PropertyValues()->Count(), 1);
    EXPECT_EQ(reader->PropertyValues()->ItemsByIndex(0)->ValueChoice(), 2);
}


TEST_F(FixedValuesTest, ObjectsAskTheTypesLiveFixedValues)
{
    TskObjectType* type = NewVirtual(900);
    Fix(*type, 302, 5.5);
    Fix(*type, 303, 2);
    TskFixedPropertyValue value;
    ASSERT_TRUE(ObjectPropertyFixedValue(*type, 1, 303, value));
    EXPECT_EQ(value.VFLT, 2) << "the choice's identifier";
    ASSERT_TRUE(ObjectPropertyFixedValue(*type, 1, 302, value));
    EXPECT_EQ(value.VFLT, 5.5);
    EXPECT_FALSE(ObjectPropertyFixedValue(*type, 1, 305, value)) << "not fixed";
    EXPECT_FALSE(ObjectPropertyFixedValue(*FProject, 1, 302, value)) << "a normal type fixes nothing";
    ASSERT_EQ(type->SetNoValue(Key(302)), 1);
    EXPECT_FALSE(ObjectPropertyFixedValue(*type, 1, 302, value));
}

}  // namespace
}  // namespace kvtest
