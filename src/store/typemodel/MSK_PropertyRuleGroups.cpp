#include "MSK_PropertyRuleGroups.h"

#include "MSK_DefinitionQueries.h"
#include "MSK_DeletedLogEntries.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ListWalks.h"
#include "MSK_ObjectTypeList.h"

#include <cmath>

namespace {

bool IsMarkedForDeletion(TdbRecordState AState)
{
    return AState == drsDelete || AState == drsDeleted;
}

TskObjectTypeProperty* PropertyOf(TskObjectTypeList* AObjectTypeList, const QUuid& ATypeGuid, const QUuid& APropertyGuid)
{
    TskObjectType* type = AObjectTypeList ? AObjectTypeList->ItemsByGuid(ATypeGuid) : nullptr;
    return type && type->Properties() ? type->Properties()->ItemsByGuid(APropertyGuid) : nullptr;
}

// The paths of a set leave the model: new ones at once, stored ones marked delete.
int32_t DeletePaths(TskFullQualifiedObjectTypePropertySet& ASet)
{
    TskFullQualifiedObjectTypePropertyList& paths = *ASet.Properties();
    for (int32_t i = paths.Count() - 1; i >= 0; --i)
        if (const int32_t result = paths.Delete(paths.ItemsByIndex(i)); result != 1)
            return result;
    return 1;
}

// Reads ASet from the steps of AKey in AFQOTPS; a key without steps leaves an empty, sync set.
int32_t ReadSet(TskFullQualifiedObjectTypePropertySet& ASet, TskMeshvaultADOStoredProc& AFQOTPS,
                const TskFullQualifiedObjectTypePropertySetKey& AKey)
{
    return WithFilteredDataSet(AFQOTPS, KeyFilter(QStringLiteral("FQOTPS_SBB"), AKey.SBB, QStringLiteral("FQOTPS_SID"), AKey.SID),
                               [&](bool AHasRow) {
                                   if (AHasRow)
                                       return ASet.ReadFromDataSet(AFQOTPS.Dataset());
                                   ASet.SetRecordSync();
                                   return 1;
                               });
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TskObjectTypePropertyRuleGroupRule

TskObjectTypePropertyRuleGroupRule::TskObjectTypePropertyRuleGroupRule(TskMeshvaultConnection* AMeshvaultConnection,
                                                                       TskObjectTypePropertyRuleGroup* AParentRuleGroup)
    : TdbObjectTypePropertyRuleGroupRule(AMeshvaultConnection), FParentRuleGroup(AParentRuleGroup)
{
    OPER = -1;
    VDAT = 0.0;
    TskObjectTypeList* model = AParentRuleGroup ? AParentRuleGroup->ObjectTypeList() : nullptr;
    const QUuid type = AParentRuleGroup ? AParentRuleGroup->ParentObjectTypeGuid() : QUuid();
    FPropertyFQOTPS = std::make_unique<TskFullQualifiedObjectTypePropertySet>(AMeshvaultConnection, model, type);
    FValueFQOTPS = std::make_unique<TskFullQualifiedObjectTypePropertySet>(AMeshvaultConnection, model, type);
}

void TskObjectTypePropertyRuleGroupRule::Assign(const TskObjectTypePropertyRuleGroupRule& Source)
{
    TdbObjectTypePropertyRuleGroupRule::Assign(Source);
    FPropertyFQOTPS->Assign(*Source.FPropertyFQOTPS);
    FValueFQOTPS->Assign(*Source.FValueFQOTPS);
}

TskObjectTypeProperty* TskObjectTypePropertyRuleGroupRule::GetObjectTypeProperty()
{
    if (!FParentRuleGroup || !FParentRuleGroup->GetParentObjectTypeProperty())
        return nullptr;
    TskFullQualifiedObjectTypePropertyList& paths = *FPropertyFQOTPS->Properties();
    if (paths.Count() == 0)
        return nullptr;
    TskFullQualifiedObjectTypePropertyItems& steps = *paths.ItemsByIndex(paths.Count() - 1)->PropertyItems();
    return steps.Count() > 0 ? steps.ItemsByIndex(steps.Count() - 1)->ObjectTypeProperty() : nullptr;
}

TskObjectTypeProperty* TskObjectTypePropertyRuleGroupRule::GetParentRuleGroupObjectTypeProperty() const
{
    return FParentRuleGroup ? FParentRuleGroup->GetParentObjectTypeProperty() : nullptr;
}

template <class V>
void TskObjectTypePropertyRuleGroupRule::SetColumn(V& AColumn, V AValue)
{
    bool differs = AColumn != AValue;
    if constexpr (std::is_floating_point_v<V>)
        differs = differs || std::isnan(AColumn) || std::isnan(AValue);
    if (!differs)
        return;
    AColumn = AValue;
    SetRecordChanged();
}

void TskObjectTypePropertyRuleGroupRule::SetOrder(int16_t AValue) { SetColumn(ORDR, AValue); }
void TskObjectTypePropertyRuleGroupRule::_SetOperator(int8_t AValue) { SetColumn(OPER, AValue); }
void TskObjectTypePropertyRuleGroupRule::SetValueNumber(double AValue) { SetColumn(VFLT, AValue); }
void TskObjectTypePropertyRuleGroupRule::SetValueDateTimeUTC(double AValue) { SetColumn(VDAT, AValue); }
void TskObjectTypePropertyRuleGroupRule::SetValueChoice(int64_t AValue) { SetColumn(VCHC, AValue); }

bool TskObjectTypePropertyRuleGroupRule::IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const
{
    return FPropertyFQOTPS->IsObjectTypePropertyUsed(AProperty) || FValueFQOTPS->IsObjectTypePropertyUsed(AProperty);
}

bool TskObjectTypePropertyRuleGroupRule::IsObjectTypeUsed(const TskObjectType* AObjectType) const
{
    return FPropertyFQOTPS->IsObjectTypeUsed(AObjectType) || FValueFQOTPS->IsObjectTypeUsed(AObjectType);
}

int32_t TskObjectTypePropertyRuleGroupRule::ReadFromDataSets(const kvp::db::Dataset& ARules,
                                                             TskMeshvaultADOStoredProc& AFQOTPS)
{
    int32_t result = ReadFromDataSet(ARules);
    try {
        if (result == 1)
            result = ReadSet(*FPropertyFQOTPS, AFQOTPS, PFQOTPS);
        if (result == 1)
            result = ReadSet(*FValueFQOTPS, AFQOTPS, VFQOTPS);
        if (result != 1) {
            FPropertyFQOTPS->GetMessageList(FInternalMessageList);
            FValueFQOTPS->GetMessageList(FInternalMessageList);
        }
        return result;
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("RFD"));
        return RuleGroupRuleReadFailed;
    }
}

int32_t TskObjectTypePropertyRuleGroupRule::Write(TskMeshvaultScript* AScript)
{
    if (TdbObjectTypePropertyRuleGroupRule::RecordState() == drsDelete)
        return Delete(AScript);
    int32_t result = FPropertyFQOTPS->Write(AScript);
    if (result == 1)
        result = FValueFQOTPS->Write(AScript);
    if (result != 1) {
        FPropertyFQOTPS->GetMessageList(FInternalMessageList);
        FValueFQOTPS->GetMessageList(FInternalMessageList);
        return result;
    }
    if (const TskObjectTypeProperty* property = GetParentRuleGroupObjectTypeProperty()) {
        OTPRGOTPBB = property->BB;
        OTPRGOTPID = property->ID;
    }
    if (FParentRuleGroup)
        OTPRGID = FParentRuleGroup->ID;
    PFQOTPS = FPropertyFQOTPS->SetKey();
    VFQOTPS = FValueFQOTPS->SetKey();
    return TdbObjectTypePropertyRuleGroupRule::Write(AScript);
}

int32_t TskObjectTypePropertyRuleGroupRule::Delete(TskMeshvaultScript* AScript)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        int32_t result = FPropertyFQOTPS->Delete(AScript);
        if (result == 1)
            result = FValueFQOTPS->Delete(AScript);
        if (result != 1)
            return result;
        TdbParameterList p;
        p.Integer(QStringLiteral("OTPRGOTPBB"), OTPRGOTPBB)
            .Integer(QStringLiteral("OTPRGOTPID"), OTPRGOTPID)
            .Smallint(QStringLiteral("OTPRGID"), OTPRGID)
            .Smallint(QStringLiteral("ID"), ID);
        RunOrAppendProcedure(MeshvaultConnection(), QStringLiteral("dbo.SKOTPRGR_D"), p, AScript);
        SetRecordDelete();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("D"));
    }
}

void TskObjectTypePropertyRuleGroupRule::WriteSucceeded()
{
    TdbObjectTypePropertyRuleGroupRule::WriteSucceeded();
    FPropertyFQOTPS->WriteSucceeded();
    FValueFQOTPS->WriteSucceeded();
}

TdbRecordState TskObjectTypePropertyRuleGroupRule::RecordState() const
{
    const TdbRecordState own = TdbObjectTypePropertyRuleGroupRule::RecordState();
    if (own != drsSync)
        return own;
    const TdbRecordState path = FPropertyFQOTPS->RecordState();
    return path != drsSync ? path : FValueFQOTPS->RecordState();
}

void TskObjectTypePropertyRuleGroupRule::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    if (IsMarkedForDeletion(TdbObjectTypePropertyRuleGroupRule::RecordState()))
        TskDeletedLogEntries::Instance().Add(AKey, QStringLiteral("OTPRGR"),
                                             QStringLiteral("OTPRGOTPBB=%1|OTPRGOTPID=%2|OTPRGID=%3|ID=%4")
                                                 .arg(OTPRGOTPBB)
                                                 .arg(OTPRGOTPID)
                                                 .arg(OTPRGID)
                                                 .arg(ID));
    FPropertyFQOTPS->AddDeletedLogEntries(AKey);
    FValueFQOTPS->AddDeletedLogEntries(AKey);
}

void TskObjectTypePropertyRuleGroupRule::CountNewIDs(TskObjectTypeIDs& ACounts) const
{
    if (TdbObjectTypePropertyRuleGroupRule::RecordState() == drsNew)
        ++ACounts[idcPropertyRuleGroupRules];
    FPropertyFQOTPS->CountNewIDs(ACounts[idcPathSets]);
    FValueFQOTPS->CountNewIDs(ACounts[idcPathSets]);
}

void TskObjectTypePropertyRuleGroupRule::SetNewIDs(TskObjectTypeIDs& ANextIDs)
{
    if (TdbObjectTypePropertyRuleGroupRule::RecordState() == drsNew) {
        ID = ANextIDs[idcPropertyRuleGroupRules]++;
        HB = MeshvaultConnection()->MeshvaultID();
    }
    FPropertyFQOTPS->SetNewIDs(ANextIDs[idcPathSets]);
    FValueFQOTPS->SetNewIDs(ANextIDs[idcPathSets]);
}

void TskObjectTypePropertyRuleGroupRule::ClearNewIDs()
{
    if (TdbObjectTypePropertyRuleGroupRule::RecordState() == drsNew)
        ID = HB = -1;
    FPropertyFQOTPS->ClearNewIDs();
    FValueFQOTPS->ClearNewIDs();
}

// ---------------------------------------------------------------------------------------
// TskObjectTypePropertyRuleGroupRuleList

TskObjectTypePropertyRuleGroupRuleList::TskObjectTypePropertyRuleGroupRuleList(
    TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypePropertyRuleGroup* AParentRuleGroup)
    : TdbBaseList(AMeshvaultConnection), FParentRuleGroup(AParentRuleGroup)
{
}

TskObjectTypePropertyRuleGroupRule* TskObjectTypePropertyRuleGroupRuleList::_GetItemsByID(int32_t AID) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (_GetItemsByIndex(i)->ID == AID)
            return _GetItemsByIndex(i);
    return nullptr;
}

void TskObjectTypePropertyRuleGroupRuleList::Assign(const TskObjectTypePropertyRuleGroupRuleList& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i)
        New()->Assign(*Source._GetItemsByIndex(i));
}

TskObjectTypePropertyRuleGroupRule* TskObjectTypePropertyRuleGroupRuleList::New()
{
    auto* rule = new TskObjectTypePropertyRuleGroupRule(MeshvaultConnection(), FParentRuleGroup);
    Add(rule);
    return rule;
}

int32_t TskObjectTypePropertyRuleGroupRuleList::Delete(TskObjectTypePropertyRuleGroupRule* ARule)
{
    if (!ARule) {
        AddMessage(QStringLiteral("RuleGroupRule not assigned"), QStringLiteral("D"));
        return RuleGroupRuleNotAssigned;
    }
    int32_t result = DeletePaths(*ARule->PropertyFQOTPS());
    if (result == 1)
        result = DeletePaths(*ARule->ValueFQOTPS());
    return result == 1 ? TdbBaseList::Delete(ARule, false) : result;
}

int32_t TskObjectTypePropertyRuleGroupRuleList::DeleteByID(int32_t AID)
{
    TskObjectTypePropertyRuleGroupRule* rule = _GetItemsByID(AID);
    if (!rule) {
        AddMessage(QStringLiteral("RuleGroupRule not found"), QStringLiteral("D"));
        return RuleGroupRuleNotFound;
    }
    return Delete(rule);
}

bool TskObjectTypePropertyRuleGroupRuleList::IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const
{
    return AnyLiveMember(*this, &TskObjectTypePropertyRuleGroupRuleList::_GetItemsByIndex, [&](const TskObjectTypePropertyRuleGroupRule& A) { return A.IsObjectTypePropertyUsed(AProperty); });
}

bool TskObjectTypePropertyRuleGroupRuleList::IsObjectTypeUsed(const TskObjectType* AObjectType) const
{
    return AnyLiveMember(*this, &TskObjectTypePropertyRuleGroupRuleList::_GetItemsByIndex, [&](const TskObjectTypePropertyRuleGroupRule& A) { return A.IsObjectTypeUsed(AObjectType); });
}

int32_t TskObjectTypePropertyRuleGroupRuleList::ReadFromDataSets(TskMeshvaultADOStoredProc& ARules,
                                                                 TskMeshvaultADOStoredProc& AFQOTPS)
{
    Clear();
    try {
        const QString filter = QStringLiteral("OTPRGR_OTPRGOTPBB = %1 AND OTPRGR_OTPRGOTPID = %2 AND OTPRGR_OTPRGID    = %3")
                                   .arg(FParentRuleGroup->OTPBB)
                                   .arg(FParentRuleGroup->OTPID)
                                   .arg(FParentRuleGroup->ID);
        return WithFilteredDataSet(ARules, filter, [&](bool) {
            kvp::db::Dataset& rows = ARules.Dataset();
            int32_t result = 1;
            for (; result == 1 && !rows.eof(); rows.next()) {
                auto rule = std::make_unique<TskObjectTypePropertyRuleGroupRule>(MeshvaultConnection(), FParentRuleGroup);
                result = rule->ReadFromDataSets(rows, AFQOTPS);
                if (result == 1)
                    Add(rule.release());
                else
                    rule->GetMessageList(FInternalMessageList);
            }
            return result;
        });
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("RFD"));
        return RuleGroupRulesReadFailed;
    }
}

void TskObjectTypePropertyRuleGroupRuleList::CountNewIDs(TskObjectTypeIDs& ACounts) const
{
    ForEachMember(*this, &TskObjectTypePropertyRuleGroupRuleList::_GetItemsByIndex, [&](const TskObjectTypePropertyRuleGroupRule& A) { A.CountNewIDs(ACounts); });
}

void TskObjectTypePropertyRuleGroupRuleList::SetNewIDs(TskObjectTypeIDs& ANextIDs)
{
    ForEachMember(*this, &TskObjectTypePropertyRuleGroupRuleList::_GetItemsByIndex, [&](TskObjectTypePropertyRuleGroupRule& A) { A.SetNewIDs(ANextIDs); });
}

void TskObjectTypePropertyRuleGroupRuleList::ClearNewIDs()
{
    ForEachMember(*this, &TskObjectTypePropertyRuleGroupRuleList::_GetItemsByIndex, [&](TskObjectTypePropertyRuleGroupRule& A) { A.ClearNewIDs(); });
}

void TskObjectTypePropertyRuleGroupRuleList::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    ForEachMember(*this, &TskObjectTypePropertyRuleGroupRuleList::_GetItemsByIndex, [&](const TskObjectTypePropertyRuleGroupRule& A) { A.AddDeletedLogEntries(AKey); });
}

// ---------------------------------------------------------------------------------------
// TskObjectTypePropertyRuleGroupList

TskObjectTypePropertyRuleGroupList::TskObjectTypePropertyRuleGroupList(TskMeshvaultConnection* AMeshvaultConnection,
                                                                       TskObjectTypeList* AObjectTypeList,
                                                                       const QUuid& AParentObjectTypeGuid,
                                                                       const QUuid& AParentObjectTypePropertyGuid)
    : TskObjectTypePartList(AMeshvaultConnection, AObjectTypeList, AParentObjectTypeGuid),
      FParentObjectTypePropertyGuid(AParentObjectTypePropertyGuid)
{
}

TskObjectTypeProperty* TskObjectTypePropertyRuleGroupList::ParentObjectTypeProperty() const
{
    return PropertyOf(ObjectTypeList(), ParentGuid(), FParentObjectTypePropertyGuid);
}

TskObjectTypePropertyRuleGroup* TskObjectTypePropertyRuleGroupList::_GetItemsByIndex(int32_t AIndex) const
{
    return static_cast<TskObjectTypePropertyRuleGroup*>(Items(AIndex));
}

TskObjectTypePropertyRuleGroup* TskObjectTypePropertyRuleGroupList::_GetItemsByID(int32_t AID) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (_GetItemsByIndex(i)->ID == AID)
            return _GetItemsByIndex(i);
    return nullptr;
}

TskObjectTypePropertyRuleGroup* TskObjectTypePropertyRuleGroupList::_GetRootRuleGroup(int8_t AClass) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (_GetItemsByIndex(i)->CLSS == AClass && _GetItemsByIndex(i)->PGRP == -1)
            return _GetItemsByIndex(i);
    return nullptr;
}

TskObjectTypePropertyRuleGroup* TskObjectTypePropertyRuleGroupList::Append(std::unique_ptr<TskObjectTypePropertyRuleGroup> AGroup)
{
    Add(AGroup.get());
    return AGroup.release();
}

void TskObjectTypePropertyRuleGroupList::Assign(const TskObjectTypePartList& Source)
{
    const auto& source = static_cast<const TskObjectTypePropertyRuleGroupList&>(Source);
    FParentObjectTypePropertyGuid = source.FParentObjectTypePropertyGuid;
    Clear();
    for (int32_t i = 0; i < source.Count(); ++i) {
        auto group = std::make_unique<TskObjectTypePropertyRuleGroup>(MeshvaultConnection(), ObjectTypeList(), ParentGuid(),
                                                                      FParentObjectTypePropertyGuid);
        group->Assign(*source._GetItemsByIndex(i));
        Append(std::move(group));
    }
}

TskObjectTypePropertyRuleGroup* TskObjectTypePropertyRuleGroupList::New(TskObjectTypePropertyRuleGroup* AParentRuleGroup,
                                                                        int8_t AClass)
{
    TskObjectTypePropertyRuleGroup* group = New(AParentRuleGroup ? AParentRuleGroup->ID : -1, AClass);
    group->SetParentRuleGroup(AParentRuleGroup);
    return group;
}

TskObjectTypePropertyRuleGroup* TskObjectTypePropertyRuleGroupList::New(int32_t AParentRuleGroupID, int8_t AClass)
{
    auto group = std::make_unique<TskObjectTypePropertyRuleGroup>(MeshvaultConnection(), ObjectTypeList(), ParentGuid(),
                                                                  FParentObjectTypePropertyGuid);
    group->SetParentRuleGroupID(AParentRuleGroupID);
    group->CLSS = AClass;
    group->OPER = RuleGroupOperatorAnd;
    return Append(std::move(group));
}

int32_t TskObjectTypePropertyRuleGroupList::Delete(TskObjectTypePropertyRuleGroup* AGroup)
{
    if (!AGroup || IndexOf(AGroup) < 0) {
        AddMessage(QStringLiteral("RuleGroup not found"), QStringLiteral("D1"));
        return RuleGroupNotFound;
    }
    TskObjectTypePropertyRuleGroupList& children = *AGroup->RuleGroups();
    for (int32_t i = children.Count() - 1; i >= 0; --i) {
        TskObjectTypePropertyRuleGroup* child = children._GetItemsByIndex(i);
        const bool belongs = AGroup->ID != -1 ? child->PGRP == AGroup->ID : child->ParentRuleGroup() == AGroup;
        if (!belongs || IsMarkedForDeletion(child->TdbObjectTypePropertyRuleGroup::RecordState()))
            continue;
        if (const int32_t result = AGroup->DeleteRuleGroup(child); result != 1)
            return result;
    }
    return TdbBaseList::Delete(AGroup, false);
}

int32_t TskObjectTypePropertyRuleGroupList::DeleteByID(int32_t AID)
{
    TskObjectTypePropertyRuleGroup* group = _GetItemsByID(AID);
    if (!group) {
        AddMessage(QStringLiteral("RuleGroup not found"), QStringLiteral("D1"));
        return RuleGroupNotFound;
    }
    return Delete(group);
}

bool TskObjectTypePropertyRuleGroupList::IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const
{
    return AnyLiveMember(*this, &TskObjectTypePropertyRuleGroupList::_GetItemsByIndex, [&](const TskObjectTypePropertyRuleGroup& A) { return A.IsObjectTypePropertyUsed(AProperty); });
}

bool TskObjectTypePropertyRuleGroupList::IsObjectTypeUsed(const TskObjectType* AObjectType) const
{
    return AnyLiveMember(*this, &TskObjectTypePropertyRuleGroupList::_GetItemsByIndex, [&](const TskObjectTypePropertyRuleGroup& A) { return A.IsObjectTypeUsed(AObjectType); });
}

int32_t TskObjectTypePropertyRuleGroupList::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets, int32_t AParentRuleGroupID)
{
    Clear();
    if (!ADataSets.ObjectTypePropertyRuleGroups.Active())
        return 1;
    try {
        int32_t result = ReadLevel(ADataSets, AParentRuleGroupID);
        for (int32_t i = 0; result == 1 && i < Count(); ++i) {
            TskObjectTypePropertyRuleGroup* group = _GetItemsByIndex(i);
            result = group->RuleGroups()->ReadFromDataSets(ADataSets, group->ID);
            if (result != 1)
                group->GetMessageList(FInternalMessageList);
        }
        return result;
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("RFD"));
        return RuleGroupsReadFailed;
    }
}

int32_t TskObjectTypePropertyRuleGroupList::ReadLevel(TdbObjectTypeDataSets& ADataSets, int32_t AParentRuleGroupID)
{
    const TskObjectTypeProperty* property = ParentObjectTypeProperty();
    if (!property)
        return 1;
    const QString parent = AParentRuleGroupID == -1 ? QStringLiteral("NULL") : QString::number(AParentRuleGroupID);
    const QString filter =
        QStringLiteral("OTPRG_OTPBB = %1 AND OTPRG_OTPID = %2 AND OTPRG_PGRP  = %3").arg(property->BB).arg(property->ID).arg(parent);
    return WithFilteredDataSet(ADataSets.ObjectTypePropertyRuleGroups, filter, [&](bool) {
        kvp::db::Dataset& rows = ADataSets.ObjectTypePropertyRuleGroups.Dataset();
        int32_t result = 1;
        for (; result == 1 && !rows.eof(); rows.next()) {
            auto group = std::make_unique<TskObjectTypePropertyRuleGroup>(MeshvaultConnection(), ObjectTypeList(), ParentGuid(),
                                                                          FParentObjectTypePropertyGuid);
            result = group->ReadFromDataSets(ADataSets);
            if (result == 1)
                Append(std::move(group));
            else
                group->GetMessageList(FInternalMessageList);
        }
        return result;
    });
}

void TskObjectTypePropertyRuleGroupList::CountNewIDs(TskObjectTypeIDs& ACounts) const
{
    ForEachMember(*this, &TskObjectTypePropertyRuleGroupList::_GetItemsByIndex, [&](const TskObjectTypePropertyRuleGroup& A) { A.CountNewIDs(ACounts); });
}

void TskObjectTypePropertyRuleGroupList::SetNewIDs(TskObjectTypeIDs& ANextIDs)
{
    ForEachMember(*this, &TskObjectTypePropertyRuleGroupList::_GetItemsByIndex, [&](TskObjectTypePropertyRuleGroup& A) { A.SetNewIDs(ANextIDs); });
}

void TskObjectTypePropertyRuleGroupList::ClearNewIDs()
{
    ForEachMember(*this, &TskObjectTypePropertyRuleGroupList::_GetItemsByIndex, [&](TskObjectTypePropertyRuleGroup& A) { A.ClearNewIDs(); });
}

void TskObjectTypePropertyRuleGroupList::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    ForEachMember(*this, &TskObjectTypePropertyRuleGroupList::_GetItemsByIndex, [&](const TskObjectTypePropertyRuleGroup& A) { A.AddDeletedLogEntries(AKey); });
}

// ---------------------------------------------------------------------------------------
// TskObjectTypePropertyRuleGroup

TskObjectTypePropertyRuleGroup::TskObjectTypePropertyRuleGroup(TskMeshvaultConnection* AMeshvaultConnection,
                                                               TskObjectTypeList* AObjectTypeList,
                                                               const QUuid& AParentObjectTypeGuid,
                                                               const QUuid& AParentObjectTypePropertyGuid)
    : TdbObjectTypePropertyRuleGroup(AMeshvaultConnection), FObjectTypeList(AObjectTypeList),
      FParentObjectTypeGuid(AParentObjectTypeGuid), FParentObjectTypePropertyGuid(AParentObjectTypePropertyGuid),
      FRules(std::make_unique<TskObjectTypePropertyRuleGroupRuleList>(AMeshvaultConnection, this)),
      FRuleGroups(std::make_unique<TskObjectTypePropertyRuleGroupList>(AMeshvaultConnection, AObjectTypeList,
                                                                       AParentObjectTypeGuid, AParentObjectTypePropertyGuid))
{
}

TskObjectTypePropertyRuleGroup::~TskObjectTypePropertyRuleGroup()
{
    FRuleGroups.reset();
    FRules.reset();
}

void TskObjectTypePropertyRuleGroup::GetMessageList(QStringList& AList) const
{
    TdbObjectTypePropertyRuleGroup::GetMessageList(AList);
    FRules->GetMessageList(AList);
    FRuleGroups->GetMessageList(AList);
}

void TskObjectTypePropertyRuleGroup::ClearMessages()
{
    TdbObjectTypePropertyRuleGroup::ClearMessages();
    FRules->ClearMessages();
    FRuleGroups->ClearMessages();
}

void TskObjectTypePropertyRuleGroup::Assign(const TskObjectTypePropertyRuleGroup& Source)
{
    TdbObjectTypePropertyRuleGroup::Assign(Source);
    FParentObjectTypeGuid = Source.FParentObjectTypeGuid;
    FParentObjectTypePropertyGuid = Source.FParentObjectTypePropertyGuid;
    FRules->Assign(*Source.FRules);
    FRuleGroups->Assign(*Source.FRuleGroups);
    for (int32_t i = 0; i < FRuleGroups->Count(); ++i)
        FRuleGroups->_GetItemsByIndex(i)->FParentRuleGroup = this;
}

TskObjectTypeProperty* TskObjectTypePropertyRuleGroup::GetParentObjectTypeProperty() const
{
    return PropertyOf(FObjectTypeList, FParentObjectTypeGuid, FParentObjectTypePropertyGuid);
}

void TskObjectTypePropertyRuleGroup::SetParentRuleGroup(TskObjectTypePropertyRuleGroup* AGroup)
{
    if (FParentRuleGroup == AGroup)
        return;
    FParentRuleGroup = AGroup;
    SetRecordChanged();
}

void TskObjectTypePropertyRuleGroup::SetParentRuleGroupID(int32_t AID)
{
    if (PGRP == AID)
        return;
    PGRP = AID;
    SetRecordChanged();
}

void TskObjectTypePropertyRuleGroup::_SetOperator(int8_t AValue)
{
    if (OPER == AValue)
        return;
    OPER = AValue;
    SetRecordChanged();
}

bool TskObjectTypePropertyRuleGroup::IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const
{
    return FRules->IsObjectTypePropertyUsed(AProperty) || FRuleGroups->IsObjectTypePropertyUsed(AProperty);
}

bool TskObjectTypePropertyRuleGroup::IsObjectTypeUsed(const TskObjectType* AObjectType) const
{
    return FRules->IsObjectTypeUsed(AObjectType) || FRuleGroups->IsObjectTypeUsed(AObjectType);
}

int32_t TskObjectTypePropertyRuleGroup::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    int32_t result = ReadFromDataSet(ADataSets.ObjectTypePropertyRuleGroups.Dataset());
    if (result == 1)
        result = FRules->ReadFromDataSets(ADataSets.ObjectTypePropertyRuleGroupRules, ADataSets.FullQualifiedObjectTypePropertySet);
    return result;
}

int32_t TskObjectTypePropertyRuleGroup::Write(TskMeshvaultScript* AScript)
{
    if (TdbObjectTypePropertyRuleGroup::RecordState() == drsDelete)
        return Delete(AScript);
    if (const TskObjectTypeProperty* property = GetParentObjectTypeProperty()) {
        OTPBB = property->BB;
        OTPID = property->ID;
    }
    if (FParentRuleGroup)
        PGRP = FParentRuleGroup->ID;
    int32_t result = TdbObjectTypePropertyRuleGroup::Write(AScript);
    if (result == 1)
        result = FRules->Write(DbListWriteAll, AScript);
    if (result == 1)
        result = FRuleGroups->Write(DbListWriteAll, AScript);
    return result;
}

int32_t TskObjectTypePropertyRuleGroup::Delete(TskMeshvaultScript* AScript)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    if (TdbObjectTypePropertyRuleGroup::RecordState() != drsDelete)
        return 1;
    try {
        for (int32_t i = 0; i < FRuleGroups->Count(); ++i)
            if (const int32_t result = FRuleGroups->_GetItemsByIndex(i)->Delete(AScript); result != 1)
                return result;
        TdbParameterList p;
        p.Integer(QStringLiteral("OTPBB"), OTPBB).Integer(QStringLiteral("OTPID"), OTPID).Smallint(QStringLiteral("ID"), ID);
        RunOrAppendProcedure(MeshvaultConnection(), QStringLiteral("dbo.SKOTPRG_D"), p, AScript);
        SetRecordDelete();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("D"));
    }
}

void TskObjectTypePropertyRuleGroup::WriteSucceeded()
{
    TdbObjectTypePropertyRuleGroup::WriteSucceeded();
    FRules->WriteSucceeded();
    FRuleGroups->WriteSucceeded();
}

TdbRecordState TskObjectTypePropertyRuleGroup::RecordState() const
{
    const TdbRecordState own = TdbObjectTypePropertyRuleGroup::RecordState();
    if (own != drsSync)
        return own;
    const TdbRecordState rules = FRules->RecordState();
    return rules != drsSync ? rules : FRuleGroups->RecordState();
}

void TskObjectTypePropertyRuleGroup::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    if (IsMarkedForDeletion(TdbObjectTypePropertyRuleGroup::RecordState()))
        TskDeletedLogEntries::Instance().Add(AKey, QStringLiteral("OTPRG"),
                                             QStringLiteral("OTPBB=%1|OTPID=%2|ID=%3").arg(OTPBB).arg(OTPID).arg(ID));
    FRuleGroups->AddDeletedLogEntries(AKey);
    FRules->AddDeletedLogEntries(AKey);
}

void TskObjectTypePropertyRuleGroup::CountNewIDs(TskObjectTypeIDs& ACounts) const
{
    if (TdbObjectTypePropertyRuleGroup::RecordState() == drsNew)
        ++ACounts[idcPropertyRuleGroups];
    FRules->CountNewIDs(ACounts);
    FRuleGroups->CountNewIDs(ACounts);
}

void TskObjectTypePropertyRuleGroup::SetNewIDs(TskObjectTypeIDs& ANextIDs)
{
    if (TdbObjectTypePropertyRuleGroup::RecordState() == drsNew) {
        ID = ANextIDs[idcPropertyRuleGroups]++;
        HB = MeshvaultConnection()->MeshvaultID();
    }
    FRules->SetNewIDs(ANextIDs);
    FRuleGroups->SetNewIDs(ANextIDs);
}

void TskObjectTypePropertyRuleGroup::ClearNewIDs()
{
    if (TdbObjectTypePropertyRuleGroup::RecordState() == drsNew)
        ID = HB = -1;
    FRules->ClearNewIDs();
    FRuleGroups->ClearNewIDs();
}
