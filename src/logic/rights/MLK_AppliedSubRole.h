#pragma once
// An applied sub-role: inside a domain's inner limitation, the role plugged in at a right node
// and which of that role's limitations apply to it.
#include "MLK_Limitations.h"

class TlkSecurityRole;

inline constexpr TskObjectTypeKey AppliedSubRoleObjectTypeKey{0, 0, 51};
inline const TskObjectTypePropertyKey AppliedSubRoleRoleKey{0, 347};
inline const TskObjectTypePropertyKey AppliedSubRoleLimitationsKey{0, 348};

class TlkAppliedSubRole : public TlkMeshvaultObject {
public:
    explicit TlkAppliedSubRole(TlkMeshvault* AMeshvault);
    ~TlkAppliedSubRole() override;

    TlkLimitations* AppliedLimitations() const { return FAppliedLimitations.get(); }
    using TlkMeshvaultObject::Read;
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                 const TlkMadeUptoDateNotification& ANotification) override;
    void Assign(const TlkAppliedSubRole* ASource);

    // The first link of 347; the undefined key without one.
    int32_t GetRoleKey(TskObjectKey& AKey) const;
    int32_t SetRoleKey(const TskObjectKey& AKey) { return SetValueLinks(AppliedSubRoleRoleKey, {AKey}); }
    // The role read on first use and kept; none when the key or the read fails.
    TlkSecurityRole* GetRole();
    int32_t GetAppliedLimitationKeys(TskObjectKeys& AKeys) const { return FAppliedLimitations->GetKeys(AKeys); }
    int32_t ClearAppliedLimitations() { return FAppliedLimitations->RemoveAll(); }
    int32_t ReadAppliedLimitationsWhenNotLoaded() { return FAppliedLimitations->ReadWhenNotLoaded(); }
    // Removes the applied limitations the role no longer offers; adds none.
    int32_t SyncWithRole(TlkSecurityRole* ARole);

    int32_t AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue);
    void WriteSucceeded() override;
    TdbRecordState RecordState() const override;

private:
    std::unique_ptr<TlkLimitations> FAppliedLimitations;
    std::unique_ptr<TlkSecurityRole> FRole;
};
