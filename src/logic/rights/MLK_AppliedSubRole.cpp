#include "MLK_AppliedSubRole.h"

#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityRole.h"

TlkAppliedSubRole::TlkAppliedSubRole(TlkMeshvault* AMeshvault)
    : TlkMeshvaultObject(AMeshvault, AppliedSubRoleObjectTypeKey),
      FAppliedLimitations(std::make_unique<TlkLimitations>(AMeshvault, this, AppliedSubRoleLimitationsKey))
{
}

TlkAppliedSubRole::~TlkAppliedSubRole() = default;

int32_t TlkAppliedSubRole::Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                                const TlkMadeUptoDateNotification& ANotification)
{
    const int32_t result = TlkMeshvaultObject::Read(ADateTime, ADataSet, ANotification);
    return result == 1 ? FAppliedLimitations->Read(ADateTime) : result;
}

void TlkAppliedSubRole::Assign(const TlkAppliedSubRole* ASource)
{
    if (!ASource)
        return;
    TskObject::Assign(*ASource);
    FAppliedLimitations->Assign(*ASource->FAppliedLimitations);
}

int32_t TlkAppliedSubRole::GetRoleKey(TskObjectKey& AKey) const
{
    TskObjectKeys keys;
    const int32_t result = GetValueLinks(AppliedSubRoleRoleKey, keys);
    if (result == 1)
        AKey = keys.isEmpty() ? UndefinedObjectKey : keys.first();
    return result;
}

TlkSecurityRole* TlkAppliedSubRole::GetRole()
{
    if (FRole)
        return FRole.get();
    auto role = std::make_unique<TlkSecurityRole>(FMeshvault);
    TskObjectKey key;
    if (GetRoleKey(key) != 1)
        return nullptr;
    role->SetKey(key);
    if (role->Read(UnsetObjectPropertyValueDateTime, nullptr, {}) != 1)
        return nullptr;
    FRole = std::move(role);
    return FRole.get();
}

int32_t TlkAppliedSubRole::SyncWithRole(TlkSecurityRole* ARole)
{
    if (!ARole)
        return SecurityObjectNotAvailable;
    TskObjectKeys offered, applied;
    int32_t result = ARole->AvailableLimitations()->GetKeys(offered);
    if (result == 1)
        result = GetAppliedLimitationKeys(applied);
    for (qsizetype i = 0; i < applied.size() && result == 1; ++i) {
        bool kept = false;
        for (const TskObjectKey& key : offered)
            kept = kept || MatchKeys(key, applied[i]);
        if (!kept)
            result = FAppliedLimitations->Remove(applied[i]);
    }
    return result;
}

int32_t TlkAppliedSubRole::AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue)
{
    const int32_t result = FAppliedLimitations->AddToObjectWriteQueue(AQueue);
    if (result == 1)
        AQueue.Add(this);
    return result;
}

void TlkAppliedSubRole::WriteSucceeded()
{
    FAppliedLimitations->WriteSucceeded();
    TlkMeshvaultObject::WriteSucceeded();
}

TdbRecordState TlkAppliedSubRole::RecordState() const
{
    const TdbRecordState state = TlkMeshvaultObject::RecordState();
    return state == drsSync && FAppliedLimitations->RecordState() != drsSync ? drsChanged : state;
}
