#include "MLK_InstanceSecurity.h"
#include "MLK_QueryHandler.h"
#include "MLK_SecurityItemsMap.h"

#include "RightsTestSupport.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

#include <gtest/gtest.h>

#include <set>

using namespace kvtest;
using namespace kvp::db;

namespace {

const TskObjectKey U1{1, 401}, U2{1, 402}, U3{1, 403};
const TskObjectKey A1{1, 501}, A2{1, 502};
const TskObjectKey R1{1, 101}, R2{1, 102}, R3{1, 103};
const TskObjectKey N1{1, 901}, N2{1, 902}, N3{1, 903};
const TskObjectKey O1{1, 1001}, O2{1, 1002}, O3{1, 1003}, O4{1, 1004};
const TskObjectKey TypeNode56{1, 56};  // the own node of type 56, whose objects have no position

TskObjectTypeKey Type(int32_t AId) { return TskObjectTypeKey::Create(0, 1, AId); }
TskObjectTypePropertyKey Prop(int32_t AId) { return TskObjectTypePropertyKey::Create(1, AId); }

constexpr uint8_t View = 1, Edit = 2, Link = 8, AllowCreate = 32;

// A security whose items map is the real one.
class MapSecurity : public IlkSecurity {
public:
    explicit MapSecurity(TlkMeshvault* AMeshvault) : FMap(AMeshvault) {}
    int32_t Initialize() override { return 1; }
    IlkSecurityItemsMap* ItemsMap() override { return &FMap; }

private:
    TlkSecurityItemsMap FMap;
};

// Counts the one-object reads.
class CountingSecurity : public TlkUseModeInstanceSecurity {
public:
    using TlkUseModeInstanceSecurity::TlkUseModeInstanceSecurity;
    using TlkInstanceSecurity::GetPropertyRights;
    int32_t GetPropertyRights(const TskObjectKey& AKey, const TskObjectTypeKey& AType, TlkObjectTypePropertyRights& ARights) override
    {
        ++OneObjectReads;
        return TlkUseModeInstanceSecurity::GetPropertyRights(AKey, AType, ARights);
    }
    int OneObjectReads = 0;
};

// Type 50 (class 5) with properties 60, 61 (its caption) and 63; types 53 (class 0), 55 (class
// 2) and 56 (class 5, property 64, no object positioned). U1 holds R1, U2 R2 and U3 R3 in A1.
// O1 sits at N1 (R1), O2 at N2 (R2), O3 at N3 (R1) and N2 (R2); O4 is of type 56.
class InstanceSecurityTest : public RightsSessionTest {
protected:
    void SetUp() override
    {
        RightsSessionTest::SetUp();
        for (const auto& [id, typeClass] : {std::pair{50, 5}, {53, 0}, {55, 2}, {56, 5}})
            StoreType(id, typeClass, 1, 1);
        for (const int32_t id : {60, 61, 63})
            StoreProperty(50, id, 5);
        StoreProperty(56, 64, 5);
        StoreCaption(50, 61);
        for (const auto& [role, user] : {std::pair{R1, U1}, {R2, U2}, {R3, U3}})
            StoreAssignment(role, user, A1);
        for (const auto& [node, property, rights] :
             {std::tuple{N1, 60, View | Edit}, {N1, 63, View}, {N2, 60, View}, {N3, 60, Edit | Link | AllowCreate},
              {TypeNode56, 64, View}})
            StoreRight(node, property, rights);
        for (const TskObjectKey& object : {O1, O2, O3})
            StoreObject(object, 50);
        StoreObject(O4, 56);
        for (const auto& [object, node, role] : {std::tuple{O1, N1, R1}, {O2, N2, R2}, {O3, N3, R1}, {O3, N2, R2}})
            StoreObjectPosition(object, node, role);
        StoreRows(QStringLiteral("INSERT INTO RMP (RMP_NBB, RMP_NID, RMP_HOBB, RMP_HOID, RMP_ROLEBB, RMP_ROLEID, RMP_OTBB, "
                                 "RMP_OTID, RMP_AVAIL, RMP_ROOTCR, RMP_CR) VALUES (1, 901, 0, 0, 1, 101, 1, 50, 0, 1, 1)"));
    }

    TlkMeshvault& LoggedIn(const TskObjectKey& AUser, int32_t AApplicationID = 1)
    {
        EXPECT_EQ(SessionLogin(NewSession(AApplicationID)), 1) << session->GetMessages().toStdString();
        session->Connection()->CurrentAssociateKey = AUser;
        session->Connection()->HomeOrganizationKey = TskObjectKey::Create(0, 0);
        return *session;
    }

    // The nodes of the object in #AllowedKeys of its type, through the query procedure.
    std::set<qint64> AllowedNodes(const TskObjectKey& AObject, int32_t AType, const TskObjectKey& AApp)
    {
        TlkQueryHandler handler(session->Connection());
        const QString alias = QStringLiteral("K_1_%1").arg(AType);
        handler.SetCommandText(QStringLiteral("SELECT %1.O_BB, %1.O_ID, %1.N_BB, %1.N_ID FROM #AllowedKeys %1").arg(alias));
        TskMeshvaultADODataset dataset;
        EXPECT_EQ(handler.ExecuteResults(&dataset, false, false, TskObjectPropertyValueDateTime{46000, 0}, AApp), 1)
            << handler.GetMessages().toStdString();
        std::set<qint64> nodes;
        Dataset& rows = dataset.Dataset();
        for (rows.first(); !rows.eof(); rows.next())
            if (rows.fieldByName(QStringLiteral("O_ID")).asLargeInt() == AObject.Identifier)
                nodes.insert(rows.fieldByName(QStringLiteral("N_ID")).asLargeInt());
        return nodes;
    }
};

std::set<qint64> PositionsOf(const TlkObjectTypePropertyRights& ARights)
{
    std::set<qint64> nodes;
    for (const TlkObjectTypePropertyRight& right : ARights)
        for (const TlkRolePositionSecurityRight& position : right.RolePositionSecurityRights)
            nodes.insert(position.PositionKey.Identifier);
    return nodes;
}

const TlkObjectTypePropertyRight* Find(const TlkObjectTypePropertyRights& ARights, int32_t AProperty)
{
    for (const TlkObjectTypePropertyRight& right : ARights)
        if (MatchKeys(right.ObjectTypePropertyKey, Prop(AProperty)))
            return &right;
    return nullptr;
}

TEST_F(InstanceSecurityTest, ViewQueryRowsAndPropertyRightsAgreeForEveryUserAndObject)
{
    struct Case {
        TskObjectKey User, App, Object;
        int32_t Type;
        std::set<qint64> Nodes;  // empty: not visible
    };
    const Case cases[] = {
        {U1, A1, O1, 50, {901}}, {U1, A1, O2, 50, {}},    {U1, A1, O3, 50, {903}}, {U1, A1, O4, 56, {56}},
        {U2, A1, O1, 50, {}},    {U2, A1, O2, 50, {902}}, {U2, A1, O3, 50, {902}}, {U2, A1, O4, 56, {56}},
        // A user of another group sees nothing of a placed type; an unplaced type stays open.
        {U3, A1, O1, 50, {}},    {U3, A1, O2, 50, {}},    {U3, A1, O3, 50, {}},    {U3, A1, O4, 56, {56}},
        // A role of the user in another app gives nothing here.
        {U1, A2, O1, 50, {}},    {U1, A2, O3, 50, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("user %1 app %2 object %3").arg(k.User.Identifier).arg(k.App.Identifier).arg(k.Object.Identifier).toStdString());
        LoggedIn(k.User);
        TlkUseModeInstanceSecurity security(session.get(), k.App);
        EXPECT_EQ(security.CanViewObject(k.Object, Type(k.Type)), k.Nodes.empty() ? 1004 : 1) << security.GetMessages().toStdString();
        EXPECT_EQ(AllowedNodes(k.Object, k.Type, k.App), k.Nodes);
        TlkObjectTypePropertyRights rights;
        ASSERT_EQ(security.GetPropertyRights(k.Object, Type(k.Type), rights), 1) << security.GetMessages().toStdString();
        EXPECT_EQ(PositionsOf(rights), k.Nodes);
    }
}

TEST_F(InstanceSecurityTest, TheOverrideTableAnswersWithoutTheStoreButStillReadsPropertyRights)
{
    struct Case {
        const char* Name;
        int32_t ApplicationID;
        TskObjectKey App;
        int32_t Type;
        int32_t Expected;  // for U3, who may see and edit nothing of type 50
    };
    const Case cases[] = {
        {"checked", 1, A1, 50, 1004},
        {"administration 2", 2, A1, 50, 1},
        {"service 7", 7, A1, 50, 1},
        {"no app", 1, UndefinedObjectKey, 50, 1},
        {"class 0", 1, A1, 53, 1},
        {"class 2", 1, A1, 55, 1},
        {"missing type", 1, A1, 77, 300},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        LoggedIn(U3, k.ApplicationID);
        TlkUseModeInstanceSecurity security(session.get(), k.App);
        EXPECT_EQ(security.CanViewObject(O1, Type(k.Type)), k.Expected);
        const int32_t edit = k.Expected == 1004 ? 1005 : k.Expected;
        EXPECT_EQ(security.CanEditObject(O1, Type(k.Type)), edit);
        EXPECT_EQ(security.CanEditAtleastOneObject({O1, O2}, Type(k.Type)), edit);
        EXPECT_EQ(security.CanEditAllObjects({O1, O2}, Type(k.Type)), edit);
        const int32_t create = k.Expected == 1004 ? 1016 : k.Expected;
        EXPECT_EQ(security.CanCreateInstancesOf(Type(k.Type), TlkMeshvaultObjectBirthPlace{}, {}), create);
    }
    // Property rights are read from the store in an administration application too.
    LoggedIn(U1, 2);
    TlkUseModeInstanceSecurity security(session.get(), A1);
    TlkObjectTypePropertyRights rights;
    ASSERT_EQ(security.GetPropertyRights(O1, Type(50), rights), 1);
    EXPECT_EQ(PositionsOf(rights), std::set<qint64>{901});
}

TEST_F(InstanceSecurityTest, EditQuestions)
{
    struct Case {
        const char* Name;
        TskObjectKey User;
        std::function<int32_t(TlkInstanceSecurity&)> Ask;
        int32_t Expected;
    };
    const Case cases[] = {
        {"edit at N1", U1, [](TlkInstanceSecurity& s) { return s.CanEditObject(O1, Type(50)); }, 1},
        {"view only at N2", U2, [](TlkInstanceSecurity& s) { return s.CanEditObject(O2, Type(50)); }, 1005},
        {"one of two", U1, [](TlkInstanceSecurity& s) { return s.CanEditAtleastOneObject({O2, O3}, Type(50)); }, 1},
        {"none of two", U2, [](TlkInstanceSecurity& s) { return s.CanEditAtleastOneObject({O2, O3}, Type(50)); }, 1005},
        {"all of two", U1, [](TlkInstanceSecurity& s) { return s.CanEditAllObjects({O1, O3}, Type(50)); }, 1},
        {"one lacks prrEdit", U1, [](TlkInstanceSecurity& s) { return s.CanEditAllObjects({O1, O2}, Type(50)); }, 1005},
        {"one object", U2, [](TlkInstanceSecurity& s) { return s.CanEditAllObjects({O2}, Type(50)); }, 1005},
        {"no object", U2, [](TlkInstanceSecurity& s) { return s.CanEditAllObjects({}, Type(50)); }, 1},
        {"has the edit right", U1, [](TlkInstanceSecurity& s) { return s.HasRight(Prop(60), Type(50), O1, prrEdit); }, 1},
        {"lacks the link right", U1, [](TlkInstanceSecurity& s) { return s.HasRight(Prop(60), Type(50), O1, prrLink); }, 1000},
        {"not visible", U2, [](TlkInstanceSecurity& s) { return s.HasRight(Prop(60), Type(50), O1, prrView); }, 1000},
        {"an undefined object", U1, [](TlkInstanceSecurity& s) { return s.CanViewObject(UndefinedObjectKey, Type(50)); }, 1004},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        LoggedIn(k.User);
        TlkUseModeInstanceSecurity security(session.get(), A1);
        EXPECT_EQ(k.Ask(security), k.Expected) << security.GetMessages().toStdString();
    }
}

TEST_F(InstanceSecurityTest, PropertyRightsOfSeveralObjects)
{
    LoggedIn(U1);
    CountingSecurity security(session.get(), A1);
    TlkObjectsObjectTypePropertyRights rights;
    ASSERT_EQ(security.GetPropertyRights(TskObjectKeys{O1}, Type(50), rights), 1);
    EXPECT_EQ(security.OneObjectReads, 1) << "one key goes through the one-object read";
    ASSERT_EQ(rights.size(), 1);

    // The output is not cleared first: an entry it holds takes part in the merge.
    const TlkRolePositionSecurityRight earlier{R3, N2, TlkPropertyRightRights{prrViewHistory}};
    rights = {TlkObjectObjectTypePropertyRights{O3, {TlkObjectTypePropertyRight{Type(50), Prop(60), {prrViewHistory}, {earlier}}}}};
    ASSERT_EQ(security.GetPropertyRights(TskObjectKeys{O1, O3, O1}, Type(50), rights), 1);
    EXPECT_EQ(security.OneObjectReads, 1) << "several keys go through one GMOSR call";
    ASSERT_EQ(rights.size(), 2);
    EXPECT_TRUE(MatchKeys(rights[0].ObjectKey, O3));
    const TlkObjectTypePropertyRight* merged = Find(rights[0].PropertyRights, 60);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->CombinedSecurityRights, (TlkPropertyRightRights{prrViewHistory, prrEdit, prrLink, prrAllowCreate}));
    EXPECT_EQ(merged->RolePositionSecurityRights.size(), 2);
    // O1, asked twice, has its one position once.
    EXPECT_TRUE(MatchKeys(rights[1].ObjectKey, O1));
    EXPECT_EQ(Find(rights[1].PropertyRights, 60)->RolePositionSecurityRights.size(), 1);
    // The caption property is visible on each, with no position.
    for (const TlkObjectObjectTypePropertyRights& object : rights) {
        const TlkObjectTypePropertyRight* caption = Find(object.PropertyRights, 61);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->CombinedSecurityRights, TlkPropertyRightRights{prrView});
        EXPECT_TRUE(caption->RolePositionSecurityRights.isEmpty());
    }

    // No key leaves the output as it was.
    ASSERT_EQ(security.GetPropertyRights(TskObjectKeys{}, Type(50), rights), 1);
    EXPECT_EQ(rights.size(), 2);

    // Combined: built from role positions only, so the caption adds nothing.
    TlkObjectTypePropertyRights combined;
    ASSERT_EQ(security.GetCombinedPropertyRights({O1, O3}, Type(50), combined), 1);
    EXPECT_EQ(Find(combined, 61), nullptr);
    ASSERT_NE(Find(combined, 60), nullptr);
    EXPECT_EQ(Find(combined, 60)->CombinedSecurityRights, (TlkPropertyRightRights{prrView, prrEdit, prrLink, prrAllowCreate}));
    EXPECT_EQ(Find(combined, 60)->RolePositionSecurityRights.size(), 2);
    EXPECT_EQ(Find(combined, 63)->CombinedSecurityRights, TlkPropertyRightRights{prrView});
}

TEST_F(InstanceSecurityTest, RowReadingSkipsIncompleteRowsAndKeepsAPositionWithoutRights)
{
    LoggedIn(U1);
    TskMeshvaultADOQuery query(session->Connection()->GetADOConnection());
    query.SetSQL(QStringLiteral(
        "SELECT 1 AS OTBB, 50 AS OTID, 1 AS OTPBB, 60 AS OTPID, 1 AS N_BB, 901 AS N_ID, 1 AS ROLE_BB, 101 AS ROLE_ID, NULL AS SR "
        "UNION ALL SELECT 1, 50, 1, 60, 1, 902, NULL, 102, 1 "
        "UNION ALL SELECT 1, 50, 1, 60, 1, 903, 1, 101, 257"));
    query.Open();
    TlkObjectTypePropertyRights rights{TlkObjectTypePropertyRight{Type(9), Prop(9), {prrView}, {}}};
    TlkInstanceSecurity::ReadRightsRows(query.Dataset(), rights);
    ASSERT_EQ(rights.size(), 1) << "the list is cleared first";
    EXPECT_EQ(rights[0].CombinedSecurityRights, TlkPropertyRightRights{prrView}) << "bits above 7 are ignored";
    ASSERT_EQ(rights[0].RolePositionSecurityRights.size(), 2) << "the row with a NULL role is skipped";
    EXPECT_TRUE(rights[0].RolePositionSecurityRights[0].SecurityRights.IsEmpty());
}

TEST_F(InstanceSecurityTest, CreationBelowParents)
{
    const TlkRoleDomainKeys roles{TlkRoleDomainKey{R1, {1, 201}, A1}};
    constexpr uint8_t Initialize = 4;
    struct Case {
        const char* Name;
        TskObjectKeys Parents;
        TskObjectTypePropertyKeys Properties;
        uint8_t Rights;
        TlkRoleDomainKeys Roles;
        int32_t Expected;
    };
    const Case cases[] = {
        {"no parent", {}, {Prop(60)}, Edit | Link | AllowCreate, roles, 1016},
        {"no parent property", {O1}, {}, Edit | Link | AllowCreate, roles, 1016},
        {"edit, link and allow-create", {O1}, {Prop(60)}, Edit | Link | AllowCreate, roles, 1},
        {"edit and link only", {O1}, {Prop(60)}, Edit | Link, roles, 1018},
        {"another role", {O1}, {Prop(60)}, Edit | Link | AllowCreate, {TlkRoleDomainKey{R2, {1, 201}, A1}}, 1018},
        {"a property without rights", {O1}, {Prop(60), Prop(63)}, Edit | Link | AllowCreate, roles, 1018},
        {"a new parent needs initialize", {UndefinedObjectKey}, {Prop(60)}, Edit | Link | AllowCreate, roles, 1018},
        {"a new parent with initialize", {UndefinedObjectKey}, {Prop(60)}, Initialize | AllowCreate, roles, 1},
        {"the second parent passes", {UndefinedObjectKey, O1}, {Prop(60)}, Edit | Link | AllowCreate, roles, 1},
    };
    LoggedIn(U1);
    TlkUseModeInstanceSecurity security(session.get(), A1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TlkMeshvaultObjectBirthPlace place;
        place.SetParentObjectsKeys(k.Parents);
        place.SetParentPropertiesKeys(k.Properties);
        const TlkPropertyRightRights rights = TlkPropertyRightRights::FromBits(k.Rights);
        place.SetPropertyRights({TlkObjectTypePropertyRight{Type(50), Prop(60), rights, {{R1, N1, rights}}}});
        EXPECT_EQ(security.CanCreateInstancesOf(Type(50), place, k.Roles), k.Expected);
    }
}

TEST_F(InstanceSecurityTest, TheDesignModeDeniesEveryQuestionAndLeavesOutputs)
{
    LoggedIn(U1);
    TlkDesignModeInstanceSecurity security(session.get(), A1);
    const TlkObjectTypePropertyRight given{Type(9), Prop(9), {prrLink}, {}};
    TlkObjectTypePropertyRights rights{given};
    TlkObjectsObjectTypePropertyRights objects{TlkObjectObjectTypePropertyRights{O4, {given}}};
    TlkRoleDomainPositionKeys domains{TlkRoleDomainPositionKey{{R3, R3, R3}, N3}};
    const std::function<int32_t()> questions[] = {
        [&] { return security.CanViewObject(O1, Type(50)); },
        [&] { return security.CanEditObject(O1, Type(50)); },
        [&] { return security.CanEditAtleastOneObject({O1}, Type(50)); },
        [&] { return security.CanEditAllObjects({O1}, Type(50)); },
        [&] { return security.GetPropertyRights(O1, Type(50), rights); },
        [&] { return security.GetPropertyRights(TskObjectKeys{O1, O3}, Type(50), objects); },
        [&] { return security.GetCombinedPropertyRights({O1}, Type(50), rights); },
        [&] { return security.CanCreateInstancesOf(Type(53), TlkMeshvaultObjectBirthPlace{}, {}); },
        [&] { return security.CanViewFileSource(O1); },
        [&] { return security.CanViewOrganizationLogo(O1); },
        [&] { return security.HasRight(Prop(60), Type(50), O1, prrView); },
        [&] { return security.GetRoleDomainKeysHasCreationRights(Type(50), domains); },
    };
    for (const auto& ask : questions)
        EXPECT_EQ(ask(), 1000);
    ASSERT_EQ(rights.size(), 1);
    EXPECT_TRUE(MatchKeys(rights[0].ObjectTypePropertyKey, Prop(9)));
    ASSERT_EQ(objects.size(), 1);
    EXPECT_TRUE(MatchKeys(objects[0].ObjectKey, O4));
    ASSERT_EQ(domains.size(), 1);
    EXPECT_EQ(security.Refresh(), 1);
}

TEST_F(InstanceSecurityTest, RoleDomainsThroughTheItemsMap)
{
    LoggedIn(U1);
    TlkUseModeInstanceSecurity without(session.get(), A1);
    TlkRoleDomainPositionKeys keys{TlkRoleDomainPositionKey{}};
    EXPECT_EQ(without.GetRoleDomainKeysHasCreationRights(Type(50), keys), 1) << "no items map";
    EXPECT_TRUE(keys.isEmpty());

    RegisterSecurityFactories([](TlkMeshvault* AMeshvault) { return std::make_unique<MapSecurity>(AMeshvault); }, nullptr);
    LoggedIn(U1);
    TlkUseModeInstanceSecurity security(session.get(), A1);
    ASSERT_EQ(security.GetRoleDomainKeysHasCreationRights(Type(50), keys), 1);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_TRUE(MatchKeys(keys[0].DomainRoleKey.RoleKey, R1));
    EXPECT_TRUE(MatchKeys(keys[0].DomainRoleKey.DomainKey, TskObjectKey::Create(1, 201)));
    EXPECT_TRUE(MatchKeys(keys[0].PositionKey, N1));
    EXPECT_EQ(security.GetRoleDomainKeysHasCreationRights(UndefinedObjectTypeKey, keys), 300);
    EXPECT_TRUE(keys.isEmpty());
    ASSERT_EQ(security.GetRoleDomainKeysForRoleKeys({TlkRolePositionKey{R1, N3}}, keys), 1);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_TRUE(MatchKeys(keys[0].PositionKey, N3));
    TlkUseModeInstanceSecurity other(session.get(), A2);
    EXPECT_EQ(other.GetRoleDomainKeysHasCreationRights(Type(50), keys), 1);
    EXPECT_TRUE(keys.isEmpty()) << "U1 holds no role in A2";
}

TEST_F(InstanceSecurityTest, LoggedOutAnswersTwelveAndSendsNothing)
{
    LoggedIn(U1);
    TlkUseModeInstanceSecurity security(session.get(), A1);
    session->Logout();
    TlkObjectTypePropertyRights rights;
    EXPECT_EQ(security.GetPropertyRights(O1, Type(50), rights), 12);
    EXPECT_EQ(security.HasRight(Prop(60), Type(50), O1, prrView), 12);
}

}  // namespace
