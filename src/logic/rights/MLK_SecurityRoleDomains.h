#pragma once
// Per role, the role's security domains, loaded on demand and compared by their outer
// limitations, so that assignments of one role with the same outer limitations share a domain.
// The domain keys of a role come from the session's security items map.
#include "MLK_SecurityDomain.h"

#include <vector>

class TlkSecurityRoleDomains {
public:
    TlkSecurityRoleDomains(TlkMeshvault* AMeshvault, const TskObjectKey& ARoleKey);

    TskObjectKey RoleKey() const { return FRoleKey; }
    const TskObjectKeys& DomainKeys() const { return FDomainKeys; }
    // None for a key not among the role's domains (no store call); else the loaded domain, or
    // one read now.
    TlkSecurityDomain* GetDomain(const TskObjectKey& ADomainKey);
    TlkSecurityDomain* NewDomain();
    // A loaded or new domain equal to the given one first, then the role's stored domains.
    TlkSecurityDomain* GetMatchingDomain(TlkSecurityDomain* ADomain);
    // Among the role's stored domains only; the undefined key when none.
    TskObjectKey GetMatchingDomainKey(TlkSecurityDomain* ADomain);
    // The domain keys read again from the map.
    void WriteSucceeded();

private:
    void ReadDomainKeys();

    TlkMeshvault* FMeshvault;
    TskObjectKey FRoleKey;
    TskObjectKeys FDomainKeys;
    std::vector<std::unique_ptr<TlkSecurityDomain>> FDomains;
};

class TlkSecurityRolesDomains {
public:
    // The session's security items map is read first.
    explicit TlkSecurityRolesDomains(TlkMeshvault* AMeshvault);

    TlkSecurityDomain* GetDomain(const TskObjectKey& ARoleKey, const TskObjectKey& ADomainKey);
    TlkSecurityDomain* GetMatchingDomain(const TskObjectKey& ARoleKey, TlkSecurityDomain* ADomain);
    TskObjectKey GetMatchingDomainKey(const TskObjectKey& ARoleKey, TlkSecurityDomain* ADomain);
    TlkSecurityDomain* NewDomain(const TskObjectKey& ARoleKey);
    // A new entry, without looking for an existing one.
    TlkSecurityRoleDomains* NewSecurityRoleDomains(const TskObjectKey& ARoleKey);
    // The map read again, then every entry's domain keys.
    void WriteSucceeded();

private:
    TlkSecurityRoleDomains* Entry(const TskObjectKey& ARoleKey);
    void ReadMap();

    TlkMeshvault* FMeshvault;
    std::vector<std::unique_ptr<TlkSecurityRoleDomains>> FEntries;
};
