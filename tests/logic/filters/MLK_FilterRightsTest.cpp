// The right to execute and to view a filter on the embedded store: the definition security of
// the app's active mode for the result type, then the rule properties.
#include "MLK_AppSecurity.h"
#include "MLK_Filter.h"
#include "MLK_MeshvaultFilterSession.h"

#include "MSK_MeshvaultConnection.h"

#include "../rights/RightsTestSupport.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

const TskObjectKey U1{1, 401};
const TskObjectKey A1{1, 501};
const TskObjectKey R1{1, 101};
const TskObjectKey Node2{1, 902};

TskObjectTypeKey Type(int32_t AId) { return TskObjectTypeKey::Create(0, 1, AId); }

// Type 50 in use: its node 2 of role R1 may view property 60, not 63; type 54 has no rights at all.
class FilterRightsTest : public RightsSessionTest {
protected:
    void SetUp() override
    {
        RightsSessionTest::SetUp();
        StoreType(50, 5, 1, 1);
        StoreType(54, 5, 1, 3);
        StoreProperty(50, 60, 5);
        StoreProperty(50, 63, 5);
        StoreAssignment(R1, U1, A1);
        StoreRows(QStringLiteral("INSERT INTO RMP (RMP_NBB, RMP_NID, RMP_HOBB, RMP_HOID, RMP_ROLEBB, RMP_ROLEID, "
                                 "RMP_OTBB, RMP_OTID, RMP_AVAIL, RMP_ROOTCR, RMP_CR, RMP_PNBB, RMP_PNID, RMP_LPBB, "
                                 "RMP_LPID, RMP_LDIR) VALUES (1, 902, 0, 0, 1, 101, 1, 50, 0, 1, 1, 1, 999, 1, 60, 0)"));
        StoreRight(Node2, 60, 1);
        EXPECT_EQ(SessionLogin(NewSession()), 1) << session->GetMessages().toStdString();
        session->Connection()->CurrentAssociateKey = U1;
        security = std::make_shared<TlkAppSecurity>(session.get(), A1);
        ASSERT_EQ(security->Read(), 1) << security->GetMessages().toStdString();
        filters = std::make_unique<TlkMeshvaultFilterSession>(
            session.get(), [this](TlkMeshvault*, const TskObjectKey& AKey) { return AKey.Identifier == A1.Identifier ? security : nullptr; });
    }
    void TearDown() override
    {
        filters.reset();
        security.reset();
        RightsSessionTest::TearDown();
    }

    std::unique_ptr<TlkFilter> Filter(int32_t AType, int32_t ARuleProperty = 0)
    {
        auto filter = std::make_unique<TlkFilter>(filters.get(), Type(AType));
        filter->SetIgnoreSecurity(false);
        if (ARuleProperty)
            filter->RuleGroup()->AddRule()->SetRuleProperty(TskObjectTypePropertyKey::Create(1, ARuleProperty));
        return filter;
    }

    TlkAppSecurityPtr security;
    std::unique_ptr<TlkMeshvaultFilterSession> filters;
};

TEST_F(FilterRightsTest, TheChainOfRightsStopsAtTheFirstRefusal)
{
    TlkDefinitionSecurity& definitions = security->ActiveMode().Definitions();
    ASSERT_EQ(definitions.CanViewInstancesOf(Type(50)), 1);
    EXPECT_EQ(Filter(50, 60)->HasRightToExecute(A1), 1);
    EXPECT_EQ(Filter(50, 60)->HasRightToView(A1), 1);

    // A type the user may not see: the definition security's code.
    const int32_t typeCode = definitions.CanViewInstancesOf(Type(54));
    ASSERT_NE(typeCode, 1);
    EXPECT_EQ(Filter(54)->HasRightToExecute(A1), typeCode);

    // A rule on a property without view right: its code.
    const int32_t propertyCode = definitions.CanViewObjectTypeProperty(Type(50), TskObjectTypePropertyKey::Create(1, 63));
    ASSERT_NE(propertyCode, 1);
    EXPECT_EQ(Filter(50, 63)->HasRightToExecute(A1), propertyCode);

    // Ignoring security: 1 whatever the rights.
    auto ignoring = Filter(54, 63);
    ignoring->SetIgnoreSecurity(true);
    EXPECT_EQ(ignoring->HasRightToExecute(A1), 1);

    // An app security that cannot be had.
    EXPECT_EQ(Filter(50, 60)->HasRightToExecute(TskObjectKey{1, 599}), 15001);
    EXPECT_EQ(Filter(50, 60)->HasRightToView(TskObjectKey{1, 599}), 15001);
}

}  // namespace
