#pragma once
// A rule group of a filter: its sub-groups and rules joined with AND or OR. The filter's
// WHERE clause is the root group's condition; one counter numbers every rule of the tree
// (sub-group rules before the group's own), which makes the language-bound aliases unique.
#include "MLK_FilterRule.h"

class TlkFilterRuleGroupList;

// Stored links of a group to its parts.
inline constexpr TskObjectTypePropertyKey RuleGroupRulesProperty{0, 163};
inline constexpr TskObjectTypePropertyKey RuleGroupSubGroupsProperty{0, 164};

// Codes of the right-to-view walk.
inline constexpr int32_t SecurityInvalidRuleGroup = 4010;
inline constexpr int32_t SecurityInvalidRuleGroupRule = 4011;

class TlkFilterRuleGroup {
public:
    TlkFilterRuleGroup(IlkFilterRuleContext* AContext, const TskObjectTypeKey& AResultOTKey,
                       const TskObjectKey& AParentRuleGroupKey);
    ~TlkFilterRuleGroup();

    QString GetMessageClassCode() const { return QStringLiteral("LK_FRG"); }
    void Assign(const TlkFilterRuleGroup& ASource);

    TskObjectTypeKey ResultOTKey() const { return FResultOTKey; }
    TskObjectKey ParentRuleGroupKey() const { return FParentRuleGroupKey; }
    // 1 joins with OR; every other value with AND.
    uint8_t GetOperator() const { return FOperator; }
    void SetOperator(uint8_t AOperator) { FOperator = AOperator; }
    TskObjectKey Key() const { return FKey; }
    void SetKey(const TskObjectKey& AKey) { FKey = AKey; }

    TlkFilterRuleList* Rules() const { return FRules.get(); }
    TlkFilterRuleGroupList* RuleGroups() const { return FRuleGroups.get(); }
    int32_t RuleCount() const;
    int32_t RuleGroupCount() const;

    TlkFilterRule* AddRule();
    TlkFilterRuleGroup* AddRuleGroup();
    void DeleteRule(TlkFilterRule* ARule);
    void DeleteRuleGroup(TlkFilterRuleGroup* ARuleGroup);
    // The first rule on the property: the group's own first, then depth first in the sub-groups.
    TlkFilterRule* GetRule(const TskObjectTypePropertyKey& AKey) const;
    void Clear();

    // The base state; in sync with a part list that is not reports changed.
    TdbRecordState RecordState() const;
    void SetRecordState(TdbRecordState AState) { FRecordState = AState; }
    bool GetIsActive() const;

    // The group's condition; ARuleGroupID counts the rules of the whole tree.
    QString SQL(int32_t& ARuleGroupID, bool AIncludeRightToView) const;
    static int32_t GetRightToViewConditionsSQL(const QStringList& AColumns, QString& ASQL, const TlkFilterRuleGroup* AGroup);
    void NPRLimitationConditions(QStringList& AConditions) const;
    int32_t HasRightToView(const TskObjectKey& AAppKey) const;
    bool ContainsNonCaptionFields() const;
    bool ContainsGeneratedFields() const;

    // Queues the rules and sub-groups with their links; a group left without rules and
    // sub-groups marks itself for deletion; then queues itself. The first failure is returned.
    int32_t AddToObjectWriteQueue(IlkFilterWriteQueue& AQueue);
    // The same on the calling thread's write queue; 1 and nothing queued when none is registered.
    int32_t AddToObjectWriteQueue();

private:
    IlkFilterRuleContext* FContext;
    TskObjectTypeKey FResultOTKey;
    TskObjectKey FParentRuleGroupKey;
    TskObjectKey FKey = TskObjectKey::Create(-1, -1);
    TdbRecordState FRecordState = drsNew;
    uint8_t FOperator = RuleOperatorUnset;
    std::unique_ptr<TlkFilterRuleList> FRules;
    std::unique_ptr<TlkFilterRuleGroupList> FRuleGroups;
};

class TlkFilterRuleGroupList : public TlkFilterItemList<TlkFilterRuleGroup> {
public:
    using TlkFilterItemList::TlkFilterItemList;
    QString GetMessageClassCode() const { return QStringLiteral("LK_FRGL"); }
    void Assign(const TlkFilterRuleGroupList& ASource);
};
