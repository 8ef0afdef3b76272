#pragma once
// A right node: one point of a security role's tree. The root stands for the role's main object
// type; every other node hangs below its parent through a path and stands for the object type at
// the path's end. A node carries the rights on its type's properties, the limitations and roles
// a domain may apply or plug in there, a default of each, and three choices (generic rights,
// information availability, use of sub-roles). It is a store object of its own system type; its
// children are found by the owning list from the parent links.
//
// The node's path from its parent is kept as its steps (link property, type at its start,
// direction) until the stored path objects of the filters exist; the path's object link (335) is
// then where it is read from and written to.
#include "MLK_PropertyRights.h"

#include <QList>
#include <memory>

class IlkRightsWriteQueue;
class TlkLimitations;
class TlkSecurityRightNodes;
class TlkSecurityRoles;

inline constexpr TskObjectTypeKey SecurityRightNodeObjectTypeKey{0, 0, 47};
inline const TskObjectTypePropertyKey NodeAvailableLimitationsKey{0, 329};
inline const TskObjectTypePropertyKey NodeDefaultLimitationKey{0, 330};
inline const TskObjectTypePropertyKey NodeAvailableRolesKey{0, 331};
inline const TskObjectTypePropertyKey NodeDefaultRoleKey{0, 332};
inline const TskObjectTypePropertyKey NodeInformationTypeKey{0, 333};
inline const TskObjectTypePropertyKey NodeParentKey{0, 334};
inline const TskObjectTypePropertyKey NodePathKey{0, 335};
inline const TskObjectTypePropertyKey NodePropertyRightsKey{0, 336};
inline const TskObjectTypePropertyKey NodeGenericRightsKey{0, 346};
inline const TskObjectTypePropertyKey NodeInformationAvailabilityKey{0, 350};
inline const TskObjectTypePropertyKey NodeUseSubrolesKey{0, 354};

// The empty object-type key of a node without information type.
inline constexpr TskObjectTypeKey EmptyObjectTypeKey{0, -2, -2};

// Result codes.
inline constexpr int32_t SecurityObjectNotAvailable = 140;
inline constexpr int32_t InvalidSecurityRightNode = 4001;

// One step of a path: the link property, the object type at its start and the direction
// (0 from the link's source to its target, 1 the other way, 255 unset).
struct TlkNodePathLink {
    TskObjectTypePropertyKey ObjectTypePropertyKey;
    TskObjectTypeKey ObjectTypeKey;
    uint8_t Direction = 255;
};
using TlkNodePath = QList<TlkNodePathLink>;

// The two generic-rights flags, bit 0 and bit 1 of 346.
using TlkGenericRights = uint8_t;

class TlkSecurityRightNode : public TlkMeshvaultObject {
public:
    TlkSecurityRightNode(TlkMeshvault* AMeshvault, TlkSecurityRightNodes* ACollection = nullptr);
    ~TlkSecurityRightNode() override;

    bool IsSystemClassObject() const { return true; }
    TlkSecurityRightNodes* Collection() const { return FCollection; }
    TlkPropertyRights* PropertyRights() const { return FPropertyRights.get(); }
    const QList<TlkSecurityRightNode*>& Items() const { return FItems; }
    QList<TlkSecurityRightNode*>& Items() { return FItems; }
    QString Tag() const { return FTag; }
    TlkLimitations* AvailableLimitations() const { return FAvailableLimitations.get(); }
    TlkSecurityRoles* AvailableRoles() const { return FAvailableRoles.get(); }
    // The loaded lists brought up to their links' count.
    int32_t ReadAvailableLimitationsWhenNotLoaded();
    int32_t ReadAvailableRolesWhenNotLoaded();
    int32_t ReadToSupportAssignment();
    TlkNodePath& Path() { return FPath; }
    const TlkNodePath& Path() const { return FPath; }

    // Base read, then the property rights from the links of 336.
    using TlkMeshvaultObject::Read;
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                 const TlkMadeUptoDateNotification& ANotification) override;
    // Nothing for none; the base, then property rights and path (children and tag stay).
    void Assign(const TlkSecurityRightNode* ASource);

    // The first link's key of 330, 332, 334; the undefined key without a link; the read's code.
    int32_t GetDefaultLimitationKey(TskObjectKey& AKey) const { return FirstLinkKey(NodeDefaultLimitationKey, AKey); }
    int32_t GetDefaultRoleKey(TskObjectKey& AKey) const { return FirstLinkKey(NodeDefaultRoleKey, AKey); }
    int32_t GetParentNodeKey(TskObjectKey& AKey) const { return FirstLinkKey(NodeParentKey, AKey); }
    int32_t SetDefaultLimitation(const TskObjectKey& AKey) { return SetValueLinks(NodeDefaultLimitationKey, {AKey}); }
    int32_t SetDefaultRole(const TskObjectKey& AKey) { return SetValueLinks(NodeDefaultRoleKey, {AKey}); }
    int32_t ClearDefaultRole();
    // The parent as a loaded object, so the link resolves before either is written.
    int32_t SetParentNode(TlkSecurityRightNode* AParent);
    // The loaded object behind the first parent link; none without a link or object.
    TlkSecurityRightNode* GetParentNodeReference() const;
    bool IsRoot() const;

    int32_t GetGenericRights(TlkGenericRights& ARights);
    int32_t SetGenericRights(TlkGenericRights ARights);
    bool IsGenericRightsChanged() const;
    int32_t GetInformationAvailability(int32_t& AValue) { return GetValueChoice(NodeInformationAvailabilityKey, AValue); }
    // This node and, while results are 1, its whole subtree.
    int32_t SetInformationAvailability(int32_t AValue);
    // 140 without a parent.
    int32_t GetParentInformationAvailability(int32_t& AValue);
    int32_t GetUseSubroles(int32_t& AValue) { return GetValueChoice(NodeUseSubrolesKey, AValue); }
    int32_t SetUseSubroles(int32_t AValue) { return SetValueChoice(NodeUseSubrolesKey, AValue); }

    // The first object-type link of 333, the empty key without one.
    TskObjectTypeKey InformationTypeKey() const;
    // Replaces the type link, removes the available limitations and the property rights, adds
    // view rights on the type's caption properties with a child node for each caption link
    // (two levels deep), then the type's fixed right (file source, organization logo) where the
    // type has that property.
    int32_t SetInformationType(const TskObjectTypeKey& AKey);
    // The caption step alone: nothing removed, no fixed right.
    int32_t AddCaptionProperties();

    // 331 holds a link (stored ones and unsaved changes).
    bool HasSubRoles() const;
    int32_t GetAvailableRoleKeys(TskObjectKeys& AKeys) const { return GetValueLinks(NodeAvailableRolesKey, AKeys); }
    int32_t GetAvailableLimitationKeys(TskObjectKeys& AKeys) const
    {
        return GetValueLinks(NodeAvailableLimitationsKey, AKeys);
    }

    // This node's and its ancestors' path steps up to (without) the root's.
    int32_t GetPathToRoot(TlkNodePath& APath) const;
    // The path to the root reversed, each direction flipped (0 <-> 1, 255 stays).
    int32_t GetPathFromRoot(TlkNodePath& APath) const;

    // The property rights, then the base.
    int32_t Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript) override;
    using TskObject::Delete;
    // Available roles, available limitations and property rights against their links, then the
    // node itself.
    int32_t AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue);
    void WriteSucceeded() override;
    // Changed also when the property rights are.
    TdbRecordState RecordState() const override;

private:
    int32_t SetInformationTypeAt(const TskObjectTypeKey& AKey, int32_t ADepth);
    int32_t AddCaptionRights(int32_t& ADepth);
    int32_t AddCaptionChild(const TskObjectTypePropertyKey& AProperty, const TskObjectTypeKey& ALinkedType, int32_t ADepth);
    int32_t AddViewRight(const TskObjectTypePropertyKey& AProperty, const TskObjectTypeKey& AType);
    int32_t FirstLinkKey(const TskObjectTypePropertyKey& AProperty, TskObjectKey& AKey) const;

    std::unique_ptr<TlkPropertyRights> FPropertyRights;
    QList<TlkSecurityRightNode*> FItems;
    std::unique_ptr<TlkLimitations> FAvailableLimitations;
    std::unique_ptr<TlkSecurityRoles> FAvailableRoles;
    QString FTag;
    TlkSecurityRightNodes* FCollection;
    TlkNodePath FPath;
};
