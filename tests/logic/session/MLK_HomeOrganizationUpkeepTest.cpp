// The session's own upkeep on entering a home organization: the administrative entry creates
// the organization's indexed views, and a failing creation leaves no half-entered session.
#include "MLK_HomeOrganizationUpkeep.h"
#include "HomeOrganizationTestSupport.h"

#include "FaultInjector.h"
#include "MLK_IndexViews.h"

namespace kvtest {
namespace {

class HomeOrganizationUpkeepTest : public HomeOrganizationStoreTest {
protected:
    void SetUp() override
    {
        HomeOrganizationStoreTest::SetUp();
        AddLanguage(1033);
        AddHomeOrganization(Organization, {1033}, {1033});
        ConfigureAdministrativeLoginName(StoreAdmin);
    }
    void TearDown() override
    {
        kves::FaultInjector::clear();
        upkeep.reset();
        HomeOrganizationStoreTest::TearDown();
    }
    TlkMeshvault& AdministrativeSession()
    {
        TlkMeshvault& s = NewSession();
        EXPECT_EQ(SessionLogin(s, StoreAdmin, StoreAdminPassword), 1) << s.Messages().toStdString();
        upkeep = std::make_unique<TlkHomeOrganizationUpkeep>(s, nullptr, [this] {
            ++removals;
            return 1;
        });
        s.SetHomeOrganizationUpkeep(upkeep.get());
        return s;
    }
    bool ViewsExist(TlkMeshvault& ASession)
    {
        bool exist = false;
        EXPECT_EQ(TlkIndexViews(ASession).IndexViewsExists(Organization, exist), 1) << ASession.Messages().toStdString();
        return exist;
    }

    std::unique_ptr<TlkHomeOrganizationUpkeep> upkeep;
    int removals = 0;
};

TEST_F(HomeOrganizationUpkeepTest, TheAdministrativeEntryCreatesTheMissingViews)
{
    TlkMeshvault& s = AdministrativeSession();
    ASSERT_FALSE(ViewsExist(s));
    ASSERT_EQ(s.EnterHomeOrganization(Organization, UndefinedObjectKey, false, true), 1) << s.Messages().toStdString();
    EXPECT_TRUE(ViewsExist(s));
    EXPECT_EQ(K(s.CurrentHomeOrganizationKey()), K(Organization));
    EXPECT_EQ(removals, 0) << "the administrative login has no unfinished objects of its own";
}

TEST_F(HomeOrganizationUpkeepTest, AFailingViewBatchLeavesNoHalfEnteredSession)
{
    TlkMeshvault& s = AdministrativeSession();
    kves::FaultInjector::armFault(QStringLiteral("[IX_C_PF_7_100]"), kves::FaultKind::Deadlock);
    const int32_t result = s.EnterHomeOrganization(Organization, UndefinedObjectKey, false, true);
    EXPECT_NE(result, 1);
    EXPECT_TRUE(s.Messages().contains(QStringLiteral("CreateIndexViews"))) << s.Messages().toStdString();
    EXPECT_EQ(K(s.CurrentHomeOrganizationKey()), K(TlkMeshvault::WorldHOKey()));
    EXPECT_EQ(K(s.Connection()->HomeOrganizationKey), K(TlkMeshvault::WorldHOKey()));
    EXPECT_FALSE(s.Connection()->GetADOConnection()->inTransaction());
    kves::FaultInjector::clear();
    EXPECT_FALSE(ViewsExist(s)) << "the failed run is rolled back as a whole";
    ASSERT_EQ(s.EnterHomeOrganization(Organization, UndefinedObjectKey, false, true), 1) << s.Messages().toStdString();
    EXPECT_TRUE(ViewsExist(s));
}

TEST_F(HomeOrganizationUpkeepTest, TheStandardDefinitionsNeedTheObjectTypeListAndRunWithoutObjects)
{
    AdministrativeSession();
    EXPECT_EQ(upkeep->CreateFilters(), 1);
    EXPECT_EQ(upkeep->CreateLimitations(), 1);
    EXPECT_EQ(upkeep->CreateTemplates(), 1);
    EXPECT_EQ(upkeep->SyncDefaultTemplates({{0, 0, 3}}), 1);
    EXPECT_EQ(upkeep->RemoveUnfinishedObjectsOfCurrentUser(), 1);
    EXPECT_EQ(removals, 1);
}

}  // namespace
}  // namespace kvtest
