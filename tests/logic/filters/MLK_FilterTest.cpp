// The filter on doubles: defaults, reading, deleting, switches and their propagation, the
// critical section, names, list fields, removing connections and the unique-id walks.
#include "FilterTestSupport.h"
#include "WriteQueueTestSupport.h"

#include "MLK_Utilities.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kvtest;

namespace {

TskObjectKey K(int64_t AId)
{
    return TskObjectKey::Create(5, AId);
}

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override { context.Cache = &cache; }

    // A combi filter in memory whose connections carry the given filters and unique ids.
    TlkFilterPtr Combi(const std::vector<std::pair<TlkFilterPtr, double>>& AConnections)
    {
        auto filter = std::make_shared<TlkFilter>(&context, FilterResultType);
        filter->SetFilterType(FilterTypeCombi);
        for (const auto& [connected, id] : AConnections) {
            TlkFilterConnection* connection = filter->GetCombiFilterConnections()->CreateAndAdd();
            connection->SetTempFilter(connected);
            connection->SetUniqueID(id);
        }
        return filter;
    }
    TlkFilterPtr Plain(uint8_t AType = FilterTypeRule)
    {
        auto filter = std::make_shared<TlkFilter>(&context, FilterResultType);
        filter->SetFilterType(AType);
        return filter;
    }

    TFilterContextDouble context;
    TlkFilterCache cache{&context, nullptr};
};

TEST_F(FilterTest, ANewFilterHasTheCreationDefaults)
{
    TlkFilter filter(&context, FilterResultType);
    EXPECT_EQ(filter.GetFilterType(), 0);
    EXPECT_EQ(filter.GetChoice44(), 3);
    EXPECT_EQ(filter.GetResultOTKey().Identifier, FilterResultType.Identifier);
    EXPECT_EQ(filter.RecordState(), drsNew);
    EXPECT_TRUE(filter.Key().IsUndefinedKey());
    EXPECT_EQ(filter.GetCombiFilterType(), 255);
    EXPECT_EQ(filter.GetScope(), 0);
    EXPECT_TRUE(filter.GetOwnerKey().IsUndefinedKey());
    EXPECT_TRUE(filter.GetIncludeRowIDInSQL());
    EXPECT_FALSE(filter.GetIncludeRowCount());
    EXPECT_TRUE(filter.ShowAllOnNoIDs());
    EXPECT_TRUE(filter.IncludeOutdatedColumn());
    EXPECT_TRUE(filter.FormatChoiceColumns());
    EXPECT_TRUE(filter.FetchLinksAsCaption());
    EXPECT_TRUE(filter.ConvertKeyToHexKey());
    EXPECT_FALSE(filter.IgnoreSecurity());
    EXPECT_EQ(filter.ResultsSortOrder(), rsoNone);
    EXPECT_TRUE(filter.CanViewResults());
    EXPECT_EQ(filter.GetMessageClassCode(), QStringLiteral("LK_F"));
    context.OverridesSecurity = true;
    EXPECT_TRUE(TlkFilter(&context, FilterResultType).IgnoreSecurity());
}

TEST_F(FilterTest, ResultTypeAndScopeFollowTheirValues)
{
    TlkFilter filter(&context, UndefinedObjectTypeKey);
    EXPECT_TRUE(filter.GetResultOTKey().IsUndefinedKey());
    filter.SetScope((1u << fsDomain) | (1u << fsView));
    EXPECT_TRUE(filter.IsDomainScope());
    EXPECT_FALSE(filter.IsListScope());
    EXPECT_TRUE(filter.IsViewScope());
    filter.SetScope(0);
    EXPECT_EQ(filter.GetScope(), 0);
    filter.SetOwnerKey(K(3));
    EXPECT_EQ(filter.GetOwnerKey().Identifier, 3);
    EXPECT_EQ(filter.Publish(false), 1);
    EXPECT_EQ(filter.GetChoice276(), 1);
    filter.Publish(true);
    EXPECT_EQ(filter.GetChoice276(), 0);
}

TEST_F(FilterTest, ReadTakesValuesFieldsRuleGroupAndConnections)
{
    StoreFilter(context.Reader, K(10), FilterTypeRule);
    StoreFilter(context.Reader, K(1), FilterTypeCombi,
                {{FilterFieldsProperty, {K(40), K(41)}}, {FilterRuleGroupProperty, {K(50)}},
                 {FilterConnectionsProperty, {K(20), K(21)}}});
    context.Reader.Object(K(1)).Values[FilterNameProperty] = QStringLiteral("Open orders");
    StoreConnection(context.Reader, K(20), K(10), 1, {K(60)});
    StoreConnection(context.Reader, K(21), K(10), 2, {K(61), K(62)});
    TlkFilter filter(&context, UndefinedObjectTypeKey);
    filter.SetKey(K(1));
    ASSERT_EQ(filter.Read({-2, -2}), 1);
    EXPECT_EQ(filter.GetName(), QStringLiteral("Open orders"));
    EXPECT_EQ(filter.GetFilterType(), FilterTypeCombi);
    EXPECT_EQ(filter.RecordState(), drsSync);
    ASSERT_EQ(filter.Fields()->Count(), 2);
    EXPECT_EQ(filter.Fields()->Items(1)->Key().Identifier, 41);
    EXPECT_EQ(filter.RuleGroup()->Key().Identifier, 50);
    const TlkFilterConnectionList& connections = *filter.GetCombiFilterConnections();
    ASSERT_EQ(connections.Count(), 2);
    EXPECT_EQ(connections._GetItemsByIndex(1)->Paths()->Count(), 2);
    EXPECT_EQ(connections._GetItemsByIndex(1)->GetFilterKey().Identifier, 10);
    EXPECT_EQ(connections._GetItemsByIndex(1)->Paths()->ResultOTKey().Identifier, FilterResultType.Identifier);
    EXPECT_TRUE(filter.CanViewResults());
}

TEST_F(FilterTest, ReadReplacesTheCreationDefaults)
{
    context.Reader.Object(K(3)).ObjectTypeKey = FilterObjectTypeKey;  // a filter without values
    TlkFilter filter(&context, FilterResultType);
    filter.SetKey(K(3));
    ASSERT_EQ(filter.Read({-2, -2}), 1);
    EXPECT_EQ(filter.GetFilterType(), 255);
    EXPECT_EQ(filter.GetChoice44(), 255);
    EXPECT_TRUE(filter.GetResultOTKey().IsUndefinedKey());
    // 255 can be deleted.
    TWriteQueueLog queue;
    EXPECT_EQ(filter.Delete(queue), 1);
}

TEST_F(FilterTest, AWriteMarksThePartsReadOnlyForAFilterThatWasInSync)
{
    TlkFilter created(&context, FilterResultType);
    created.WriteSucceeded();
    EXPECT_FALSE(created.ReadStatus().PropertyRead({0, FilterRuleGroupProperty}));
    StoreFilter(context.Reader, K(4), FilterTypeRule, {{FilterRuleGroupProperty, {K(50), K(51)}}});
    TlkFilter read(&context, FilterResultType);
    read.SetKey(K(4));
    EXPECT_EQ(read.Read({-2, -2}), 53244);  // the rule group and connections stay unread
    EXPECT_FALSE(read.ReadStatus().PropertyRead({0, FilterConnectionsProperty}));
    read.WriteSucceeded();
    EXPECT_TRUE(read.ReadStatus().PropertyRead({0, FilterRuleGroupProperty}));
    EXPECT_TRUE(read.ReadStatus().PropertyRead({0, FilterConnectionsProperty}));
}

TEST_F(FilterTest, ReadWithTwoRuleGroupLinksStopsBeforeTheConnections)
{
    StoreFilter(context.Reader, K(10), FilterTypeRule);
    StoreFilter(context.Reader, K(1), FilterTypeCombi,
                {{FilterFieldsProperty, {K(40)}}, {FilterRuleGroupProperty, {K(50), K(51)}},
                 {FilterConnectionsProperty, {K(20)}}});
    StoreConnection(context.Reader, K(20), K(10), 1);
    TlkFilter filter(&context, UndefinedObjectTypeKey);
    filter.SetKey(K(1));
    EXPECT_EQ(filter.Read({-2, -2}), 53244);
    QStringList messages;
    filter.GetMessageList(messages);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QStringLiteral(" [LK_F.R1] \tToo many rules objects included"));
    EXPECT_EQ(filter.Fields()->Count(), 1);
    EXPECT_EQ(filter.GetCombiFilterConnections()->Count(), 0);
    EXPECT_TRUE(filter.ReadStatus().PropertyRead({0, FilterFieldsProperty}));
    EXPECT_FALSE(filter.ReadStatus().PropertyRead({0, FilterConnectionsProperty}));
    EXPECT_FALSE(filter.CanViewResults());
}

TEST_F(FilterTest, AConnectionWhoseFilterCannotBeHadFailsItsRead)
{
    StoreFilter(context.Reader, K(1), FilterTypeCombi, {{FilterConnectionsProperty, {K(20)}}});
    StoreConnection(context.Reader, K(20), K(99), 1);  // no such filter
    TlkFilter filter(&context, UndefinedObjectTypeKey);
    filter.SetKey(K(1));
    EXPECT_EQ(filter.Read({-2, -2}), 140);
    TlkFilterConnection connection(&context);  // neither a key nor a temporary filter
    EXPECT_EQ(connection.Read({-2, -2}), 140);
}

TEST_F(FilterTest, AFilterReferringToItselfThroughItsConnectionsStopsWithACode)
{
    StoreFilter(context.Reader, K(1), FilterTypeCombi, {{FilterConnectionsProperty, {K(20)}}});
    StoreConnection(context.Reader, K(20), K(1), 1);
    EXPECT_FALSE(cache._GetItemsByKey(K(1)));
    TlkFilter filter(&context, UndefinedObjectTypeKey);
    filter.SetKey(K(1));
    EXPECT_EQ(filter.Read({-2, -2}), FilterRefersToItself);

    // In memory: a combi whose connection carries the combi itself.
    const TlkFilterPtr combi = Combi({});
    combi->GetCombiFilterConnections()->CreateAndAdd()->SetTempFilter(combi);
    EXPECT_TRUE(combi->RefersToItself());
    EXPECT_EQ(combi->EnterCriticalSection(), FilterRefersToItself);
    EXPECT_TRUE(combi->CriticalSection().try_lock());  // nothing left held
    combi->CriticalSection().unlock();
    combi->SetShowAllUserKeys(true);
    combi->SetIgnoreSecurity(true);
    EXPECT_TRUE(combi->ShowAllUserKeys());
    EXPECT_EQ(combi->GetResultsUniqueID(), QString());
    EXPECT_EQ(combi->GetResultUniqueID(), QString());
    EXPECT_FALSE(combi->ContainsMEFilter());
    combi->GetCombiFilterConnections()->Clear();  // let go of the loop
}

TEST_F(FilterTest, DeleteRefusesSystemAndFixedKinds)
{
    for (int kind : {0, 1, 3, 4, 5, 255}) {
        TWriteQueueLog queue;
        TlkFilter filter(&context, FilterResultType);
        filter.SetKey(K(7));
        filter.SetChoice44(uint8_t(kind));
        const bool refused = kind != 3 && kind != 255;
        EXPECT_EQ(filter.Delete(queue), refused ? 53246 : 1) << kind;
        QStringList messages;
        filter.GetMessageList(messages);
        if (refused) {
            EXPECT_TRUE(queue.Entries.isEmpty());
            EXPECT_EQ(messages, QStringList{QStringLiteral(" [LK_F.D] \tSystem and Fixed filters can not be deleted")});
        } else {
            EXPECT_EQ(queue.Entries, QStringList{QStringLiteral("LK_F 5;7 4")}) << kind;
        }
    }
}

struct RemoveCase {
    const char* Name;
    int Connections;  // of a combi filter; -1: a rule filter
    int Remove;       // index; -1 none; 9 a connection of another filter
    int32_t Code;
    const char* Site;
    int PathsDeletedAt;  // connection index whose paths are deleted; -1 none
};

TEST_F(FilterTest, RemoveFilterConnectionFollowsItsTable)
{
    const std::vector<RemoveCase> cases{
        {"RFC1 none given", 3, -1, 53245, "RFC1", -1},
        {"RFC2 not a combi", -1, 9, 53245, "RFC2", -1},
        {"RFC3 no connections", 0, 9, 53245, "RFC3", -1},
        {"RFC4 not in the list", 2, 9, 53245, "RFC4", -1},
        {"last one", 3, 2, 1, "", -1},
        {"first of three", 3, 0, 1, "", 1},
        {"middle of three", 3, 1, 1, "", 2},
    };
    for (const RemoveCase& c : cases) {
        TlkFilter filter(&context, FilterResultType);
        filter.SetFilterType(c.Connections < 0 ? FilterTypeRule : FilterTypeCombi);
        std::vector<TlkFilterConnection*> items;
        for (int i = 0; i < std::max(c.Connections, 0); ++i) {
            TlkFilterConnection* item = filter.GetCombiFilterConnections()->CreateAndAdd();
            TlkPath* stored = item->Paths()->AddPath();
            stored->SetKey(K(100 + i));
            stored->SetRecordState(drsSync);
            item->Paths()->AddPath();  // a new, unstored path
            items.push_back(item);
        }
        TlkFilterConnection other(&context);
        TlkFilterConnection* target = c.Remove < 0 ? nullptr : c.Remove == 9 ? &other : items[size_t(c.Remove)];
        const TlkFilterConnection* following =
            c.PathsDeletedAt >= 0 ? items[size_t(c.PathsDeletedAt)] : nullptr;
        EXPECT_EQ(filter.RemoveFilterConnection(target), c.Code) << c.Name;
        QStringList messages;
        filter.GetMessageList(messages);
        if (*c.Site) {
            ASSERT_EQ(messages.size(), 1) << c.Name;
            EXPECT_TRUE(messages.first().startsWith(QStringLiteral(" [LK_F.%1] \t").arg(QLatin1String(c.Site)))) << c.Name;
            EXPECT_EQ(filter.GetCombiFilterConnections()->Count(), std::max(c.Connections, 0)) << c.Name;
        } else {
            EXPECT_TRUE(messages.isEmpty()) << c.Name;
            EXPECT_EQ(filter.GetCombiFilterConnections()->Count(), c.Connections - 1) << c.Name;
        }
        for (int i = 0; i < filter.GetCombiFilterConnections()->Count(); ++i) {
            const TlkFilterConnection* item = filter.GetCombiFilterConnections()->_GetItemsByIndex(i);
            if (item == following) {
                ASSERT_EQ(item->Paths()->Count(), 1) << c.Name;  // the unstored path is gone
                EXPECT_EQ(item->Paths()->Items(0)->RecordState(), drsDelete) << c.Name;
            } else {
                EXPECT_EQ(item->Paths()->Count(), 2) << c.Name;
            }
        }
    }
}

TEST_F(FilterTest, FormattedNames)
{
    EXPECT_EQ(TlkFilter::_GetFormattedName(QString(), K(12), QStringLiteral("3")), QStringLiteral("[FILTER_5_12_3]"));
    EXPECT_EQ(TlkFilter::_GetFormattedName(QStringLiteral("R"), K(12), QStringLiteral("1.2")),
              QStringLiteral("[FILTER_R5_12_1.2]"));
    EXPECT_EQ(TlkFilter::_GetFormattedName(QString(), UndefinedObjectKey, QStringLiteral("3")),
              QStringLiteral("[FILTER__3]"));
    TlkFilter filter(&context, FilterResultType);
    EXPECT_EQ(filter._O_IXViewName(), QStringLiteral("[IX_VIEW_O_1_77]"));
}

TEST_F(FilterTest, FixedFilterQuestions)
{
    TlkFilter filter(&context, FilterResultType);
    filter.SetChoice44(1);
    filter.SetName(QStringLiteral("Something else"));
    bool isAll = true;
    EXPECT_EQ(filter.IsAllFilter(isAll), 1);
    EXPECT_FALSE(isAll);
    filter.SetName(QStringLiteral("__FIXED_FILTERNAME_ALL"));
    filter.IsAllFilter(isAll);
    EXPECT_TRUE(isAll);
    const TlkFilterPtr me = std::make_shared<TlkFilter>(&context, AssociateObjectTypeKey);
    me->SetChoice44(1);
    me->SetFilterType(FilterTypeIDs);
    EXPECT_TRUE(me->_IsMEFilter());
    EXPECT_TRUE(Combi({{Plain(), 1}, {Combi({{me, 4}}), 2}})->ContainsMEFilter());
    EXPECT_FALSE(Combi({{Plain(), 1}})->ContainsMEFilter());
}

TEST_F(FilterTest, AddListFieldsTakesTheListPropertiesWithTheirUniqueIDs)
{
    context.TypeProperties = {
        {{0, 701}, 1, 0, 1, 0, 3},   // taken
        {{0, 702}, 2, 5, 3, 9, 1},   // taken, first by order
        {{0, 703}, 0, 0, 1, 0, 2},   // state 0
        {{0, 704}, 1, 6, 1, 0, 4},   // class 6
        {{0, 705}, 1, 0, 2, 0, 5},   // list state 2 not asked for
        {{0, 706}, 1, 0, 1, 4, 6},   // a link, links included
        {{0, 707}, 1, 0, 1, 5, 7},   // kind 5
    };
    const TlkFilterPtr combi = Combi({{Plain(), 1}, {Combi({{Plain(), 3}}), 2}});
    ASSERT_EQ(combi->GetResultUniqueID(), QStringLiteral("2.3"));
    TlkFieldList fields(context.FieldContext());
    combi->AddListFields(FilterResultType, &fields, (1u << 1) | (1u << 3), K(900), QStringLiteral("1"), true, true);
    ASSERT_EQ(fields.Count(), 3);
    EXPECT_EQ(fields.Items(0)->ObjectTypePropertyKey().Identifier, 702);
    EXPECT_EQ(fields.Items(1)->ObjectTypePropertyKey().Identifier, 701);
    EXPECT_EQ(fields.Items(2)->ObjectTypePropertyKey().Identifier, 706);
    for (int i = 0; i < fields.Count(); ++i)
        EXPECT_EQ(fields.Items(i)->UniqueID(), QStringLiteral("1.2.3"));
    TlkFieldList unprefixed(context.FieldContext());
    combi->AddListFields(FilterResultType, &unprefixed, 1u << 1, K(900), QString(), true, false);
    ASSERT_EQ(unprefixed.Count(), 1);
    EXPECT_EQ(unprefixed.Items(0)->UniqueID(), QStringLiteral("2.3"));
    TlkFieldList unrestricted(context.FieldContext());
    Plain()->AddListFields(FilterResultType, &unrestricted, 0, K(900), QStringLiteral("7"), false, false);
    ASSERT_EQ(unrestricted.Count(), 5);
    EXPECT_EQ(unrestricted.Items(0)->UniqueID(), QStringLiteral("7"));
    combi->AddListFields(FilterResultType, nullptr, 0xFF, K(900), QString(), true, true);  // no list: nothing
}

TEST_F(FilterTest, UniqueIDWalks)
{
    // A combi whose last connection (2) joins a combi whose last connection (5) joins a rule filter.
    const TlkFilterPtr inner = Combi({{Plain(), 4}, {Plain(), 5}});
    const TlkFilterPtr outer = Combi({{Plain(), 1}, {inner, 2}});
    EXPECT_EQ(outer->GetResultsUniqueID(), QStringLiteral("2.5"));
    EXPECT_EQ(outer->GetResultUniqueID(), QStringLiteral("2.5"));
    EXPECT_EQ(Plain()->GetResultsUniqueID(), QString());
    EXPECT_EQ(Combi({})->GetResultsUniqueID(), QString());

    // The last connection marked for deletion: only GetResultUniqueID follows it.
    outer->GetCombiFilterConnections()->_GetItemsByIndex(1)->SetRecordState(drsDelete);
    EXPECT_EQ(outer->GetResultsUniqueID(), QString());
    EXPECT_EQ(outer->GetResultUniqueID(), QStringLiteral("2.5"));

    // Connection 4 to a rule filter.
    const TlkFilterConnection* four = inner->GetCombiFilterConnections()->_GetItemsByIndex(0);
    EXPECT_EQ(four->_GetResultsUniqueID(true), QStringLiteral("4"));
    EXPECT_EQ(four->_GetResultsUniqueID(false), QStringLiteral("4"));
    const TlkFilterConnection* two = outer->GetCombiFilterConnections()->_GetItemsByIndex(1);
    EXPECT_EQ(two->_GetResultsUniqueID(true), QStringLiteral("2.5"));
    EXPECT_EQ(two->_GetResultsUniqueID(false), QStringLiteral("2"));

    // A connection that yields no filter: the walks answer the empty text.
    const TlkFilterPtr broken = Combi({{nullptr, 8}});
    EXPECT_EQ(broken->GetResultsUniqueID(), QString());
    EXPECT_EQ(broken->GetResultUniqueID(), QString());
}

TEST_F(FilterTest, MEFilterChain)
{
    const TlkFilterPtr me = std::make_shared<TlkFilter>(&context, AssociateObjectTypeKey);
    me->SetChoice44(1);
    me->SetFilterType(FilterTypeIDs);
    const TlkFilterPtr middle = Combi({{Plain(), 2}, {me, 7}});
    const TlkFilterPtr outer = Combi({{Plain(), 1}, {middle, 3}});
    TlkFilterConnection top(&context);
    top.SetTempFilter(outer);
    top.SetUniqueID(1);
    EXPECT_EQ(top._GetMEFilterResultsUniqueID(true), QStringLiteral("1.3.7"));
    EXPECT_EQ(top._GetMEFilterResultsUniqueID(false), QStringLiteral("1.3"));
    TlkFilterConnection plain(&context);
    plain.SetTempFilter(Plain());
    EXPECT_EQ(plain._GetMEFilterResultsUniqueID(true), QString());
}

TEST_F(FilterTest, PropagatingSettersReachConnectedFiltersThatDiffer)
{
    const TlkFilterPtr deepest = Plain();
    const TlkFilterPtr holder = Combi({{deepest, 1}});
    const TlkFilterPtr combi = Combi({{Plain(), 1}, {holder, 2}});
    combi->SetIgnoreObjectState(true);
    EXPECT_TRUE(holder->IgnoreObjectState());
    EXPECT_TRUE(deepest->IgnoreObjectState());

    // A connected filter that already holds the value is not visited further.
    holder->SetUseParams(true);
    deepest->SetUseParams(false);
    combi->SetUseParams(true);
    EXPECT_FALSE(deepest->UseParams());

    // Not propagating.
    combi->SetFormatChoiceColumns(false);
    EXPECT_TRUE(holder->FormatChoiceColumns());
    combi->SetIncludePreviewSize(25);
    EXPECT_TRUE(combi->IncludePreviewSize());
    EXPECT_EQ(combi->PreviewSize(), 25);

    // Ignore-security goes to every connected filter, whatever it held.
    holder->SetIgnoreSecurity(true);
    combi->SetIgnoreSecurity(true);
    EXPECT_TRUE(deepest->IgnoreSecurity());

    // A rule filter keeps its switches to itself.
    const TlkFilterPtr rule = Plain();
    rule->SetShowAllOnNoIDs(false);
    EXPECT_FALSE(rule->ShowAllOnNoIDs());
}

TEST_F(FilterTest, TheCriticalSectionTakesConnectedFiltersDepthFirst)
{
    const TlkFilterPtr deepest = Plain();
    const TlkFilterPtr holder = Combi({{deepest, 1}});
    const TlkFilterPtr combi = Combi({{holder, 1}, {nullptr, 2}});
    ASSERT_EQ(combi->EnterCriticalSection(), 1);
    bool othersGotOne = true;
    std::thread other([&] { othersGotOne = deepest->CriticalSection().try_lock(); });
    other.join();
    EXPECT_FALSE(othersGotOne);
    combi->LeaveCriticalSection();
    std::thread after([&] {
        othersGotOne = deepest->CriticalSection().try_lock() && holder->CriticalSection().try_lock() &&
                       combi->CriticalSection().try_lock();
        if (othersGotOne) {
            deepest->CriticalSection().unlock();
            holder->CriticalSection().unlock();
            combi->CriticalSection().unlock();
        }
    });
    after.join();
    EXPECT_TRUE(othersGotOne);
}

TEST_F(FilterTest, RightsChainStopsAtTheFirstRefusal)
{
    TlkFilter filter(&context, FilterResultType);
    context.InstancesAnswer = 4001;
    context.TypeAnswer = 4002;
    EXPECT_EQ(filter.HasRightToExecute(K(1)), 4001);
    EXPECT_EQ(filter.HasRightToView(K(1)), 4002);
    context.InstancesAnswer = AppSecurityUndefined;
    EXPECT_EQ(filter.HasRightToExecute(K(1)), 15001);
    filter.SetIgnoreSecurity(true);
    EXPECT_EQ(filter.HasRightToExecute(K(1)), 1);
    filter.SetIgnoreSecurity(false);
    context.InstancesAnswer = 1;
    context.TypeAnswer = 1;
    EXPECT_EQ(filter.HasRightToExecute(K(1)), 1);
    // A rule on a property the app may not view.
    context.Rules.AddProperty(701, dkNumber);
    context.Rules.ViewAnswer = 1014;
    filter.RuleGroup()->AddRule()->SetRuleProperty({0, 701});
    EXPECT_EQ(filter.HasRightToExecute(K(1)), 1014);
}

TEST_F(FilterTest, PropertyReferencesOfRulesConnectedFiltersAndPaths)
{
    const TlkFilterPtr rule = Plain();
    rule->RuleGroup()->AddRule()->SetRuleProperty({0, 701});
    rule->RuleGroup()->AddRuleGroup()->AddRule()->SetRuleProperty({0, 702});
    const TlkFilterPtr combi = Combi({{rule, 1}});
    combi->GetCombiFilterConnections()->_GetItemsByIndex(0)->Paths()->AddPath()->AddLink(
        std::make_unique<TStepDouble>(10, 0));
    TlkDOTOTPReferencesItem references(FilterResultType);
    ASSERT_EQ(combi->GetOTPReferences(references), 1);
    QList<int32_t> ids;
    for (const TskObjectTypePropertyKey& key : references.FOTPKeys)
        ids << key.Identifier;
    EXPECT_EQ(ids, (QList<int32_t>{701, 702, 10}));
    // A connection without a filter.
    TlkDOTOTPReferencesItem broken(FilterResultType);
    EXPECT_EQ(Combi({{nullptr, 2}})->GetOTPReferences(broken), 140);
}

TEST_F(FilterTest, WritingQueuesPartsLinksAndTheFilter)
{
    TWriteQueueLog queue;
    TlkFilter filter(&context, FilterResultType);
    filter.SetKey(K(1));
    filter.SetFilterType(FilterTypeCombi);
    TlkField* field = filter.Fields()->CreateAndAddObject();
    field->SetKey(K(40));
    TlkFilterConnection* connection = filter.GetCombiFilterConnections()->CreateAndAdd();
    connection->SetKey(K(20));
    ASSERT_EQ(filter.AddToObjectWriteQueue(queue), 1);
    EXPECT_TRUE(queue.Entries.contains(QStringLiteral("+ link 5;1 0;46 5;40")));
    EXPECT_TRUE(queue.Entries.contains(QStringLiteral("+ link 5;1 0;45 5;20")));
    EXPECT_EQ(queue.Entries.last(), QStringLiteral("LK_F 5;1 1"));
    filter.WriteSucceeded();
    EXPECT_EQ(filter.RecordState(), drsSync);
}

}  // namespace
