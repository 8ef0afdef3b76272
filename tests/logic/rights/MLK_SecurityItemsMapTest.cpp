#include "MLK_SecurityItemsMap.h"

#include "../session/MeshvaultSessionTestSupport.h"

#include "MSK_MeshvaultCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace kvtest;

namespace {

const TskObjectKey R1{1, 101}, R2{1, 102}, R3{1, 103};
const TskObjectKey D1{1, 201}, D2{1, 202};
const TskObjectKey G1{1, 301}, G2{1, 302};
const TskObjectKey U1{1, 401}, U2{1, 402};
const TskObjectKey A1{1, 501}, A2{1, 502};
const TskObjectKey P1{1, 601}, P2{1, 602}, P3{1, 603};
const TskObjectTypeKey T1{0, 1, 70}, T2{0, 1, 71};

// Keys as comparable pairs, for readable failures.
std::vector<std::pair<int32_t, int64_t>> Pairs(const TskObjectKeys& AKeys)
{
    std::vector<std::pair<int32_t, int64_t>> pairs;
    for (const TskObjectKey& key : AKeys)
        pairs.emplace_back(key.Birthbase, key.Identifier);
    return pairs;
}

QVariant Bb(const std::optional<TskObjectKey>& AKey) { return AKey ? QVariant(AKey->Birthbase) : QVariant(); }
QVariant Id(const std::optional<TskObjectKey>& AKey) { return AKey ? QVariant(qint64(AKey->Identifier)) : QVariant(); }

struct Assignment {
    TskObjectKey Role, Domain;
    std::optional<TskObjectKey> Group, User, App;
};

struct Position {
    TskObjectKey Node, Role;
    TskObjectTypeKey Type;
    int Avail = 1;
    int RootCreation = 0;
};

class SecurityItemsMapTest : public LogicSessionTest {
protected:
    void SetUp() override
    {
        LogicSessionTest::SetUp();
        ASSERT_EQ(SessionLogin(NewSession()), 1);
        session->Connection()->CurrentAssociateKey = U1;
    }

    void Assign(const QList<Assignment>& ARows)
    {
        for (const Assignment& a : ARows)
            StoreRows(QStringLiteral("INSERT INTO RMA (RMA_ID, RMA_HOBB, RMA_HOID, RMA_ROLEBB, RMA_ROLEID, RMA_DOMBB, "
                                     "RMA_DOMID, RMA_GRPBB, RMA_GRPID, RMA_USRBB, RMA_USRID, RMA_APPBB, RMA_APPID) "
                                     "VALUES ((SELECT COALESCE(MAX(RMA_ID), 0) + 1 FROM RMA), 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {{a.Role.Birthbase, qint64(a.Role.Identifier), a.Domain.Birthbase, qint64(a.Domain.Identifier),
                        Bb(a.Group), Id(a.Group), Bb(a.User), Id(a.User), Bb(a.App), Id(a.App)}});
    }

    void Place(const QList<Position>& ARows)
    {
        for (const Position& p : ARows)
            StoreRows(QStringLiteral("INSERT INTO RMP (RMP_NBB, RMP_NID, RMP_HOBB, RMP_HOID, RMP_ROLEBB, RMP_ROLEID, "
                                     "RMP_OTBB, RMP_OTID, RMP_AVAIL, RMP_ROOTCR, RMP_CR) VALUES (?, ?, 0, 0, ?, ?, ?, ?, ?, ?, 0)"),
                      {{p.Node.Birthbase, qint64(p.Node.Identifier), p.Role.Birthbase, qint64(p.Role.Identifier),
                        p.Type.Birthbase, p.Type.Identifier, p.Avail, p.RootCreation}});
    }

    TlkSecurityItemsMap& Map()
    {
        if (!map)
            map = std::make_unique<TlkSecurityItemsMap>(session.get());
        return *map;
    }

    void TearDown() override
    {
        map.reset();
        LogicSessionTest::TearDown();
    }

    std::unique_ptr<TlkSecurityItemsMap> map;
};

TEST_F(SecurityItemsMapTest, ListsHoldEachKeyOnceInTheOrderOfItsFirstRow)
{
    Assign({{R1, D1, G1, U1, A1}, {R2, D1, G1, U2, A1}, {R1, D2, G1, std::nullopt, A2}, {R3, D2, G2, U1, std::nullopt}});
    TskObjectKeys keys;
    ASSERT_EQ(Map().GetRoleKeysForGroup(G1, keys), 1);
    EXPECT_EQ(Pairs(keys), Pairs({R1, R2}));
    ASSERT_EQ(Map().GetRoleKeysForApp(A1, keys), 1);
    EXPECT_EQ(Pairs(keys), Pairs({R1, R2}));
    ASSERT_EQ(Map().GetRoleKeysForDomain(D2, keys), 1);
    EXPECT_EQ(Pairs(keys), Pairs({R1, R3}));
    ASSERT_EQ(Map().GetRoleKeysForUser(U1, keys), 1);
    EXPECT_EQ(Pairs(keys), Pairs({R1, R3}));
    ASSERT_EQ(Map().GetRoleKeysByAppGroup(A2, G1, keys), 1);
    EXPECT_EQ(Pairs(keys), Pairs({R1}));
    ASSERT_EQ(Map().GetDomainKeysForRole(R1, keys), 1);
    EXPECT_EQ(Pairs(keys), Pairs({D1, D2}));
    ASSERT_EQ(Map().GetDomainKeysForUserRole(U1, R1, keys), 1);
    EXPECT_EQ(Pairs(keys), Pairs({D1}));
    ASSERT_EQ(Map().GetDomainKeysForUsers({G2, U1}, keys), 1) << "the given keys are matched as groups";
    EXPECT_EQ(Pairs(keys), Pairs({D2}));
    ASSERT_EQ(Map().GetGroupKeysForDomain(D2, keys), 1);
    EXPECT_EQ(Pairs(keys), Pairs({G1, G2}));
    ASSERT_EQ(Map().GetUserKeysForDomain(D2, keys), 1) << "NULL users are left out";
    EXPECT_EQ(Pairs(keys), Pairs({U1}));
    ASSERT_EQ(Map().GetUserKeysForRole(R1, keys), 1);
    EXPECT_EQ(Pairs(keys), Pairs({U1}));
    ASSERT_EQ(Map().GetUsableAppKeys(U1, keys), 1) << "NULL apps are left out";
    EXPECT_EQ(Pairs(keys), Pairs({A1}));
    keys = {U2, R3};
    ASSERT_EQ(Map().GetUserKeysForGroup(G1, keys), 1) << "appends, without repeating";
    EXPECT_EQ(Pairs(keys), Pairs({U2, R3, U1}));
}

TEST_F(SecurityItemsMapTest, ANeverReadMapAnswersTheTwoTestsFalseWithoutReadingEveryOtherQueryReads)
{
    Assign({{R1, D1, G1, U1, A1}});
    EXPECT_FALSE(Map().ExistsDomainRoleCombination(D1, R1));
    EXPECT_FALSE(Map().IsRoleApplicable(R1, A1, U1));
    EXPECT_FALSE(Map().IsRead());
    TskObjectKeys keys;
    ASSERT_EQ(Map().GetRoleKeysForApp(A1, keys), 1);
    EXPECT_TRUE(Map().IsRead());
    EXPECT_TRUE(Map().ExistsDomainRoleCombination(D1, R1));
    EXPECT_TRUE(Map().IsRoleApplicable(R1, A1, U1));
    EXPECT_FALSE(Map().IsRoleApplicable(R1, A2, U1));
    EXPECT_FALSE(Map().IsRoleApplicable(R1, A1, UndefinedObjectKey));
    EXPECT_FALSE(Map().ExistsDomainRoleCombination(UndefinedObjectKey, R1));
    Map().Clear();
    EXPECT_FALSE(Map().IsRead());
    EXPECT_FALSE(Map().ExistsDomainRoleCombination(D1, R1)) << "cleared: tables closed, nothing read";
}

TEST_F(SecurityItemsMapTest, TheAppOfARoleAndWhetherTheCurrentUserMayUseAnApp)
{
    Assign({{R1, D1, G1, U1, std::nullopt}, {R1, D1, G1, U2, A2}, {R2, D1, G1, U1, std::nullopt}});
    TskObjectKey app = UndefinedObjectKey;
    EXPECT_EQ(Map().GetAppKeyForRoleKey(R1, app), 1);
    EXPECT_TRUE(MatchKeys(app, A2)) << "rows without an app are skipped";
    EXPECT_EQ(Map().GetAppKeyForRoleKey(R2, app), 15000);
    EXPECT_EQ(Map().CanUseApp(A2), 1000) << "only another user has it";
    session->Connection()->CurrentAssociateKey = U2;
    EXPECT_EQ(Map().CanUseApp(A2), 1);
}

TEST_F(SecurityItemsMapTest, RightNodesAvailabilityAndTheObjectTypesOfRoles)
{
    Assign({{R1, D1, G1, U1, A1}, {R2, D2, G1, U2, A1}});
    Place({{P1, R1, T1, 1}, {P2, R1, T2, 0}, {P3, R2, T1, 0}});
    EXPECT_TRUE(Map().RightNodeExists(R1, T1));
    EXPECT_FALSE(Map().AvailabilityNodeExists(R1, T1)) << "only AVAIL 0";
    EXPECT_TRUE(Map().AvailabilityNodeExists(R1, T2));
    EXPECT_TRUE(Map().RightNodeExists(R1, {5, 1, 70})) << "the type byte is not compared";
    TskObjectTypeKeys types;
    ASSERT_EQ(Map().GetOTKeysForRole(R1, types), 1);
    EXPECT_EQ(types.size(), 2);
    ASSERT_EQ(Map().GetOTKeysForGroup(G1, types), 1);
    EXPECT_EQ(types.size(), 2);
    TlkRoleObjectTypeKeys pairs;
    ASSERT_EQ(Map().GetRoleOTKeysForRoleKeys({R1, R2}, pairs), 1);
    ASSERT_EQ(pairs.size(), 3) << "the pairs of both roles";
    EXPECT_TRUE(MatchKeys(pairs[2].RoleKey, R2));
    pairs.clear();
    ASSERT_EQ(Map().GetRoleOTKeysForDomain(D2, pairs), 1);
    ASSERT_EQ(pairs.size(), 1);
    TlkUserObjectTypeKeys users{{U2, T1}};
    ASSERT_EQ(Map().GetUserObjectTypeKeys(users), 1);
    EXPECT_EQ(users.size(), 3) << "appended: (U1, T1), (U1, T2); (U2, T1) was there";
    ASSERT_EQ(Map().GetUserOTKeysForRole(R2, users), 1);
    EXPECT_EQ(users.size(), 1) << "emptied first";
    EXPECT_EQ(Map().GetUserOTKeysForRole(UndefinedObjectKey, users), 53317);
    EXPECT_EQ(Map().GetUserOTKeysForDomain(UndefinedObjectKey, users), 53317);
    TskObjectKeys keys;
    EXPECT_EQ(Map().GetUserKeysForGroup(UndefinedObjectKey, keys), 53317);
}

TEST_F(SecurityItemsMapTest, RootCreationPositionsAndCreationDomainsOfTheCurrentUser)
{
    Assign({{R1, D1, G1, U1, A1}, {R1, D2, G1, U1, A1}, {R2, D2, G1, U1, A1}, {R3, D1, G1, U2, A1}});
    Place({{P1, R1, T1, 1, 1}, {P2, R1, T1, 1, 1}, {P3, R3, T1, 1, 1}, {{1, 604}, R2, T1, 1, 0}});
    TlkRolePositionKeys positions;
    ASSERT_EQ(Map().GetRolePositionKeysWithRootCreationRights(T1, A1, positions), 1);
    ASSERT_EQ(positions.size(), 1) << "R2 has no root-creation position, R3 is another user's";
    EXPECT_TRUE(MatchKeys(positions[0].RoleKey, R1));
    EXPECT_TRUE(MatchKeys(positions[0].PositionKey, P1)) << "the first in table order";
    TlkRoleDomainPositionKeys domains;
    ASSERT_EQ(Map().GetRoleDomainKeysForRoleKeys({{R1, P1}, {R1, P1}, {R3, P3}}, domains), 1);
    ASSERT_EQ(domains.size(), 1);
    EXPECT_TRUE(MatchKeys(domains[0].DomainRoleKey.DomainKey, D1)) << "the first row's domain";
    EXPECT_TRUE(domains[0].DomainRoleKey.AppKey.IsUndefinedKey());
    EXPECT_TRUE(MatchKeys(domains[0].PositionKey, P1));
}

TEST_F(SecurityItemsMapTest, OtherOrganizationsRowsAreNotRead)
{
    StoreRows(QStringLiteral("INSERT INTO RMA (RMA_ID, RMA_HOBB, RMA_HOID, RMA_ROLEBB, RMA_ROLEID, RMA_DOMBB, RMA_DOMID) "
                             "VALUES (99, 1, 5, 1, 101, 1, 201)"));
    TskObjectKeys keys;
    ASSERT_EQ(Map().GetRoleKeysForDomain(D1, keys), 1);
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(SecurityItemsMapTest, AFailingReadLeavesTheMapNotRead)
{
    session->Logout();
    TskObjectKeys keys;
    EXPECT_NE(Map().GetRoleKeysForApp(A1, keys), 1);
    EXPECT_FALSE(Map().IsRead());
    EXPECT_FALSE(Map().RightNodeExists(R1, T1));
}

TEST_F(SecurityItemsMapTest, ThreadsAskingWhileTheMapIsReReadSeeTheOldOrTheNewRows)
{
    const TskObjectKeys before{R1, R2}, after{R3};
    Assign({{R1, D1, G1, U1, A1}, {R2, D1, G1, U1, A1}});
    TskObjectKeys keys;
    ASSERT_EQ(Map().GetRoleKeysForGroup(G1, keys), 1);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, answers{0};
    std::vector<std::thread> askers;
    for (int i = 0; i < 8; ++i)
        askers.emplace_back([&] {
            while (!stop) {
                TskObjectKeys seen;
                if (Map().GetRoleKeysForGroup(G1, seen) != 1 || (Pairs(seen) != Pairs(before) && Pairs(seen) != Pairs(after)))
                    ++torn;
                ++answers;
            }
        });
    std::thread reader([&] {
        session->RegisterThread(QStringLiteral("ReRead"));
        for (int i = 0; i < 20; ++i)
            if (Map().Read(UnsetObjectPropertyValueDateTime) != 1)
                ++torn;
        session->UnRegisterThread();
    });
    auto admin = OpenStoreSession();
    admin->query(QStringLiteral("BEGIN"));
    admin->query(QStringLiteral("DELETE FROM RMA"));
    admin->query(QStringLiteral("INSERT INTO RMA (RMA_ID, RMA_HOBB, RMA_HOID, RMA_ROLEBB, RMA_ROLEID, RMA_DOMBB, RMA_DOMID, "
                                "RMA_GRPBB, RMA_GRPID) VALUES (1, 0, 0, 1, 103, 1, 201, 1, 301)"));
    admin->query(QStringLiteral("COMMIT"));
    reader.join();
    stop = true;
    for (std::thread& t : askers)
        t.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(answers, 0);
    ASSERT_EQ(Map().Read(UnsetObjectPropertyValueDateTime), 1);
    ASSERT_EQ(Map().GetRoleKeysForGroup(G1, keys), 1);
    EXPECT_EQ(Pairs(keys), Pairs(after));
}

}  // namespace
