#include "ObjectRightsTestSupport.h"

#include "MLK_MeshvaultObjectBirthPlace.h"
#include "MLK_MeshvaultObjectLinkValues.h"
#include "MLK_MeshvaultObjectReference.h"
#include "MLK_ObjectLinkStates.h"
#include "MLK_OwnedObjectsHandler.h"
#include "MLK_PersonDataObject.h"
#include "MLK_Profiler.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinkList.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_PropertyValue.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

constexpr int32_t ResourceType = 93;
const TskObjectKey Resource = TskObjectKey::Create(7, 9301);
const TskObjectKey MissingObject = TskObjectKey::Create(7, 9999);

// The linked keys of a link value, with whether each link holds its object in memory.
QStringList Linked(TskObjectPropertyValueObjectLinks* AValue)
{
    TskObjectPropertyValueObjectLinkList list(AValue->MeshvaultConnection(), AValue->ParentObjectPropertyValue());
    EXPECT_EQ(AValue->GetList(list), 1);
    QStringList keys;
    for (int32_t i = 0; i < list.Count(); ++i)
        keys << OKeyToMeshvaultOKey(list.ItemsByIndex(i)->GetLinkedObjectKey()) +
                    (list.ItemsByIndex(i)->LinkedObject() ? QStringLiteral("*") : QString());
    return keys;
}

class VisibilityDouble : public IlkPropertyVisibility {
public:
    int32_t GetIsVisible(TlkMeshvault*, TskObjectProperty&, TlkMeshvaultObject&, bool& AVisible) override
    {
        AVisible = Visible;
        return Answer;
    }
    bool Visible = true;
    int32_t Answer = 1;
};

class RelationsTest : public ObjectRightsTest {
protected:
    void SetUp() override
    {
        ObjectRightsTest::SetUp();
        StoreBuiltInType(ResourceType, {{9301, 1}});
        AddObject(Resource, ResourceType, Organization);
        RegisterPropertyVisibility(&visibility);
    }
    void TearDown() override
    {
        RegisterPropertyVisibility(nullptr);
        ObjectRightsTest::TearDown();
    }
    // The rights type's link property owns and creates the objects it links.
    void MakeAutoOwned()
    {
        ASSERT_EQ(Property(RightsLink)->SetPropBoolean(QStringLiteral("Owner"), true, Type()), 1);
        ASSERT_EQ(Property(RightsLink)->SetPropBoolean(QStringLiteral("AutoCreate"), true, Type()), 1);
    }
    VisibilityDouble visibility;
};

// ---- owned objects

TEST_F(RelationsTest, AVisibleAutoOwnedLinkGetsANewOwnedObjectBornInTheOwnersType)
{
    Entered();
    MakeAutoOwned();
    TlkMeshvaultObject owner(&Session(), {0, 0, RightsType});
    EXPECT_EQ(owner.AutoCreateOwnedObjects(), 1);
    ASSERT_EQ(owner.OwnedObjects()->Count(), 1);
    TlkMeshvaultObject* owned = owner.OwnedObjects()->ItemsByIndex(0);
    EXPECT_TRUE(MatchKeys(owned->ObjectType()->Key(), TskObjectTypeKey{0, 0, PlainType}));
    EXPECT_TRUE(owned->Flags().Contains(ofSkipSecurity));
    EXPECT_EQ(Linked(ValueObjectLinks(owner, RightsLink)).size(), 1);
    EXPECT_EQ(ValueObjectLinks(owner, RightsLink)->ChangedObjectLinkList().ItemsByIndex(0)->LinkedObject(), owned);
    // The birth place names the owner's type, which defines the property.
    EXPECT_TRUE(MatchKeys(owned->BirthPlace().ParentObjectTypeKey(), TskObjectTypeKey{0, 0, RightsType}));
    EXPECT_EQ(owned->BirthPlace().GetParentProperty(), Property(RightsLink));
    EXPECT_EQ(owned->BirthPlace().ParentObject(), &owner);
    EXPECT_TRUE(MatchKeys(owned->OwnerLink().ObjectTypePropertyKey, RightsLink));
    EXPECT_TRUE(MatchKeys(owned->OwnerLink().ObjectTypeKey, TskObjectTypeKey{0, 0, RightsType}));
    // Linked once: a second run finds the value set.
    EXPECT_EQ(owner.AutoCreateOwnedObjects(), 1);
    EXPECT_EQ(owner.OwnedObjects()->Count(), 1);
}

TEST_F(RelationsTest, AUserChangedPropertyKeepsItsValue)
{
    Entered();
    MakeAutoOwned();
    TlkMeshvaultObject owner(&Session(), {0, 0, RightsType});
    TskObjectPropertyValueChanges* changes = ValueObjectLinks(owner, RightsLink)->ParentObjectPropertyValue()->Changes();
    ASSERT_NE(changes, nullptr);
    changes->Activate(true);
    changes->SetChangedBy(ChangedByUser);
    changes->Add();
    EXPECT_EQ(owner.AutoCreateOwnedObjects(), 1);
    EXPECT_EQ(owner.OwnedObjects()->Count(), 0);
    EXPECT_TRUE(Linked(ValueObjectLinks(owner, RightsLink)).isEmpty());
}

TEST_F(RelationsTest, AnInvisiblePropertyLosesItsLinksAndItsOwnedObjects)
{
    Entered();
    MakeAutoOwned();
    TlkMeshvaultObject owner(&Session(), {0, 0, RightsType});
    ASSERT_EQ(owner.AutoCreateOwnedObjects(), 1);
    ASSERT_EQ(owner.OwnedObjects()->Count(), 1);
    visibility.Visible = false;
    EXPECT_EQ(owner.AutoCreateOwnedObjects(), 1);
    EXPECT_EQ(owner.OwnedObjects()->Count(), 0);
    EXPECT_TRUE(Linked(ValueObjectLinks(owner, RightsLink)).isEmpty());
    visibility.Answer = 4711;
    EXPECT_EQ(owner.AutoCreateOwnedObjects(), 4711);
}

TEST_F(RelationsTest, NonOwningOrNotAutoCreatingLinksGetNothing)
{
    Entered();
    ASSERT_EQ(Property(RightsLink)->SetPropBoolean(QStringLiteral("Owner"), true, Type()), 1);
    TlkMeshvaultObject owner(&Session(), {0, 0, RightsType});
    EXPECT_EQ(owner.AutoCreateOwnedObjects(), 1);
    EXPECT_EQ(owner.OwnedObjects()->Count(), 0);
}

TEST_F(RelationsTest, OwnedObjectsGetTheCreationDomainsOfTheRolesThatMayCreate)
{
    Entered();
    MakeAutoOwned();
    reader.Granted = {{6002, 36}};
    TlkMeshvaultObject owner(&Session(), {0, 0, RightsType});
    TlkOwnedObjectsHandler handler(&Session());
    TlkRoleDomainPositionKeys keys;
    // A record without role positions, and no record at all: no keys.
    EXPECT_EQ(handler.GetOwnedObjectCreationDomainKeys(&owner, RightsLink, keys), 1);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(handler.GetOwnedObjectCreationDomainKeys(&owner, RightsNumber, keys), 1);
    EXPECT_TRUE(keys.isEmpty());
}

// ---- the included object

TEST_F(RelationsTest, WithoutIncludedObjectNothingIsReassigned)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    EXPECT_EQ(object.ReAssignIncludedObject(UndefinedObjectKey, {0, 0, IncludedType}), 53228);
    EXPECT_TRUE(object.Messages().contains(QStringLiteral("IncludedObject not available")));
    EXPECT_TRUE(object.Messages().contains(QStringLiteral("RAIO]")));
}

TEST_F(RelationsTest, TheUndefinedKeyGivesANewEmptyLinkedPerson)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, PersonOwnerType});
    auto* person = dynamic_cast<TlkPersonDataObject*>(object.IncludedObject());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(object.ReAssignIncludedObject(UndefinedObjectKey, {0, 0, PersonType}), 1);
    EXPECT_EQ(object.IncludedObject(), person);
    EXPECT_EQ(person->RecordState(), drsNew);
    TskObjectPropertyValueObjectLinks* link = ValueObjectLinks(object, {0, 5302});
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->ChangedObjectLinkList().Count(), 1);
    EXPECT_EQ(link->ChangedObjectLinkList().ItemsByIndex(0)->LinkedObject(), person);
}

TEST_F(RelationsTest, AStoredKeyReadsThatObjectAndAFailingReadLeavesTheLink)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, OwnerType});
    TskObjectPropertyValueObjectLinks* link = ValueObjectLinks(object, OwnerInclude);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(object.ReAssignIncludedObject(IncludedObjectB, {0, 0, IncludedType}), 1) << object.Messages().toStdString();
    EXPECT_TRUE(MatchKeys(object.IncludedObject()->Key(), IncludedObjectB));
    double number = 0;
    EXPECT_EQ(object.GetValueNumberFloat(IncludedNumber, number), 1);
    EXPECT_EQ(number, double(IncludedObjectB.Identifier));
    const QStringList before = Linked(link);
    EXPECT_EQ(before, QStringList{OKeyToMeshvaultOKey(IncludedObjectB)});
    EXPECT_NE(object.ReAssignIncludedObject(MissingObject, {0, 0, IncludedType}), 1);
    EXPECT_EQ(Linked(link), before);
}

TEST_F(RelationsTest, AStoredObjectIsNotReassigned)
{
    SetIncludeLinks(OwnerObject, {IncludedObjectA});
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, OwnerType});
    object.SetKey(OwnerObject);
    ASSERT_EQ(object.Read(PastDateTime), 1) << object.Messages().toStdString();
    EXPECT_EQ(object.ReAssignIncludedObject(IncludedObjectB, {0, 0, IncludedType}), 53229);
    EXPECT_TRUE(object.Messages().contains(QStringLiteral("Object is not new")));
    EXPECT_TRUE(MatchKeys(object.IncludedObject()->Key(), IncludedObjectA));
}

// ---- owner link, links and references

// The profiler's count of a step, through its protected lookup.
struct ProfilerProbe : TlkProfiler {
    static int32_t Calls(TlkProfiler* AProfiler, const QString& AStep)
    {
        return (AProfiler->*(&ProfilerProbe::_FindElapsedTime))(AStep).MethodCallCount;
    }
};

TEST_F(RelationsTest, TheOwnerLinkIsReadOnceWhileTheStoreKnowsIt)
{
    AddLinks(RightsObject, 6002, {Resource});
    Entered();
    const QString step = QStringLiteral("Read owner link - Type 93");
    TlkMeshvaultObject resource(&Session(), {0, 0, ResourceType});
    resource.SetKey(Resource);
    TskObjectTypeObjectTypePropertyKey link;
    // The link property does not own: no owner link, asked again on the next call.
    EXPECT_EQ(resource.GetOwnerLink(link), 1);
    EXPECT_TRUE(link.IsUndefined());
    EXPECT_EQ(resource.GetOwnerLink(link), 1);
    EXPECT_EQ(ProfilerProbe::Calls(Session().Profiler(), step), 2);
    StoreRows(QStringLiteral("UPDATE OTPT SET OTPT_PROP = 'Owner=True' WHERE OTPT_ID = ?"), {{20000 + RightsType * 1000 + 2}});
    EXPECT_EQ(resource.GetOwnerLink(link), 1);
    EXPECT_TRUE(MatchKeys(link.ObjectTypeKey, TskObjectTypeKey{0, 0, RightsType}));
    EXPECT_TRUE(MatchKeys(link.ObjectTypePropertyKey, RightsLink));
    EXPECT_EQ(resource.GetOwnerLink(link), 1);
    EXPECT_EQ(ProfilerProbe::Calls(Session().Profiler(), step), 3);
    // A type that does not use only link-based generators asks nothing.
    TlkMeshvaultObject plain(&Session(), {0, 0, PlainType});
    plain.SetKey(Resource);
    EXPECT_EQ(plain.GetOwnerLink(link), 1);
    EXPECT_TRUE(link.IsUndefined());
    EXPECT_EQ(ProfilerProbe::Calls(Session().Profiler(), QStringLiteral("Read owner link - Type 52")), 0);
}

TEST_F(RelationsTest, AResourceLinkCountsOnlyOnTheObjectsOwnValue)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    EXPECT_FALSE(object.HasLinkToObjectType({0, 0, PlainType}));
    ValueObjectLinks(object, RightsLink)->AddLink(PlainObject, 0, UnsetObjectPropertyValueDateTime);
    EXPECT_TRUE(object.HasLinkToObjectType({0, 0, PlainType}));
    EXPECT_FALSE(object.HasResourceLink());
}

TEST_F(RelationsTest, TheReferencesOfAnObjectComeFromTheStore)
{
    AddLinks(RightsObject, 6002, {PlainObject});
    Entered();
    TlkMeshvaultObjectReference references(Session().Connection());
    TskMeshvaultADODataset rows;
    EXPECT_EQ(references.GetReferences(PlainObject, rows), 1) << references.Messages().toStdString();
    ASSERT_EQ(rows.Dataset().recordCount(), 1);
    rows.Dataset().first();
    EXPECT_EQ(rows.Dataset().fieldByName(QStringLiteral("OID")).asLargeInt(), RightsObject.Identifier);
    EXPECT_EQ(rows.Dataset().fieldByName(QStringLiteral("OTPID")).asInteger(), 6002);
    Session().Logout();
    EXPECT_EQ(references.GetReferences(PlainObject, rows), 12);
    EXPECT_TRUE(references.Messages().contains(QStringLiteral("NOR.GR")));
}

}  // namespace
}  // namespace kvtest
