// The logic-layer property for one object: its visible, mandatory and lock states, the
// organization logo of a home organization, and the checks that guard a value.
#include "ObjectTypePropertyTestSupport.h"

#include "MLK_MeshvaultObjectSecurity.h"

#include "MSK_ErrorLog.h"
#include "MSK_ObjectStates.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

enum class Question { Visible, Mandatory, Locked };

struct StateCase {
    const char* Name;
    Question Asked;
    uint8_t State;
    int32_t Result;
    bool Flag;
    const char* Message;  // after the property's name, or nullptr
};

// The owner's number 5001 on an object of the owner type, whose included object is of a type in
// which the property is visible and mandatory; the object's own property is visible, mandatory
// and locked by command.
const StateCase StateCases[] = {
    {"visible_0_hidden", Question::Visible, 0, 1, false, nullptr},
    {"visible_1_visible", Question::Visible, 1, 1, true, nullptr},
    {"visible_2_without_group", Question::Visible, 2, 1, false, nullptr},
    {"visible_3_included", Question::Visible, 3, 1, true, nullptr},
    {"visible_4_own_flag", Question::Visible, 4, 1, false, nullptr},
    {"visible_5_unknown", Question::Visible, 5, 53275, false, " has unknown visible state"},
    {"visible_6_unknown", Question::Visible, 6, 53275, false, " has unknown visible state"},
    {"visible_255_hidden", Question::Visible, 255, 1, false, nullptr},
    {"mandatory_0_no", Question::Mandatory, 0, 1, false, nullptr},
    {"mandatory_1_yes", Question::Mandatory, 1, 1, true, nullptr},
    {"mandatory_2_without_group", Question::Mandatory, 2, 1, false, nullptr},
    {"mandatory_3_yes", Question::Mandatory, 3, 1, true, nullptr},
    {"mandatory_4_included", Question::Mandatory, 4, 1, true, nullptr},
    {"mandatory_5_own_flag", Question::Mandatory, 5, 1, true, nullptr},
    {"mandatory_6_unknown", Question::Mandatory, 6, 53274, false, " has unknown mandatory state"},
    {"mandatory_255_unknown", Question::Mandatory, 255, 53274, false, " has unknown mandatory state"},
    {"lock_0_own_flag", Question::Locked, 0, 1, true, nullptr},
    {"lock_1_included", Question::Locked, 1, 1, false, nullptr},
    {"lock_2_own_flag", Question::Locked, 2, 1, true, nullptr},
    {"lock_3_unknown", Question::Locked, 3, 53505, false, " has unknown lock state"},
    {"lock_4_unknown", Question::Locked, 4, 53505, false, " has unknown lock state"},
    {"lock_5_unknown", Question::Locked, 5, 53505, false, " has unknown lock state"},
    {"lock_6_unknown", Question::Locked, 6, 53505, false, " has unknown lock state"},
    {"lock_255_unknown", Question::Locked, 255, 53505, false, " has unknown lock state"},
};

void PrintTo(const StateCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class StateTable : public ObjectTypePropertyTest, public ::testing::WithParamInterface<StateCase> {};

int32_t Ask(TlkObjectTypeProperty& AProperty, TlkMeshvault& ASession, TlkMeshvaultObject& AObject, Question AQuestion,
            bool& AFlag)
{
    switch (AQuestion) {
    case Question::Visible: return AProperty.GetIsVisible(&ASession, &AObject, AFlag);
    case Question::Mandatory: return AProperty.GetIsMandatory(&ASession, &AObject, AFlag);
    default: return AProperty.GetIsLocked(&ASession, &AObject, AFlag);
    }
}

int32_t SetState(TlkObjectTypeProperty& AProperty, TskObjectType* AType, Question AQuestion, uint8_t AState)
{
    switch (AQuestion) {
    case Question::Visible: return AProperty.SetVisibleState(AState, AType);
    case Question::Mandatory: return AProperty.SetMandatoryState(AState, AType);
    default: return AProperty.SetLockState(AState, AType);
    }
}

TEST_P(StateTable, TheStateDecides)
{
    const StateCase& c = GetParam();
    TlkObjectTypeProperty* property = Custom(OwnerType, OwnerNumber);
    ASSERT_NE(property, nullptr);
    // In the included object's type the property is visible and mandatory, its lock its own.
    ASSERT_EQ(property->SetVisibleState(1, Type(IncludedType)), 1);
    ASSERT_EQ(property->SetMandatoryState(1, Type(IncludedType)), 1);
    ASSERT_EQ(property->SetLockState(0, Type(IncludedType)), 1);
    ASSERT_EQ(SetState(*property, Type(OwnerType), c.Asked, c.State), 1);
    auto object = NewObject(OwnerType);
    ASSERT_NE(object->IncludedObject(), nullptr);
    TskObjectProperty* own = object->PropertyByTypeKey(OwnerNumber);
    ASSERT_EQ(own->SetStateByCommand(ObjectPropertyStateVisibility, 0), 1);
    ASSERT_EQ(own->SetStateByCommand(ObjectPropertyStateMandatory, 1), 1);
    ASSERT_EQ(own->SetStateByCommand(ObjectPropertyStateLock, 1), 1);
    bool flag = !c.Flag;
    EXPECT_EQ(Ask(*property, Session(), *object, c.Asked, flag), c.Result) << property->GetMessages().toStdString();
    if (c.Result == 1) {
        EXPECT_EQ(flag, c.Flag);
    }
    if (c.Message) {
        EXPECT_TRUE(property->GetMessages().contains(QStringLiteral("Property 5001") + QString::fromUtf8(c.Message)))
            << property->GetMessages().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(States, StateTable, ::testing::ValuesIn(StateCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(ObjectTypePropertyTest, WithoutIncludedObjectTheIncludedStatesGiveFalse)
{
    TlkObjectTypeProperty* property = Custom(PlainType, PlainNumber);
    ASSERT_EQ(property->SetVisibleState(3, Type(PlainType)), 1);
    ASSERT_EQ(property->SetMandatoryState(4, Type(PlainType)), 1);
    ASSERT_EQ(property->SetLockState(1, Type(PlainType)), 1);
    auto object = NewObject(PlainType);
    for (const Question q : {Question::Visible, Question::Mandatory, Question::Locked}) {
        bool flag = true;
        EXPECT_EQ(Ask(*property, Session(), *object, q, flag), 1);
        EXPECT_FALSE(flag);
    }
}

TEST_F(ObjectTypePropertyTest, MissingSessionOrObjectIs53267)
{
    TlkObjectTypeProperty* property = Custom(PlainType, PlainNumber);
    auto object = NewObject(PlainType);
    bool flag = false;
    EXPECT_EQ(property->GetIsVisible(nullptr, object.get(), flag), 53267);
    EXPECT_EQ(property->GetIsMandatory(&Session(), nullptr, flag), 53267);
    EXPECT_EQ(property->GetIsLocked(nullptr, nullptr, flag), 53267);
}

TEST_F(ObjectTypePropertyTest, TheLogoIsMandatoryForAHomeOrganization)
{
    TlkObjectTypeProperty* logo = Custom(OrganizationType, OrganizationLogo);
    ASSERT_NE(logo, nullptr);
    ASSERT_EQ(logo->SetMandatoryState(0, Type(OrganizationType)), 1);
    const std::pair<int32_t, bool> cases[] = {{1, true}, {0, false}};
    for (const auto& [isHome, mandatory] : cases) {
        auto organization = NewObject(OrganizationType);
        ASSERT_EQ(organization->SetValueChoice({0, HomeOrganizationChoice}, isHome), 1);
        bool flag = !mandatory;
        EXPECT_EQ(logo->GetIsMandatory(&Session(), organization.get(), flag), 1);
        EXPECT_EQ(flag, mandatory) << isHome;
    }
    // Another property of the home organization stays as its state says.
    TlkObjectTypeProperty* other = Custom(OrganizationType, {0, 676});
    ASSERT_EQ(other->SetMandatoryState(0, Type(OrganizationType)), 1);
    auto organization = NewObject(OrganizationType);
    ASSERT_EQ(organization->SetValueChoice({0, HomeOrganizationChoice}, 1), 1);
    bool flag = true;
    EXPECT_EQ(other->GetIsMandatory(&Session(), organization.get(), flag), 1);
    EXPECT_FALSE(flag);
}

// ---- the checks that guard a value

// Grants the rights a case gives on the plain type's number.
class PlainRightsReader : public IlkObjectSecurityReader {
public:
    int32_t ReadSecurity(TlkMeshvaultObject&, TlkMeshvaultObjectSecurity& ASecurity) override
    {
        ASecurity.FPropertiesRights.clear();
        ASecurity.FPropertiesRights.append(
            TlkObjectTypePropertyRight{{0, 0, PlainType}, PlainNumber, Granted, {}});
        return 1;
    }
    TlkPropertyRightRights Granted;
};

struct WriteCase {
    const char* Name;
    bool World;         // the session stays at the world organization, where no right is checked
    int Stored;         // 1 the stored object with its number, 2 one stored without, 0 a new one
    bool Change;        // the number is changed (a new object: given a value)
    bool ClearValue;    // the value is removed (the mandatory property then fails)
    uint8_t Visible;    // visible state in the type
    TlkPropertyRightRights Granted;
    bool SkipSecurity;  // the object carries ofSkipSecurity
    int32_t Result;
};

const WriteCase WriteCases[] = {
    {"stored_unchanged_without_right", false, 1, false, false, 1, {}, false, 1},
    {"stored_changed_without_right", false, 1, true, false, 1, {}, false, 1015},
    {"stored_changed_invisible_without_right", false, 1, true, false, 0, {}, false, 1},
    {"stored_changed_with_edit_right", false, 1, true, false, 1, {prrEdit}, false, 1},
    {"stored_changed_with_initialize_right_only", false, 1, true, false, 1, {prrInitialize}, false, 1015},
    {"stored_cleared_with_edit_right_mandatory", false, 1, false, true, 1, {prrEdit}, false, 27},
    {"stored_cleared_skipping_security", false, 1, false, true, 1, {}, true, 27},
    {"stored_unchanged_skipping_security", false, 1, false, false, 1, {}, true, 1},
    {"stored_cleared_at_the_world", true, 1, false, true, 1, {}, false, 27},
    {"stored_empty_unchanged_skipping_security", false, 2, false, false, 1, {}, true, 1},
    {"stored_empty_unchanged_with_edit_right", false, 2, false, false, 1, {prrEdit}, false, 27},
    {"new_with_value_without_right", false, 0, true, false, 1, {}, false, 1015},
    {"new_without_value_without_right", false, 0, false, false, 1, {}, false, 1},
    {"new_with_value_and_initialize_right", false, 0, true, false, 1, {prrInitialize}, false, 1},
};

void PrintTo(const WriteCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class CanWriteTable : public ObjectTypePropertyTest, public ::testing::WithParamInterface<WriteCase> {
protected:
    void TearDown() override
    {
        RegisterObjectSecurityReader(nullptr);
        ObjectTypePropertyTest::TearDown();
    }
    PlainRightsReader reader;
};

TEST_P(CanWriteTable, RightsStateAndVisibility)
{
    const WriteCase& c = GetParam();
    reader.Granted = c.Granted;
    RegisterObjectSecurityReader(&reader);
    AddHomeOrganization(Organization, {}, {});
    AddAssociate(Associate, Organization, Organization, 0, 0);
    if (!c.World) {
        ASSERT_EQ(Session().EnterHomeOrganization(Organization, Associate, false, false), 1)
            << Session().Messages().toStdString();
    }
    TlkObjectTypeProperty* property = Custom(PlainType, PlainNumber);
    TlkObjectType* type = Type(PlainType);
    ASSERT_EQ(property->SetVisibleState(c.Visible, type), 1);
    ASSERT_EQ(property->SetMandatoryState(1, type), 1);
    auto object = NewObject(PlainType);
    const TskObjectKey empty = TskObjectKey::Create(7, 7202);
    AddObject(empty, PlainType, TskObjectKey::Create(0, 0));
    if (c.Stored) {
        const TskObjectKey stored = c.Stored == 1 ? PlainObject : empty;
        object->BB = stored.Birthbase;
        object->ID = stored.Identifier;
        ASSERT_EQ(object->Read(PastDateTime), 1) << object->GetMessages().toStdString();
    }
    if (c.SkipSecurity) {
        TlkMeshvaultObjectFlags flags = object->Flags();
        flags.Include(ofSkipSecurity);
        object->SetFlags(flags);
    }
    if (c.Change) {
        ASSERT_EQ(object->SetValueNumberFloat(PlainNumber, 9.5), 1);
    }
    if (c.ClearValue) {
        ASSERT_EQ(object->SetNoValue(PlainNumber), 1);
    }
    EXPECT_EQ(property->CanWriteValue(&Session(), type, object->PropertyByTypeKey(PlainNumber)), c.Result)
        << property->GetMessages().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Values, CanWriteTable, ::testing::ValuesIn(WriteCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

struct ValidateCase {
    const char* Name;
    uint8_t State;      // the property's state in the type
    uint8_t Visible;
    uint8_t Mandatory;
    bool HasValue;
    int32_t Result;
};

const ValidateCase ValidateCases[] = {
    {"inactive_property", 0, 1, 1, false, 1},
    {"invisible_mandatory_without_value", 1, 0, 1, false, 1},
    {"visible_mandatory_without_value", 1, 1, 1, false, 27},
    {"visible_mandatory_with_value", 1, 1, 1, true, 1},
    {"visible_optional_without_value", 1, 1, 0, false, 1},
    {"unknown_visible_state", 1, 5, 1, false, 53275},
};

void PrintTo(const ValidateCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class ValidateTable : public ObjectTypePropertyTest, public ::testing::WithParamInterface<ValidateCase> {};

TEST_P(ValidateTable, StateVisibilityAndMandatory)
{
    const ValidateCase& c = GetParam();
    TlkObjectTypeProperty* property = Custom(PlainType, PlainNumber);
    TlkObjectType* type = Type(PlainType);
    property->SetState(c.State, type);
    ASSERT_EQ(property->SetVisibleState(c.Visible, type), 1);
    ASSERT_EQ(property->SetMandatoryState(c.Mandatory, type), 1);
    auto object = NewObject(PlainType);
    if (c.HasValue) {
        ASSERT_EQ(object->SetValueNumberFloat(PlainNumber, 2), 1);
    }
    EXPECT_EQ(property->ValidateValue(&Session(), type, object->PropertyByTypeKey(PlainNumber), false), c.Result);
    EXPECT_TRUE(property->GetMessages().isEmpty() || c.Result == 53275) << "without messages nothing is said";
}

INSTANTIATE_TEST_SUITE_P(Values, ValidateTable, ::testing::ValuesIn(ValidateCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(ObjectTypePropertyTest, AMissingMandatoryValueIsToldAndLogged)
{
    TlkObjectTypeProperty* property = Custom(PlainType, PlainNumber);
    TlkObjectType* type = Type(PlainType);
    property->SetState(1, type);
    ASSERT_EQ(property->SetMandatoryState(1, type), 1);
    auto object = NewObject(PlainType);
    ASSERT_NE(Session().ErrorLog(), nullptr);
    EXPECT_EQ(property->ValidateValue(&Session(), type, object->PropertyByTypeKey(PlainNumber), true), 27);
    EXPECT_TRUE(property->GetMessages().contains(
        "[SK_OTP.IVV] \tMandatory property has novalue. Property : Property 5201. Object Type : Type 52"))
        << property->GetMessages().toStdString();
    TskMeshvaultADOStoredProc rows;
    ASSERT_EQ(Session().ErrorLog()->GetUserErrorLog(rows), 1);
    kvp::db::Dataset& set = rows.Dataset();
    ASSERT_FALSE(set.isEmpty());
    set.first();
    EXPECT_EQ(set.fieldByName(QStringLiteral("MVRCOD")).asInteger(), 27);
    EXPECT_TRUE(set.fieldByName(QStringLiteral("ERRDTL")).asString().contains("Property 5201"))
        << set.fieldByName(QStringLiteral("ERRDTL")).asString().toStdString();
}

TEST(ObjectTypePropertySearchText, QuotesGoAndTheTextBecomesAPrefixTerm)
{
    EXPECT_EQ(TlkObjectTypeProperty::PrepareSearchText(QStringLiteral("Mill")), QStringLiteral("\"Mill*\""));
    EXPECT_EQ(TlkObjectTypeProperty::PrepareSearchText(QStringLiteral("Mi\"ll")), QStringLiteral("\"Mill*\""));
    EXPECT_EQ(TlkObjectTypeProperty::PrepareSearchText(QStringLiteral("\"\"")), QString());
    EXPECT_EQ(TlkObjectTypeProperty::PrepareSearchText(QString()), QString());
}

}  // namespace
}  // namespace kvtest
