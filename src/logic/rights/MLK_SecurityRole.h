#pragma once
// A security role: what its holders may do, as a tree of right nodes over object types, the
// limitations it offers with a default, a creation right and a limitation type. It is a store
// object of its own system type; its nodes and limitations are linked objects of their own.
//
// Reading a role reads its nodes, and a node reads the roles it offers as sub-roles, each a full
// role with its own tree. The roles on the way down are kept: a role met again below itself ends
// the read with SecurityRoleBelowItself instead of reading without end.
#include "MLK_Limitations.h"
#include "MLK_Meshvault.h"
#include "MLK_NPRTable.h"
#include "MLK_SecurityRightNodes.h"

class TlkRoleSecurityItems;

inline constexpr TskObjectTypeKey SecurityRoleObjectTypeKey{0, 0, 41};
inline const TskObjectTypePropertyKey RoleNameKey{0, 290};
inline const TskObjectTypePropertyKey RoleDescriptionKey{0, 291};
inline const TskObjectTypePropertyKey RoleInterfaceTextKey{0, 355};
inline const TskObjectTypePropertyKey RoleInformationTypeKey{0, 351};
inline const TskObjectTypePropertyKey RoleLimitationTypeKey{0, 353};
inline const TskObjectTypePropertyKey RoleCreationRightKey{0, 325};
inline const TskObjectTypePropertyKey RoleDefaultLimitationKey{0, 324};
inline const TskObjectTypePropertyKey RoleAvailableLimitationsKey{0, 323};
inline const TskObjectTypePropertyKey RoleRightNodesKey{0, 322};
inline const TskObjectTypePropertyKey RoleKindKey{0, 318};

// The choice a new role object carries in 318.
inline constexpr int32_t NewRoleKind = 3;

// Result codes of the in-use questions: in use / not in use / the store's answer was NULL.
inline constexpr int32_t SecurityOuterLimitationInUse = 4024;
inline constexpr int32_t SecurityOuterLimitationNotInUse = 4025;
inline constexpr int32_t SecurityOuterLimitationInUseCheckError = 4026;
inline constexpr int32_t SecuritySubroleInUse = 4030;
inline constexpr int32_t SecuritySubroleNotInUse = 4031;
inline constexpr int32_t SecuritySubroleInUseCheckError = 4032;
// The role-used-as-sub-role codes 4033 to 4035 are the session's (MLK_Meshvault.h).
inline constexpr int32_t InvalidSecurityRole = 4005;
inline constexpr int32_t SecurityAssignmentsNoDataSet = 53307;
// A role met again below itself, in a read or a walk through sub-roles.
inline constexpr int32_t SecurityRoleBelowItself = SecurityRoleWalkBelowItself;

// The store's answer of an in-use question: a NULL return value gives ANullCode, any other
// value is the answer.
int32_t InUseAnswer(const QVariant& AReturnValue, int32_t ANullCode);

// Opens the data set on an assignments procedure of the calling thread's connection with the
// keys as parameters (prefix + "BB"/"ID"); 53307 without a data set, 12 logged out, the code of
// AOwner's HandleException (site "GA") for a failure.
int32_t OpenAssignments(TlkMeshvaultObject& AOwner, TskMeshvaultADODataset* ADataSet, const QString& AProcedure,
                        const QList<std::pair<QString, TskObjectKey>>& AKeys);

class TlkSecurityRole : public TlkMeshvaultObject, public IlkSecurityRightNodesOwner {
public:
    explicit TlkSecurityRole(TlkMeshvault* AMeshvault);
    ~TlkSecurityRole() override;

    QString GetMessageClassCode() const override { return QStringLiteral("LK_SR"); }
    bool IsSystemClassObject() const { return true; }
    TlkSecurityRightNodes* SecurityRightNodes() const { return FRightNodes.get(); }
    TlkLimitations* AvailableLimitations() const { return FAvailableLimitations.get(); }
    TlkNPRTable* NPRTable() const { return FNPRTable.get(); }
    TlkRoleSecurityItems* SecurityItems() const { return FSecurityItems.get(); }

    // The roles above this one in the read or walk that reached it.
    void SetRolesOnTheWay(const TskObjectKeys& AKeys) { FRolesOnTheWay = AKeys; }
    // Those roles and this one: what a role below must not be.
    TskObjectKeys RolesOnTheWay() const;
    bool IsOnTheWay(const TskObjectKey& AKey) const;

    // Base read, then the nodes (with the tree), the available limitations and the items; 53318
    // without reading when the role is on its own way down.
    using TlkMeshvaultObject::Read;
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                 const TlkMadeUptoDateNotification& ANotification) override;
    void Assign(const TlkSecurityRole* ASource);

    int32_t GetDefaultLimitation(TskObjectKey& AKey) const;
    int32_t SetDefaultLimitation(const TskObjectKey& AKey) { return SetValueLinks(RoleDefaultLimitationKey, {AKey}); }
    int32_t ClearDefaultLimitation();
    int32_t GetCreationRight(int32_t& AValue) { return GetValueChoice(RoleCreationRightKey, AValue); }
    int32_t SetCreationRight(int32_t AValue) { return SetValueChoice(RoleCreationRightKey, AValue); }
    int32_t GetLimitationType(int32_t& AValue) { return GetValueChoice(RoleLimitationTypeKey, AValue); }
    int32_t SetLimitationType(int32_t AValue) { return SetValueChoice(RoleLimitationTypeKey, AValue); }
    // 300 without a type.
    int32_t GetInformationTypeKey(TskObjectTypeKey& AKey) const;
    // The type, then no default limitation, no available limitations, creation right 0.
    int32_t SetInformationTypeKey(const TskObjectTypeKey& AKey);
    int32_t GetAvailableLimitationKeys(TskObjectKeys& AKeys) const { return GetValueLinks(RoleAvailableLimitationsKey, AKeys); }
    int32_t ReadAvailableLimitationsWhenNotLoaded() { return FAvailableLimitations->ReadWhenNotLoaded(); }
    int32_t ReConstructTree() { return FRightNodes->ReConstructTree(); }

    // Empty property rights pruned (with the child node of an empty right on a link property),
    // then nodes, limitations and items queued, then the role itself.
    int32_t AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue);
    void WriteSucceeded() override;
    TdbRecordState RecordState() const override;
    // The right nodes (with their property rights), the domain of every item (140 for one not
    // found), then the role.
    int32_t Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript) override;
    using TskObject::Delete;

    // ---- is a part of the role used by assignments: memory first, then the store
    int32_t IsOuterLimitationUsedInAssignments(const TskObjectKey& ALimitationKey);
    int32_t IsSecurityRightNodeUsedInAssignments(const TskObjectKey& ANodeKey) override;
    int32_t IsSubroleUsedInAssignments(const TskObjectKey& ANodeKey, const TskObjectKey& ASubRoleKey);
    int32_t IsUsedAsSubrole();
    TskObjectKey OwnerRoleKey() const override { return Key(); }

    // dbo.LKMV_GRQSR: the roles plugged in for the type, duplicates kept (site "GRSR").
    int32_t GetRolesForSubRole(const TskObjectTypeKey& AObjectTypeKey, TskObjectKeys& ARoleKeys);
    // Opens the data set on dbo.LKMV_GRA (site "GA"); 53307 without one.
    int32_t GetAssignments(TskMeshvaultADODataset* ADataSet, int32_t AMode);

private:
    int32_t PruneEmptyPropertyRights(TlkSecurityRightNode* ANode);
    int32_t NodeUsedInAssignments(TlkSecurityRightNode* ANode);
    // The store's question with the role's key and the given keys; the not-in-use code without a
    // store call for a role never written.
    int32_t AskStore(const QString& AProcedure, const QString& ASite, const QList<std::pair<QString, TskObjectKey>>& AKeys,
                     int32_t ANotInUse, int32_t ANullCode);

    std::unique_ptr<TlkRoleSecurityItems> FSecurityItems;
    std::unique_ptr<TlkSecurityRightNodes> FRightNodes;
    std::unique_ptr<TlkLimitations> FAvailableLimitations;
    std::unique_ptr<TlkNPRTable> FNPRTable;
    TskObjectKeys FRolesOnTheWay;
};
