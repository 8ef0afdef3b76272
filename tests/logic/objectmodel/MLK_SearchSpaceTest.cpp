#include "SearchSpaceTestSupport.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

const TskObjectTypeKey A{0, 0, TypeA};
const TskObjectTypeKey B{0, 0, TypeB};
const TskObjectTypeKey C{0, 0, TypeC};

TEST_F(SearchSpaceTest, GenerationGrowsOneStepPerLevel)
{
    TlkSearchSpace space(&Model());
    space.Generate(A, 0);
    EXPECT_EQ(space.Paths()->Count(), 0);
    // Forward candidates of A in property order, then backward ones: A's self-link and B's
    // reverse links of A's link to B.
    space.Generate(A, 1);
    EXPECT_EQ(Describe(*space.Paths()), (QStringList{"F7001", "F7002", "F7003", "B7002", "B7102"}));
    // From B 3 candidates (F7101, F7102, B7001), from A 5, from C 2 (B7003, B7101), from A 5,
    // from B 3: 18 paths of two steps.
    space.Generate(A, 2);
    EXPECT_EQ(space.Paths()->Count(), 18);
    const QStringList two = Describe(*space.Paths());
    EXPECT_EQ(two.mid(0, 3), (QStringList{"F7001 F7101", "F7001 F7102", "F7001 B7001"}));
    EXPECT_EQ(two.mid(8, 2), (QStringList{"F7003 B7003", "F7003 B7101"}));
    for (const QString& path : two)
        EXPECT_EQ(path.count(u' '), 1) << path.toStdString();
    // Levels are the positions in the path.
    const TlkLinks& links = space.Paths()->ItemsByIndex(0)->Links();
    EXPECT_EQ(links.Items(0)->Level(), 1);
    EXPECT_EQ(links.Items(1)->Level(), 2);
}

TEST_F(SearchSpaceTest, SystemTypesAndSystemPropertiesGiveNoPaths)
{
    TlkSearchSpace space(&Model());
    space.Generate(C, 1);
    EXPECT_EQ(Describe(*space.Paths()), (QStringList{"B7003", "B7101"}));
    Session().ObjectTypeList()->ItemsByKey(A)->CLSS = 2;
    space.Generate(A, 2);
    EXPECT_EQ(space.Paths()->Count(), 0);
    space.Generate({0, 0, 4711}, 1);
    EXPECT_EQ(space.Paths()->Count(), 0);
}

struct FlagsCase {
    int32_t Flags;
    QStringList Expected;
};

TEST_F(SearchSpaceTest, PathsToATypeFollowTheAllowedDirections)
{
    TlkSearchSpace space(&Model());
    space.Generate(A, 2);
    const FlagsCase cases[] = {
        {1, {"F7001 F7101", "F7002 F7003", "F7003"}},
        {2, {}},
        {3, {"F7001 F7101", "F7002 F7003", "F7003", "B7002 F7003", "B7102 F7101"}},
    };
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE(c.Flags);
        PathListDouble found(&Session());
        space.GetPathsToOT(UndefinedObjectKey, C, 2, &found, c.Flags);
        QStringList paths = Describe(found);
        paths.sort();
        QStringList expected = c.Expected;
        expected.sort();
        EXPECT_EQ(paths, expected);
        // Asked again, nothing is added.
        space.GetPathsToOT(UndefinedObjectKey, C, 2, &found, c.Flags);
        EXPECT_EQ(found.Count(), c.Expected.size());
    }
    PathListDouble levelOne(&Session());
    space.GetPathsToOT(UndefinedObjectKey, C, 1, &levelOne, 3);
    EXPECT_EQ(Describe(levelOne), QStringList{"F7003"});
}

TEST_F(SearchSpaceTest, WithoutReverseLinksAPathCountsOnlyUpToItsFirstReverseStep)
{
    TlkSearchSpace space(&Model());
    space.Generate(A, 1);
    // Only the backward step over B's reverse links starts at B.
    EXPECT_TRUE(space.PathsExistsToOT(UndefinedObjectKey, B, 1, 2, true));
    EXPECT_FALSE(space.PathsExistsToOT(UndefinedObjectKey, B, 1, 2, false));
    EXPECT_TRUE(space.PathsExistsToOT(UndefinedObjectKey, B, 1, 1, false));
    EXPECT_FALSE(space.PathsExistsToOT(UndefinedObjectKey, UndefinedObjectTypeKey, 1, 3, true));
    EXPECT_FALSE(space.PathsExistsToOT(UndefinedObjectKey, {0, 0, PlainType}, 1, 3, true));
}

TEST_F(SearchSpaceTest, TheStoredKeyIsAskedForTheParentType)
{
    TlkSearchSpace space(&Model());
    EXPECT_TRUE(space.GetParentObjectTypeKey().IsUndefinedKey());
    space.SetParentObjectTypeKey(A);
    EXPECT_TRUE(MatchKeys(space.GetParentObjectTypeKey(), A));
    AddObject(TskObjectKey::Create(7, 3301), 33, TskObjectKey::Create(0, 0));
    const qint64 property = AddValue(TskObjectKey::Create(7, 3301), 211, QVariant(), QVariant());
    StoreRows(QStringLiteral("INSERT INTO OPVOTL (OPVOTL_OPVOPBB, OPVOTL_OPVOPID, OPVOTL_OPVDAT, OPVOTL_OPVTIM, OPVOTL_OTBB,"
                             " OPVOTL_OTID) VALUES (7, ?, 45000, 0, 0, ?)"),
              {{property, TypeA}});
    EXPECT_TRUE(MatchKeys(space.GetKey(), TskObjectKey::Create(7, 3301)));
    space.SetParentObjectTypeKey(B);
    EXPECT_TRUE(space.GetKey().IsUndefinedKey());
    // The connection logs out; the session's own logout would free the types the space uses.
    Session().Connection()->Logout();
    space.SetParentObjectTypeKey(A);
    EXPECT_TRUE(space.GetKey().IsUndefinedKey());
}

TEST_F(SearchSpaceTest, ReadingTakesTheStoredPathsInOrderUntilOneFails)
{
    const TskObjectKey stored = TskObjectKey::Create(7, 3302);
    AddObject(stored, 33, TskObjectKey::Create(0, 0));
    AddLinks(stored, 197, {TskObjectKey::Create(7, 2101), TskObjectKey::Create(7, 2102), TskObjectKey::Create(7, 2103)});
    std::vector<TskObjectKey> asked;
    int32_t failAt = 0;
    RegisterPathFactories(
        [&](TlkMeshvault* AMeshvault, const TskObjectKey& AKey) -> std::unique_ptr<IlkPath> {
            struct ReadDouble : PathDouble {
                using PathDouble::PathDouble;
                int32_t Read(const TskObjectPropertyValueDateTime&, kvp::db::Dataset*) override { return Answer; }
                int32_t Answer = 1;
            };
            asked.push_back(AKey);
            auto path = std::make_unique<ReadDouble>(AMeshvault);
            path->Answer = int32_t(asked.size()) == failAt ? 4711 : 1;
            return path;
        },
        [](TlkMeshvault* AMeshvault) { return std::make_unique<PathListDouble>(AMeshvault); });
    TlkSearchSpace space(&Model());
    space.SetKey(stored);
    EXPECT_EQ(space.Read(PastDateTime), 1) << space.Messages().toStdString();
    EXPECT_EQ(space.Paths()->Count(), 3);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(MatchKeys(asked[1], TskObjectKey::Create(7, 2102)));
    asked.clear();
    failAt = 2;
    EXPECT_EQ(space.Read(PastDateTime), 4711);
    EXPECT_EQ(space.Paths()->Count(), 1);
}

// ---- steps

TEST_F(SearchSpaceTest, AStepKnowsItsTypesAndSameness)
{
    Model();
    TlkLink step(&Session());
    step.SetOTPLink(AToB);
    EXPECT_TRUE(MatchKeys(step.GetFromObjectTypeKey(), A));  // resolved through the declaring type
    EXPECT_TRUE(MatchKeys(step.GetToObjectTypeKey(), B));
    EXPECT_FALSE(step.IsFromBasedOnType());
    step.SetDirection(0);
    step.SetLevel(1);
    TlkLink back(&Session());
    back.Assign(step);
    EXPECT_TRUE(step.IsSameLink(back));
    back.SetDirection(1);
    EXPECT_FALSE(step.IsSameLink(back));
    EXPECT_EQ(step.GetDirection(), 0);
    TlkLink unset(&Session());
    EXPECT_EQ(unset.GetDirection(), 255);
    EXPECT_TRUE(unset.GetObjectTypePropertyKey().IsUndefinedKey());
    TlkLink reverse(&Session());
    reverse.SetOTPLink(BFromA);
    EXPECT_TRUE(reverse.IsBasedOnReverseLink());
    EXPECT_FALSE(step.IsBasedOnReverseLink());
    bool direct = false;
    EXPECT_EQ(step.GetIsDirectLink(A, direct), 1);
    EXPECT_TRUE(direct);
    EXPECT_EQ(step.GetIsDirectLink({0, 0, 4711}, direct), 53279);
}

TEST_F(SearchSpaceTest, AStoredStepNeedsItsPropertyLink)
{
    const TskObjectKey stored = TskObjectKey::Create(7, 3401);
    AddObject(stored, 34, TskObjectKey::Create(0, 0));
    AddChoice(stored, 198, 0);
    TlkLink step(&Model());
    step.SetKey(stored);
    EXPECT_EQ(step.Read(PastDateTime), 53280);
    EXPECT_TRUE(step.Messages().contains(QStringLiteral("OTP Link missing")));
    EXPECT_TRUE(step.Messages().contains(QStringLiteral(".R1]")));
}

TEST_F(SearchSpaceTest, AStepsRightToViewNeedsItsPropertyAndType)
{
    Model();
    TlkLink step(&Session());
    step.SetIgnoreSecurity(false);
    EXPECT_EQ(step.HasRightToView(UndefinedObjectKey), 1014);
    step.SetIgnoreSecurity(true);
    EXPECT_EQ(step.HasRightToView(UndefinedObjectKey), 1);
    step.SetIgnoreSecurity(false);
    step.SetOTPLink(AToB);
    EXPECT_EQ(step.HasRightToView(UndefinedObjectKey), 1);  // no app security to ask
}

TEST_F(SearchSpaceTest, TheAliasCarriesSignedNumbers)
{
    StoreType(73, {{-7301, KindLink, 0, TypeA}});
    StoreRows(QStringLiteral("UPDATE OTP SET OTP_BB = -3 WHERE OTP_ID = -7301"));
    Model();
    TlkLink step(&Session());
    step.SetObjectTypeKey({0, 0, 73});
    step.SetOTPLink({-3, -7301});
    EXPECT_EQ(step.AliasName(0), QStringLiteral("[LINK-3_-7301_0]"));
    TlkLink plain(&Session());
    plain.SetOTPLink(AToB);
    EXPECT_EQ(plain.AliasName(12), QStringLiteral("[LINK0_7001_12]"));
}

TEST_F(SearchSpaceTest, AStepFromAnIncludingTypeIsWrappedByTheIncludeLink)
{
    Model();
    const TskObjectPropertyValueDateTime at{45001, 0};
    const TskObjectKey app = TskObjectKey::Create(7, 900);
    const TskObjectTypePropertyKey cToB{0, 7202};
    // The step on its own type, and the include step of A, each as its own link table.
    TlkLink own(&Session());
    own.SetObjectTypeKey(C);
    own.SetOTPLink(cToB);
    own.SetIgnoreSecurity(true);
    const QString ownSql = own.SQL(app, at, 4);
    ASSERT_FALSE(ownSql.isEmpty());
    TlkLink include(&Session());
    include.SetOTPLink(AIncludesC);
    include.SetIgnoreSecurity(true);
    const QString includeSql = include.SQL(app, at, 0);
    ASSERT_FALSE(includeSql.isEmpty());

    TlkLink wrapped(&Session());
    wrapped.SetObjectTypeKey(A);
    wrapped.SetOTPLink(cToB);
    EXPECT_TRUE(wrapped.IsFromBasedOnType());
    const QString wrapping = QStringLiteral(
        " SELECT \r\nINCLUDE_LINK.SRC_BB, \r\nINCLUDE_LINK.SRC_ID, \r\n [LINK_SQL].TGT_BB, \r\n [LINK_SQL].TGT_ID,  \r\n"
        " [LINK_SQL].SEQ_ID,  \r\n [LINK_SQL].TGT_DAT,  \r\n [LINK_SQL].TGT_TIM,  \r\n [LINK_SQL].TGT_ORDR \r\n FROM \r\n"
        "(\r\n%1\r\n)[LINK_SQL]\r\n JOIN \r\n(\r\n%2\r\n)INCLUDE_LINK\r\n ON \r\n"
        "INCLUDE_LINK.TGT_BB = [LINK_SQL].SRC_BB AND \r\nINCLUDE_LINK.TGT_ID = [LINK_SQL].SRC_ID\r\n")
                                 .arg(ownSql, includeSql);
    wrapped.SetIgnoreSecurity(true);
    EXPECT_EQ(wrapped.SQL(app, at, 4), wrapping);
    // With security the including objects are limited to those whose rights node lets the user
    // view the property.
    wrapped.SetIgnoreSecurity(false);
    const TskObjectKey user = Session().CurrentAssociateKey();
    const QString rights = QStringLiteral(
        "\r\n INNER JOIN  DBO.FUNC_LKMV_GKUA(7,900,%1,%2,0,%3) [K_0_%3]\r\n ON [K_0_%3].[O_BB] = INCLUDE_LINK.SRC_BB AND"
        " [K_0_%3].[O_ID] = INCLUDE_LINK.SRC_ID\r\n INNER JOIN [DBO].[NPR] ON [K_0_%3].[N_ID] = [DBO].[NPR].[N_ID] AND"
        " [K_0_%3].[N_BB] = [DBO].[NPR].[N_BB]  WHERE [DBO].[NPR].[OTPID] = 7202 AND [DBO].[NPR].[OTPBB] = 0 AND"
        " ([DBO].[NPR].[SR] & 1 = 1) \r\n")
                               .arg(user.Birthbase)
                               .arg(qint64(user.Identifier))
                               .arg(TypeA);
    EXPECT_EQ(wrapped.SQL(app, at, 4), wrapping + rights);
    // A step on the declaring type is not wrapped.
    EXPECT_EQ(own.SQL(app, at, 4), ownSql);
}

}  // namespace
}  // namespace kvtest
