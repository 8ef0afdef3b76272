#include "MeshvaultObjectTestSupport.h"

#include "MLK_Meshvault.h"
#include "MLK_ObjectLinkStates.h"

#include "MSK_ObjectProperty.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

int32_t EventOf(TlkMeshvaultObject& AObject, const TskObjectTypePropertyKey& AEventKey)
{
    int32_t event = -1;
    AObject.GetValueChoice(AEventKey, event);
    return event;
}

TEST_F(MeshvaultObjectTest, SetStateRaisesTheEventOfTheNewState)
{
    // state, event (-1: none raised, the create event stays)
    const std::vector<std::pair<int8_t, int32_t>> cases = {
        {0, mvoeArchive}, {1, mvoeActivate}, {2, mvoeDelete}, {3, mvoeHidden}, {4, mvoeCreate}, {7, mvoeCreate}};
    for (const auto& [state, event] : cases) {
        TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
        object.SetState(state);
        EXPECT_EQ(object.GetState(), state);
        EXPECT_EQ(EventOf(object, {0, 5202}), event) << int(state);
    }
}

TEST_F(MeshvaultObjectTest, ALanguageChangeRaisesItsEvent)
{
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    object.SetObjectLanguage(3);
    EXPECT_EQ(EventOf(object, {0, 5202}), int32_t(mvoeLanguageChange));
}

TEST_F(MeshvaultObjectTest, AnUnchangedObjectReportsItsChangedIncludedObjectsState)
{
    SetIncludeLinks(OwnerObject, {IncludedObjectA});
    TlkMeshvaultObject object(&Session(), {0, 0, OwnerType});
    object.SetKey(OwnerObject);
    ASSERT_EQ(object.Read(PastDateTime), 1) << object.Messages().toStdString();
    EXPECT_EQ(object.RecordState(), drsSync);
    EXPECT_TRUE(object.GetIsActive());
    EXPECT_FALSE(object.IsNew());
    ASSERT_EQ(object.SetValueNumberFloat(IncludedNumber, 99), 1);
    EXPECT_EQ(object.IncludedObject()->RecordState(), drsChanged);
    EXPECT_EQ(object.RecordState(), drsChanged);
}

TEST_F(MeshvaultObjectTest, CreationStateOneOnlyOnANewObjectOtherStatesAlways)
{
    struct Case {
        const char* Name;
        bool Stored;
        int32_t State;
        int32_t Expected;
    };
    const Case cases[] = {{"new, 1", false, 1, 1}, {"new, 0", false, 0, 0},
                          {"stored, 1", true, 1, CreationStateUnknown}, {"stored, 0", true, 0, 0}};
    for (const Case& c : cases) {
        SetIncludeLinks(OwnerObject, {IncludedObjectA});
        TlkMeshvaultObject object(&Session(), {0, 0, OwnerType});
        if (c.Stored) {
            object.SetKey(OwnerObject);
            ASSERT_EQ(object.Read(PastDateTime), 1);
        }
        EXPECT_EQ(object.GetCreationState(), CreationStateUnknown) << c.Name;
        // A new object's property is new, which counts as changed.
        EXPECT_EQ(object.IsCreationStateChanged(), !c.Stored) << c.Name;
        object.SetCreationState(c.State);
        EXPECT_EQ(object.GetCreationState(), c.Expected) << c.Name;
        EXPECT_EQ(object.IsInCreationState(), c.Expected == 1) << c.Name;
        EXPECT_EQ(object.IsCreationStateChanged(), !c.Stored || c.Expected != CreationStateUnknown) << c.Name;
    }
    TlkMeshvaultObject plain(&Session(), {0, 0, PlainType});
    plain.SetCreationState(0);
    EXPECT_EQ(plain.GetCreationState(), CreationStateUnknown);
    EXPECT_FALSE(plain.IsInCreationState());
}

TEST_F(MeshvaultObjectTest, MessagesCombineTheObjectAndItsIncludedObject)
{
    SetIncludeLinks(OwnerObject, {IncludedObjectB});
    TlkMeshvaultObject object(&Session(), {0, 0, OwnerType});
    object.IncludedObject()->AddMessage(QStringLiteral("included says"), QStringLiteral("X1"));
    object.AddMessage(QStringLiteral("owner says"), QStringLiteral("X2"));
    QStringList messages;
    object.GetMessageList(messages);
    const QString all = messages.join(u'|');
    EXPECT_TRUE(all.contains(QStringLiteral("owner says")));
    EXPECT_TRUE(all.contains(QStringLiteral("included says")));
    EXPECT_LT(all.indexOf(QStringLiteral("owner says")), all.indexOf(QStringLiteral("included says")));
    object.ClearMessages();
    messages.clear();
    object.GetMessageList(messages);
    EXPECT_FALSE(messages.join(u'|').contains(QStringLiteral("says")));
}

TEST_F(MeshvaultObjectTest, LinkValuesAreSetAndReadAlongTheChain)
{
    TlkMeshvaultObject object(&Session(), {0, 0, PersonOwnerType});
    const TskObjectTypePropertyKey link{0, 5302};
    TskObjectKey single = UndefinedObjectKey;
    TskObjectKeys keys;

    EXPECT_EQ(object.SetValueLinks(link, {IncludedObjectA, IncludedObjectB}), 1);
    EXPECT_EQ(object.GetValueLinks(link, keys), 1);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_TRUE(MatchKeys(keys[1], IncludedObjectB));
    EXPECT_EQ(object.GetValueLink(link, single), 1);
    EXPECT_TRUE(MatchKeys(single, IncludedObjectA));

    // An undefined key empties the value and succeeds; reading a single link then gives 20.
    EXPECT_EQ(object.SetValueLink(link, UndefinedObjectKey), 1);
    EXPECT_EQ(object.GetValueLinks(link, keys), 1);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(object.GetValueLink(link, single), 20);

    // No such link value in the object or its included person.
    EXPECT_EQ(object.SetValueLink(UnknownProperty, IncludedObjectA), 20);
    EXPECT_EQ(object.GetValueLinks(UnknownProperty, keys), 20);
    EXPECT_EQ(object.GetValueLink(UnknownProperty, single), 20);
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

class TrackingObject : public TlkMeshvaultObject {
public:
    using TlkMeshvaultObject::TlkMeshvaultObject;
    bool TracksReadStatus() const override { return true; }
};

TEST_F(MeshvaultObjectTest, ReadStatusIsKeptOnlyByClassesThatTrackIt)
{
    SetIncludeLinks(OwnerObject, {IncludedObjectA});
    TlkMeshvaultObject plain(&Session(), {0, 0, OwnerType});
    TrackingObject tracking(&Session(), {0, 0, OwnerType});
    for (TlkMeshvaultObject* object : std::vector<TlkMeshvaultObject*>{&plain, &tracking}) {
        const bool tracks = object == &tracking;
        SCOPED_TRACE(tracks);
        // A new object counts as read; its new properties as loaded when a status is kept.
        EXPECT_TRUE(object->IsObjectRead());
        EXPECT_EQ(object->IsPropertyLoaded(OwnerNumber), tracks);
        object->SetKey(OwnerObject);
        ASSERT_EQ(object->Read(PastDateTime), 1);
        EXPECT_FALSE(object->IsObjectRead());
        EXPECT_FALSE(object->IsPropertyLoaded(OwnerNumber));
        object->SetObjectRead(true);
        object->SetPropertyRead(OwnerNumber);
        EXPECT_EQ(object->IsObjectRead(), tracks);
        EXPECT_EQ(object->IsPropertyRead(OwnerNumber), tracks);
        EXPECT_EQ(object->IsPropertyLoaded(OwnerNumber), tracks);
        EXPECT_FALSE(object->IsPropertyLoaded(UnknownProperty));
        EXPECT_FALSE(object->IsPropertyRead(OwnerEvent));
        object->SetReadStatusRecordState();
        EXPECT_EQ(object->CanSetPropertiesReadAfterWriteSucceded(), tracks);
        EXPECT_EQ(object->ReadStatus() != nullptr, tracks);
    }
}

TEST_F(MeshvaultObjectTest, OwnedObjectsAreFoundThroughTheirOwner)
{
    TlkMeshvaultObject owner(&Session(), {0, 0, PlainType});
    owner.OwnedObjects()->Add(std::make_unique<TlkMeshvaultObject>(&Session(), TskObjectTypeKey{0, 0, PlainType}));
    TskObject* owned = owner.OwnedObjects()->ItemsByIndex(0);
    EXPECT_EQ(owner.GetOwnedObjectByGuid(owned->GetGuid()), owned);
    EXPECT_EQ(owner.GetOwnedObjectByGuid(owner.GetGuid()), nullptr);
}

}  // namespace
}  // namespace kvtest
