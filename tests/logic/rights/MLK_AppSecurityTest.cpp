#include "MLK_AppSecurity.h"
#include "MLK_SecurityItemsMap.h"

#include "RightsTestSupport.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

using namespace kvtest;

namespace {

const TskObjectKey U1{1, 401}, U2{1, 402};
const TskObjectKey A1{1, 501}, A2{1, 502}, A3{1, 503};
const TskObjectKey R1{1, 101}, R2{1, 102}, R3{1, 103};

// Keys as "bb:id" texts, for comparing lists.
QStringList Texts(const TskObjectKeys& AKeys)
{
    QStringList texts;
    for (const TskObjectKey& key : AKeys)
        texts << QStringLiteral("%1:%2").arg(key.Birthbase).arg(key.Identifier);
    return texts;
}

class MapSecurity : public IlkSecurity {
public:
    explicit MapSecurity(TlkMeshvault* AMeshvault) : FMap(AMeshvault) {}
    int32_t Initialize() override { return 1; }
    IlkSecurityItemsMap* ItemsMap() override { return &FMap; }

private:
    TlkSecurityItemsMap FMap;
};

// U1 holds R1 (design and explorer) in A1 and R2 (personal views) in A1 and A2; U2 holds R3
// (no app rights) in A1.
class AppSecurityTest : public RightsSessionTest {
protected:
    void SetUp() override
    {
        RightsSessionTest::SetUp();
        for (const auto& [role, user, app] : {std::tuple{R1, U1, A1}, {R2, U1, A1}, {R2, U1, A2}, {R3, U2, A1}})
            StoreAssignment(role, user, app);
        for (const auto& [role, rights] : {std::pair{R1, 0x03 | 0xF8}, {R2, 0x04}})
            StoreRows(QStringLiteral("INSERT INTO RAR (RAR_ROLEBB, RAR_ROLEID, RAR_AR) VALUES (?, ?, ?)"),
                      {{role.Birthbase, qint64(role.Identifier), rights}});
        RegisterSecurityFactories([](TlkMeshvault* AMeshvault) { return std::make_unique<MapSecurity>(AMeshvault); }, nullptr);
    }

    TlkMeshvault& LoggedIn(const TskObjectKey& AUser, int32_t AApplicationID = 1)
    {
        EXPECT_EQ(SessionLogin(NewSession(AApplicationID)), 1) << session->GetMessages().toStdString();
        session->Connection()->CurrentAssociateKey = AUser;
        return *session;
    }
};

TEST_F(AppSecurityTest, AppRightsOfTheUserInEachApp)
{
    struct Case {
        const char* Name;
        int32_t ApplicationID;
        TskObjectKey User, App;
        uint8_t Rights;
    };
    const Case cases[] = {
        {"two roles: their rights together, bits above 2 dropped", 1, U1, A1, 0x07},
        {"one role", 1, U1, A2, 0x04},
        {"no role in the app", 1, U1, A3, 0x00},
        {"a role without app rights", 1, U2, A1, 0x00},
        {"administration: all, without a call", 3, U2, A3, 0x07},
        {"service: all", 5, U2, A3, 0x07},
        {"no app: all", 1, U2, UndefinedObjectKey, 0x07},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        LoggedIn(k.User, k.ApplicationID);
        TlkAppRightsSecurity rights(session.get(), k.App);
        ASSERT_EQ(rights.Read(), 1) << rights.GetMessages().toStdString();
        EXPECT_EQ(rights.CombinedAppRights().Bits(), k.Rights);
        EXPECT_EQ(rights.CanDesignApp(), (k.Rights & 1) ? 1 : 1000);
        EXPECT_EQ(rights.HasRight(arrCreatePersonalViews), (k.Rights & 4) ? 1 : 1000);
        EXPECT_EQ(rights.HasRight(TlkAppRightRight(8)), 1000) << "a right above 7";
    }
}

TEST_F(AppSecurityTest, OneKeyAskedTwiceGivesOneObject)
{
    LoggedIn(U1);
    TlkAppsSecurity apps(session.get());
    const TlkAppSecurityPtr first = apps.GetItemsByAppKey(A1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(apps.GetItemsByAppKey(A1), first);
    EXPECT_NE(apps.GetItemsByAppKey(A2), first);
    EXPECT_EQ(apps.Count(), 2);
    EXPECT_EQ(apps.GetItemsByIndex(0), first);
    EXPECT_EQ(apps.GetItemsByIndex(2), nullptr);
}

TEST_F(AppSecurityTest, AFailedFirstReadLeavesNoEntryAndIsReadAgain)
{
    LoggedIn(U1);
    TlkAppsSecurity apps(session.get());
    StoreRows(QStringLiteral("ALTER TABLE RAR RENAME TO RAR_AWAY"));
    EXPECT_EQ(apps.GetItemsByAppKey(A1), nullptr);
    EXPECT_EQ(apps.Count(), 0);
    StoreRows(QStringLiteral("ALTER TABLE RAR_AWAY RENAME TO RAR"));
    const TlkAppSecurityPtr read = apps.GetItemsByAppKey(A1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->HasAppRight(arrDesignApp), 1);
    EXPECT_EQ(apps.Count(), 1);
}

TEST_F(AppSecurityTest, ThreadsFirstAskingOneAppGetOneEntry)
{
    LoggedIn(U1);
    TlkAppsSecurity apps(session.get());
    constexpr int Threads = 8;
    std::barrier start(Threads);
    std::vector<TlkAppSecurityPtr> got(Threads);
    std::vector<std::thread> askers;
    for (int i = 0; i < Threads; ++i)
        askers.emplace_back([&, i] {
            session->RegisterThread(QStringLiteral("Asker%1").arg(i));
            start.arrive_and_wait();
            got[size_t(i)] = apps.GetItemsByAppKey(A1);
            session->UnRegisterThread();
        });
    for (std::thread& t : askers)
        t.join();
    EXPECT_EQ(apps.Count(), 1);
    for (const TlkAppSecurityPtr& p : got)
        EXPECT_EQ(p, got[0]);
    EXPECT_NE(got[0], nullptr);
}

TEST_F(AppSecurityTest, ClearNeverFreesAnEntryACallerHolds)
{
    LoggedIn(U1);
    TlkAppsSecurity apps(session.get());
    const TlkAppSecurityPtr held = apps.GetItemsByAppKey(A1);
    ASSERT_NE(held, nullptr);
    apps.Clear();
    EXPECT_EQ(apps.Count(), 0);
    EXPECT_EQ(held->HasAppRight(arrUseExplorer), 1) << "still alive and whole";
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_NE(apps.GetItemsByAppKey(A1), held) << "a new request makes a new entry";
}

TEST_F(AppSecurityTest, ActiveModes)
{
    struct Case {
        const char* Name;
        TskObjectKey User, App;
        uint8_t Mode;
        int32_t Expected;
        uint8_t ActiveAfter;
    };
    const Case cases[] = {
        {"design with the right", U1, A1, 0, 1, 0},
        {"design without arrDesignApp", U1, A2, 0, 1000, 1},
        {"use mode already active", U1, A2, 1, 1, 1},
        {"255 is the use mode", U1, A1, 255, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        LoggedIn(k.User);
        TlkAppSecurity app(session.get(), k.App);
        ASSERT_EQ(app.Read(), 1) << app.GetMessages().toStdString();
        EXPECT_TRUE(app.UseMode().IsRead());
        EXPECT_FALSE(app.DesignMode().IsRead()) << "only the active mode is read";
        EXPECT_EQ(app.SetActiveMode(k.Mode), k.Expected);
        EXPECT_EQ(app.ActiveMode().GetMode(), k.ActiveAfter);
        EXPECT_EQ(app.DesignMode().IsRead(), k.ActiveAfter == 0);
    }
    // The modes' securities are of the mode's kind.
    LoggedIn(U1);
    TlkAppSecurity app(session.get(), A1);
    ASSERT_EQ(app.Read(), 1);
    ASSERT_EQ(app.SetActiveMode(0), 1);
    EXPECT_EQ(app.ActiveMode().Instances().CanViewObject(TskObjectKey{1, 1}, TskObjectTypeKey{0, 1, 50}), 1000);
    ASSERT_EQ(app.SetActiveMode(1), 1);
    EXPECT_EQ(app.ActiveMode().Instances().CanViewObject(UndefinedObjectKey, TskObjectTypeKey{0, 1, 50}), 300)
        << "the use mode asks: no such type";
}

TEST_F(AppSecurityTest, UsableAndDesignableApps)
{
    LoggedIn(U1);
    TlkAppsSecurity apps(session.get());
    EXPECT_EQ(apps.HasRightToDesignAtleastOneApp(), 1000) << "before Read";
    ASSERT_EQ(apps.Read(), 1) << apps.GetMessages().toStdString();
    TskObjectKeys designable;
    apps.GetDesignableAppKeys(designable);
    EXPECT_EQ(Texts(designable), Texts({A1}));
    EXPECT_EQ(apps.HasRightToDesignAtleastOneApp(), 1);
    EXPECT_EQ(apps.HasRightToUseAtleastOneApp(), 1);
    EXPECT_EQ(apps.CanUseApp(A2), 1);
    EXPECT_EQ(apps.CanUseApp(A3), 1000);
    TskObjectKeys available;
    ASSERT_EQ(apps.GetAvailableAppKeys(available, U1), 1);
    EXPECT_EQ(Texts(available), Texts({A1, A2, A1})) << "usable, then designable, an app twice";
    const TlkAppSecurityPtr app = apps.GetItemsByAppKey(A3);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->CanUseApp(), 1000);
    apps.Clear();
    EXPECT_EQ(apps.HasRightToDesignAtleastOneApp(), 1000);

    LoggedIn(U2);
    TlkAppsSecurity other(session.get());
    ASSERT_EQ(other.Read(), 1);
    EXPECT_EQ(other.HasRightToDesignAtleastOneApp(), 1000);
    session->Connection()->CurrentAssociateKey = TskObjectKey{1, 999};
    EXPECT_EQ(other.HasRightToUseAtleastOneApp(), 1000);
}

TEST_F(AppSecurityTest, TheDesignableAppsOfAnotherUserAsynchronously)
{
    LoggedIn(U2);
    TlkAppsSecurity apps(session.get());
    TskMeshvaultADODataset dataset;
    ASSERT_EQ(apps.ReadDesignableAppKeys(dataset, true, U1), 1);
    ASSERT_TRUE(dataset.Command().waitForCompletion(30000));
    kvp::db::Dataset rows = dataset.Command().takeResult();
    ASSERT_EQ(rows.recordCount(), 1);
    rows.first();
    EXPECT_EQ(rows.fieldByName(QStringLiteral("AppKey")).asString(), QStringLiteral("00000001") + QStringLiteral("00000000000001F5"));
    EXPECT_EQ(dataset.ParamByName(QStringLiteral("UID")).value.toLongLong(), U1.Identifier);
}

}  // namespace
