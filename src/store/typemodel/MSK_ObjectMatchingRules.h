#pragma once
// The object matching rules of an object type for one home organization: by which property
// values an object is recognised again (for example when imported data meets stored objects).
// Rules sit in ordered groups; each names one property through a path. The store keeps one row
// per rule that repeats its header's and group's columns, and the paths of all rules of a
// header as one set whose path numbers are the rule identifiers.

#include "MSK_MatchingRuleRecords.h"
#include "MSK_PropertyPaths.h"

#include <QUuid>
#include <memory>

class TdbObjectTypeDataSets;
class TskObjectMatchingRules;
class TskObjectMatchingRuleGroup;
class TskObjectMatchingRuleGroups;
class TskObjectMatchingRuleGroupRules;

// Codes of matching rules.
inline constexpr int32_t ObjectMatchingRuleGroupEmpty = 6501;
inline constexpr int32_t ObjectMatchingRulePathMismatch = 130;

class TskObjectMatchingRuleGroupRule : public TdbObjectMatchingRule {
public:
    TskObjectMatchingRuleGroupRule(TskMeshvaultConnection* AMeshvaultConnection, const QUuid& AObjectTypeGuid,
                                   TskObjectMatchingRuleGroupRules* AParentRules);

    void Assign(const TskObjectMatchingRuleGroupRule& Source);
    TskObjectMatchingRuleGroupRules* ParentRules() const { return FParentRules; }
    TskFullQualifiedObjectTypePropertySet* FullQualifiedProperty() const { return FFullQualifiedProperty.get(); }
    int16_t Order() const { return RORDR; }
    void SetOrder(int16_t AValue);
    bool CanChangeOrderTo(int16_t AOrder) const;
    void ChangeOrderTo(int16_t AOrder);
    int32_t IsValid() { return FFullQualifiedProperty->IsValid(); }

    // The row's columns, then the rule's path from the set's rows of its key and number.
    int32_t ReadFromObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets);
    // See the header's Write: a rule marked delete (or without a live path) is deleted, any
    // other checks that its path carries its number (130), then writes the set and its row.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.SKOMR_D, then marked delete; the connection's code when it is not usable.
    int32_t Delete(TskMeshvaultScript* AScript) override;
    void WriteSucceeded() override;
    // Own state unless sync; then delete without a live path, else the set's state.
    TdbRecordState RecordState() const override;
    void CollectDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AOTOTPKey) const;

private:
    QUuid FObjectTypeGuid;
    TskObjectMatchingRuleGroupRules* FParentRules;
    std::unique_ptr<TskFullQualifiedObjectTypePropertySet> FFullQualifiedProperty;
};

class TskObjectMatchingRuleGroupRules : public TdbBaseList {
public:
    TskObjectMatchingRuleGroupRules(TskMeshvaultConnection* AMeshvaultConnection, TskObjectMatchingRuleGroup* AParentRuleGroup);
    QString GetMessageClassCode() const override { return QStringLiteral("SK_OMRGRL"); }

    TskObjectMatchingRuleGroup* ParentRuleGroup() const { return FParentRuleGroup; }
    TskObjectMatchingRuleGroupRule* ItemsByIndex(int32_t AIndex) const
    {
        return static_cast<TskObjectMatchingRuleGroupRule*>(Items(AIndex));
    }
    // A rule after the last, numbered one above every rule of the header.
    TskObjectMatchingRuleGroupRule* Add();
    void Assign(const TskObjectMatchingRuleGroupRules& Source);
    // The rule's paths leave, then the rule; the rest are sorted.
    int32_t Delete(TskObjectMatchingRuleGroupRule* ARule);
    using TdbBaseList::Delete;
    int32_t ReadFromObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets, int32_t AGroupID);
    int32_t Write(TskMeshvaultScript* AScript);
    using TdbBaseList::Write;
    void SortByOrder();
    int16_t MaxOrder() const;
    int32_t MaxID() const;

private:
    TskObjectMatchingRuleGroup* FParentRuleGroup;
};

class TskObjectMatchingRuleGroup : public TdbObjectMatchingRuleGroup {
public:
    TskObjectMatchingRuleGroup(TskMeshvaultConnection* AMeshvaultConnection, const QUuid& AObjectTypeGuid,
                               TskObjectMatchingRuleGroups* AParentRuleGroups);
    ~TskObjectMatchingRuleGroup() override;

    void Assign(const TskObjectMatchingRuleGroup& Source);
    void ShallowCopy(const TskObjectMatchingRuleGroup& ASource);
    TskObjectMatchingRuleGroups* ParentRuleGroups() const { return FParentRuleGroups; }
    TskObjectMatchingRuleGroupRules* Rules() const { return FRules.get(); }
    QUuid ObjectTypeGuid() const { return FObjectTypeGuid; }
    int32_t Identifier() const { return GID; }
    int16_t Order() const { return GORDR; }
    // Also the group order of every rule.
    void SetOrder(int16_t AValue);
    bool CanChangeOrderTo(int16_t AOrder) const;
    void ChangeOrderTo(int16_t AOrder);
    // 6501 without a live rule, else the first failing rule's answer.
    int32_t IsValid();

    int32_t ReadFromObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets);
    int32_t Write(TskMeshvaultScript* AScript) override { return FRules->Write(AScript); }
    // The rules' store deletes from the last, then the group is marked delete.
    int32_t Delete(TskMeshvaultScript* AScript) override;
    void WriteSucceeded() override;
    TdbRecordState RecordState() const override;
    void Reset() override;

private:
    QUuid FObjectTypeGuid;
    TskObjectMatchingRuleGroups* FParentRuleGroups;
    std::unique_ptr<TskObjectMatchingRuleGroupRules> FRules;
};

class TskObjectMatchingRuleGroups : public TdbBaseList {
public:
    TskObjectMatchingRuleGroups(TskMeshvaultConnection* AMeshvaultConnection, TskObjectMatchingRules* AParent);
    QString GetMessageClassCode() const override { return QStringLiteral("SK_OMRGL"); }

    TskObjectMatchingRules* Parent() const { return FParent; }
    TskObjectMatchingRuleGroup* ItemsByIndex(int32_t AIndex) const
    {
        return static_cast<TskObjectMatchingRuleGroup*>(Items(AIndex));
    }
    // A group after the last, numbered one above every group.
    TskObjectMatchingRuleGroup* Add();
    void Assign(const TskObjectMatchingRuleGroups& Source);
    // The group's rules leave, then the group; the rest are sorted.
    int32_t Delete(TskObjectMatchingRuleGroup* AGroup);
    using TdbBaseList::Delete;
    // One group per run of equal group identifiers in the data set's rows.
    int32_t ReadFromObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets);
    int32_t Write(TskMeshvaultScript* AScript) { return TdbBaseList::Write(DbListWriteAll, AScript); }
    using TdbBaseList::Write;
    void Reset();
    void SortByOrder();
    int16_t MaxOrder() const;
    int32_t MaxGroupID() const;
    // The highest rule identifier of all groups; -1 without rules.
    int32_t MaxRuleID() const;

private:
    TskObjectMatchingRules* FParent;
};

class TskObjectMatchingRules : public TdbObjectMatchingRules {
public:
    TskObjectMatchingRules(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                           const QUuid& AObjectTypeGuid);
    ~TskObjectMatchingRules() override;

    void Assign(const TskObjectMatchingRules& Source);
    TskObjectMatchingRuleGroups* RuleGroups() const { return FRuleGroups.get(); }
    TskObjectTypeList* ObjectTypeList() const { return FObjectTypeList; }
    QUuid ObjectTypeGuid() const { return FObjectTypeGuid; }
    TskObjectType* ObjectType() const;
    TskFullQualifiedObjectTypePropertySetKey SetKey() const { return {SBB, SID}; }

    // The rules of AObjectTypeKey for AHomeOrganization from dbo.SKOTDS_ROMR's data set (its
    // state kept); without rows the header is sync and empty.
    int32_t ReadForObjectType(TdbObjectTypeDataSets& ADataSets, const TskObjectTypeKey& AObjectTypeKey,
                              const TskObjectKey& AHomeOrganization);
    // The header's columns from the current row, then the groups of all rows.
    int32_t ReadFromObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets);
    // A new header takes the type's key, the store id and the home organization; then every
    // group writes its rules. The header has no row of its own.
    virtual int32_t Write(TskMeshvaultScript* AScript) override;
    void WriteSucceeded() override;
    TdbRecordState RecordState() const override;
    void Reset() override;
    // The first failing group's answer; 1 also without groups.
    int32_t IsValid();
    // The one set key of all rules: reserved only for a header without key whose groups changed.
    void CountNewIDs(int32_t& ANewFQOTPSSIDCount) const;
    void SetNewIDs(int32_t& ANewFQOTPSSID);
    void ClearNewIDs();
    void CollectDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AOTOTPKey) const;

private:
    bool KeyReservable() const;

    TskObjectTypeList* FObjectTypeList;
    QUuid FObjectTypeGuid;
    std::unique_ptr<TskObjectMatchingRuleGroups> FRuleGroups;
};
