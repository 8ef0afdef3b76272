#pragma once
// An inner limitation: what a domain applies at one right node of its role (its availability
// node), the limitations and the sub-roles plugged in there.
#include "MLK_AppliedSubRoles.h"
#include "MLK_Limitations.h"

inline constexpr TskObjectTypeKey InnerLimitationObjectTypeKey{0, 0, 49};
inline const TskObjectTypePropertyKey InnerLimitationNodeKey{0, 340};
inline const TskObjectTypePropertyKey InnerLimitationAppliedLimitationsKey{0, 341};
inline const TskObjectTypePropertyKey InnerLimitationAppliedSubRolesKey{0, 342};

class TlkInnerLimitation : public TlkMeshvaultObject {
public:
    explicit TlkInnerLimitation(TlkMeshvault* AMeshvault);
    ~TlkInnerLimitation() override;

    TlkLimitations* AppliedLimitations() const { return FAppliedLimitations.get(); }
    TlkAppliedSubRoles* AppliedSubRoles() const { return FAppliedSubRoles.get(); }

    using TlkMeshvaultObject::Read;
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                 const TlkMadeUptoDateNotification& ANotification) override;
    void Assign(const TlkInnerLimitation* ASource);

    int32_t SetAvailabilityNodeKey(const TskObjectKey& AKey) { return SetValueLinks(InnerLimitationNodeKey, {AKey}); }
    // The first link of 340; the undefined key without one.
    int32_t GetAvailabilityNodeKey(TskObjectKey& AKey) const;
    // An active applied sub-role of the role; the first failing key read.
    int32_t IsSubRoleInAppliedSubRoles(const TskObjectKey& ARoleKey, bool& AFound) const;
    int32_t GetSubroleKeys(TskObjectKeys& AKeys) const;
    // The applied limitations become the node's available ones; then the sub-roles follow the node.
    int32_t SyncWithNode(TlkSecurityRightNode* ANode);

    // The applied sub-roles' objects, then the base.
    int32_t Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript) override;
    using TskObject::Delete;
    int32_t AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue);
    void WriteSucceeded() override;
    TdbRecordState RecordState() const override;

private:
    std::unique_ptr<TlkLimitations> FAppliedLimitations;
    std::unique_ptr<TlkAppliedSubRoles> FAppliedSubRoles;
};
