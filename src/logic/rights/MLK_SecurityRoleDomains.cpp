#include "MLK_SecurityRoleDomains.h"

#include "MLK_Meshvault.h"
#include "MLK_SessionInterfaces.h"

namespace {

IlkSecurityItemsMap* ItemsMapOf(TlkMeshvault* AMeshvault)
{
    IlkSecurity* security = AMeshvault->Security();
    return security ? security->ItemsMap() : nullptr;
}

}  // namespace

TlkSecurityRoleDomains::TlkSecurityRoleDomains(TlkMeshvault* AMeshvault, const TskObjectKey& ARoleKey)
    : FMeshvault(AMeshvault), FRoleKey(ARoleKey)
{
    ReadDomainKeys();
}

void TlkSecurityRoleDomains::ReadDomainKeys()
{
    FDomainKeys.clear();
    if (IlkSecurityItemsMap* map = ItemsMapOf(FMeshvault))
        map->GetDomainKeysForRole(FRoleKey, FDomainKeys);
}

TlkSecurityDomain* TlkSecurityRoleDomains::GetDomain(const TskObjectKey& ADomainKey)
{
    bool known = false;
    for (const TskObjectKey& key : FDomainKeys)
        known = known || MatchKeys(key, ADomainKey);
    if (!known)
        return nullptr;
    for (const auto& domain : FDomains)
        if (MatchKeys(domain->Key(), ADomainKey))
            return domain.get();
    auto domain = std::make_unique<TlkSecurityDomain>(FMeshvault);
    domain->SetKey(ADomainKey);
    if (domain->Read(UnsetObjectPropertyValueDateTime, nullptr, {}) != 1)
        return nullptr;
    FDomains.push_back(std::move(domain));
    return FDomains.back().get();
}

TlkSecurityDomain* TlkSecurityRoleDomains::NewDomain()
{
    FDomains.push_back(std::make_unique<TlkSecurityDomain>(FMeshvault));
    return FDomains.back().get();
}

TlkSecurityDomain* TlkSecurityRoleDomains::GetMatchingDomain(TlkSecurityDomain* ADomain)
{
    for (const auto& domain : FDomains)
        if (domain->Equals(ADomain))
            return domain.get();
    const TskObjectKeys keys = FDomainKeys;
    for (const TskObjectKey& key : keys)
        if (TlkSecurityDomain* domain = GetDomain(key); domain && domain->Equals(ADomain))
            return domain;
    return nullptr;
}

TskObjectKey TlkSecurityRoleDomains::GetMatchingDomainKey(TlkSecurityDomain* ADomain)
{
    const TskObjectKeys keys = FDomainKeys;
    for (const TskObjectKey& key : keys)
        if (TlkSecurityDomain* domain = GetDomain(key); domain && domain->Equals(ADomain))
            return key;
    return UndefinedObjectKey;
}

void TlkSecurityRoleDomains::WriteSucceeded()
{
    ReadDomainKeys();
}

TlkSecurityRolesDomains::TlkSecurityRolesDomains(TlkMeshvault* AMeshvault) : FMeshvault(AMeshvault)
{
    ReadMap();
}

void TlkSecurityRolesDomains::ReadMap()
{
    if (IlkSecurityItemsMap* map = ItemsMapOf(FMeshvault))
        map->Read(UnsetObjectPropertyValueDateTime);
}

TlkSecurityRoleDomains* TlkSecurityRolesDomains::Entry(const TskObjectKey& ARoleKey)
{
    for (const auto& entry : FEntries)
        if (MatchKeys(entry->RoleKey(), ARoleKey))
            return entry.get();
    return NewSecurityRoleDomains(ARoleKey);
}

TlkSecurityRoleDomains* TlkSecurityRolesDomains::NewSecurityRoleDomains(const TskObjectKey& ARoleKey)
{
    FEntries.push_back(std::make_unique<TlkSecurityRoleDomains>(FMeshvault, ARoleKey));
    return FEntries.back().get();
}

TlkSecurityDomain* TlkSecurityRolesDomains::GetDomain(const TskObjectKey& ARoleKey, const TskObjectKey& ADomainKey)
{
    return Entry(ARoleKey)->GetDomain(ADomainKey);
}

TlkSecurityDomain* TlkSecurityRolesDomains::GetMatchingDomain(const TskObjectKey& ARoleKey, TlkSecurityDomain* ADomain)
{
    return Entry(ARoleKey)->GetMatchingDomain(ADomain);
}

TskObjectKey TlkSecurityRolesDomains::GetMatchingDomainKey(const TskObjectKey& ARoleKey, TlkSecurityDomain* ADomain)
{
    return Entry(ARoleKey)->GetMatchingDomainKey(ADomain);
}

TlkSecurityDomain* TlkSecurityRolesDomains::NewDomain(const TskObjectKey& ARoleKey)
{
    return Entry(ARoleKey)->NewDomain();
}

void TlkSecurityRolesDomains::WriteSucceeded()
{
    ReadMap();
    for (const auto& entry : FEntries)
        entry->WriteSucceeded();
}
