#pragma once
// The rule groups of a property: a tree per property and class (0 visibility, 1 mandatory)
// whose groups combine their rules and child groups with AND (0) or OR (1). A rule tests the
// value reached through a property path against a number, a date-time, a choice, a value being
// there, or the objects reached through a second path. The logic layer evaluates the tree for
// an object when the property's state for the type is "by rules".
//
// Groups reach the store in the order group, its rules, its child groups, so that a child
// takes its parent's identifier through its parent group object.

#include "MSK_ObjectTypeParts.h"
#include "MSK_PropertyPaths.h"
#include "MSK_RuleGroupRecords.h"

#include <QUuid>
#include <memory>

class TskObjectTypePropertyRuleGroup;
class TskMeshvaultADOStoredProc;

// Codes of rule groups and rules.
inline constexpr int32_t RuleGroupNotFound = 53065;
inline constexpr int32_t RuleGroupsReadFailed = 53066;
inline constexpr int32_t RuleGroupsNotAssigned = 53067;
inline constexpr int32_t RuleGroupRuleNotAssigned = 53068;
inline constexpr int32_t RuleGroupRuleNotFound = 53069;
inline constexpr int32_t RuleGroupRulesReadFailed = 53070;
inline constexpr int32_t RuleGroupRuleReadFailed = 53071;

// Classes and operators of groups.
inline constexpr int8_t RuleGroupClassVisibility = 0;
inline constexpr int8_t RuleGroupClassMandatory = 1;
inline constexpr int8_t RuleGroupOperatorAnd = 0;
inline constexpr int8_t RuleGroupOperatorOr = 1;

class TskObjectTypePropertyRuleGroupRule : public TdbObjectTypePropertyRuleGroupRule {
public:
    TskObjectTypePropertyRuleGroupRule(TskMeshvaultConnection* AMeshvaultConnection,
                                       TskObjectTypePropertyRuleGroup* AParentRuleGroup);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPRGR"); }
    // The columns with the record state and both sets.
    void Assign(const TskObjectTypePropertyRuleGroupRule& Source);
    TskObjectTypePropertyRuleGroup* ParentRuleGroup() const { return FParentRuleGroup; }
    TskFullQualifiedObjectTypePropertySet* PropertyFQOTPS() const { return FPropertyFQOTPS.get(); }
    TskFullQualifiedObjectTypePropertySet* ValueFQOTPS() const { return FValueFQOTPS.get(); }
    // The tested property: the last step's of the property path's last path.
    TskObjectTypeProperty* GetObjectTypeProperty();
    TskObjectTypeProperty* GetParentRuleGroupObjectTypeProperty() const;

    int32_t GetRuleID() const { return ID; }
    int16_t GetOrder() const { return ORDR; }
    int8_t _GetOperator() const { return OPER; }
    double GetValueNumber() const { return VFLT; }
    double GetValueDateTimeUTC() const { return VDAT; }
    int64_t GetValueChoice() const { return VCHC; }
    // Each marks the record changed only when the value differs (NaN always differs).
    void SetOrder(int16_t AValue);
    void _SetOperator(int8_t AValue);
    void SetValueNumber(double AValue);
    void SetValueDateTimeUTC(double AValue);
    void SetValueChoice(int64_t AValue);

    bool IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const;
    bool IsObjectTypeUsed(const TskObjectType* AObjectType) const;

    // The current rule row, then both sets from AFQOTPS (an empty set reads as sync).
    int32_t ReadFromDataSets(const kvp::db::Dataset& ARules, TskMeshvaultADOStoredProc& AFQOTPS);
    // The sets, then the row under the group's key and the sets' keys; marked delete: Delete.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // The sets' steps, then dbo.SKOTPRGR_D; the connection's answer when not connected.
    int32_t Delete(TskMeshvaultScript* AScript) override;
    void WriteSucceeded() override;
    // Own state unless sync; then the property set's, then the value set's.
    TdbRecordState RecordState() const override;
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const;
    void CountNewIDs(TskObjectTypeIDs& ACounts) const;
    void SetNewIDs(TskObjectTypeIDs& ANextIDs);
    void ClearNewIDs();

private:
    template <class V>
    void SetColumn(V& AColumn, V AValue);

    TskObjectTypePropertyRuleGroup* FParentRuleGroup;
    std::unique_ptr<TskFullQualifiedObjectTypePropertySet> FPropertyFQOTPS;
    std::unique_ptr<TskFullQualifiedObjectTypePropertySet> FValueFQOTPS;
};

class TskObjectTypePropertyRuleGroupRuleList : public TdbBaseList {
public:
    TskObjectTypePropertyRuleGroupRuleList(TskMeshvaultConnection* AMeshvaultConnection,
                                           TskObjectTypePropertyRuleGroup* AParentRuleGroup);
    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPRGRL"); }

    TskObjectTypePropertyRuleGroupRule* _GetItemsByIndex(int32_t AIndex) const
    {
        return static_cast<TskObjectTypePropertyRuleGroupRule*>(Items(AIndex));
    }
    TskObjectTypePropertyRuleGroupRule* _GetItemsByID(int32_t AID) const;
    void Assign(const TskObjectTypePropertyRuleGroupRuleList& Source);
    // A new rule of the group, appended.
    TskObjectTypePropertyRuleGroupRule* New();
    // The rule's paths leave, then the rule (a new one at once, a stored one marked delete).
    int32_t Delete(TskObjectTypePropertyRuleGroupRule* ARule);
    // By identifier (the list's index-based Delete keeps its name).
    int32_t DeleteByID(int32_t AID);
    using TdbBaseList::Delete;
    bool IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const;
    bool IsObjectTypeUsed(const TskObjectType* AObjectType) const;
    // The group's rows of the rules data set, each with its sets.
    int32_t ReadFromDataSets(TskMeshvaultADOStoredProc& ARules, TskMeshvaultADOStoredProc& AFQOTPS);
    void CountNewIDs(TskObjectTypeIDs& ACounts) const;
    void SetNewIDs(TskObjectTypeIDs& ANextIDs);
    void ClearNewIDs();
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const;

private:
    TskObjectTypePropertyRuleGroup* FParentRuleGroup;
};

// The groups of one level of a property's tree: the property's root groups, or the child
// groups of a group.
class TskObjectTypePropertyRuleGroupList : public TskObjectTypePartList {
public:
    TskObjectTypePropertyRuleGroupList(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                                       const QUuid& AParentObjectTypeGuid, const QUuid& AParentObjectTypePropertyGuid);
    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPRGL"); }

    QUuid ParentObjectTypePropertyGuid() const { return FParentObjectTypePropertyGuid; }
    void SetParentObjectTypePropertyGuid(const QUuid& AGuid) { FParentObjectTypePropertyGuid = AGuid; }
    // The owning type's property with the list's property GUID.
    TskObjectTypeProperty* ParentObjectTypeProperty() const;

    TskObjectTypePropertyRuleGroup* _GetItemsByIndex(int32_t AIndex) const;
    TskObjectTypePropertyRuleGroup* _GetItemsByID(int32_t AID) const;
    // The first group of the class without parent group.
    TskObjectTypePropertyRuleGroup* _GetRootRuleGroup(int8_t AClass) const;
    // Both GUIDs and a copy of every source group.
    void Assign(const TskObjectTypePartList& Source) override;
    // A new group with class AClass and operator AND under the parent group (object or id).
    TskObjectTypePropertyRuleGroup* New(TskObjectTypePropertyRuleGroup* AParentRuleGroup, int8_t AClass);
    TskObjectTypePropertyRuleGroup* New(int32_t AParentRuleGroupID, int8_t AClass);
    // The group's child groups first, then the group: a new one freed at once, a stored one
    // marked delete. 53065 when there is no such group.
    int32_t Delete(TskObjectTypePropertyRuleGroup* AGroup);
    // By identifier (the list's index-based Delete keeps its name).
    int32_t DeleteByID(int32_t AID);
    using TdbBaseList::Delete;
    bool IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const;
    bool IsObjectTypeUsed(const TskObjectType* AObjectType) const;

    // The groups under AParentRuleGroupID (-1: the root groups) with their rules, then each
    // group's children. 53066 for an exception.
    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets, int32_t AParentRuleGroupID);
    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets) override { return ReadFromDataSets(ADataSets, -1); }
    void CountNewIDs(TskObjectTypeIDs& ACounts) const override;
    void SetNewIDs(TskObjectTypeIDs& ANextIDs) override;
    void ClearNewIDs() override;
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const override;

private:
    TskObjectTypePropertyRuleGroup* Append(std::unique_ptr<TskObjectTypePropertyRuleGroup> AGroup);
    int32_t ReadLevel(TdbObjectTypeDataSets& ADataSets, int32_t AParentRuleGroupID);

    QUuid FParentObjectTypePropertyGuid;
};

class TskObjectTypePropertyRuleGroup : public TdbObjectTypePropertyRuleGroup {
public:
    TskObjectTypePropertyRuleGroup(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                                   const QUuid& AParentObjectTypeGuid, const QUuid& AParentObjectTypePropertyGuid);
    ~TskObjectTypePropertyRuleGroup() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPRG"); }
    void GetMessageList(QStringList& AList) const override;
    void ClearMessages() override;
    // Columns with the record state, GUIDs, rules and child groups; the copied children take
    // this group as their parent group.
    void Assign(const TskObjectTypePropertyRuleGroup& Source);

    TskObjectTypeList* ObjectTypeList() const { return FObjectTypeList; }
    QUuid ParentObjectTypeGuid() const { return FParentObjectTypeGuid; }
    QUuid ParentObjectTypePropertyGuid() const { return FParentObjectTypePropertyGuid; }
    TskObjectTypeProperty* GetParentObjectTypeProperty() const;
    TskObjectTypePropertyRuleGroupRuleList* Rules() const { return FRules.get(); }
    TskObjectTypePropertyRuleGroupList* RuleGroups() const { return FRuleGroups.get(); }
    TskObjectTypePropertyRuleGroup* ParentRuleGroup() const { return FParentRuleGroup; }
    void SetParentRuleGroup(TskObjectTypePropertyRuleGroup* AGroup);
    int32_t GetRuleGroupID() const { return ID; }
    int32_t GetParentRuleGroupID() const { return PGRP; }
    void SetParentRuleGroupID(int32_t AID);
    int8_t _GetClass() const { return CLSS; }
    int8_t _GetOperator() const { return OPER; }
    void _SetOperator(int8_t AValue);
    TskObjectKey GetOwnerKey() const { return TskObjectKey::Create(HOBB, HOID); }

    TskObjectTypePropertyRuleGroup* AddRuleGroup(TskObjectTypePropertyRuleGroup* AParent, int8_t AClass)
    {
        return FRuleGroups->New(AParent, AClass);
    }
    TskObjectTypePropertyRuleGroup* AddRuleGroup(int32_t AParentID, int8_t AClass) { return FRuleGroups->New(AParentID, AClass); }
    int32_t DeleteRuleGroup(TskObjectTypePropertyRuleGroup* AGroup) { return FRuleGroups->Delete(AGroup); }
    int32_t DeleteRuleGroup(int32_t AID) { return FRuleGroups->DeleteByID(AID); }

    // A rule of the group, or failing that one of its child groups, uses it.
    bool IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const;
    bool IsObjectTypeUsed(const TskObjectType* AObjectType) const;

    // The current group row, then its rules.
    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets);
    // Marked delete: Delete. Otherwise the row under the property's key (and the parent's
    // identifier), then the rules, then the child groups.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // The child groups, then dbo.SKOTPRG_D, which takes the group's rules along. 1 without
    // doing anything for a group not marked delete; 12 when not logged in.
    int32_t Delete(TskMeshvaultScript* AScript) override;
    void WriteSucceeded() override;
    // Own state unless sync; then the rules', then the child groups'.
    TdbRecordState RecordState() const override;
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const;
    void CountNewIDs(TskObjectTypeIDs& ACounts) const;
    void SetNewIDs(TskObjectTypeIDs& ANextIDs);
    void ClearNewIDs();

private:
    TskObjectTypeList* FObjectTypeList;
    QUuid FParentObjectTypeGuid;
    QUuid FParentObjectTypePropertyGuid;
    std::unique_ptr<TskObjectTypePropertyRuleGroupRuleList> FRules;
    std::unique_ptr<TskObjectTypePropertyRuleGroupList> FRuleGroups;
    TskObjectTypePropertyRuleGroup* FParentRuleGroup = nullptr;
};
