// Object matching rules: numbering of groups and rules, order moves, validity, and a header
// written as a script, run, and read back.
#include "MSK_DeletedLogEntries.h"
#include "MSK_ObjectMatchingRules.h"

#include "PathModelTestSupport.h"

namespace kvtest {
namespace {

class MatchingRulesTest : public PathModelTest {
protected:
    std::unique_ptr<TskObjectMatchingRules> NewHeader()
    {
        return std::make_unique<TskObjectMatchingRules>(FConnection, FList.get(), FProject->Guid());
    }

    // A rule of AGroup over Project's property AProperty.
    TskObjectMatchingRuleGroupRule* AddRule(TskObjectMatchingRuleGroup& AGroup, int32_t AProperty)
    {
        TskObjectMatchingRuleGroupRule* rule = AGroup.Rules()->Add();
        rule->FullQualifiedProperty()->Properties()->Add()->PropertyItems()->Add(Property(FProject, AProperty), FProject);
        return rule;
    }

    // Groups "GID/GORDR:" with their rules "RID/RORDR=path" split by "|".
    static QString DescribeHeader(TskObjectMatchingRules& AHeader)
    {
        QStringList groups;
        for (int32_t i = 0; i < AHeader.RuleGroups()->Count(); ++i) {
            TskObjectMatchingRuleGroup* group = AHeader.RuleGroups()->ItemsByIndex(i);
            QStringList rules;
            for (int32_t j = 0; j < group->Rules()->Count(); ++j) {
                TskObjectMatchingRuleGroupRule* rule = group->Rules()->ItemsByIndex(j);
                rules << QStringLiteral("%1/%2=%3").arg(rule->RID).arg(rule->RORDR).arg(Describe(*rule->FullQualifiedProperty()));
            }
            groups << QStringLiteral("%1/%2:%3").arg(group->GID).arg(group->GORDR).arg(rules.join(u' '));
        }
        return groups.join(u'|');
    }

    // Reserves the set key, writes as a script, runs it and completes.
    int32_t WriteHeader(TskObjectMatchingRules& AHeader)
    {
        int32_t count = 0;
        AHeader.CountNewIDs(count);
        int32_t next = 0;
        if (count > 0) {
            EXPECT_EQ(FConnection->ReserveFQOTPSSIDs(count, next), 1);
        }
        AHeader.SetNewIDs(next);
        TskMeshvaultScript script;
        int32_t result = AHeader.Write(&script);
        if (result == 1 && !script.isEmpty())
            result = ExecuteMeshvaultScript(FConnection, script, 0);
        if (result == 1)
            AHeader.WriteSucceeded();
        return result;
    }

    std::unique_ptr<TskObjectMatchingRules> ReadBackHeader()
    {
        TdbObjectTypeDataSets sets(FConnection);
        EXPECT_EQ(sets.Open(AllObjectTypeDataSetKinds), 1);
        auto header = NewHeader();
        EXPECT_EQ(header->ReadForObjectType(sets, FProject->Key(), FConnection->HomeOrganizationKey), 1)
            << header->Messages().toStdString();
        return header;
    }
};

TEST_F(MatchingRulesTest, GroupsAndRulesAreNumberedAcrossTheHeader)
{
    auto header = NewHeader();
    TskObjectMatchingRuleGroup* first = header->RuleGroups()->Add();
    EXPECT_EQ(first->GID, 0);
    EXPECT_EQ(first->GORDR, 0);
    TskObjectMatchingRuleGroupRule* rule = AddRule(*first, 301);
    EXPECT_EQ(rule->RID, 0);
    EXPECT_EQ(rule->RORDR, 0);
    EXPECT_EQ(rule->FullQualifiedProperty()->Properties()->ItemsByIndex(0)->ID, 0) << "the path takes the rule's number";
    AddRule(*first, 302);
    TskObjectMatchingRuleGroup* second = header->RuleGroups()->Add();
    EXPECT_EQ(second->GID, 1);
    EXPECT_EQ(AddRule(*second, 303)->RID, 2) << "one above the highest of all groups";
    EXPECT_EQ(header->IsValid(), 1);
    header->RuleGroups()->Add();
    EXPECT_EQ(header->IsValid(), 6501) << "an empty group";
    EXPECT_EQ(NewHeader()->IsValid(), 1) << "no groups";
}

TEST_F(MatchingRulesTest, MovingARuleRenumbersTheOthers)
{
    auto header = NewHeader();
    TskObjectMatchingRuleGroup* group = header->RuleGroups()->Add();
    for (int32_t property : {301, 302, 303, 304})
        AddRule(*group, property);
    TskObjectMatchingRuleGroupRule* last = group->Rules()->ItemsByIndex(3);
    EXPECT_FALSE(last->CanChangeOrderTo(4));
    EXPECT_FALSE(last->CanChangeOrderTo(3));
    EXPECT_FALSE(last->CanChangeOrderTo(-1));
    EXPECT_TRUE(last->CanChangeOrderTo(0));
    last->ChangeOrderTo(0);
    QStringList order;
    for (int32_t i = 0; i < 4; ++i)
        order << QStringLiteral("%1:%2").arg(group->Rules()->ItemsByIndex(i)->RID).arg(group->Rules()->ItemsByIndex(i)->RORDR);
    EXPECT_EQ(order.join(u' '), QStringLiteral("3:0 0:1 1:2 2:3"));
}

TEST_F(MatchingRulesTest, AHeaderWrittenAsAScriptReadsBackEqual)
{
    auto header = NewHeader();
    TskObjectMatchingRuleGroup* first = header->RuleGroups()->Add();
    AddRule(*first, 301);
    AddRule(*first, 302);
    AddRule(*header->RuleGroups()->Add(), 303);
    ASSERT_EQ(WriteHeader(*header), 1) << header->Messages().toStdString();
    EXPECT_EQ(header->RecordState(), drsSync);
    EXPECT_EQ(header->SBB, FConnection->MeshvaultID());
    const QString written = DescribeHeader(*header);
    EXPECT_EQ(written, QStringLiteral("0/0:0/0=30.301/-1@0 1/1=30.302/-1@0|1/1:2/0=30.303/-1@0"));
    auto back = ReadBackHeader();
    EXPECT_EQ(DescribeHeader(*back), written);
    EXPECT_TRUE(MatchKeys(back->SetKey(), header->SetKey()));
    EXPECT_EQ(back->RecordState(), drsSync);

    // The first group leaves; its rules go from the store, the rest is renumbered.
    ASSERT_EQ(back->RuleGroups()->Delete(back->RuleGroups()->ItemsByIndex(0)), 1);
    EXPECT_EQ(back->RuleGroups()->ItemsByIndex(0)->GORDR, 0) << "the live group first";
    TskDeletedLogEntries::Instance().Clear();
    back->CollectDeletedLogEntries({});
    EXPECT_EQ(TskDeletedLogEntries::Instance().Count(), 2);
    TskDeletedLogEntries::Instance().Clear();
    ASSERT_EQ(WriteHeader(*back), 1) << back->Messages().toStdString();
    EXPECT_EQ(DescribeHeader(*back), QStringLiteral("1/0:2/0=30.303/-1@0"));
    EXPECT_EQ(DescribeHeader(*ReadBackHeader()), QStringLiteral("1/0:2/0=30.303/-1@0"));
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OMR")), 1);
}

TEST_F(MatchingRulesTest, APathThatCarriesAnotherNumberStopsTheWrite)
{
    auto header = NewHeader();
    TskObjectMatchingRuleGroupRule* rule = AddRule(*header->RuleGroups()->Add(), 301);
    rule->FullQualifiedProperty()->Properties()->ItemsByIndex(0)->ID = 5;
    EXPECT_EQ(WriteHeader(*header), 130);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OMR")), 0);
}

TEST_F(MatchingRulesTest, ARuleWithoutALivePathIsDeletedByTheNextWrite)
{
    auto header = NewHeader();
    TskObjectMatchingRuleGroup* group = header->RuleGroups()->Add();
    AddRule(*group, 301);
    AddRule(*group, 302);
    ASSERT_EQ(WriteHeader(*header), 1);
    TskObjectMatchingRuleGroupRule* rule = group->Rules()->ItemsByIndex(1);
    TskFullQualifiedObjectTypePropertyList& paths = *rule->FullQualifiedProperty()->Properties();
    ASSERT_EQ(paths.Delete(paths.ItemsByIndex(0)), 1);
    EXPECT_EQ(rule->RecordState(), drsDelete);
    ASSERT_EQ(WriteHeader(*header), 1);
    EXPECT_EQ(group->Rules()->Count(), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OMR")), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM FQOTPS")), 1);
}

}  // namespace
}  // namespace kvtest
