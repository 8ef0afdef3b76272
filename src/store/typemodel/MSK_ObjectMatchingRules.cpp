#include "MSK_ObjectMatchingRules.h"

#include "MSK_DefinitionQueries.h"
#include "MSK_DeletedLogEntries.h"
#include "MSK_ListWalks.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectTypeList.h"

#include <algorithm>

namespace {

bool IsMarkedForDeletion(TdbRecordState AState)
{
    return AState == drsDelete || AState == drsDeleted;
}

// Members marked for deletion last, the others by their orders; then numbered 0, 1, 2 …
template <class TItem>
void SortAndNumber(std::vector<TKernObject*>& AItems)
{
    std::stable_sort(AItems.begin(), AItems.end(), [](const TKernObject* A, const TKernObject* B) {
        const auto* a = static_cast<const TItem*>(A);
        const auto* b = static_cast<const TItem*>(B);
        const bool aGone = IsMarkedForDeletion(a->RecordState()), bGone = IsMarkedForDeletion(b->RecordState());
        if (aGone != bGone)
            return bGone;
        return !aGone && a->Order() < b->Order();
    });
    for (size_t i = 0; i < AItems.size(); ++i)
        static_cast<TItem*>(AItems[i])->SetOrder(int16_t(i));
}

// Every other member between the new and the old order shifts by one towards the old place.
template <class TItem>
void MoveTo(const TdbBaseList& AList, TItem& AMoving, int16_t AOrder)
{
    const int16_t current = AMoving.Order();
    if (AOrder == current)
        return;
    for (int32_t i = 0; i < AList.Count(); ++i) {
        auto* other = static_cast<TItem*>(AList.Items(i));
        const int16_t o = other->Order();
        if (other == &AMoving)
            continue;
        if (AOrder <= o && o < current)
            other->SetOrder(int16_t(o + 1));
        else if (current < o && o <= AOrder)
            other->SetOrder(int16_t(o - 1));
    }
    AMoving.SetOrder(AOrder);
}

bool OrderChangeable(int16_t AOrder, int16_t ACurrent, int32_t ACount)
{
    return AOrder >= 0 && AOrder != ACurrent && AOrder < ACount;
}

TskObjectMatchingRules* HeaderOf(const TskObjectMatchingRuleGroupRules* ARules)
{
    const TskObjectMatchingRuleGroup* group = ARules ? ARules->ParentRuleGroup() : nullptr;
    return group && group->ParentRuleGroups() ? group->ParentRuleGroups()->Parent() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TskObjectMatchingRuleGroupRule

TskObjectMatchingRuleGroupRule::TskObjectMatchingRuleGroupRule(TskMeshvaultConnection* AMeshvaultConnection,
                                                               const QUuid& AObjectTypeGuid,
                                                               TskObjectMatchingRuleGroupRules* AParentRules)
    : TdbObjectMatchingRule(AMeshvaultConnection), FObjectTypeGuid(AObjectTypeGuid), FParentRules(AParentRules)
{
    const TskObjectMatchingRules* header = HeaderOf(AParentRules);
    const TskObjectMatchingRuleGroups* groups = header ? header->RuleGroups() : nullptr;
    // The first path of the set gets the rule's number.
    FFullQualifiedProperty = std::make_unique<TskFullQualifiedObjectTypePropertySet>(
        AMeshvaultConnection, header ? header->ObjectTypeList() : nullptr, AObjectTypeGuid, groups ? groups->MaxRuleID() : -1);
}

void TskObjectMatchingRuleGroupRule::Assign(const TskObjectMatchingRuleGroupRule& Source)
{
    TdbObjectMatchingRule::Assign(Source);
    FObjectTypeGuid = Source.FObjectTypeGuid;
    FFullQualifiedProperty->Assign(*Source.FFullQualifiedProperty);
}

void TskObjectMatchingRuleGroupRule::SetOrder(int16_t AValue)
{
    if (RORDR == AValue)
        return;
    RORDR = AValue;
    SetRecordChanged();
}

bool TskObjectMatchingRuleGroupRule::CanChangeOrderTo(int16_t AOrder) const
{
    return OrderChangeable(AOrder, RORDR, FParentRules ? FParentRules->Count() : 0);
}

void TskObjectMatchingRuleGroupRule::ChangeOrderTo(int16_t AOrder)
{
    if (!FParentRules || AOrder == RORDR)
        return;
    MoveTo(*FParentRules, *this, AOrder);
    FParentRules->SortByOrder();
}

int32_t TskObjectMatchingRuleGroupRule::ReadFromObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets)
{
    int32_t result = ReadFromDataSet(ADataSets.ObjectMatchingRules.Dataset());
    if (result != 1)
        return result;
    try {
        const QString filter = KeyFilter(QStringLiteral("FQOTPS_SBB"), SBB, QStringLiteral("FQOTPS_SID"), SID) +
                               QStringLiteral(" AND FQOTPS_ID = %1").arg(RID);
        result = WithFilteredDataSet(ADataSets.FullQualifiedObjectTypePropertySet, filter, [&](bool AHasRow) {
            if (AHasRow)
                return FFullQualifiedProperty->ReadFromDataSet(ADataSets.FullQualifiedObjectTypePropertySet.Dataset());
            FFullQualifiedProperty->SetRecordSync();
            return 1;
        });
        if (result != 1)
            FFullQualifiedProperty->GetMessageList(FInternalMessageList);
        return result;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("RFD"));
    }
}

TdbRecordState TskObjectMatchingRuleGroupRule::RecordState() const
{
    const TdbRecordState own = TdbObjectMatchingRule::RecordState();
    if (own != drsSync)
        return own;
    return FFullQualifiedProperty->Properties()->GetActiveCount() == 0 ? drsDelete : FFullQualifiedProperty->RecordState();
}

int32_t TskObjectMatchingRuleGroupRule::Write(TskMeshvaultScript* AScript)
{
    if (IsMarkedForDeletion(RecordState())) {
        const int32_t result = FFullQualifiedProperty->Write(AScript);
        return result == 1 ? Delete(AScript) : result;
    }
    const TskObjectMatchingRules* header = HeaderOf(FParentRules);
    if (header) {
        OTBB = header->OTBB;
        OTID = header->OTID;
        HB = header->HB;
        HOBB = header->HOBB;
        HOID = header->HOID;
        SBB = header->SBB;
        SID = header->SID;
    }
    if (FParentRules && FParentRules->ParentRuleGroup()) {
        GID = FParentRules->ParentRuleGroup()->GID;
        GORDR = FParentRules->ParentRuleGroup()->GORDR;
    }
    TskFullQualifiedObjectTypePropertyList& paths = *FFullQualifiedProperty->Properties();
    for (int32_t i = 0; i < paths.Count(); ++i) {
        const TskFullQualifiedObjectTypeProperty* path = paths.ItemsByIndex(i);
        if (!path->IsActive() || path->PropertyItems()->GetActiveCount() == 0)
            continue;
        if (path->ID != RID) {
            AddMessage(QStringLiteral("The rule's path carries the number %1 instead of %2").arg(path->ID).arg(RID),
                       QStringLiteral("W"));
            return ObjectMatchingRulePathMismatch;
        }
        break;
    }
    FFullQualifiedProperty->SBB = SBB;
    FFullQualifiedProperty->SID = SID;
    if (const int32_t result = FFullQualifiedProperty->Write(AScript); result != 1) {
        FFullQualifiedProperty->GetMessageList(FInternalMessageList);
        return result;
    }
    const TdbRecordState own = TdbObjectMatchingRule::RecordState();
    return own == drsNew || own == drsChanged ? TdbObjectMatchingRule::Write(AScript) : 1;
}

int32_t TskObjectMatchingRuleGroupRule::Delete(TskMeshvaultScript* AScript)
{
    const int32_t connected = MeshvaultConnection()->IsConnected();
    if (connected != 1)
        return connected;
    try {
        TdbParameterList p;
        p.Integer(QStringLiteral("OTBB"), OTBB)
            .Integer(QStringLiteral("OTID"), OTID)
            .Integer(QStringLiteral("HOBB"), HOBB)
            .Largeint(QStringLiteral("HOID"), HOID)
            .Integer(QStringLiteral("GID"), GID)
            .Integer(QStringLiteral("RID"), RID);
        RunOrAppendProcedure(MeshvaultConnection(), QStringLiteral("dbo.SKOMR_D"), p, AScript);
        SetRecordDelete();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("D"));
    }
}

void TskObjectMatchingRuleGroupRule::WriteSucceeded()
{
    TdbObjectMatchingRule::WriteSucceeded();
    FFullQualifiedProperty->WriteSucceeded();
}

void TskObjectMatchingRuleGroupRule::CollectDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AOTOTPKey) const
{
    if (!IsMarkedForDeletion(RecordState()))
        return;
    TskDeletedLogEntries::Instance().Add(AOTOTPKey, QStringLiteral("OMR"),
                                         QStringLiteral("OTBB=%1|OTID=%2|HOBB=%3|HOID=%4|GID=%5|RID=%6")
                                             .arg(OTBB)
                                             .arg(OTID)
                                             .arg(HOBB)
                                             .arg(HOID)
                                             .arg(GID)
                                             .arg(RID));
}

// ---------------------------------------------------------------------------------------
// TskObjectMatchingRuleGroupRules

TskObjectMatchingRuleGroupRules::TskObjectMatchingRuleGroupRules(TskMeshvaultConnection* AMeshvaultConnection,
                                                                 TskObjectMatchingRuleGroup* AParentRuleGroup)
    : TdbBaseList(AMeshvaultConnection), FParentRuleGroup(AParentRuleGroup)
{
}

TskObjectMatchingRuleGroupRule* TskObjectMatchingRuleGroupRules::Add()
{
    const TskObjectMatchingRules* header = HeaderOf(this);
    const int32_t highest = header ? header->RuleGroups()->MaxRuleID() : MaxID();
    auto* rule = new TskObjectMatchingRuleGroupRule(MeshvaultConnection(), FParentRuleGroup->ObjectTypeGuid(), this);
    rule->RORDR = int16_t(MaxOrder() + 1);
    rule->RID = highest + 1;
    rule->GID = FParentRuleGroup->GID;
    rule->GORDR = FParentRuleGroup->GORDR;
    TdbBaseList::Add(rule);
    return rule;
}

void TskObjectMatchingRuleGroupRules::Assign(const TskObjectMatchingRuleGroupRules& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i) {
        auto* rule = new TskObjectMatchingRuleGroupRule(MeshvaultConnection(), FParentRuleGroup->ObjectTypeGuid(), this);
        rule->Assign(*Source.ItemsByIndex(i));
        TdbBaseList::Add(rule);
    }
}

int32_t TskObjectMatchingRuleGroupRules::Delete(TskObjectMatchingRuleGroupRule* ARule)
{
    if (ARule && IndexOf(ARule) >= 0)
        ARule->FullQualifiedProperty()->Properties()->DeleteAll(false);
    const int32_t result = TdbBaseList::Delete(ARule, false);
    if (result == 1)
        SortByOrder();
    return result;
}

int32_t TskObjectMatchingRuleGroupRules::ReadFromObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets, int32_t AGroupID)
{
    kvp::db::Dataset& rows = ADataSets.ObjectMatchingRules.Dataset();
    const QByteArray position = rows.bookmark();
    Clear();
    int32_t result = 1;
    for (rows.first(); result == 1 && !rows.eof(); rows.next()) {
        if (TdbRowReader(rows).Integer(QStringLiteral("OMR_GID")) != AGroupID)
            continue;
        auto rule = std::make_unique<TskObjectMatchingRuleGroupRule>(MeshvaultConnection(), FParentRuleGroup->ObjectTypeGuid(), this);
        result = rule->ReadFromObjectTypeDataSets(ADataSets);
        if (result == 1)
            TdbBaseList::Add(rule.release());
        else
            rule->GetMessageList(FInternalMessageList);
    }
    if (result == 1)
        SortByOrder();
    if (rows.bookmarkValid(position))
        rows.gotoBookmark(position);
    return result;
}

int32_t TskObjectMatchingRuleGroupRules::Write(TskMeshvaultScript* AScript)
{
    for (int32_t i = 0; i < Count(); ++i)
        if (const int32_t result = ItemsByIndex(i)->Write(AScript); result != 1)
            return result;
    return 1;
}

void TskObjectMatchingRuleGroupRules::SortByOrder()
{
    SortAndNumber<TskObjectMatchingRuleGroupRule>(FItems);
}

int16_t TskObjectMatchingRuleGroupRules::MaxOrder() const
{
    int16_t result = -1;
    for (int32_t i = 0; i < Count(); ++i)
        result = std::max(result, ItemsByIndex(i)->RORDR);
    return result;
}

int32_t TskObjectMatchingRuleGroupRules::MaxID() const
{
    int32_t result = -1;
    for (int32_t i = 0; i < Count(); ++i)
        result = std::max(result, ItemsByIndex(i)->RID);
    return result;
}

// ---------------------------------------------------------------------------------------
// TskObjectMatchingRuleGroup

TskObjectMatchingRuleGroup::TskObjectMatchingRuleGroup(TskMeshvaultConnection* AMeshvaultConnection,
                                                       const QUuid& AObjectTypeGuid,
                                                       TskObjectMatchingRuleGroups* AParentRuleGroups)
    : TdbObjectMatchingRuleGroup(AMeshvaultConnection), FObjectTypeGuid(AObjectTypeGuid),
      FParentRuleGroups(AParentRuleGroups),
      FRules(std::make_unique<TskObjectMatchingRuleGroupRules>(AMeshvaultConnection, this))
{
}

TskObjectMatchingRuleGroup::~TskObjectMatchingRuleGroup() = default;

void TskObjectMatchingRuleGroup::Assign(const TskObjectMatchingRuleGroup& Source)
{
    ShallowCopy(Source);
    FRules->Assign(*Source.FRules);
}

void TskObjectMatchingRuleGroup::ShallowCopy(const TskObjectMatchingRuleGroup& ASource)
{
    TdbObjectMatchingRuleGroup::Assign(ASource);
    FObjectTypeGuid = ASource.FObjectTypeGuid;
}

void TskObjectMatchingRuleGroup::SetOrder(int16_t AValue)
{
    if (GORDR == AValue)
        return;
    GORDR = AValue;
    for (int32_t i = 0; i < FRules->Count(); ++i)
        if (FRules->ItemsByIndex(i)->GORDR != AValue) {
            FRules->ItemsByIndex(i)->GORDR = AValue;
            FRules->ItemsByIndex(i)->SetRecordChanged();
        }
    SetRecordChanged();
}

bool TskObjectMatchingRuleGroup::CanChangeOrderTo(int16_t AOrder) const
{
    return OrderChangeable(AOrder, GORDR, FParentRuleGroups ? FParentRuleGroups->Count() : 0);
}

void TskObjectMatchingRuleGroup::ChangeOrderTo(int16_t AOrder)
{
    if (!FParentRuleGroups || AOrder == GORDR)
        return;
    MoveTo(*FParentRuleGroups, *this, AOrder);
    FParentRuleGroups->SortByOrder();
}

int32_t TskObjectMatchingRuleGroup::IsValid()
{
    return FirstFailingLiveMember(
        *FRules, &TskObjectMatchingRuleGroupRules::ItemsByIndex, ObjectMatchingRuleGroupEmpty,
        [this] { AddMessage(QStringLiteral("Object Matching Rule Group Empty."), QStringLiteral("IV")); },
        [](TskObjectMatchingRuleGroupRule& A) { return A.IsValid(); });
}

int32_t TskObjectMatchingRuleGroup::ReadFromObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets)
{
    int32_t result = ReadFromDataSet(ADataSets.ObjectMatchingRules.Dataset());
    if (result == 1)
        result = FRules->ReadFromObjectTypeDataSets(ADataSets, GID);
    if (result != 1)
        FRules->GetMessageList(FInternalMessageList);
    return result;
}

int32_t TskObjectMatchingRuleGroup::Delete(TskMeshvaultScript* AScript)
{
    for (int32_t i = FRules->Count() - 1; i >= 0; --i)
        if (const int32_t result = FRules->ItemsByIndex(i)->Delete(AScript); result != 1)
            return result;
    SetRecordDelete();
    return 1;
}

void TskObjectMatchingRuleGroup::WriteSucceeded()
{
    TdbObjectMatchingRuleGroup::WriteSucceeded();
    FRules->WriteSucceeded();
}

TdbRecordState TskObjectMatchingRuleGroup::RecordState() const
{
    const TdbRecordState own = TdbObjectMatchingRuleGroup::RecordState();
    return own != drsSync ? own : FRules->RecordState();
}

void TskObjectMatchingRuleGroup::Reset()
{
    TdbObjectMatchingRuleGroup::Reset();
    if (!FRules)
        return;
    for (int32_t i = 0; i < FRules->Count(); ++i)
        FRules->ItemsByIndex(i)->Reset();
}

// ---------------------------------------------------------------------------------------
// TskObjectMatchingRuleGroups

TskObjectMatchingRuleGroups::TskObjectMatchingRuleGroups(TskMeshvaultConnection* AMeshvaultConnection,
                                                         TskObjectMatchingRules* AParent)
    : TdbBaseList(AMeshvaultConnection), FParent(AParent)
{
}

TskObjectMatchingRuleGroup* TskObjectMatchingRuleGroups::Add()
{
    auto* group = new TskObjectMatchingRuleGroup(MeshvaultConnection(), FParent->ObjectTypeGuid(), this);
    group->GID = MaxGroupID() + 1;
    group->GORDR = int16_t(MaxOrder() + 1);
    TdbBaseList::Add(group);
    return group;
}

void TskObjectMatchingRuleGroups::Assign(const TskObjectMatchingRuleGroups& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i) {
        auto* group = new TskObjectMatchingRuleGroup(MeshvaultConnection(), FParent->ObjectTypeGuid(), this);
        TdbBaseList::Add(group);
        group->Assign(*Source.ItemsByIndex(i));
    }
}

int32_t TskObjectMatchingRuleGroups::Delete(TskObjectMatchingRuleGroup* AGroup)
{
    if (AGroup && IndexOf(AGroup) >= 0) {
        TskObjectMatchingRuleGroupRules& rules = *AGroup->Rules();
        for (int32_t i = rules.Count() - 1; i >= 0; --i)
            if (const int32_t result = rules.Delete(rules.ItemsByIndex(i)); result != 1)
                return result;
    }
    const int32_t result = TdbBaseList::Delete(AGroup, false);
    if (result == 1)
        SortByOrder();
    return result;
}

int32_t TskObjectMatchingRuleGroups::ReadFromObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets)
{
    kvp::db::Dataset& rows = ADataSets.ObjectMatchingRules.Dataset();
    const QByteArray position = rows.bookmark();
    Clear();
    int32_t result = 1;
    int32_t previous = 0;
    for (rows.first(); result == 1 && !rows.eof(); rows.next()) {
        const int32_t id = TdbRowReader(rows).Integer(QStringLiteral("OMR_GID"));
        if (Count() > 0 && id == previous)
            continue;
        previous = id;
        auto group = std::make_unique<TskObjectMatchingRuleGroup>(MeshvaultConnection(), FParent->ObjectTypeGuid(), this);
        result = group->ReadFromObjectTypeDataSets(ADataSets);
        if (result == 1)
            TdbBaseList::Add(group.release());
        else
            group->GetMessageList(FInternalMessageList);
    }
    if (result == 1)
        SortByOrder();
    if (rows.bookmarkValid(position))
        rows.gotoBookmark(position);
    return result;
}

void TskObjectMatchingRuleGroups::Reset()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->Reset();
}

void TskObjectMatchingRuleGroups::SortByOrder()
{
    SortAndNumber<TskObjectMatchingRuleGroup>(FItems);
}

int16_t TskObjectMatchingRuleGroups::MaxOrder() const
{
    int16_t result = -1;
    for (int32_t i = 0; i < Count(); ++i)
        result = std::max(result, ItemsByIndex(i)->GORDR);
    return result;
}

int32_t TskObjectMatchingRuleGroups::MaxGroupID() const
{
    int32_t result = -1;
    for (int32_t i = 0; i < Count(); ++i)
        result = std::max(result, ItemsByIndex(i)->GID);
    return result;
}

int32_t TskObjectMatchingRuleGroups::MaxRuleID() const
{
    int32_t result = -1;
    for (int32_t i = 0; i < Count(); ++i)
        result = std::max(result, ItemsByIndex(i)->Rules()->MaxID());
    return result;
}

// ---------------------------------------------------------------------------------------
// TskObjectMatchingRules

TskObjectMatchingRules::TskObjectMatchingRules(TskMeshvaultConnection* AMeshvaultConnection,
                                               TskObjectTypeList* AObjectTypeList, const QUuid& AObjectTypeGuid)
    : TdbObjectMatchingRules(AMeshvaultConnection), FObjectTypeList(AObjectTypeList), FObjectTypeGuid(AObjectTypeGuid),
      FRuleGroups(std::make_unique<TskObjectMatchingRuleGroups>(AMeshvaultConnection, this))
{
}

TskObjectMatchingRules::~TskObjectMatchingRules() = default;

void TskObjectMatchingRules::Assign(const TskObjectMatchingRules& Source)
{
    TdbObjectMatchingRules::Assign(Source);
    FObjectTypeGuid = Source.FObjectTypeGuid;
    FRuleGroups->Assign(*Source.FRuleGroups);
}

TskObjectType* TskObjectMatchingRules::ObjectType() const
{
    return FObjectTypeList ? FObjectTypeList->ItemsByGuid(FObjectTypeGuid) : nullptr;
}

int32_t TskObjectMatchingRules::ReadForObjectType(TdbObjectTypeDataSets& ADataSets, const TskObjectTypeKey& AObjectTypeKey,
                                                  const TskObjectKey& AHomeOrganization)
{
    try {
        const QString filter = KeyFilter(QStringLiteral("OMR_OTBB"), AObjectTypeKey.Birthbase, QStringLiteral("OMR_OTID"),
                                         AObjectTypeKey.Identifier) +
                               QStringLiteral(" AND OMR_HOBB = %1 AND OMR_HOID = %2")
                                   .arg(AHomeOrganization.Birthbase)
                                   .arg(AHomeOrganization.Identifier);
        return WithFilteredDataSet(ADataSets.ObjectMatchingRules, filter, [&](bool AHasRow) {
            if (AHasRow)
                return ReadFromObjectTypeDataSets(ADataSets);
            FRuleGroups->Clear();
            SetRecordSync();
            return 1;
        });
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("RFD"));
    }
}

int32_t TskObjectMatchingRules::ReadFromObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets)
{
    int32_t result = ReadFromDataSet(ADataSets.ObjectMatchingRules.Dataset());
    if (result == 1)
        result = FRuleGroups->ReadFromObjectTypeDataSets(ADataSets);
    if (result != 1)
        FRuleGroups->GetMessageList(FInternalMessageList);
    return result;
}

int32_t TskObjectMatchingRules::Write(TskMeshvaultScript* AScript)
{
    if (TdbObjectMatchingRules::RecordState() == drsNew) {
        if (const TskObjectType* type = ObjectType()) {
            OTBB = type->Key().Birthbase;
            OTID = type->Key().Identifier;
        }
        HB = MeshvaultConnection()->MeshvaultID();
        HOBB = MeshvaultConnection()->HomeOrganizationKey.Birthbase;
        HOID = MeshvaultConnection()->HomeOrganizationKey.Identifier;
    }
    for (int32_t i = 0; i < FRuleGroups->Count(); ++i)
        if (const int32_t result = FRuleGroups->ItemsByIndex(i)->Write(AScript); result != 1) {
            FRuleGroups->ItemsByIndex(i)->Rules()->GetMessageList(FInternalMessageList);
            return result;
        }
    return 1;
}

void TskObjectMatchingRules::WriteSucceeded()
{
    TdbObjectMatchingRules::WriteSucceeded();
    FRuleGroups->WriteSucceeded();
}

TdbRecordState TskObjectMatchingRules::RecordState() const
{
    const TdbRecordState own = TdbObjectMatchingRules::RecordState();
    return own != drsSync ? own : FRuleGroups->RecordState();
}

void TskObjectMatchingRules::Reset()
{
    TdbObjectMatchingRules::Reset();
    if (FRuleGroups)
        FRuleGroups->Reset();
}

int32_t TskObjectMatchingRules::IsValid()
{
    for (int32_t i = 0; i < FRuleGroups->Count(); ++i)
        if (FRuleGroups->ItemsByIndex(i)->IsActive())
            if (const int32_t result = FRuleGroups->ItemsByIndex(i)->IsValid(); result != 1)
                return result;
    return 1;
}

bool TskObjectMatchingRules::KeyReservable() const
{
    return IsUndefinedPair(SBB, SID) && FRuleGroups->RecordState() == drsChanged;
}

void TskObjectMatchingRules::CountNewIDs(int32_t& ANewFQOTPSSIDCount) const
{
    if (KeyReservable())
        ++ANewFQOTPSSIDCount;
}

void TskObjectMatchingRules::SetNewIDs(int32_t& ANewFQOTPSSID)
{
    if (!KeyReservable())
        return;
    SBB = MeshvaultConnection()->MeshvaultID();
    SID = ANewFQOTPSSID++;
    SetRecordNew();
}

void TskObjectMatchingRules::ClearNewIDs()
{
    if (TdbObjectMatchingRules::RecordState() == drsNew && FRuleGroups->RecordState() == drsChanged) {
        SBB = -1;
        SID = -1;
    }
}

void TskObjectMatchingRules::CollectDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AOTOTPKey) const
{
    for (int32_t i = 0; i < FRuleGroups->Count(); ++i) {
        const TskObjectMatchingRuleGroupRules& rules = *FRuleGroups->ItemsByIndex(i)->Rules();
        for (int32_t j = 0; j < rules.Count(); ++j)
            rules.ItemsByIndex(j)->CollectDeletedLogEntries(AOTOTPKey);
    }
}
