#include "MLK_SecurityItem.h"

#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityItems.h"
#include "MLK_SecurityRightNodes.h"
#include "MLK_SecurityRole.h"

TlkSecurityItem::TlkSecurityItem(TlkMeshvault* AMeshvault, TlkSecurityItems* AOwner)
    : Key(UndefinedObjectKey), FMeshvault(AMeshvault), FOwner(AOwner),
      FSecurityDescriptor(std::make_unique<TlkSecurityDescriptor>(AMeshvault))
{
}

TlkSecurityItem::~TlkSecurityItem() = default;

TlkSecurityDomain* TlkSecurityItem::Domain()
{
    if (!FDomain && !DomainKey.IsUndefinedKey() && FOwner)
        FDomain = FOwner->GetDomain(RoleKey, DomainKey);
    return FDomain;
}

void TlkSecurityItem::SetDomainReference(TlkSecurityDomain* ADomain)
{
    if (ADomain == FDomain)
        return;
    FDomain = ADomain;
    FDomainReferenceChanged = true;
    DomainKey = ADomain ? ADomain->Key() : UndefinedObjectKey;
}

void TlkSecurityItem::Assign(const TlkSecurityItem& ASource)
{
    Key = ASource.Key;
    CopyValues(ASource);
}

int32_t TlkSecurityItem::CopyValues(const TlkSecurityItem& ASource)
{
    DomainKey = ASource.DomainKey;
    RoleKey = ASource.RoleKey;
    GroupKey = ASource.GroupKey;
    AppKey = ASource.AppKey;
    State = ASource.State;
    return 1;
}

int32_t TlkSecurityItem::IsOuterLimitationInUse(const TskObjectKey& ALimitationKey) const
{
    if (!FDomain)
        return SecurityOuterLimitationNotInUse;
    bool found = false;
    const int32_t result = FDomain->AppliedOuterLimitations()->Exists(ALimitationKey, found);
    if (result != 1)
        return result;
    return found ? SecurityOuterLimitationInUse : SecurityOuterLimitationNotInUse;
}

int32_t TlkSecurityItem::IsSecurityRightNodeInUse(const TskObjectKey& ANodeKey) const
{
    if (!FDomain)
        return SecurityRightNodeNotInUse;
    return FDomain->AppliedInnerLimitations()->NodeExists(ANodeKey) ? SecurityRightNodeInUse : SecurityRightNodeNotInUse;
}

int32_t TlkSecurityItem::IsSubroleInUse(const TskObjectKey& ANodeKey, const TskObjectKey& ASubRoleKey) const
{
    if (!FDomain)
        return SecuritySubroleNotInUse;
    TlkAppliedSubRoles* subRoles = FDomain->AppliedInnerLimitations()->_GetAppliedSubRolesByNodeKey(ANodeKey);
    bool found = false;
    const int32_t result = subRoles ? subRoles->Exists(ASubRoleKey, found) : 1;
    if (result != 1)
        return result;
    return found ? SecuritySubroleInUse : SecuritySubroleNotInUse;
}

int32_t TlkSecurityItem::QueueStored(IlkRightsWriteQueue& AQueue)
{
    FSecurityDescriptor->SetKey(Key);
    const int32_t result = FSecurityDescriptor->Read(UnsetObjectPropertyValueDateTime, nullptr, {});
    if (result == 1)
        FillDescriptor();
    return result;
}

void TlkSecurityItem::FillDescriptor()
{
    FSecurityDescriptor->SetGroupKey(GroupKey);
    FSecurityDescriptor->SetRoleKey(RoleKey);
    if (FDomain)
        FSecurityDescriptor->SetDomain(FDomain);
    if (!DomainKey.IsUndefinedKey())
        FSecurityDescriptor->SetDomainKey(DomainKey);
}

int32_t TlkSecurityItem::AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue)
{
    if (State == drsDeleted)
        return 1;
    if (State == drsUndefined)
        return SecurityItemUndefinedState;
    if (State == drsSync && !FDomainReferenceChanged)
        return 1;
    FSecurityDescriptor = std::make_unique<TlkSecurityDescriptor>(FMeshvault);
    int32_t result = 1;
    if (State == drsNew) {
        FillDescriptor();
    } else {
        result = QueueStored(AQueue);
        if (result == 1 && State == drsSync)
            FSecurityDescriptor->SetDomain(Domain());
        if (result == 1 && State == drsDelete) {
            FOwner->CheckAndDeleteDomain(RoleKey, DomainKey);
            FSecurityDescriptor->SetDomain(Domain());
            FSecurityDescriptor->SetRecordDelete();
        }
    }
    return result == 1 ? FSecurityDescriptor->AddToObjectWriteQueue(AQueue) : result;
}

void TlkSecurityItem::WriteSucceeded()
{
    if (State == drsNew) {
        State = drsSync;
        Key = FSecurityDescriptor->Key();
        RoleKey = FSecurityDescriptor->RoleKey();
        GroupKey = FSecurityDescriptor->GroupKey();
        DomainKey = FSecurityDescriptor->DomainKey();
    } else if (State == drsSync || State == drsChanged) {
        State = drsSync;
        if (RoleKey.IsUndefinedKey())
            RoleKey = FSecurityDescriptor->RoleKey();
        if (GroupKey.IsUndefinedKey())
            GroupKey = FSecurityDescriptor->GroupKey();
        if (DomainKey.IsUndefinedKey())
            DomainKey = FSecurityDescriptor->DomainKey();
    } else if (State == drsDelete) {
        State = drsDeleted;
    }
    FDomainReferenceChanged = false;
}
