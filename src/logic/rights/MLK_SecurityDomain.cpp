#include "MLK_SecurityDomain.h"

#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityItems.h"
#include "MLK_SecurityRole.h"

#include "MSK_ObjectProperty.h"
#include "MSK_PropertyValue.h"

namespace {

// The limitation type that lets a domain without outer limitations take the role's default.
constexpr int32_t DefaultLimitationType = 0;

}  // namespace

TlkSecurityDomain::TlkSecurityDomain(TlkMeshvault* AMeshvault)
    : TlkMeshvaultObject(AMeshvault, SecurityDomainObjectTypeKey),
      FSecurityItems(std::make_unique<TlkDomainSecurityItems>(AMeshvault)),
      FOuterLimitations(std::make_unique<TlkLimitations>(AMeshvault, this, DomainOuterLimitationsKey)),
      FInnerLimitations(std::make_unique<TlkInnerLimitations>(AMeshvault))
{
}

TlkSecurityDomain::~TlkSecurityDomain() = default;

int32_t TlkSecurityDomain::Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                                const TlkMadeUptoDateNotification& ANotification)
{
    int32_t result = TlkMeshvaultObject::Read(ADateTime, ADataSet, ANotification);
    if (result == 1)
        result = FSecurityItems->Read(Key());
    if (result == 1)
        result = FOuterLimitations->Read(ADateTime);
    TskObjectKeys inner;
    if (result == 1)
        result = GetValueLinks(DomainInnerLimitationsKey, inner);
    if (result == 1) {
        FInnerLimitations->Clear();
        result = FInnerLimitations->Read(ADateTime, inner);
    }
    return result;
}

void TlkSecurityDomain::Assign(const TlkSecurityDomain* ASource)
{
    if (!ASource)
        return;
    TskObject::Assign(*ASource);
    FSecurityItems->Assign(*ASource->FSecurityItems);
    FOuterLimitations->Assign(*ASource->FOuterLimitations);
    FInnerLimitations->Assign(*ASource->FInnerLimitations);
}

bool TlkSecurityDomain::Equals(TlkSecurityDomain* AOther) const
{
    if (!AOther)
        return false;
    TskObjectKeys own, other;
    if (GetOuterLimitationKeys(own) != 1 || AOther->GetOuterLimitationKeys(other) != 1 || own.size() != other.size())
        return false;
    for (const TskObjectKey& key : other) {
        bool found = false;
        for (const TskObjectKey& mine : own)
            found = found || MatchKeys(mine, key);
        if (!found)
            return false;
    }
    return true;
}

int32_t TlkSecurityDomain::SyncWithRole(TlkSecurityRole* ARole)
{
    TskObjectKeys offered, applied;
    int32_t result = ARole->AvailableLimitations()->GetKeys(offered);
    if (result == 1)
        result = GetOuterLimitationKeys(applied);
    for (qsizetype i = 0; i < applied.size() && result == 1; ++i) {
        bool kept = false;
        for (const TskObjectKey& key : offered)
            kept = kept || MatchKeys(key, applied[i]);
        if (!kept)
            result = FOuterLimitations->Remove(applied[i]);
    }
    int32_t limitationType = -1;
    if (result == 1 && ARole->GetLimitationType(limitationType) == 1 && limitationType == DefaultLimitationType &&
        FOuterLimitations->ValueCount() == 0) {
        TskObjectKey defaultLimitation;
        result = ARole->GetDefaultLimitation(defaultLimitation);
        if (result == PropertyValueNotAvailable)
            result = 1;
        else if (result == 1 && !defaultLimitation.IsUndefinedKey())
            result = FOuterLimitations->Add(defaultLimitation);
    }
    return result == 1 ? FInnerLimitations->SyncWithSecurityRightNodes(ARole) : result;
}

int32_t TlkSecurityDomain::Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript)
{
    const int32_t result = FInnerLimitations->Delete(AWriterKey, AScript);
    return result == 1 ? TlkMeshvaultObject::Delete(AWriterKey, AScript) : result;
}

int32_t TlkSecurityDomain::AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue)
{
    int32_t result = FOuterLimitations->AddToObjectWriteQueue(AQueue);
    TskObjectProperty* inner = PropertyByTypeKey(DomainInnerLimitationsKey);
    if (result == 1)
        result = FInnerLimitations->AddToObjectWriteQueue(
            inner && inner->PropertyValue() ? inner->PropertyValue()->ObjectLinks() : nullptr, AQueue);
    if (result == 1)
        AQueue.Add(this);
    return result;
}

void TlkSecurityDomain::WriteSucceeded()
{
    FOuterLimitations->WriteSucceeded();
    FInnerLimitations->WriteSucceeded();
    TlkMeshvaultObject::WriteSucceeded();
}

TdbRecordState TlkSecurityDomain::RecordState() const
{
    const TdbRecordState state = TlkMeshvaultObject::RecordState();
    if (state == drsSync && (FOuterLimitations->RecordState() != drsSync || FInnerLimitations->RecordState() != drsSync))
        return drsChanged;
    return state;
}
