// Per-object state overrides set by commands and rules, written with the property and read
// back; the change records of values.
#include "ObjectTestSupport.h"

#include "MSK_ObjectStates.h"
#include "MSK_ObjectTypeAnswers.h"
#include "MSK_ReferenceRecords.h"

#include <optional>

namespace kvtest {
namespace {

constexpr int32_t TrackedType = 60;

class ObjectStatesTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(TrackedType, 1);
        StoreProperty(601, TrackedType, 1, 1000);
        StoreProperty(602, TrackedType, 3, 30);
    }
    void TearDown() override
    {
        SetObjectPropertyTargetActionProvider(nullptr);
        FAction.reset();
        ObjectTest::TearDown();
    }

    // Every state of every property governed by one action with these settings; none without.
    void GovernedBy(std::optional<std::pair<int8_t, int8_t>> AOverrideAndPersistent)
    {
        if (!AOverrideAndPersistent) {
            SetObjectPropertyTargetActionProvider(nullptr);
            return;
        }
        FAction = std::make_unique<TdbGeneratorTargetAction>(Type(TrackedType)->MeshvaultConnection());
        FAction->OVRD = AOverrideAndPersistent->first;
        FAction->PRSST = AOverrideAndPersistent->second;
        SetObjectPropertyTargetActionProvider(
            [action = FAction.get()](const TskObjectTypeProperty&, uint8_t) { return action; });
    }

    std::unique_ptr<TdbGeneratorTargetAction> FAction;
};

TEST_F(ObjectStatesTest, CommandsAndRulesAsTheActionAllows)
{
    Model();
    using Steps = std::vector<std::tuple<bool, int8_t, int32_t>>;  // command?, new state, result
    struct Case {
        const char* Name;
        std::optional<std::pair<int8_t, int8_t>> Action;  // OVRD, PRSST
        Steps Edits;
        int8_t FinalState;
    };
    const Case cases[] = {
        {"a command stands against a rule", std::pair<int8_t, int8_t>{1, 0}, {{true, 1, 1}, {false, 0, 53602}}, 1},
        {"a persistent action keeps its state from a rule", std::pair<int8_t, int8_t>{0, 1}, {{false, 1, 1}, {false, 0, 53603}}, 1},
        {"a command takes a persistent state back", std::pair<int8_t, int8_t>{1, 1}, {{false, 1, 1}, {true, 0, 1}}, 0},
        {"a rule without an action", std::nullopt, {{false, 1, 53362}}, 0},
        {"a command without an action sets no override", std::nullopt, {{true, 1, 1}, {false, 0, 53362}}, 1},
        {"a command where overriding is not allowed", std::pair<int8_t, int8_t>{0, 0}, {{true, 1, 53604}}, 0},
        {"the undefined state", std::pair<int8_t, int8_t>{1, 0}, {{true, -1, 53601}, {false, -1, 53601}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GovernedBy(c.Action);
        auto object = NewObject(TrackedType);
        TskObjectProperty* property = object->PropertyByTypeKey(P(601));
        for (const auto& [command, state, expected] : c.Edits) {
            const int32_t result = command ? TskCommandOPSEditor(ObjectPropertyStateMandatory).Edit(property, state)
                                           : TskRuleOPSEditor(ObjectPropertyStateMandatory).Edit(property, state);
            EXPECT_EQ(result, expected);
        }
        EXPECT_EQ(property->States()->ItemsByType(ObjectPropertyStateMandatory)->GetState(), c.FinalState);
        EXPECT_EQ(property->GetIsMandatory(), c.FinalState == 1);
    }
    EXPECT_EQ(TskRuleOPSEditor(ObjectPropertyStateMandatory).Edit(nullptr, 1), 94);
    EXPECT_EQ(TskRuleOPSEditor(ObjectPropertyStateMandatory).ClearOverride(nullptr), 53605);
    EXPECT_EQ(TskCommandOPSEditor(ObjectPropertyStateArchive).Edit(NewObject(TrackedType)->PropertyByTypeKey(P(601)), 1), 53600);
}

TEST_F(ObjectStatesTest, SettingTheDefaultNeedsNoWriteOnlyWhereItIsTheDefault)
{
    Model();
    auto object = NewObject(TrackedType);
    TskObjectPropertyStates& states = *object->PropertyByTypeKey(P(601))->States();
    states.ItemsByType(ObjectPropertyStateMandatory)->ForceSetState(0);
    EXPECT_FALSE(states.ItemsByType(ObjectPropertyStateMandatory)->NeedToWrite());
    states.ItemsByType(ObjectPropertyStateVisibility)->ForceSetState(0);
    EXPECT_TRUE(states.ItemsByType(ObjectPropertyStateVisibility)->NeedToWrite());
    EXPECT_FALSE(object->PropertyByTypeKey(P(601))->GetIsVisible());
}

TEST_F(ObjectStatesTest, StatesAreWrittenAndReadBackWithANullOverride)
{
    Model();
    GovernedBy(std::nullopt);
    auto object = NewObject(TrackedType);
    ASSERT_EQ(object->SetValueNumberFloat(P(601), 1.0), 1);
    TskObjectProperty* property = object->PropertyByTypeKey(P(601));
    ASSERT_EQ(property->SetStateByCommand(ObjectPropertyStateLock, 1), 1);
    ASSERT_EQ(property->SetStateByCommand(ObjectPropertyStateMandatory, 1), 1);
    TestObjectWriter writer(*Type(TrackedType)->MeshvaultConnection());
    ProcedureSpy spy({QStringLiteral("dbo.OPSL_WN")});
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1) << object->Messages().toStdString();
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPSL WHERE OPSL_OVRDN IS NULL AND OPSL_STAT = 1")), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPSA")), 0);

    // States are versions like values: a read at the write's own date-time sees them.
    EXPECT_TRUE(ReadObject(TrackedType, object->Key(), Earlier)->PropertyByTypeKey(P(601))->GetIsLocked());
    auto read = ReadObject(TrackedType, object->Key(), UnsetObjectPropertyValueDateTime);
    EXPECT_TRUE(read->PropertyByTypeKey(P(601))->GetIsLocked());
    EXPECT_TRUE(read->PropertyByTypeKey(P(601))->GetIsMandatory());
    EXPECT_TRUE(read->PropertyByTypeKey(P(601))->GetIsVisible());
    EXPECT_FALSE(read->PropertyByTypeKey(P(602))->GetIsLocked());
}

TEST_F(ObjectStatesTest, ALockedValueChangesOnlyInTheEditThatLiftsTheLock)
{
    Model();
    auto object = NewObject(TrackedType);
    ASSERT_EQ(object->SetValueNumberFloat(P(601), 1.0), 1);
    ASSERT_EQ(object->PropertyByTypeKey(P(601))->SetStateByCommand(ObjectPropertyStateLock, 1), 1);
    TestObjectWriter writer(*Type(TrackedType)->MeshvaultConnection());
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1) << object->Messages().toStdString();

    struct Case {
        const char* Name;
        bool LiftLock;
        int32_t Result;
        double Stored;
    };
    // A locked value is left out of the write; the write itself succeeds.
    const Case cases[] = {{"locked", false, 1, 1.0}, {"lifted in the same edit", true, 1, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto read = ReadObject(TrackedType, object->Key(), UnsetObjectPropertyValueDateTime);
        TskObjectProperty* property = read->PropertyByTypeKey(P(601));
        EXPECT_EQ(property->IsOpenToMutateValue(), false);
        ASSERT_EQ(read->SetValueNumberFloat(P(601), 2.0), 1);
        if (c.LiftLock) {
            ASSERT_EQ(property->SetStateByCommand(ObjectPropertyStateLock, 0), 1);
        }
        EXPECT_EQ(property->IsOpenToMutateValue(), c.LiftLock);
        EXPECT_EQ(writer.Write({read.get()}, Later), c.Result) << read->Messages().toStdString();
        double stored = 0;
        EXPECT_EQ(ReadObject(TrackedType, object->Key(), UnsetObjectPropertyValueDateTime)->GetValueNumberFloat(P(601), stored), 1);
        EXPECT_EQ(stored, c.Stored);
    }
}

TEST_F(ObjectStatesTest, ChangeRecordsByTheirSources)
{
    Model();
    TskObjectPropertyValueChanges changes;
    EXPECT_EQ(changes.LastChangedBy(), 255);
    EXPECT_EQ(changes.LatestChangeTimeStamp(), 0.0);
    changes.Add();
    EXPECT_EQ(changes.Count(), 0);  // not activated

    auto object = NewObject(TrackedType);
    ASSERT_TRUE(object->ChangeListenerActive());
    TskObjectPropertyValue& value = *object->PropertyByTypeKey(P(601))->PropertyValue();
    ASSERT_NE(value.Changes(), nullptr);
    struct Case {
        TskChangedBy Source;
        bool Unread;
    };
    for (const Case& c : {Case{0, false}, Case{2, false}, Case{1, true}, Case{3, true}}) {
        SCOPED_TRACE(int(c.Source));
        value.Changes()->ReadSucceeded();
        value.Changes()->SetChangedBy(c.Source);
        ASSERT_EQ(object->SetValueNumberFloat(P(601), 10.0 + c.Source), 1);
        EXPECT_EQ(value.Changes()->LastChangedBy(), c.Source);
        EXPECT_GT(value.Changes()->LatestChangeTimeStamp(), 0.0);
        EXPECT_EQ(value.Changes()->HasUnReadChanges(), c.Unread);
        value.Changes()->MarkAsRead();
        EXPECT_FALSE(value.Changes()->HasUnReadChanges());
    }
    value.Changes()->SetChangedBy(1);
    value.Changes()->AddSystemChange();
    EXPECT_EQ(value.Changes()->LastChangedBy(), 2);
    EXPECT_EQ(value.Changes()->ChangedBy(), 1);
    // Setting the same number again records nothing.
    const int32_t before = value.Changes()->Count();
    ASSERT_EQ(object->SetValueNumberFloat(P(601), 11.0), 1);
    ASSERT_EQ(object->SetValueNumberFloat(P(601), 11.0), 1);
    EXPECT_EQ(value.Changes()->Count(), before + 1);
}

TEST_F(ObjectStatesTest, AGeneratedPropertysFlagsFollowItsLastChange)
{
    StoreRows(QStringLiteral("UPDATE OTPT SET OTPT_VTYP = 1 WHERE OTPT_ID = 602"), {{}});
    Model();
    struct Case {
        TskChangedBy Source;
        bool Generated;
        bool Overridden;
    };
    TestObjectWriter writer(*Type(TrackedType)->MeshvaultConnection());
    for (const Case& c : {Case{1, true, false}, Case{0, false, true}, Case{2, false, false}, Case{3, false, true}}) {
        SCOPED_TRACE(int(c.Source));
        auto object = NewObject(TrackedType);
        TskObjectProperty& property = *object->PropertyByTypeKey(P(602));
        property.IG = property.IO = true;  // whatever the flags were, the source decides both
        property.PropertyValue()->Changes()->SetChangedBy(c.Source);
        ASSERT_EQ(object->SetValueChoice(P(602), 4), 1);
        ASSERT_EQ(writer.Write({object.get()}, Earlier), 1) << object->Messages().toStdString();
        EXPECT_EQ(StoredCount(QStringLiteral("SELECT OP_IG FROM OP WHERE OP_ID = %1").arg(property.ID)), c.Generated);
        EXPECT_EQ(StoredCount(QStringLiteral("SELECT OP_IO FROM OP WHERE OP_ID = %1").arg(property.ID)), c.Overridden);
    }
}

}  // namespace
}  // namespace kvtest
