#include "ObjectRightsTestSupport.h"

#include "MLK_AppSecurity.h"
#include "MLK_MeshvaultObjectBirthPlace.h"
#include "MLK_PersonDataObject.h"

#include "MSK_PropertyTypes.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

// ---- required against granted rights

struct DenialCase {
    uint8_t Required;
    uint8_t Granted;
    int32_t Expected;
};

TEST_F(ObjectRightsTest, EachRequiredCombinationHasItsDenialCode)
{
    const DenialCase cases[] = {
        {1, 0, 1014},    {1, 1, 1},       {2, 1, 1015},  {2, 2, 1},     {4, 2, 1016},   {4, 4, 1},
        {16, 0, 1021},   {16, 16, 1},     {36, 4, 1020}, {36, 36, 1},   {42, 10, 1018}, {42, 255, 1},
        {68, 4, 1019},   {68, 68, 1},     {74, 42, 1017}, {74, 74, 1},  {8, 0, 1000},   {8, 8, 1},
        {3, 1, 1000},    {129, 1, 1000},
    };
    Entered();
    for (const DenialCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Required) << " of " << int(c.Granted));
        reader.Granted = {{6001, c.Granted}};
        TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
        EXPECT_EQ(object.CheckSecurityRights(RightsNumber, TlkPropertyRightRights::FromBits(c.Required)), c.Expected);
        EXPECT_EQ(object.HasSecurityRights(RightsNumber, TlkPropertyRightRights::FromBits(c.Required)), c.Expected);
    }
}

TEST_F(ObjectRightsTest, APropertyWithoutEntryIsDeniedAndAnsweredWith131)
{
    Entered();
    reader.Granted = {{6002, 2}};
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    EXPECT_EQ(object.CheckSecurityRights(RightsNumber, {prrEdit}), 1015);
    TlkObjectTypePropertyRight right;
    EXPECT_EQ(object.GetPropertyRight(RightsNumber, right), 131);
    EXPECT_EQ(object.GetPropertyRight(RightsLink, right), 1);
    EXPECT_EQ(right.CombinedSecurityRights.Bits(), 2);
    EXPECT_EQ(object.GetPropertyRight(RightsNumber).Bits(), 0);
    // One entry with edit makes the whole object editable.
    EXPECT_TRUE(object.HasRightToEdit());
    EXPECT_EQ(object.HasEditRight(), 1);
    EXPECT_FALSE(object.HasRightToViewHistory());
    object.SetPropertyRight(RightsLink, {prrView});
    EXPECT_EQ(object.HasEditRight(), 1005);
    EXPECT_EQ(object.HasRightToWriteChanges(), 1005);
    // Read once; cleared, read again on the next question.
    EXPECT_EQ(reader.Reads, 1);
    object.ClearPropertyRightsCache();
    EXPECT_EQ(object.HasEditRight(), 1);
    EXPECT_EQ(reader.Reads, 2);
}

TEST_F(ObjectRightsTest, AFailingSecurityReadIsTheAnswerAndIsTriedAgain)
{
    Entered();
    reader.Answer = 4023;
    reader.Granted = {{6001, 255}};
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    EXPECT_EQ(object.CheckSecurityRights(RightsNumber, {prrView}), 4023);
    EXPECT_EQ(object.HasEditRight(), 4023);
    EXPECT_EQ(object.HasRightToCreate(), 4023);
    EXPECT_EQ(object.GetPropertyRight(RightsNumber).Bits(), 0);
    EXPECT_TRUE(object.GetPropertyRights().isEmpty());
    EXPECT_FALSE(object.HasRightToEdit());
    EXPECT_TRUE(object.IsClassified(RightsNumber));
    reader.Answer = 1;
    EXPECT_EQ(object.CheckSecurityRights(RightsNumber, {prrView}), 1);
    EXPECT_EQ(object.GetPropertyRights().size(), 1);
}

// ---- when no check is made

struct SkipCase {
    const char* Name;
    int32_t Application = 1;
    bool World = false;
    int8_t TypeClass = 1;
    TskObjectTypePropertyKey Property = RightsNumber;
    int8_t PropertyClass = -1;  // -1: as the fixture has it
    bool Generated = false;
    bool Caption = false;
    uint8_t Required = 2;
    bool Expected = false;
};

TEST_F(ObjectRightsTest, TheSkipRulesDecideInTheirOrder)
{
    const SkipCase cases[] = {
        {"a custom property is checked"},
        {"world home organization", 1, true, 1, RightsNumber, -1, false, false, 2, true},
        {"administration app 2", 2, false, 1, RightsNumber, -1, false, false, 2, true},
        {"administration app 3", 3, false, 1, RightsNumber, -1, false, false, 2, true},
        {"service app 4", 4, false, 1, RightsNumber, -1, false, false, 2, true},
        {"service app 7", 7, false, 1, RightsNumber, -1, false, false, 2, true},
        {"app 8 is checked", 8, false, 1, RightsNumber, -1, false, false, 2, false},
        {"type of class 0", 1, false, 0, RightsNumber, -1, false, false, 2, true},
        {"type of class 2", 1, false, 2, RightsNumber, -1, false, false, 2, true},
        {"type of class 3 is checked", 1, false, 3, RightsNumber, -1, false, false, 2, false},
        {"class-0 property", 1, false, 1, RightsNumber, 0, false, false, 2, true},
        {"class-2 property", 1, false, 1, RightsNumber, 2, false, false, 2, true},
        {"class-0 property 0/221 is checked", 1, false, 1, FileSourceProperty, 0, false, false, 2, false},
        {"class-0 property 0/38 is checked", 1, false, 1, LogoProperty, 0, false, false, 2, false},
        {"generated property", 1, false, 1, RightsGenerated, -1, true, false, 2, true},
        {"caption property for view", 1, false, 1, RightsCaption, -1, false, true, 1, true},
        {"caption property for edit is checked", 1, false, 1, RightsCaption, -1, false, true, 2, false},
        {"view of a property not in the caption is checked", 1, false, 1, RightsNumber, -1, false, false, 1, false},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Entered(c.Application, c.World);
        Type()->CLSS = c.TypeClass;
        if (c.PropertyClass >= 0)
            Property(c.Property)->CLSS = c.PropertyClass;
        if (c.Generated)
            Property(c.Property)->PropertyType()->VTYP = 1;
        if (c.Caption) {
            Property(c.Property)->SetListState(1, Type());
            ASSERT_TRUE(Property(c.Property)->IsPartOfCaption(Type()));
        }
        TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
        const TlkPropertyRightRights required = TlkPropertyRightRights::FromBits(c.Required);
        EXPECT_EQ(object.CanSkipRightsCheck(c.Property, required), c.Expected);
        // Nothing granted: a skipped check passes, a made one is denied.
        EXPECT_EQ(object.HasSecurityRights(c.Property, required) == 1, c.Expected);
    }
}

TEST_F(ObjectRightsTest, ACaptionValueIsNeverClassified)
{
    Entered();
    Property(RightsCaption)->SetListState(1, Type());
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    EXPECT_FALSE(object.IsClassified(RightsCaption));
    EXPECT_TRUE(object.IsClassified(RightsNumber));
    EXPECT_EQ(object.HasSecurityRights(RightsCaption, {prrEdit}), 1015);
}

struct IgnoredCase {
    const char* Name;
    int32_t Application;
    bool World;
    int8_t TypeClass;
    bool SkipSecurity;
    bool Expected;
};

TEST_F(ObjectRightsTest, SecurityIsIgnoredAtTheFirstRuleThatHolds)
{
    const IgnoredCase cases[] = {
        {"desktop client", 1, false, 1, false, false}, {"administration app", 2, false, 1, false, true},
        {"service app", 5, false, 1, false, true},     {"world home organization", 1, true, 1, false, true},
        {"type of class 0", 1, false, 0, false, true},  {"type of class 2", 1, false, 2, false, true},
        {"skip-security flag", 1, false, 1, true, true},
    };
    for (const IgnoredCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Entered(c.Application, c.World);
        Type()->CLSS = c.TypeClass;
        TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
        if (c.SkipSecurity)
            object.SetFlags(TlkMeshvaultObjectFlags{ofSkipSecurity});
        EXPECT_EQ(object.IsSecurityIgnored(), c.Expected);
        EXPECT_EQ(object.IsSecurityOverriden(), c.Expected);
        EXPECT_EQ(object.HasRightToWriteChanges() == 1, c.Expected);
    }
}

TEST_F(ObjectRightsTest, AChangeSkipsItsCheckOnTheSkipFlagOnlyWhenAsked)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    EXPECT_FALSE(object.CanSkipRightsCheckForChange(Property(RightsNumber), true));
    object.SetFlags(TlkMeshvaultObjectFlags{ofSkipSecurity});
    EXPECT_TRUE(object.CanSkipRightsCheckForChange(Property(RightsNumber), true));
    EXPECT_FALSE(object.CanSkipRightsCheckForChange(Property(RightsNumber), false));
    Property(RightsNumber)->PropertyType()->VTYP = 1;
    EXPECT_TRUE(object.CanSkipRightsCheckForChange(Property(RightsNumber), false));
    Property(RightsNumber)->PropertyType()->VTYP = 0;
    Property(LogoProperty)->CLSS = 0;
    EXPECT_FALSE(object.CanSkipRightsCheckForChange(Property(LogoProperty), false));
}

// ---- changing a value

struct ChangeCase {
    const char* Name;
    bool Stored;
    TskObjectTypePropertyKey Property;
    uint8_t Granted;
    bool Expected;
};

TEST_F(ObjectRightsTest, ChangingAValueNeedsTheRightsOfTheObjectsState)
{
    const ChangeCase cases[] = {
        {"new: initialize", false, RightsNumber, 4, true},
        {"new: edit is not enough", false, RightsNumber, 2, false},
        {"new link: initialize and select", false, RightsLink, 68, true},
        {"new link: initialize and create", false, RightsLink, 36, true},
        {"new link: initialize alone", false, RightsLink, 4, false},
        {"new link: unlink alone", false, RightsLink, 16, false},
        {"stored: edit", true, RightsNumber, 2, true},
        {"stored: initialize is not enough", true, RightsNumber, 4, false},
        {"stored link: edit, link and select", true, RightsLink, 74, true},
        {"stored link: edit, link and create", true, RightsLink, 42, true},
        {"stored link: unlink alone", true, RightsLink, 16, true},
        {"stored link: edit and link", true, RightsLink, 10, false},
        {"stored: unlink on a number", true, RightsNumber, 16, false},
    };
    Entered();
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        reader.Granted = {{c.Property.Identifier, c.Granted}};
        TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
        if (c.Stored) {
            object.SetKey(RightsObject);
            ASSERT_EQ(object.Read(PastDateTime), 1) << object.Messages().toStdString();
        }
        EXPECT_EQ(object.HasRightToChangeValue(Type(), Property(c.Property), false), c.Expected);
        EXPECT_EQ(object.HasRightToChangeValue(Type(), Property(c.Property), true), c.Expected);
    }
}

TEST_F(ObjectRightsTest, OnlyAStrictChangeQuestionIsCheckedInTheWorldHomeOrganization)
{
    Entered(1, true);
    reader.Granted = {};
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    EXPECT_TRUE(object.HasRightToChangeValue(Type(), Property(RightsNumber), false));
    EXPECT_FALSE(object.HasRightToChangeValue(Type(), Property(RightsNumber), true));
}

struct DefaultCase {
    const char* Name;
    TskObjectTypePropertyKey Property;
    uint8_t Granted;
    bool WithAppSecurity;
    bool Expected;
};

TEST_F(ObjectRightsTest, ADefaultLinkNeedsTheRightAndAViewableEmployerOrAssociate)
{
    const DefaultCase cases[] = {
        {"number with initialize", RightsNumber, 4, true, true},
        {"number without initialize", RightsNumber, 2, true, false},
        {"link to the organization type", RightsOrganizationLink, 68, true, true},
        {"link to the associate type", RightsAssociateLink, 68, true, true},
        {"link to the organization type without select", RightsOrganizationLink, 36, true, false},
        {"link to another type", RightsLink, 68, true, false},
        {"link to the associate type without app security", RightsAssociateLink, 68, false, false},
    };
    Entered();
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RegisterAppSecurityLookup(c.WithAppSecurity ? TlkAppSecurityLookup([](TlkMeshvault* AMeshvault, const TskObjectKey& AKey) {
            return std::make_shared<TlkAppSecurity>(AMeshvault, AKey);
        })
                                                    : TlkAppSecurityLookup());
        reader.Granted = {{c.Property.Identifier, c.Granted}};
        TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
        EXPECT_EQ(object.HasRightToSetDefaultValue(Property(c.Property)), c.Expected);
        EXPECT_EQ(object.HasRightToSetDefaultValue(c.Property), c.Expected);
    }
    RegisterAppSecurityLookup({});
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    EXPECT_FALSE(object.HasRightToSetDefaultValue(static_cast<const TskObjectTypeProperty*>(nullptr)));
}

// ---- creating and writing

class WriteCheckDouble : public IlkPropertyValueWriteCheck {
public:
    int32_t CanWriteValue(TlkMeshvault*, const TskObjectType&, TskObjectProperty&) override
    {
        ++Calls;
        return Answer;
    }
    int32_t Answer = 1015;
    int Calls = 0;
};

TEST_F(ObjectRightsTest, APersonPassesTheWriteCheckUncheckedAnyOtherObjectIsChecked)
{
    Entered();
    WriteCheckDouble check;
    RegisterPropertyValueWriteCheck(&check);
    TlkPersonDataObject person(&Session());
    bool needed = true;
    EXPECT_EQ(person.NeedsRightsCheck(needed), 1);
    EXPECT_FALSE(needed);
    EXPECT_EQ(person.CheckWriteRights(), 1);
    EXPECT_EQ(check.Calls, 0);
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    EXPECT_EQ(object.CheckWriteRights(), 1015);
    EXPECT_EQ(check.Calls, 1);
    check.Answer = 1;
    EXPECT_EQ(object.CheckWriteRights(), 1);
    EXPECT_EQ(check.Calls, 1 + object.Properties()->Count());
    RegisterPropertyValueWriteCheck(nullptr);
}

TEST_F(ObjectRightsTest, TheServiceAppNeedsNoWriteCheck)
{
    Entered(4);
    WriteCheckDouble check;
    RegisterPropertyValueWriteCheck(&check);
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    EXPECT_EQ(object.CheckWriteRights(), 1);
    EXPECT_EQ(check.Calls, 0);
    RegisterPropertyValueWriteCheck(nullptr);
}

TEST_F(ObjectRightsTest, CreationIsAllowedWhereSecurityIsIgnored)
{
    Entered(1, true);
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    EXPECT_EQ(object.HasRightToCreate(), 1);
    Entered();
    TlkMeshvaultObject without(&Session(), {0, 0, RightsType});
    EXPECT_EQ(without.HasRightToCreate(), 1000);  // no app security to ask
}

TEST_F(ObjectRightsTest, TemporaryRightsGrowAndCopiedRightsFollowTheTypesOrder)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    EXPECT_EQ(object.AddTemporaryRight(RightsLink, {0, 0, RightsType}, prrLink), 1);
    EXPECT_EQ(object.AddTemporaryRight(RightsLink, {0, 0, RightsType}, prrUnlink), 1);
    const TlkObjectTypePropertyRights& temporary = object.SecurityAccess().ObjectSecurity().FTempPropertiesRights;
    ASSERT_EQ(temporary.size(), 1);
    EXPECT_EQ(temporary.first().CombinedSecurityRights.Bits(), 8 | 16);
    reader.Granted = {};
    const TlkObjectTypePropertyRights given{
        {{0, 0, RightsType}, RightsLink, {prrEdit}, {}},
        {{0, 0, 99}, RightsNumber, {prrView}, {}},
        {{0, 0, RightsType}, RightsNumber, {prrInitialize}, {}},
    };
    EXPECT_EQ(object.CopyRightsByProperty(given, {0, 0, RightsType}), 1);
    const TlkObjectTypePropertyRights rights = object.GetPropertyRights();
    ASSERT_EQ(rights.size(), 2);
    EXPECT_TRUE(MatchKeys(rights[0].ObjectTypePropertyKey, RightsNumber));
    EXPECT_TRUE(MatchKeys(rights[1].ObjectTypePropertyKey, RightsLink));
}

class SecurityDataDouble : public IlkSecurityData {
public:
    explicit SecurityDataDouble(std::vector<QString>& ACalls) : FCalls(ACalls) {}
    int32_t AddAt(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AUserKey,
                  const TskObjectKey& ARoleDomainKey, const TskObjectKey& AKey3, const TskObjectKey& AKey4,
                  bool AAtRootPositions) override
    {
        FCalls.push_back(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                             .arg(OKeyToMeshvaultOKey(AObjectKey))
                             .arg(AObjectTypeKey.Identifier)
                             .arg(AUserKey.Identifier)
                             .arg(ARoleDomainKey.Identifier)
                             .arg(AKey3.Identifier)
                             .arg(AKey4.Identifier)
                             .arg(AAtRootPositions));
        return 1;
    }

private:
    std::vector<QString>& FCalls;
};

TEST_F(ObjectRightsTest, AnObjectIsAddedToAUsersObjectsAtTheRootPositionsToo)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    object.SetKey(RightsObject);
    EXPECT_EQ(object.AddToAvailableObjectsForUser({7, 1}, {7, 2}, {7, 3}, {7, 4}), 1000);  // no security data
    std::vector<QString> calls;
    RegisterSecurityDataFactory([&](TlkMeshvault*) { return std::make_unique<SecurityDataDouble>(calls); });
    EXPECT_EQ(object.AddToAvailableObjectsForUser({7, 1}, {7, 2}, {7, 3}, {7, 4}), 1);
    RegisterSecurityDataFactory({});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], OKeyToMeshvaultOKey(RightsObject) + QStringLiteral(" 60 1 2 3 4 1"));
}

}  // namespace
}  // namespace kvtest
