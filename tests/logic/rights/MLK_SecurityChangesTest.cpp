#include "MLK_SecurityChanges.h"

#include "../session/MeshvaultSessionTestSupport.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

using Kind = TlkSecurityChangeKind;

const TskObjectKey K1{1, 11}, K2{1, 12}, K3{2, 11};

TEST(SecurityChangesTest, ChangesMatchOnTheirHandlerAndKey)
{
    struct Case {
        const char* Name;
        TlkSecurityChange A, B;
        bool Matches;
    };
    const Case cases[] = {
        {"same kind and key", {Kind::Filter, K1}, {Kind::Filter, K1}, true},
        {"another identifier", {Kind::Filter, K1}, {Kind::Filter, K2}, false},
        {"another birthbase", {Kind::Filter, K1}, {Kind::Filter, K3}, false},
        {"another kind, same key", {Kind::Filter, K1}, {Kind::Limitation, K1}, false},
        {"both unkeyed", {Kind::Assignments}, {Kind::Assignments}, true},
        {"the domain of a deleted assignment does not count", {Kind::AssignmentDelete, K1, K2}, {Kind::AssignmentDelete, K1, K3}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.A.Matches(c.B), c.Matches) << c.Name;
}

TEST(SecurityChangesTest, EveryKindHasAHandlerOfItsOwn)
{
    const Kind kinds[] = {Kind::RolePosition, Kind::RolePositionRights, Kind::RolePositionLimitation,
                          Kind::RightNodeLimitation, Kind::Assignments, Kind::Filter, Kind::Limitation,
                          Kind::Domain, Kind::RoleDelete, Kind::DomainDelete, Kind::AssignmentDelete};
    QStringList names;
    for (Kind kind : kinds) {
        const QString name = SecurityChangeHandlerName(kind);
        EXPECT_TRUE(name.startsWith(QStringLiteral("Tlk")) && name.endsWith(QStringLiteral("ChangeHandler"))) << name.toStdString();
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names << name;
    }
}

TEST(SecurityChangesTest, TheListKeepsOneMatchingChangeAndKnowsItsKinds)
{
    TlkSecurityChangeList list;
    EXPECT_TRUE(list.AddUnlessMatching({Kind::Filter, K1}));
    EXPECT_TRUE(list.AddUnlessMatching({Kind::Filter, K1}));
    EXPECT_TRUE(list.AddUnlessMatching({Kind::Filter, K2}));
    list.Add({Kind::Domain, K1});
    list.Add({Kind::Domain, K1});
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Items()[1].Key.Identifier, K2.Identifier);
    EXPECT_TRUE(list.ContainsObjectOf(Kind::Domain));
    EXPECT_FALSE(list.ContainsObjectOf(Kind::DomainDelete));
    EXPECT_TRUE(list.ContainsMatchingObject({Kind::Filter, K2}));
    EXPECT_FALSE(list.ContainsMatchingObject({Kind::Filter, K3}));
}

class SecurityPreConditionTest : public LogicSessionTest {};

TEST_F(SecurityPreConditionTest, OnlyTheSecurityAdministrationApplicationSynchronises)
{
    const std::pair<int32_t, bool> cases[] = {{1, false}, {2, false}, {3, true}, {4, false}, {7, false}};
    for (const auto& [application, synchronises] : cases) {
        NewSession(application);
        TlkSecurityDefinitionChangePreConditionChecker checker(session->Connection());
        EXPECT_EQ(checker.CheckPreConditions(), synchronises) << application;
    }
}

}  // namespace
