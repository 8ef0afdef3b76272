#pragma once
// A security descriptor: one assignment as a store object, linking its group, role and domain.
// The security items of a role, group or domain become descriptor writes when queued.
#include "MLK_MeshvaultObject.h"

#include <memory>

class IlkRightsWriteQueue;
class TlkSecurityDomain;

inline constexpr TskObjectTypeKey SecurityDescriptorObjectTypeKey{0, 0, 43};
inline const TskObjectTypePropertyKey DescriptorGroupKey{0, 296};
inline const TskObjectTypePropertyKey DescriptorRoleKey{0, 297};
inline const TskObjectTypePropertyKey DescriptorDomainKey{0, 298};

class TlkSecurityDescriptor : public TlkMeshvaultObject {
public:
    explicit TlkSecurityDescriptor(TlkMeshvault* AMeshvault);
    ~TlkSecurityDescriptor() override;

    QString GetMessageClassCode() const override { return QStringLiteral("LK_SS"); }

    // The first link of 296, 297, 298 (the domain: the held domain's key when it has one); the
    // undefined key without a link.
    TskObjectKey GroupKey() const { return FirstLink(DescriptorGroupKey); }
    TskObjectKey RoleKey() const { return FirstLink(DescriptorRoleKey); }
    TskObjectKey DomainKey() const;
    void SetGroupKey(const TskObjectKey& AKey) { SetValueLinks(DescriptorGroupKey, {AKey}); }
    void SetRoleKey(const TskObjectKey& AKey) { SetValueLinks(DescriptorRoleKey, {AKey}); }
    // Nothing when the held domain has the key; else the link replaced, the domain kept.
    void SetDomainKey(const TskObjectKey& AKey);
    TlkSecurityDomain* Domain() const { return FDomain; }
    // The domain as a reference the descriptor does not own; 1.
    int32_t SetDomain(TlkSecurityDomain* ADomain);

    // The held domain queued and linked (new, in sync, changed) or unlinked (to be deleted), then
    // the descriptor.
    int32_t AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue);
    void WriteSucceeded() override;

private:
    TskObjectKey FirstLink(const TskObjectTypePropertyKey& AProperty) const;

    TlkSecurityDomain* FDomain = nullptr;
};
