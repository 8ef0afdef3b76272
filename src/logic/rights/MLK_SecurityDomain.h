#pragma once
// A security domain: the limitations under which a role is applied — the outer limitations
// chosen from those the role offers and, per right node of the role, an inner limitation. It
// belongs to one role and may serve several groups.
#include "MLK_InnerLimitations.h"

class TlkDomainSecurityItems;
class TlkSecurityRole;

inline constexpr TskObjectTypeKey SecurityDomainObjectTypeKey{0, 0, 39};
inline const TskObjectTypePropertyKey DomainOuterLimitationsKey{0, 319};
inline const TskObjectTypePropertyKey DomainInnerLimitationsKey{0, 320};

class TlkSecurityDomain : public TlkMeshvaultObject {
public:
    explicit TlkSecurityDomain(TlkMeshvault* AMeshvault);
    ~TlkSecurityDomain() override;

    QString GetMessageClassCode() const override { return QStringLiteral("LK_SD"); }
    bool IsSystemClassObject() const { return true; }
    TlkDomainSecurityItems* SecurityItems() const { return FSecurityItems.get(); }
    TlkLimitations* AppliedOuterLimitations() const { return FOuterLimitations.get(); }
    TlkInnerLimitations* AppliedInnerLimitations() const { return FInnerLimitations.get(); }

    // Base read, then the items, the outer limitations and the inner limitations.
    using TlkMeshvaultObject::Read;
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                 const TlkMadeUptoDateNotification& ANotification) override;
    void Assign(const TlkSecurityDomain* ASource);

    // The same number of outer-limitation keys, and every key of the other among this one's.
    bool Equals(TlkSecurityDomain* AOther) const;
    int32_t GetOuterLimitationKeys(TskObjectKeys& AKeys) const { return FOuterLimitations->GetKeys(AKeys); }
    int32_t ClearOuterLimitations() { return FOuterLimitations->RemoveAll(); }
    int32_t ReadAppliedOuterLimitationsWhenNotLoaded() { return FOuterLimitations->ReadWhenNotLoaded(); }
    int32_t IsSubRoleInAppliedSubRoles(const TskObjectKey& ARoleKey, bool& AFound) const
    {
        return FInnerLimitations->IsSubRoleInAppliedSubRoles(ARoleKey, AFound);
    }
    // Outer limitations the role no longer offers go; a role of limitation type 0 gives a domain
    // without any its default; then the inner limitations follow the role's nodes.
    int32_t SyncWithRole(TlkSecurityRole* ARole);

    // The inner limitations, then the base.
    int32_t Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript) override;
    using TskObject::Delete;
    int32_t AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue);
    void WriteSucceeded() override;
    TdbRecordState RecordState() const override;

private:
    std::unique_ptr<TlkDomainSecurityItems> FSecurityItems;
    std::unique_ptr<TlkLimitations> FOuterLimitations;
    std::unique_ptr<TlkInnerLimitations> FInnerLimitations;
};
