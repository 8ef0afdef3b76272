#include "MLK_FilterRuleGroup.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

bool IsActiveState(TdbRecordState AState)
{
    return AState == drsNew || AState == drsSync || AState == drsChanged;
}

// S joined with T by J, as the group builds its text; an empty T is skipped.
void JoinCondition(QString& S, const QString& T, const QString& J)
{
    if (T.isEmpty())
        return;
    S = S.isEmpty() ? T : S + J + T + CRLF;
}

}  // namespace

TlkFilterRuleGroup::TlkFilterRuleGroup(IlkFilterRuleContext* AContext, const TskObjectTypeKey& AResultOTKey,
                                       const TskObjectKey& AParentRuleGroupKey)
    : FContext(AContext),
      FResultOTKey(AResultOTKey),
      FParentRuleGroupKey(AParentRuleGroupKey),
      FRules(std::make_unique<TlkFilterRuleList>(AContext)),
      FRuleGroups(std::make_unique<TlkFilterRuleGroupList>(AContext))
{
}

TlkFilterRuleGroup::~TlkFilterRuleGroup() = default;

void TlkFilterRuleGroup::Assign(const TlkFilterRuleGroup& ASource)
{
    FKey = ASource.FKey;
    FRecordState = ASource.FRecordState;
    FOperator = ASource.FOperator;
    FParentRuleGroupKey = ASource.FParentRuleGroupKey;
    FRules->Assign(*ASource.FRules);
    FRuleGroups->Assign(*ASource.FRuleGroups);
    FResultOTKey = ASource.FResultOTKey;
}

int32_t TlkFilterRuleGroup::RuleCount() const
{
    return FRules ? FRules->Count() : -1;
}

int32_t TlkFilterRuleGroup::RuleGroupCount() const
{
    return FRuleGroups ? FRuleGroups->Count() : -1;
}

TlkFilterRule* TlkFilterRuleGroup::AddRule()
{
    return FRules->Add(std::make_unique<TlkFilterRule>(FContext, FResultOTKey));
}

TlkFilterRuleGroup* TlkFilterRuleGroup::AddRuleGroup()
{
    return FRuleGroups->Add(std::make_unique<TlkFilterRuleGroup>(FContext, FResultOTKey, FKey));
}

void TlkFilterRuleGroup::DeleteRule(TlkFilterRule* ARule)
{
    FRules->Delete(ARule);
}

void TlkFilterRuleGroup::DeleteRuleGroup(TlkFilterRuleGroup* ARuleGroup)
{
    if (!ARuleGroup)
        return;
    // The sub-group with the same object key: a copy of a group deletes the group itself.
    TlkFilterRuleGroup* own = ARuleGroup->Key().IsUndefinedKey() ? ARuleGroup : FRuleGroups->ItemsByKey(ARuleGroup->Key());
    if (own)
        FRuleGroups->Delete(own);
}

TlkFilterRule* TlkFilterRuleGroup::GetRule(const TskObjectTypePropertyKey& AKey) const
{
    for (int32_t i = 0; i < FRules->Count(); ++i)
        if (MatchKeys(FRules->Items(i)->GetRuleProperty(), AKey))
            return FRules->Items(i);
    for (int32_t i = 0; i < FRuleGroups->Count(); ++i)
        if (TlkFilterRule* rule = FRuleGroups->Items(i)->GetRule(AKey))
            return rule;
    return nullptr;
}

void TlkFilterRuleGroup::Clear()
{
    FRules->Clear();
    FRuleGroups->Clear();
}

TdbRecordState TlkFilterRuleGroup::RecordState() const
{
    if (FRecordState == drsSync && (FRules->RecordState() != drsSync || FRuleGroups->RecordState() != drsSync))
        return drsChanged;
    return FRecordState;
}

bool TlkFilterRuleGroup::GetIsActive() const
{
    return IsActiveState(RecordState());
}

QString TlkFilterRuleGroup::SQL(int32_t& ARuleGroupID, bool AIncludeRightToView) const
{
    if (!GetIsActive())
        return QString();
    const QString join = FOperator == 1 ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
    QString text;
    for (int32_t i = 0; i < FRuleGroups->Count(); ++i)
        JoinCondition(text, FRuleGroups->Items(i)->SQL(ARuleGroupID, AIncludeRightToView), join);
    for (int32_t i = 0; i < FRules->Count(); ++i) {
        ++ARuleGroupID;
        JoinCondition(text, FRules->Items(i)->SQL(ARuleGroupID, i, AIncludeRightToView), join);
    }
    return text.trimmed().isEmpty() ? text : u'(' + text + u')';
}

int32_t TlkFilterRuleGroup::GetRightToViewConditionsSQL(const QStringList& AColumns, QString& ASQL,
                                                        const TlkFilterRuleGroup* AGroup)
{
    if (!AGroup)
        return SecurityInvalidRuleGroup;
    int32_t result = 1;
    for (int32_t i = 0; i < AGroup->FRuleGroups->Count() && result == 1; ++i)
        result = GetRightToViewConditionsSQL(AColumns, ASQL, AGroup->FRuleGroups->Items(i));
    for (int32_t i = 0; i < AGroup->FRules->Count() && result == 1; ++i) {
        const TlkFilterRule* rule = AGroup->FRules->Items(i);
        if (!rule)
            return SecurityInvalidRuleGroupRule;
        QString condition;
        result = rule->GetRightToViewConditionSQL(AColumns, condition);
        if (!condition.isEmpty())
            ASQL += (ASQL.isEmpty() ? QString() : QStringLiteral(" AND ")) + condition;
    }
    return result;
}

void TlkFilterRuleGroup::NPRLimitationConditions(QStringList& AConditions) const
{
    for (int32_t i = 0; i < FRuleGroups->Count(); ++i)
        FRuleGroups->Items(i)->NPRLimitationConditions(AConditions);
    for (int32_t i = 0; i < FRules->Count(); ++i)
        FRules->Items(i)->NPRLimitationConditions(AConditions);
}

int32_t TlkFilterRuleGroup::HasRightToView(const TskObjectKey& AAppKey) const
{
    const int32_t result = FRules->HasRightToView(AAppKey);
    return result == 1 ? FRuleGroups->HasRightToView(AAppKey) : result;
}

bool TlkFilterRuleGroup::ContainsNonCaptionFields() const
{
    return FRules->ContainsNonCaptionFields() || FRuleGroups->ContainsNonCaptionFields();
}

bool TlkFilterRuleGroup::ContainsGeneratedFields() const
{
    return FRules->ContainsGeneratedFields() || FRuleGroups->ContainsGeneratedFields();
}

int32_t TlkFilterRuleGroup::AddToObjectWriteQueue(IlkFilterWriteQueue& AQueue)
{
    for (int32_t i = 0; i < FRules->Count(); ++i) {
        TlkFilterRule* rule = FRules->Items(i);
        const TdbRecordState state = rule->RecordState();
        int32_t result = rule->AddToObjectWriteQueue(AQueue);
        if (result == 1 && (state == drsNew || state == drsDelete))
            result = AQueue.QueueLink(FKey, RuleGroupRulesProperty, rule->Key(), state == drsDelete);
        if (result != 1)
            return result;
    }
    for (int32_t i = 0; i < FRuleGroups->Count(); ++i) {
        TlkFilterRuleGroup* group = FRuleGroups->Items(i);
        const TdbRecordState state = group->FRecordState;
        int32_t result = group->AddToObjectWriteQueue(AQueue);
        const TdbRecordState queued = group->FRecordState;
        if (result == 1 && (state == drsNew || queued == drsDelete) && !(state == drsNew && queued == drsDelete))
            result = AQueue.QueueLink(FKey, RuleGroupSubGroupsProperty, group->Key(), queued == drsDelete);
        if (result != 1)
            return result;
    }
    if (FRules->Count() < 1 && FRuleGroups->Count() < 1)
        FRecordState = FRecordState == drsNew ? drsUndefined : drsDelete;
    if (FRecordState == drsUndefined)
        return 1;  // never stored: nothing to write or delete
    return AQueue.QueueObject(GetMessageClassCode(), FKey, FRecordState);
}

int32_t TlkFilterRuleGroup::AddToObjectWriteQueue()
{
    IlkFilterWriteQueue* queue = ThreadFilterWriteQueue();
    return queue ? AddToObjectWriteQueue(*queue) : 1;
}

// ---------------------------------------------------------------------------------------

void TlkFilterRuleGroupList::Assign(const TlkFilterRuleGroupList& ASource)
{
    FItems.clear();
    for (const auto& source : ASource.FItems) {
        auto group = std::make_unique<TlkFilterRuleGroup>(FContext, source->ResultOTKey(), source->ParentRuleGroupKey());
        group->Assign(*source);
        FItems.push_back(std::move(group));
    }
}

