#include "MeshvaultObjectTestSupport.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObjectList.h"
#include "MLK_ObjectLinkStates.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

class IncludedObjectList : public TlkMeshvaultObjectList {
public:
    IncludedObjectList(TlkMeshvault& ASession) : TlkMeshvaultObjectList(ASession.Connection()), FSession(ASession) {}
    TlkMeshvaultObject* CreateAndAddObject() override
    {
        auto* object = new TlkMeshvaultObject(&FSession, {0, 0, Type});
        Add(object);
        return object;
    }
    int32_t Type = IncludedType;

private:
    TlkMeshvault& FSession;
};

struct ListCase {
    const char* Name;
    std::optional<TskObjectKeys> Links;
    bool Creates;
    int32_t Expected;
    int32_t Count;
    QString Message;
};

TEST_F(MeshvaultObjectTest, ReadFromObjectLinksReadsOneObjectPerLink)
{
    const TskObjectKey missing = TskObjectKey::Create(7, 7999);
    const ListCase cases[] = {
        {"two links", TskObjectKeys{IncludedObjectB, IncludedObjectA}, true, 1, 2, QString()},
        {"no links", TskObjectKeys{}, true, 1, 0, QString()},
        {"no link value", std::nullopt, true, 53220, 0, QStringLiteral("No ObjectLinks available")},
        {"no item class", TskObjectKeys{IncludedObjectA}, false, 53221, 1, QStringLiteral("Error creating new Object")},
        {"an unreadable object", TskObjectKeys{IncludedObjectA, missing}, true, -1, 0, QString()},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TlkMeshvaultObjectList> list =
            c.Creates ? std::unique_ptr<TlkMeshvaultObjectList>(std::make_unique<IncludedObjectList>(Session()))
                      : std::make_unique<TlkMeshvaultObjectList>(Session().Connection());
        const int32_t result = list->ReadFromObjectLinks(c.Links, PastDateTime);
        if (c.Expected == -1) {
            EXPECT_NE(result, 1);
            EXPECT_EQ(list->Count(), 0);
            continue;
        }
        EXPECT_EQ(result, c.Expected) << list->Messages().toStdString();
        EXPECT_EQ(list->Count(), c.Expected == 53221 ? 0 : c.Count);
        if (!c.Message.isEmpty()) {
            EXPECT_TRUE(list->Messages().contains(c.Message)) << list->Messages().toStdString();
        }
    }
    IncludedObjectList list(Session());
    ASSERT_EQ(list.ReadFromObjectLinks(TskObjectKeys{IncludedObjectB, IncludedObjectA}, PastDateTime), 1);
    EXPECT_TRUE(MatchKeys(list._GetItemsByIndex(0)->Key(), IncludedObjectB));
    EXPECT_EQ(list._GetItemsByKey(IncludedObjectA), list._GetItemsByIndex(1));
    EXPECT_EQ(list._GetItemsByKey(PlainObject), nullptr);
    double number = 0;
    EXPECT_EQ(list._GetItemsByIndex(1)->GetValueNumberFloat(IncludedNumber, number), 1);
    EXPECT_EQ(number, double(IncludedObjectA.Identifier));
}

TEST_F(MeshvaultObjectTest, ReadFromObjectLinksSitesNameTheForm)
{
    TlkMeshvaultObjectList list(Session().Connection());
    EXPECT_EQ(list.ReadFromObjectLinks(std::nullopt, PastDateTime), 53220);
    EXPECT_TRUE(list.Messages().contains(QStringLiteral("RFOLSS1"))) << list.Messages().toStdString();
}

TEST_F(MeshvaultObjectTest, ItemsByKeyGivesTheFirstOfTwoAndAnEmptyListMayWrite)
{
    IncludedObjectList list(Session());
    EXPECT_EQ(list.CanWrite(), 1);
    ASSERT_EQ(list.ReadFromObjectLinks(TskObjectKeys{IncludedObjectA, IncludedObjectA}, PastDateTime), 1);
    EXPECT_EQ(list._GetItemsByKey(IncludedObjectA), list._GetItemsByIndex(0));
}

// ---- link states and owned objects

class RecordingState : public IlkObjectLinkState {
public:
    RecordingState(QStringList& ALog, QString AName) : FLog(ALog), FName(std::move(AName)) {}
    void StoreState() override { FLog << QStringLiteral("store ") + FName; }
    void RestoreState() override { FLog << QStringLiteral("restore ") + FName; }

private:
    QStringList& FLog;
    QString FName;
};

TEST(ObjectLinkStatesTest, StoreRunsInOrderRestoreInReverse)
{
    QStringList log;
    TlkObjectLinkStates states;
    for (const char* name : {"a", "b", "c"})
        states.Add(std::make_unique<RecordingState>(log, QString::fromLatin1(name)));
    states.Store();
    states.Restore();
    EXPECT_EQ(log.join(u','), QStringLiteral("store a,store b,store c,restore c,restore b,restore a"));
}

TEST_F(MeshvaultObjectTest, OwnedObjectsAreFoundByGuid)
{
    TlkMeshvaultObjectOwnedObjectList owned;
    for (int i = 0; i < 3; ++i)
        owned.Add(std::make_unique<TlkMeshvaultObject>(&Session(), TskObjectTypeKey{0, 0, PlainType}));
    const kvp::Guid second = owned.ItemsByIndex(1)->GetGuid();
    EXPECT_EQ(owned._GetItemsByGuid(second), owned.ItemsByIndex(1));
    TlkMeshvaultObject stranger(&Session(), {0, 0, PlainType});
    EXPECT_EQ(owned._GetItemsByGuid(stranger.GetGuid()), nullptr);
}

}  // namespace
}  // namespace kvtest
