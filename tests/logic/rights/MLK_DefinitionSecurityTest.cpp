#include "MLK_DefinitionSecurity.h"

#include "RightsTestSupport.h"

#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

const TskObjectKey U1{1, 401}, U2{1, 402};
const TskObjectKey A1{1, 501}, A2{1, 502};
const TskObjectKey R1{1, 101}, R2{1, 102};
const TskObjectKey D1{1, 201};

// Object types by identifier: class, state, category.
struct TypeRow {
    int32_t Id, Class, State, Category;
};
const TypeRow kTypes[] = {
    {50, 5, 1, 1},  // in use, with properties 60 (rights), 61 (caption), 62 (class 0), 63 (no rights)
    {51, 5, 0, 1},  // not in use
    {52, 5, 2, 2},  // filter only
    {53, 0, 1, 4},  // a system type
    {54, 5, 1, 3},  // no rights at all
};

TskObjectTypeKey Type(int32_t AId) { return TskObjectTypeKey::Create(0, 1, AId); }
TskObjectTypePropertyKey Prop(int32_t AId) { return TskObjectTypePropertyKey::Create(1, AId); }
TskObjectKey Node(int32_t AId) { return TskObjectKey::Create(1, 900 + AId); }

struct PositionRow {
    int32_t Node, Type, Creation, RootCreation;
    TskObjectKey Role;
};
// In table order: the not-in-use type comes first, so that the first type of category 1 is it;
// type 50 has creation rights 0 then 1, type 52 1 then 0.
const PositionRow kPositions[] = {{1, 51, 1, 0, R1}, {2, 50, 0, 0, R1}, {3, 50, 1, 1, R1}, {4, 52, 1, 0, R1}, {5, 54, 1, 0, R2}, {6, 52, 0, 0, R1}};

class DefinitionSecurityTest : public RightsSessionTest {
protected:
    void SetUp() override
    {
        RightsSessionTest::SetUp();
        SeedTypes();
        SeedRights();
    }

    void SeedTypes()
    {
        for (const TypeRow& t : kTypes)
            StoreType(t.Id, t.Class, t.State, t.Category);
        for (const auto& [id, propertyClass] : {std::pair{60, 5}, {61, 5}, {62, 0}, {63, 5}})
            StoreProperty(50, id, propertyClass);
        StoreCaption(50, 61);
    }

    void SeedRights()
    {
        for (const auto& [role, user, app] : {std::tuple{R1, U1, A1}, {R2, U2, A2}})
            StoreAssignment(role, user, app);
        for (const PositionRow& p : kPositions)
            StoreRows(QStringLiteral("INSERT INTO RMP (RMP_NBB, RMP_NID, RMP_HOBB, RMP_HOID, RMP_ROLEBB, RMP_ROLEID, "
                                     "RMP_OTBB, RMP_OTID, RMP_AVAIL, RMP_ROOTCR, RMP_CR, RMP_PNBB, RMP_PNID, RMP_LPBB, "
                                     "RMP_LPID, RMP_LDIR) VALUES (?, ?, 0, 0, ?, ?, 1, ?, 0, ?, ?, 1, 999, 1, 60, 0)"),
                      {{Node(p.Node).Birthbase, qint64(Node(p.Node).Identifier), p.Role.Birthbase,
                        qint64(p.Role.Identifier), p.Type, p.RootCreation, p.Creation}});
        // Node 2 may view property 60 and 61; node 3 may view and initialise 60 (it is the root node).
        for (const auto& [node, property, rights] : {std::tuple{2, 60, 1}, {2, 61, 1}, {3, 60, 5}})
            StoreRight(Node(node), property, rights);
        StoreRows(QStringLiteral("INSERT INTO RMT (RMT_HOBB, RMT_HOID, RMT_OTBB, RMT_OTID) VALUES (0, 0, 1, 50)"));
        // Object 7 sits at node 999, below which node 1.. hang through property 60.
        StoreRows(QStringLiteral("INSERT INTO RMO (RMO_OBB, RMO_OID, RMO_NBB, RMO_NID, RMO_DOMBB, RMO_DOMID, RMO_ROLEBB, "
                                 "RMO_ROLEID) VALUES (1, 7, 1, 999, 1, 201, 1, 101)"));
    }

    template <typename Security = TlkUseModeDefinitionSecurity>
    std::unique_ptr<Security> ReadFor(const TskObjectKey& AAppKey, int32_t AApplicationID = 1, int32_t AExpected = 1)
    {
        EXPECT_EQ(SessionLogin(NewSession(AApplicationID)), 1) << session->GetMessages().toStdString();
        session->Connection()->CurrentAssociateKey = U1;
        auto security = std::make_unique<Security>(session.get(), AAppKey);
        EXPECT_EQ(security->Read(), AExpected) << security->GetMessages().toStdString();
        return security;
    }
};

TEST_F(DefinitionSecurityTest, QuestionsOnTypesAndPropertiesFromTheReadRights)
{
    auto security = ReadFor(A1);
    struct Case {
        const char* Name;
        std::function<int32_t()> Ask;
        int32_t Expected;
    };
    TlkDefinitionSecurity& s = *security;
    const Case cases[] = {
        {"view a type in use", [&] { return s.CanViewInstancesOf(Type(50)); }, 1},
        {"view a type not in use", [&] { return s.CanViewInstancesOf(Type(51)); }, 176},
        {"view a filter-only type", [&] { return s.CanViewObjectType(Type(52)); }, 1},
        {"view a system type without rights", [&] { return s.CanViewInstancesOf(Type(53)); }, 1},
        {"view a type without rights", [&] { return s.CanViewInstancesOf(Type(54)); }, 1004},
        {"create: CR 0 then 1 gives 1", [&] { return s.CanCreateInstancesOf(Type(50)); }, 1},
        {"create a type not in use", [&] { return s.CanCreateInstancesOf(Type(51)); }, 176},
        {"create a filter-only type", [&] { return s.CanCreateInstancesOf(Type(52)); }, 177},
        {"create without rights", [&] { return s.CanCreateInstancesOf(Type(54)); }, 1001},
        {"values with the view right", [&] { return s.CanViewValuesOf(Type(50), Prop(60)); }, 1},
        {"values without a right", [&] { return s.CanViewValuesOf(Type(50), Prop(63)); }, 1014},
        {"values of a class-0 property", [&] { return s.CanViewValuesOf(Type(50), Prop(62)); }, 1},
        {"values of a type not in use", [&] { return s.CanViewValuesOf(Type(51), Prop(60)); }, 176},
        {"history of the caption needs view and history", [&] { return s.CanViewHistoryValuesOf(Type(50), Prop(61)); }, 1014},
        {"history of a class-0 property", [&] { return s.CanViewHistoryValuesOf(Type(50), Prop(62)); }, 1},
        {"the type's property", [&] { return s.CanViewObjectTypeProperty(Type(50), Prop(63)); }, 1014},
        {"classification visible", [&] { return int32_t(s.GetPropertyClassification(Type(50), Prop(60))); }, 1},
        {"classification hidden", [&] { return int32_t(s.GetPropertyClassification(Type(50), Prop(63))); }, 0},
        {"classification of an unviewable type", [&] { return int32_t(s.GetPropertyClassification(Type(54), Prop(60))); }, 255},
        {"create any of category 1 (root template)", [&] { return s.CanCreateAnyInstance(1 << 1); }, 1},
        {"create any of category 2 (no template)", [&] { return s.CanCreateAnyInstance(1 << 2); }, 1001},
        {"view any of category 1: the first type decides", [&] { return s.CanViewAnyInstance(1 << 1); }, 1004},
        {"view any of category 2", [&] { return s.CanViewAnyInstance(1 << 2); }, 1},
        {"view any of category 5", [&] { return s.CanViewAnyInstance(1 << 5); }, 1004},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(k.Ask(), k.Expected);
    }
    // The caption property is visible with its type although only node 2 grants view on it.
    EXPECT_EQ(s.CanViewValuesOf(Type(50), Prop(61)), 1);
}

TEST_F(DefinitionSecurityTest, OverriddenAppsReadNothingAndAnswerFromTheEmptyCache)
{
    struct Case {
        const char* Name;
        int32_t ApplicationID;
        TskObjectKey App;
    };
    const Case cases[] = {{"administration", 2, A1}, {"service", 7, A1}, {"no app", 1, UndefinedObjectKey}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        auto security = ReadFor(k.App, k.ApplicationID);
        TskObjectTypeKeys available;
        security->GetAvailableObjectTypeKeys(available);
        EXPECT_TRUE(available.isEmpty()) << "nothing read";
        EXPECT_EQ(security->CanViewInstancesOf(Type(54)), 1);
        EXPECT_EQ(security->CanCreateInstancesOf(Type(54)), 1);
        EXPECT_EQ(security->CanViewValuesOf(Type(50), Prop(63)), 1);
        EXPECT_EQ(security->CanCreateAnyInstance(0xFF), 1001);
        EXPECT_EQ(security->CanViewAnyInstance(0xFF), 1004);
    }
}

TEST_F(DefinitionSecurityTest, AnUnreadSecurityAnswersAsAnEmptyCache)
{
    EXPECT_EQ(SessionLogin(NewSession()), 1);
    TlkUseModeDefinitionSecurity security(session.get(), A1);
    EXPECT_EQ(security.CanViewInstancesOf(Type(50)), 1004);
    EXPECT_EQ(security.CanCreateInstancesOf(Type(50)), 1001);
    EXPECT_EQ(security.CanViewValuesOf(Type(53), Prop(60)), 1) << "class 0 needs no entry";
}

TEST_F(DefinitionSecurityTest, TheDesignModeDeniesInstanceQuestionsAndAnswersFromTheDesignRights)
{
    auto security = ReadFor<TlkDesignModeDefinitionSecurity>(A2);
    EXPECT_EQ(security->CanViewInstancesOf(Type(54)), 1000);
    EXPECT_EQ(security->CanCreateInstancesOf(Type(54)), 1000);
    EXPECT_EQ(security->CanViewAnyInstance(0xFF), 1000);
    EXPECT_EQ(security->CanViewObjectType(Type(54)), 1) << "the app's roles reach it, whoever the user";
    EXPECT_EQ(security->CanViewObjectType(Type(50)), 1004);
    EXPECT_EQ(security->GetPropertyClassification(Type(54), Prop(60)), 255);
}

TEST_F(DefinitionSecurityTest, MainInformationRightsAndTheirRolePositions)
{
    auto security = ReadFor(A1);
    TlkObjectTypePropertyRights rights;
    ASSERT_EQ(security->GetMainInformationRights(Type(50), rights), 1);
    ASSERT_EQ(rights.size(), 1) << "only node 3 is a root node";
    EXPECT_EQ(rights[0].CombinedSecurityRights, (TlkPropertyRightRights{prrView, prrInitialize}));
    TlkRoleDomainPositionKey creation;
    creation.DomainRoleKey.RoleKey = R2;
    ASSERT_EQ(security->GetMainInformationCreationRights(Type(50), creation, rights), 1);
    EXPECT_TRUE(rights.isEmpty()) << "another role's creation domain";
    creation.DomainRoleKey.RoleKey = R1;
    ASSERT_EQ(security->GetMainInformationCreationRights(Type(50), creation, rights), 1);
    EXPECT_EQ(rights.size(), 1);
    TlkRolePositionKey position;
    ASSERT_EQ(security->GetAnInformationCreationRightRolePositionKey(Type(50), Prop(60), position), 1);
    EXPECT_TRUE(MatchKeys(position.PositionKey, Node(3))) << "main information first";
    ASSERT_EQ(security->GetAnInformationCreationRightRolePositionKey(Type(50), Prop(63), position), 1);
    EXPECT_TRUE(position.PositionKey.IsUndefinedKey());
}

TEST_F(DefinitionSecurityTest, RelatedCreationRightsAreAskedOfTheStore)
{
    auto security = ReadFor(A1);
    TlkObjectTypePropertyRights rights;
    TlkRoleDomainPositionKey key;
    key.DomainRoleKey.RoleKey = R1;
    EXPECT_EQ(security->GetRelatedInformationCreationRights({}, Prop(60), Type(50), rights), 1000);
    EXPECT_EQ(security->GetRelatedInformationCreationRights({key}, Prop(60), UndefinedObjectTypeKey, rights), 300);
    EXPECT_EQ(security->GetRelatedInformationCreationRights({key}, UndefinedObjectTypePropertyKey, Type(50), rights), 131);
    ASSERT_EQ(security->GetRelatedInformationCreationRights({key}, Prop(60), Type(50), rights), 1);
    ASSERT_EQ(rights.size(), 2) << "properties 60 and 61 of the nodes below through property 60";
    EXPECT_TRUE(MatchKeys(rights[0].ObjectTypeKey, Type(50)));
    EXPECT_EQ(rights[0].RolePositionSecurityRights.size(), 2) << "nodes 2 and 3";
    session->Logout();
    EXPECT_NE(security->GetRelatedInformationCreationRights({key}, Prop(60), Type(50), rights), 1)
        << "a failing call is reported";
}

TEST_F(DefinitionSecurityTest, LinkPositionsOnePerObjectUndefinedWhereTheStoreHasNone)
{
    auto security = ReadFor(A1);
    TskObjectType* type = session->ObjectTypeList()->ItemsByKey(Type(50));
    ASSERT_NE(type, nullptr);
    TskObjectTypeProperty* property = type->Properties()->ItemsByKey(Prop(60));
    ASSERT_NE(property, nullptr);
    TskObjectKeys positions;
    EXPECT_EQ(security->GetSecurityNodeLinkPosition({{1, 7}}, nullptr, positions), 131);
    ASSERT_EQ(security->GetSecurityNodeLinkPosition({{1, 8}, {1, 7}}, property, positions), 1);
    ASSERT_EQ(positions.size(), 2);
    EXPECT_TRUE(positions[0].IsUndefinedKey());
    EXPECT_TRUE(MatchKeys(positions[1], Node(1))) << "the first node below object 7's position";
    session->Logout();
    EXPECT_EQ(security->GetSecurityNodeLinkPosition({{1, 7}}, property, positions), 12);
}

TEST_F(DefinitionSecurityTest, TypesAvailableElsewhereCompareTheTypeByte)
{
    // Role R1 of app 1 also reaches type 54, which app 2 reaches through R2.
    StoreRows(QStringLiteral("INSERT INTO RMP (RMP_NBB, RMP_NID, RMP_HOBB, RMP_HOID, RMP_ROLEBB, RMP_ROLEID, RMP_OTBB, "
                             "RMP_OTID, RMP_AVAIL, RMP_ROOTCR, RMP_CR) VALUES (1, 950, 0, 0, 1, 101, 1, 54, 0, 0, 0)"));
    auto security = ReadFor(A2);
    EXPECT_TRUE(security->IsAvailableElseWhere(Type(54)));
    EXPECT_FALSE(security->IsAvailableElseWhere(TskObjectTypeKey::Create(5, 1, 54)));
    EXPECT_FALSE(security->IsAvailableElseWhere(Type(50))) << "not a type of app 2";
}

}  // namespace
