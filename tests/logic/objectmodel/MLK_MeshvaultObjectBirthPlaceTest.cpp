#include "ObjectRightsTestSupport.h"

#include "MLK_MeshvaultObjectBirthPlace.h"
#include "MLK_MeshvaultObjectLinkValues.h"
#include "MLK_ObjectLinkState.h"
#include "MLK_ObjectLinkStates.h"
#include "MLK_MeshvaultObjectSecurity.h"

#include "MSK_ObjectPropertyValueObjectLinkList.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_PropertyValue.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

const TskObjectKey OtherPlainObject = TskObjectKey::Create(7, 7202);

class BirthPlaceTest : public ObjectRightsTest {
protected:
    static QStringList Texts(const TskObjectKeys& AKeys)
    {
        QStringList texts;
        for (const TskObjectKey& key : AKeys)
            texts << OKeyToMeshvaultOKey(key);
        return texts;
    }
    static QStringList LinkedKeys(TlkMeshvaultObject& AObject, const TskObjectTypePropertyKey& AKey)
    {
        TskObjectPropertyValueObjectLinks* value = ValueObjectLinks(AObject, AKey);
        TskObjectPropertyValueObjectLinkList list(value->MeshvaultConnection(), value->ParentObjectPropertyValue());
        EXPECT_EQ(value->GetList(list), 1);
        TskObjectKeys keys;
        for (int32_t i = 0; i < list.Count(); ++i)
            keys.append(list.ItemsByIndex(i)->GetLinkedObjectKey());
        return Texts(keys);
    }
};

TEST_F(BirthPlaceTest, ConnectTwiceAddsOneLinkAndDisconnectRestoresTheParent)
{
    Entered();
    TlkMeshvaultObject parent(&Session(), {0, 0, RightsType});
    TskObjectPropertyValueObjectLinks* value = ValueObjectLinks(parent, RightsLink);
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->AddLink(OtherPlainObject, 0, UnsetObjectPropertyValueDateTime), 1);
    const int8_t stateBefore = value->ParentObjectPropertyValue()->STAT;
    const TlkMeshvaultObjectFlags flagsBefore = parent.Flags();
    const TdbRecordState recordBefore = value->RecordState();

    TlkMeshvaultObject child(&Session(), {0, 0, PlainType});
    child.SetKey(PlainObject);
    TlkMeshvaultObjectBirthPlace place(&Session());
    place.SetParentObjectsKey(UndefinedObjectKey);
    place.SetParentObjectTypeKey({0, 0, RightsType});
    place.SetParentPropertiesKey(RightsLink);
    place.SetParentObject(&parent);
    EXPECT_EQ(place.Connect(&child), 1);
    EXPECT_EQ(place.Connect(&child), 1);
    EXPECT_EQ(LinkedKeys(parent, RightsLink), Texts({OtherPlainObject, PlainObject}));
    EXPECT_EQ(place.ObjectLinkStates()->Count(), 1);

    // The link state also puts back flags the caller changed meanwhile.
    parent.SetFlags(TlkMeshvaultObjectFlags{ofSystemUse});
    EXPECT_EQ(place.Disconnect(), 1);
    EXPECT_EQ(LinkedKeys(parent, RightsLink), Texts({OtherPlainObject}));
    EXPECT_EQ(value->ParentObjectPropertyValue()->STAT, stateBefore);
    EXPECT_EQ(parent.Flags().Bits(), flagsBefore.Bits());
    EXPECT_EQ(value->RecordState(), recordBefore);
    EXPECT_EQ(place.ObjectLinkStates()->Count(), 0);
    // Nothing stored since: a second Disconnect changes nothing.
    EXPECT_EQ(place.Disconnect(), 1);
    EXPECT_EQ(LinkedKeys(parent, RightsLink), Texts({OtherPlainObject}));
}

TEST_F(BirthPlaceTest, ALinkStateRestoresLinksFlagsRightsAndStateEveryTime)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    TskObjectPropertyValueObjectLinks* value = ValueObjectLinks(object, RightsLink);
    value->AddLink(OtherPlainObject, 0, UnsetObjectPropertyValueDateTime);
    object.AddTemporaryRight(RightsLink, {0, 0, RightsType}, prrLink);
    TlkObjectLinkState state(&Session(), &object, value);
    state.StoreState();
    const TlkMeshvaultObjectFlags flags = object.Flags();
    value->AddLink(PlainObject, 0, UnsetObjectPropertyValueDateTime);
    object.SetFlags(TlkMeshvaultObjectFlags{ofSystemUse});
    object.AddTemporaryRight(RightsNumber, {0, 0, RightsType}, prrEdit);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        state.RestoreState();
        EXPECT_EQ(LinkedKeys(object, RightsLink), Texts({OtherPlainObject}));
        EXPECT_EQ(object.Flags().Bits(), flags.Bits());
        EXPECT_EQ(object.SecurityAccess().ObjectSecurity().FTempPropertiesRights.size(), 1);
        EXPECT_EQ(value->ParentObjectPropertyValue()->STAT, 1);
    }
}

TEST_F(BirthPlaceTest, DisconnectOfAnEmptyValueLeavesItWithoutValue)
{
    Entered();
    TlkMeshvaultObject parent(&Session(), {0, 0, RightsType});
    TskObjectPropertyValueObjectLinks* value = ValueObjectLinks(parent, RightsLink);
    const int8_t stateBefore = value->ParentObjectPropertyValue()->STAT;
    TlkMeshvaultObject child(&Session(), {0, 0, PlainType});
    TlkMeshvaultObjectBirthPlace place(&Session());
    place.SetParentPropertiesKey(RightsLink);
    place.SetParentObject(&parent);
    ASSERT_EQ(place.Connect(&child), 1);
    EXPECT_EQ(value->ParentObjectPropertyValue()->STAT, 1);
    EXPECT_EQ(place.Disconnect(), 1);
    EXPECT_EQ(value->ParentObjectPropertyValue()->STAT, stateBefore);
    EXPECT_TRUE(LinkedKeys(parent, RightsLink).isEmpty());
}

TEST_F(BirthPlaceTest, ConnectAndDisconnectRefuseWithoutParentOrLinkValue)
{
    Entered();
    TlkMeshvaultObject child(&Session(), {0, 0, PlainType});
    TlkMeshvaultObjectBirthPlace place(&Session());
    EXPECT_EQ(place.Connect(&child), 140);
    EXPECT_EQ(place.Disconnect(), 140);
    TlkMeshvaultObject parent(&Session(), {0, 0, RightsType});
    place.SetParentObject(&parent);
    place.SetParentPropertiesKey(RightsNumber);
    EXPECT_EQ(place.Connect(&child), 193);
    place.SetParentPropertiesKey(UnknownProperty);
    EXPECT_EQ(place.Connect(&child), 193);
}

TEST_F(BirthPlaceTest, AParentReadByTheBirthPlaceIsItsOwn)
{
    Entered();
    TlkMeshvaultObject child(&Session(), {0, 0, PlainType});
    TlkMeshvaultObjectBirthPlace place(&Session());
    place.SetParentObjectsKey(RightsObject);
    place.SetParentObjectTypeKey({0, 0, RightsType});
    place.SetParentPropertiesKey(RightsLink);
    EXPECT_EQ(place.Connect(&child), 1);
    ASSERT_NE(place.ParentObject(), nullptr);
    EXPECT_FALSE(place.ParentObjectIsReference());
    EXPECT_TRUE(MatchKeys(place.ParentObject()->Key(), RightsObject));
    EXPECT_TRUE(place.ParentObject()->Flags().Contains(ofSkipSecurity));
    // Replacing it frees it (the sanitizer build sees a leak otherwise); the new one stays the caller's.
    TlkMeshvaultObject other(&Session(), {0, 0, RightsType});
    place.SetParentObject(&other);
    EXPECT_TRUE(place.ParentObjectIsReference());
    EXPECT_EQ(place.ParentObject(), &other);
}

TEST_F(BirthPlaceTest, TheParentPropertyComesFromTheParentObjectOrTheSessionsType)
{
    Entered();
    TlkMeshvaultObjectBirthPlace place(&Session());
    EXPECT_EQ(place.GetParentProperty(), nullptr);
    place.SetParentPropertiesKeys({RightsLink, RightsNumber});
    EXPECT_EQ(place.GetParentProperty(), nullptr);  // no type known
    place.SetParentObjectTypeKey({0, 0, RightsType});
    EXPECT_EQ(place.GetParentProperty(), Property(RightsLink));
    TlkMeshvaultObject parent(&Session(), {0, 0, RightsType});
    place.SetParentObject(&parent);
    EXPECT_EQ(place.GetParentProperty(), Property(RightsLink));
    place.SetParentObjectTypeKey({0, 0, 4711});
    EXPECT_EQ(place.GetParentProperty(), nullptr);
}

struct UndefinedCase {
    const char* Name;
    TskObjectKeys Parents;
    TskObjectTypeKey Type;
    TskObjectTypePropertyKeys Properties;
    bool Expected;
};

TEST_F(BirthPlaceTest, ABirthPlaceIsUndefinedOnlyWhenNothingIsKnown)
{
    const UndefinedCase cases[] = {
        {"nothing", {}, UndefinedObjectTypeKey, {}, true},
        {"undefined keys", {UndefinedObjectKey}, UndefinedObjectTypeKey, {UndefinedObjectTypePropertyKey}, true},
        {"a parent key", {RightsObject}, UndefinedObjectTypeKey, {}, false},
        {"a parent type", {}, {0, 0, RightsType}, {}, false},
        {"a parent property", {}, UndefinedObjectTypeKey, {RightsLink}, false},
        {"a parent and an undefined one", {RightsObject, UndefinedObjectKey}, UndefinedObjectTypeKey, {}, true},
    };
    for (const UndefinedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TlkMeshvaultObjectBirthPlace place;
        place.SetParentObjectsKeys(c.Parents);
        place.SetParentObjectTypeKey(c.Type);
        place.SetParentPropertiesKeys(c.Properties);
        EXPECT_EQ(place.IsUndefined(), c.Expected);
    }
}

TEST_F(BirthPlaceTest, AssignCopiesKeysAndRightsButNotTheParentObject)
{
    Entered();
    TlkMeshvaultObject parent(&Session(), {0, 0, RightsType});
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    const TlkObjectTypePropertyRights rights{{{0, 0, RightsType}, RightsLink, {prrEdit}, {{RightsObject, RightsObject, {prrEdit}}}}};
    EXPECT_EQ(object.SetBirthPlace({RightsObject}, {0, 0, RightsType}, {RightsLink}, rights, &parent), 1);
    TlkMeshvaultObject copy(&Session(), {0, 0, PlainType});
    copy.AssignSecurity(object);
    const TlkMeshvaultObjectBirthPlace& place = copy.BirthPlace();
    EXPECT_EQ(Texts(place.ParentObjectsKeys()), Texts({RightsObject}));
    EXPECT_TRUE(MatchKeys(place.ParentObjectTypeKey(), TskObjectTypeKey{0, 0, RightsType}));
    ASSERT_EQ(place.ParentPropertiesKeys().size(), 1);
    EXPECT_TRUE(MatchKeys(place.ParentPropertiesKeys().first(), RightsLink));
    EXPECT_EQ(place.GetPropertyRight(RightsLink).RolePositionSecurityRights.size(), 1);
    EXPECT_TRUE(place.GetPropertyRight(RightsNumber).ObjectTypeKey.IsUndefinedKey());
    EXPECT_EQ(place.ParentObject(), nullptr);
    EXPECT_EQ(object.BirthPlace().ParentObject(), &parent);
}

}  // namespace
}  // namespace kvtest
