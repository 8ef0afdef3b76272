// Filters and the filter cache on the embedded store: stored filter objects read through the
// bulk read, one store read for many threads, the key lists, fixed filters and promotion.
#include "MLK_FilterConnection.h"
#include "MLK_Meshvault.h"
#include "MLK_MeshvaultFilterSession.h"

#include "CommandCounter.h"

#include "../session/HomeOrganizationTestSupport.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

namespace kvtest {
namespace {

const TskObjectKey Combi = TskObjectKey::Create(7, 9001);
const TskObjectKey Rule = TskObjectKey::Create(7, 9002);
const TskObjectKey FirstConnection = TskObjectKey::Create(7, 9011);
const TskObjectKey SecondConnection = TskObjectKey::Create(7, 9012);
const TskObjectKey App = TskObjectKey::Create(7, 9100);
const TskObjectKey View = TskObjectKey::Create(7, 9200);
const TskObjectTypeKey Orders{0, 7, 300};
const TskObjectTypeKey Persons{0, 0, 1};

QList<KeyText> T(const TskObjectKeys& AKeys)
{
    QList<KeyText> texts;
    for (const TskObjectKey& key : AKeys)
        texts.append(K(key));
    return texts;
}

class FilterStoreTest : public HomeOrganizationStoreTest {
protected:
    void SetUp() override
    {
        HomeOrganizationStoreTest::SetUp();
        TlkMeshvault& s = NewSession();
        ASSERT_EQ(SessionLogin(s), 1) << s.Messages().toStdString();
        home = s.CurrentHomeOrganizationKey();
        filters = std::make_unique<TlkMeshvaultFilterSession>(&s);
    }
    void TearDown() override
    {
        kves::CommandCounter::clear();
        filters.reset();
        HomeOrganizationStoreTest::TearDown();
    }

    void AddText(const TskObjectKey& AKey, int32_t AProperty, const QString& AText)
    {
        const qint64 property = AddValue(AKey, AProperty, QVariant(), QVariant());
        StoreRows(QStringLiteral("INSERT INTO OPVST (OPVST_ID, OPVST_TXT) VALUES (?, ?)"), {{property, AText}});
        StoreRows(QStringLiteral("INSERT INTO OPVTT (OPVTT_OPVOPBB, OPVTT_OPVOPID, OPVTT_OPVDAT, OPVTT_OPVTIM,"
                                 " OPVTT_LANG, OPVTT_STID) VALUES (7, ?, 45000, 0, 1033, ?)"),
                  {{property, property}});
    }
    void AddTypeLinks(const TskObjectKey& AKey, int32_t AProperty, const QList<TskObjectTypeKey>& ATypes)
    {
        const qint64 property = AddValue(AKey, AProperty, QVariant(), QVariant());
        for (const TskObjectTypeKey& type : ATypes)
            StoreRows(QStringLiteral("INSERT INTO OPVOTL (OPVOTL_OPVOPBB, OPVOTL_OPVOPID, OPVOTL_OPVDAT, OPVOTL_OPVTIM,"
                                     " OPVOTL_OTBB, OPVOTL_OTID) VALUES (7, ?, 45000, 0, ?, ?)"),
                      {{property, type.Birthbase, type.Identifier}});
    }
    void AddFilter(const TskObjectKey& AKey, uint8_t AType, uint8_t AKind, const TskObjectTypeKey& AResult,
                   const QString& AName = QString())
    {
        AddObject(AKey, 15, home);
        AddChoice(AKey, FilterTypeProperty, AType);
        AddChoice(AKey, FilterKindProperty, AKind);
        AddTypeLinks(AKey, FilterResultOTProperty, {AResult});
        if (!AName.isEmpty())
            AddText(AKey, FilterNameProperty, AName);
    }
    void AddConnection(const TskObjectKey& AKey, const TskObjectKey& AFilter, double AUniqueID, const QList<TskObjectKey>& APaths)
    {
        AddObject(AKey, 20, home);
        AddNumber(AKey, ConnectionUniqueIDProperty, AUniqueID);
        AddLinks(AKey, ConnectionFilterProperty, {AFilter});
        AddLinks(AKey, ConnectionPathsProperty, APaths);
    }
    // A combi filter with a rule group, two fields and two connections with paths to a rule filter.
    void StoreCombi()
    {
        AddFilter(Rule, FilterTypeRule, 3, Orders);
        AddFilter(Combi, FilterTypeCombi, 3, Orders, QStringLiteral("Open orders"));
        AddLinks(Combi, FilterFieldsProperty, {TskObjectKey::Create(7, 9301), TskObjectKey::Create(7, 9302)});
        AddLinks(Combi, FilterRuleGroupProperty, {TskObjectKey::Create(7, 9401)});
        AddLinks(Combi, FilterConnectionsProperty, {FirstConnection, SecondConnection});
        AddConnection(FirstConnection, Rule, 1, {TskObjectKey::Create(7, 9501)});
        AddConnection(SecondConnection, Rule, 2, {TskObjectKey::Create(7, 9502), TskObjectKey::Create(7, 9503)});
    }

    TlkFilterCache& Cache() { return *filters->FilterCache(); }

    TskObjectKey home;
    std::unique_ptr<TlkMeshvaultFilterSession> filters;
};

TEST_F(FilterStoreTest, AStoredCombiFilterReadsWithItsPartsFromTheStore)
{
    StoreCombi();
    const TlkFilterPtr filter = Cache()._GetItemsByKey(Combi);
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->GetName(), QStringLiteral("Open orders"));
    EXPECT_EQ(filter->GetFilterType(), FilterTypeCombi);
    EXPECT_EQ(filter->GetChoice44(), 3);
    EXPECT_EQ(filter->GetResultOTKey().Identifier, Orders.Identifier);
    ASSERT_EQ(filter->Fields()->Count(), 2);
    EXPECT_EQ(filter->Fields()->Items(0)->Key().Identifier, 9301);
    EXPECT_EQ(filter->RuleGroup()->Key().Identifier, 9401);
    const TlkFilterConnectionList& connections = *filter->GetCombiFilterConnections();
    ASSERT_EQ(connections.Count(), 2);
    EXPECT_EQ(connections._GetItemsByIndex(0)->GetFilterKey().Identifier, Rule.Identifier);
    EXPECT_EQ(connections._GetItemsByIndex(0)->Paths()->Count(), 1);
    EXPECT_EQ(connections._GetItemsByIndex(1)->Paths()->Count(), 2);
    EXPECT_EQ(connections._GetItemsByIndex(1)->Paths()->Items(1)->Key().Identifier, 9503);
    EXPECT_EQ(filter->GetResultsUniqueID(), QStringLiteral("2"));
    // The connected rule filter is shared through the cache.
    EXPECT_EQ(connections._GetItemsByIndex(0)->GetFilter(), Cache()._GetItemsByKey(Rule));
}

TEST_F(FilterStoreTest, ManyThreadsAskingOneUncachedFilterReadTheStoreOnce)
{
    AddFilter(Rule, FilterTypeRule, 3, Orders);
    kves::CommandCounter::watch(QStringLiteral("LKMV_VIEWS_FILTERS_BR"));
    constexpr int Threads = 6;
    std::barrier start(Threads);
    std::vector<TlkFilterPtr> got(Threads);
    std::vector<std::thread> askers;
    for (int i = 0; i < Threads; ++i)
        askers.emplace_back([&, i] {
            session->RegisterThread(QStringLiteral("FilterAsker%1").arg(i));
            start.arrive_and_wait();
            got[size_t(i)] = Cache()._GetItemsByKey(Rule);
            session->UnRegisterThread();
        });
    for (std::thread& t : askers)
        t.join();
    EXPECT_EQ(kves::CommandCounter::count(), 1);
    ASSERT_TRUE(got[0]);
    for (const TlkFilterPtr& filter : got)
        EXPECT_EQ(filter, got[0]);
    EXPECT_EQ(Cache().Count(), 1);
}

TEST_F(FilterStoreTest, AnUnknownKeyGivesNone)
{
    kves::CommandCounter::watch(QStringLiteral("LKMV_VIEWS_FILTERS_BR"));
    EXPECT_FALSE(Cache()._GetItemsByKey(TskObjectKey::Create(7, 4711)));
    EXPECT_EQ(kves::CommandCounter::count(), 1);
    EXPECT_EQ(Cache().Count(), 0);
}

TEST_F(FilterStoreTest, KeyListsOfAppsAndObjects)
{
    AddFilter(Rule, FilterTypeRule, 3, Orders);
    AddFilter(Combi, FilterTypeCombi, 3, Persons);
    AddObject(App, 4, home);
    AddLinks(App, 517, {Combi, Rule});
    AddLinks(App, 516, {Rule});
    TskObjectKeys keys;
    ASSERT_EQ(Cache().GetFilterKeys(keys, App, Orders), 1);
    EXPECT_EQ(T(keys), T({Rule}));
    ASSERT_EQ(Cache().GetFilterKeys(keys, App), 1);
    EXPECT_EQ(T(keys), T({Combi, Rule}));
    ASSERT_EQ(Cache().GetLimitationKeys(keys, App), 1);
    EXPECT_EQ(T(keys), T({Rule}));
    ASSERT_EQ(Cache().GetLimitationKeys(keys, App, Persons), 1);
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(FilterStoreTest, FixedFiltersAreKeptUntilClear)
{
    const TskObjectKey me = TskObjectKey::Create(7, 9601);
    const TskObjectKey all = TskObjectKey::Create(7, 9602);
    const TskObjectKey other = TskObjectKey::Create(7, 9603);
    const TskObjectKey limitation = TskObjectKey::Create(7, 9604);
    AddFilter(me, FilterTypeIDs, 1, Persons, QStringLiteral("__fixed_filtername_me"));
    AddFilter(all, FilterTypeRule, 1, Orders, QStringLiteral("__FIXED_FILTERNAME_ALL"));
    AddFilter(other, FilterTypeRule, 1, Orders, QStringLiteral("Something"));
    AddFilter(limitation, FilterTypeRule, 5, Orders);
    AddFilter(Rule, FilterTypeRule, 3, Orders);  // not fixed
    kves::CommandCounter::watch(QStringLiteral("LKMV_GFF"));
    TlkFixedFilters fixed;
    ASSERT_EQ(Cache().GetFixedFilterKeys(fixed, QList<TskObjectTypeKey>{Persons, Orders}), 1);
    ASSERT_EQ(fixed.size(), 3);
    EXPECT_EQ(K(fixed[0].Key), K(me));
    EXPECT_EQ(fixed[0].FixedFilterType, 1);
    EXPECT_EQ(fixed[1].FixedFilterType, 0);
    EXPECT_EQ(fixed[2].FixedFilterType, 255);
    TskObjectKeys keys;
    ASSERT_EQ(Cache().GetFixedFilterKeys(keys, QList<TskObjectTypeKey>{Persons, Persons}), 1);
    EXPECT_EQ(T(keys), T({me, me}));
    EXPECT_EQ(kves::CommandCounter::count(), 1);
    ASSERT_EQ(Cache().GetAllFixedLimitationKeys(keys), 1);
    EXPECT_EQ(T(keys), T({limitation}));
    ASSERT_EQ(Cache().GetPossibleFilterKeys(keys, App, Orders), 1);
    EXPECT_EQ(T(keys), T({all, other}));
    Cache().Clear();
    ASSERT_EQ(Cache().GetFixedFilterKeys(keys, Orders), 1);
    EXPECT_EQ(kves::CommandCounter::count(), 2);
}

TEST_F(FilterStoreTest, AnOrganisationWithoutFixedFiltersAsksEveryTime)
{
    kves::CommandCounter::watch(QStringLiteral("LKMV_GFF"));
    TskObjectKeys keys;
    EXPECT_EQ(Cache().GetFixedFilterKeys(keys, Orders), 1);
    EXPECT_EQ(Cache().GetFixedFilterKeys(keys, Orders), 1);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(kves::CommandCounter::count(), 2);
}

TEST_F(FilterStoreTest, PromoteFiltersPublishesTheFiltersOfAView)
{
    StoreCombi();
    AddChoice(Rule, FilterPublicationProperty, 1);
    AddChoice(Combi, FilterPublicationProperty, 1);
    AddObject(View, 30, home);
    AddLinks(View, 600, {Combi});
    ASSERT_EQ(Cache().PromoteFilters(View), 1);
    for (const TskObjectKey& key : {Rule, Combi}) {
        const TlkFilterPtr filter = Cache()._GetItemsByKey(key);
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->GetChoice276(), 0) << key.Identifier;
    }
}

TEST_F(FilterStoreTest, RightsWithoutAnAppSecurityAnswer15001)
{
    AddFilter(Rule, FilterTypeRule, 3, Orders);
    const TlkFilterPtr filter = Cache()._GetItemsByKey(Rule);
    ASSERT_TRUE(filter);
    filter->SetIgnoreSecurity(false);
    EXPECT_EQ(filter->HasRightToExecute(App), 15001);
    EXPECT_EQ(filter->HasRightToView(App), 15001);
    filter->SetIgnoreSecurity(true);
    EXPECT_EQ(filter->HasRightToExecute(App), 1);
}

TEST_F(FilterStoreTest, KeyListsNeedALoggedInSession)
{
    session->Logout();
    TskObjectKeys keys;
    EXPECT_EQ(Cache().GetFilterKeys(keys, App, Orders), 12);
    EXPECT_EQ(Cache().PromoteFilters(View), 12);
    EXPECT_FALSE(Cache()._GetItemsByKey(Rule));
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

TEST_F(FilterStoreTest, LeavingTheHomeOrganisationClearsTheSessionsFilters)
{
    AddFilter(Rule, FilterTypeRule, 3, Orders);
    TlkFilterCache& sessionCache = *session->FilterSession().FilterCache();
    EXPECT_EQ(&sessionCache, session->FilterSession().FilterCache());
    const TlkFilterPtr held = sessionCache._GetItemsByKey(Rule);
    ASSERT_TRUE(held);
    kves::CommandCounter::watch(QStringLiteral("LKMV_GFF"));
    TskObjectKeys keys;
    sessionCache.GetFixedFilterKeys(keys, Orders);
    ASSERT_EQ(sessionCache.Count(), 1);
    session->LeaveHomeOrganization();
    EXPECT_EQ(sessionCache.Count(), 0);
    EXPECT_EQ(held->GetFilterType(), FilterTypeRule);  // a holder keeps its filter
    sessionCache.GetFixedFilterKeys(keys, Orders);
    EXPECT_EQ(kves::CommandCounter::count(), 2);
}

}  // namespace
}  // namespace kvtest
