// Rule groups of properties: the tree, its write in one go and its read back, deletes with
// children, identifiers, and what the property's states and moves do with the groups.
#include "MSK_DeletedLogEntries.h"
#include "MSK_PropertyRuleGroups.h"

#include "PathModelTestSupport.h"

namespace kvtest {
namespace {

class PropertyRuleGroupsTest : public PathModelTest {
protected:
    TskObjectTypeProperty* Code() { return Property(FProject, 301); }
    TskObjectTypeProperty* Budget() { return Property(FProject, 302); }

    // A rule testing the last property of the steps.
    TskObjectTypePropertyRuleGroupRule* AddRule(TskObjectTypePropertyRuleGroup& AGroup, std::initializer_list<Step> ASteps,
                                                int8_t AOperator)
    {
        TskObjectTypePropertyRuleGroupRule* rule = AGroup.Rules()->New();
        AddPath(*rule->PropertyFQOTPS(), ASteps);
        rule->_SetOperator(AOperator);
        return rule;
    }

    // A root visibility group (OR) of ACode with two rules and a child group (AND) with one.
    TskObjectTypePropertyRuleGroup* BuildTree(TskObjectTypeProperty& AProperty)
    {
        TskObjectTypePropertyRuleGroup* root = AProperty.RuleGroups()->New(nullptr, RuleGroupClassVisibility);
        root->_SetOperator(RuleGroupOperatorOr);
        AddRule(*root, {{30, 300, 0}, {31, 312, 0}}, 18)->SetValueChoice(1);
        TskObjectTypePropertyRuleGroupRule* budget = AddRule(*root, {{30, 302, 0}}, 10);
        budget->SetValueNumber(2.5);
        budget->SetOrder(1);
        TskObjectTypePropertyRuleGroup* child = root->AddRuleGroup(root, RuleGroupClassVisibility);
        AddRule(*child, {{30, 301, 0}}, 18)->SetValueChoice(0);
        return root;
    }

    // Reserves the identifiers the list counts, gives them out, writes and completes.
    int32_t WriteGroups(TskObjectTypePropertyRuleGroupList& AList, TskObjectTypeIDs* ACounts = nullptr)
    {
        TskObjectTypeIDs counts{};
        AList.CountNewIDs(counts);
        if (ACounts)
            *ACounts = counts;
        TskObjectTypeIDs next{};
        if (counts[idcPropertyRuleGroups] > 0) {
            EXPECT_EQ(FConnection->ReserveOTPRGIDs(counts[idcPropertyRuleGroups], next[idcPropertyRuleGroups]), 1);
        }
        if (counts[idcPropertyRuleGroupRules] > 0) {
            EXPECT_EQ(FConnection->ReserveOTPRGRIDs(counts[idcPropertyRuleGroupRules], next[idcPropertyRuleGroupRules]), 1);
        }
        if (counts[idcPathSets] > 0) {
            EXPECT_EQ(FConnection->ReserveFQOTPSSIDs(counts[idcPathSets], next[idcPathSets]), 1);
        }
        AList.SetNewIDs(next);
        const int32_t result = AList.Write(DbListWriteAll, nullptr);
        if (result == 1)
            AList.WriteSucceeded();
        else
            AList.ClearNewIDs();
        return result;
    }

    // The rule groups of Code as a fresh model on another connection reads them.
    struct Fresh {
        TskMeshvaultConnection* Connection;
        std::unique_ptr<TskObjectTypeList> List;
        TskObjectTypeProperty* Property;
    };
    Fresh ReadFresh(int32_t APropertyID = 301)
    {
        Fresh fresh{&LoggedInModel(), nullptr, nullptr};
        fresh.List = std::make_unique<TskObjectTypeList>(fresh.Connection);
        EXPECT_EQ(fresh.List->Read(), 1) << fresh.List->Messages().toStdString();
        TskObjectType* project = fresh.List->ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
        fresh.Property = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, APropertyID));
        return fresh;
    }

    // "class/operator[rule operator …]{children}" of a level, groups split by ";".
    static QString DescribeTree(TskObjectTypePropertyRuleGroupList& AList)
    {
        QStringList groups;
        for (int32_t i = 0; i < AList.Count(); ++i) {
            TskObjectTypePropertyRuleGroup* group = AList._GetItemsByIndex(i);
            QStringList rules;
            for (int32_t j = 0; j < group->Rules()->Count(); ++j) {
                TskObjectTypePropertyRuleGroupRule* rule = group->Rules()->_GetItemsByIndex(j);
                rules << QStringLiteral("%1:%2:%3:%4:%5")
                             .arg(rule->_GetOperator())
                             .arg(rule->GetValueNumber())
                             .arg(rule->GetValueChoice())
                             .arg(rule->GetOrder())
                             .arg(Describe(*rule->PropertyFQOTPS()));
            }
            groups << QStringLiteral("%1/%2[%3]{%4}")
                          .arg(group->_GetClass())
                          .arg(group->_GetOperator())
                          .arg(rules.join(u' '))
                          .arg(DescribeTree(*group->RuleGroups()));
        }
        return groups.join(u';');
    }

    int64_t Rows(const char* ATable) { return StoredCount(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(ATable))); }
};

TEST_F(PropertyRuleGroupsTest, ATreeIsWrittenGroupByGroupAndReadsBackEqual)
{
    BuildTree(*Code());
    TskObjectTypeIDs counts{};
    ASSERT_EQ(WriteGroups(*Code()->RuleGroups(), &counts), 1) << Code()->RuleGroups()->Messages().toStdString();
    EXPECT_EQ(counts[idcPropertyRuleGroups], 2);
    EXPECT_EQ(counts[idcPropertyRuleGroupRules], 3);
    EXPECT_EQ(counts[idcPathSets], 3) << "one per rule with a path; no value paths";
    EXPECT_EQ(Code()->RuleGroups()->RecordState(), drsSync);
    EXPECT_EQ(Rows("OTPRG"), 2);
    EXPECT_EQ(Rows("OTPRGR"), 3);

    const QString written = DescribeTree(*Code()->RuleGroups());
    Fresh fresh = ReadFresh();
    TskObjectTypePropertyRuleGroupList& groups = *fresh.Property->RuleGroups();
    ASSERT_EQ(groups.Count(), 1) << "the child group sits under its parent, not at the root";
    EXPECT_EQ(DescribeTree(groups), written);
    EXPECT_EQ(written, QStringLiteral("0/1[18:0:1:-1:30.300/0@0 31.312/0@1 10:2.5:-1:1:30.302/0@0]{0/0[18:0:0:-1:30.301/0@0]{}}"));
    TskObjectTypePropertyRuleGroup* child = groups._GetItemsByIndex(0)->RuleGroups()->_GetItemsByIndex(0);
    EXPECT_EQ(child->GetParentRuleGroupID(), groups._GetItemsByIndex(0)->GetRuleGroupID());
    EXPECT_EQ(child->ParentRuleGroup(), nullptr) << "a read child keeps only the parent's identifier";
    TskObjectTypePropertyRuleGroupRule* rule = groups._GetItemsByIndex(0)->Rules()->_GetItemsByIndex(0);
    EXPECT_TRUE(MatchKeys(rule->VFQOTPS, TskFullQualifiedObjectTypePropertySetKey{-1, -1}));
    EXPECT_EQ(rule->ValueFQOTPS()->Properties()->Count(), 0);
    EXPECT_EQ(rule->ValueFQOTPS()->RecordState(), drsSync);
    EXPECT_EQ(rule->GetObjectTypeProperty()->Key().Identifier, 312);
}

TEST_F(PropertyRuleGroupsTest, RootsChildrenAndUse)
{
    TskObjectTypePropertyRuleGroupList& groups = *Code()->RuleGroups();
    TskObjectTypePropertyRuleGroup* root = BuildTree(*Code());
    EXPECT_EQ(root->_GetOperator(), RuleGroupOperatorOr);
    EXPECT_EQ(groups._GetRootRuleGroup(RuleGroupClassMandatory), nullptr);
    EXPECT_EQ(groups._GetRootRuleGroup(RuleGroupClassVisibility), root);
    TskObjectTypePropertyRuleGroup* child = root->RuleGroups()->_GetItemsByIndex(0);
    EXPECT_EQ(child->_GetClass(), RuleGroupClassVisibility);
    EXPECT_EQ(child->_GetOperator(), RuleGroupOperatorAnd);
    EXPECT_TRUE(groups.IsObjectTypePropertyUsed(Code())) << "only the child's rule names Code";
    EXPECT_TRUE(groups.IsObjectTypePropertyUsed(Property(FTask, 312)));
    EXPECT_FALSE(groups.IsObjectTypePropertyUsed(Property(FTask, 311)));
    EXPECT_TRUE(groups.IsObjectTypeUsed(FTask));
    EXPECT_EQ(groups.DeleteByID(77), 53065);
    EXPECT_EQ(groups.Delete(static_cast<TskObjectTypePropertyRuleGroup*>(nullptr)), 53065);
    EXPECT_EQ(root->Rules()->DeleteByID(77), 53069);
    EXPECT_EQ(root->Rules()->Delete(static_cast<TskObjectTypePropertyRuleGroupRule*>(nullptr)), 53068);
}

TEST_F(PropertyRuleGroupsTest, DeletingANewRootFreesItAtOnce)
{
    TskObjectTypePropertyRuleGroupList& groups = *Code()->RuleGroups();
    ASSERT_EQ(groups.Delete(BuildTree(*Code())), 1);
    EXPECT_EQ(groups.Count(), 0);
}

TEST_F(PropertyRuleGroupsTest, ADeletedStoredTreeLeavesTheStoreWithItsRulesAndPaths)
{
    TskObjectTypePropertyRuleGroupList& groups = *Code()->RuleGroups();
    TskObjectTypePropertyRuleGroup* root = BuildTree(*Code());
    ASSERT_EQ(WriteGroups(groups), 1);
    ASSERT_EQ(groups.Delete(root), 1);
    ASSERT_EQ(groups.Count(), 1) << "a stored group stays, marked delete";
    EXPECT_EQ(root->TdbObjectTypePropertyRuleGroup::RecordState(), drsDelete);
    EXPECT_EQ(root->RuleGroups()->_GetItemsByIndex(0)->TdbObjectTypePropertyRuleGroup::RecordState(), drsDelete);

    TskDeletedLogEntries::Instance().Clear();
    groups.AddDeletedLogEntries({});
    QStringList tables;
    for (const TskDeletedLogEntry& entry : TskDeletedLogEntries::Instance().Entries())
        tables << entry.TN;
    EXPECT_EQ(tables, QStringList({QStringLiteral("OTPRG"), QStringLiteral("OTPRG")}));
    TskDeletedLogEntries::Instance().Clear();

    TskMeshvaultScript script;
    ASSERT_EQ(groups.Write(DbListWriteAll, &script), 1);
    ASSERT_EQ(script.count(), 2);
    EXPECT_TRUE(script.at(0).contains(QStringLiteral("dbo.SKOTPRG_D"))) << "the child first";
    ASSERT_EQ(WriteGroups(groups), 1);
    EXPECT_EQ(groups.Count(), 0);
    EXPECT_EQ(Rows("OTPRG"), 0);
    EXPECT_EQ(Rows("OTPRGR"), 0);
    EXPECT_EQ(Rows("FQOTPS"), 0) << "the rules' paths go with their group";
}

TEST_F(PropertyRuleGroupsTest, ADeletedRuleTakesItsPathAlong)
{
    TskObjectTypePropertyRuleGroupList& groups = *Code()->RuleGroups();
    TskObjectTypePropertyRuleGroup* root = BuildTree(*Code());
    ASSERT_EQ(WriteGroups(groups), 1);
    ASSERT_EQ(root->Rules()->Delete(root->Rules()->_GetItemsByIndex(1)), 1);
    ASSERT_EQ(WriteGroups(groups), 1);
    EXPECT_EQ(root->Rules()->Count(), 1);
    EXPECT_EQ(Rows("OTPRGR"), 2);
    EXPECT_EQ(Rows("FQOTPS"), 3) << "two steps of the first rule, one of the child's";
}

TEST_F(PropertyRuleGroupsTest, ARuleThatNamesNoPropertyStopsTheWrite)
{
    TskObjectTypePropertyRuleGroup* root = BuildTree(*Code());
    TskObjectTypePropertyRuleGroupRule* bad = root->Rules()->New();
    bad->_SetOperator(18);
    bad->PropertyFQOTPS()->Properties()->Add()->PropertyItems()->Add(nullptr, nullptr);
    EXPECT_EQ(WriteGroups(*Code()->RuleGroups()), 52045);
    EXPECT_EQ(root->ID, -1) << "identifiers given back";
    EXPECT_EQ(bad->PropertyFQOTPS()->SID, -1);
}

TEST_F(PropertyRuleGroupsTest, SettersMarkOnlyChanges)
{
    TskObjectTypePropertyRuleGroup* root = BuildTree(*Code());
    ASSERT_EQ(WriteGroups(*Code()->RuleGroups()), 1);
    TskObjectTypePropertyRuleGroupRule* rule = root->Rules()->_GetItemsByIndex(1);
    rule->SetValueNumber(2.5);
    rule->SetOrder(1);
    root->_SetOperator(RuleGroupOperatorOr);
    EXPECT_EQ(root->RecordState(), drsSync);
    rule->SetValueNumber(std::nan(""));
    EXPECT_EQ(rule->RecordState(), drsChanged);
    EXPECT_EQ(root->RecordState(), drsChanged) << "a group answers its rules' state";
}

TEST_F(PropertyRuleGroupsTest, StatesThatNoLongerAskForRulesDropTheRootGroup)
{
    struct Case {
        const char* Name;
        bool Mandatory;
        uint8_t Value;
        bool Kept;
    } cases[] = {{"visible 1", false, 1, false}, {"visible 2", false, 2, true}, {"visible 3", false, 3, true},
                 {"visible 0", false, 0, false}, {"mandatory 1", true, 1, false}, {"mandatory 4", true, 4, true},
                 {"mandatory 3", true, 3, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TskObjectTypePropertyRuleGroupList& groups = *Code()->RuleGroups();
        groups.Clear();
        const int8_t kind = k.Mandatory ? RuleGroupClassMandatory : RuleGroupClassVisibility;
        groups.New(nullptr, kind);
        groups.New(nullptr, int8_t(1 - kind));
        const int32_t result = k.Mandatory ? Code()->SetMandatoryState(k.Value, FProject) : Code()->SetVisibleState(k.Value, FProject);
        EXPECT_EQ(result, 1) << Code()->Messages().toStdString();
        EXPECT_EQ(groups._GetRootRuleGroup(kind) != nullptr, k.Kept);
        EXPECT_NE(groups._GetRootRuleGroup(int8_t(1 - kind)), nullptr) << "the other class stays";
    }
}

TEST_F(PropertyRuleGroupsTest, AMoveAcrossAPropertyARuleUsesIsRefused)
{
    FList->AllPropertiesPositionCheck();
    ASSERT_EQ(Property(FProject, 300)->_GetOrder(FProject), 0);
    ASSERT_EQ(Code()->_GetOrder(FProject), 1);
    ASSERT_EQ(Budget()->_GetOrder(FProject), 2);
    TskObjectTypePropertyRuleGroup* root = Budget()->RuleGroups()->New(nullptr, RuleGroupClassVisibility);
    AddRule(*root, {{30, 300, 0}, {31, 312, 0}}, 18);
    struct Case {
        const char* Name;
        TskObjectTypeProperty* Moving;
        int16_t Order;
        bool Allowed;
    } cases[] = {{"Budget over Tasks, which its rule uses", Budget(), 0, false},
                 {"Budget over Code only", Budget(), 1, true},
                 {"Budget where it is", Budget(), 2, true},
                 {"Tasks over Budget, whose rule uses it", Property(FProject, 300), 2, false},
                 {"Tasks over Code only", Property(FProject, 300), 1, true},
                 {"beyond the last order", Code(), 20000, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(k.Moving->OrderAllowed(k.Order, FProject), k.Allowed);
    }
    EXPECT_FALSE(Property(FProject, 300)->ParentAllowed(Budget(), FProject)) << "Tasks would pass Budget, whose rule uses it";
    EXPECT_TRUE(Budget()->ParentAllowed(Property(FProject, 300), FProject)) << "right after Tasks passes Code only";
    EXPECT_TRUE(Budget()->ParentAllowed(Code(), FProject));
    EXPECT_FALSE(Budget()->ParentAllowed(Budget(), FProject));
    Budget()->_SetParent(FProject, Code());
    EXPECT_EQ(Budget()->_GetPosition(FProject)->GetParent(), Code());
    EXPECT_EQ(Budget()->_GetOrder(FProject), 2) << "right after Code";
}

}  // namespace
}  // namespace kvtest
