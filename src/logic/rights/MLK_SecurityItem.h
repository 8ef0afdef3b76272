#pragma once
// A security item: one assignment (a role given to a group within a domain, optionally for one
// app) as a light record in the list of its role, group or domain, with a record state of its
// own. Queued, it becomes the descriptor operation the store needs; written, it takes back the
// store's keys.
#include "MLK_SecurityDescriptor.h"

class TlkSecurityItems;

class TlkSecurityItem {
public:
    TlkSecurityItem(TlkMeshvault* AMeshvault, TlkSecurityItems* AOwner);
    ~TlkSecurityItem();

    TskObjectKey Key;
    TskObjectKey DomainKey = UndefinedObjectKey;
    TskObjectKey RoleKey = UndefinedObjectKey;
    TskObjectKey GroupKey = UndefinedObjectKey;
    TskObjectKey AppKey = UndefinedObjectKey;
    TdbRecordState State = drsUndefined;

    bool IsActive() const { return State == drsNew || State == drsSync || State == drsChanged; }
    TlkSecurityDescriptor* SecurityDescriptor() const { return FSecurityDescriptor.get(); }
    // The held domain, else the owner's domain of the role and domain keys, kept.
    TlkSecurityDomain* Domain();
    TlkSecurityDomain* HeldDomain() const { return FDomain; }
    bool IsDomainModified() const { return FDomainReferenceChanged; }
    void SetDomainReference(TlkSecurityDomain* ADomain);
    void Assign(const TlkSecurityItem& ASource);
    int32_t CopyValues(const TlkSecurityItem& ASource);

    // On the held domain only: in use / not in use (4024/4025, 4027/4028, 4030/4031).
    int32_t IsOuterLimitationInUse(const TskObjectKey& ALimitationKey) const;
    int32_t IsSecurityRightNodeInUse(const TskObjectKey& ANodeKey) const;
    int32_t IsSubroleInUse(const TskObjectKey& ANodeKey, const TskObjectKey& ASubRoleKey) const;

    // By state: a fresh descriptor created, linked and queued (new, changed, a replaced domain,
    // to be deleted); 53308 for an undefined item.
    int32_t AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue);
    // New: the store's keys taken back; to be deleted: deleted.
    void WriteSucceeded();

private:
    int32_t QueueStored(IlkRightsWriteQueue& AQueue);
    // The item's keys and domain into the descriptor.
    void FillDescriptor();

    TlkMeshvault* FMeshvault;
    TlkSecurityItems* FOwner;
    TlkSecurityDomain* FDomain = nullptr;
    std::unique_ptr<TlkSecurityDescriptor> FSecurityDescriptor;
    bool FDomainReferenceChanged = false;
};
