#pragma once
// The security items of one domain, role or group, read from the store by the owner's key, and
// the roles-domains cache they resolve domains through.
#include "MLK_SecurityItem.h"
#include "MLK_SecurityRoleDomains.h"

#include <vector>

inline constexpr int32_t SecurityItemUndefinedState = 53308;
inline constexpr int32_t SecurityItemQueueFailed = 53309;
inline constexpr int32_t SecurityItemNotInList = 53316;
inline constexpr int32_t SecurityItemsDataSetUnusable = 53216;

class TlkSecurityItems {
public:
    explicit TlkSecurityItems(TlkMeshvault* AMeshvault);
    virtual ~TlkSecurityItems();

    int32_t Count() const { return int32_t(FItems.size()); }
    TlkSecurityItem* _GetItemsByIndex(int32_t AIndex) const { return FItems[size_t(AIndex)].get(); }
    TlkSecurityRolesDomains* RolesDomains();
    void Clear() { FItems.clear(); }

    // A new item, state new.
    TlkSecurityItem* Add();
    TlkSecurityItem* Add(const TskObjectKey& ADomainKey, const TskObjectKey& ARoleKey, const TskObjectKey& AGroupKey,
                         const TskObjectKey& AAppKey);
    // A new or undefined item (or a deleted one) goes at once, another is marked; 53316 when not here.
    int32_t DeleteItem(TlkSecurityItem* AItem);
    // The deleted items dropped.
    void Cleanup();
    void Assign(const TlkSecurityItems& ASource);
    int32_t AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue);
    void WriteSucceeded();

    TlkSecurityDomain* GetDomain(const TskObjectKey& ARoleKey, const TskObjectKey& ADomainKey);
    TlkSecurityDomain* GetMatchingDomain(const TskObjectKey& ARoleKey, TlkSecurityDomain* ADomain);
    TskObjectKey GetMatchingDomainKey(const TskObjectKey& ARoleKey, TlkSecurityDomain* ADomain);
    TlkSecurityDomain* NewDomain(const TskObjectKey& ARoleKey);
    // Marks the domain to be deleted when no active item of this list and no other group uses it.
    void CheckAndDeleteDomain(const TskObjectKey& ARoleKey, const TskObjectKey& ADomainKey);

    // The owner's items from the store; 12 logged out, the undefined-owner and failure codes of
    // the list kind.
    virtual int32_t Read(const TskObjectKey& AOwnerKey) = 0;

protected:
    struct ReadSpec {
        QString Procedure;
        int32_t UndefinedOwnerCode;
        int32_t FailureCode;
        // The two key columns besides the item's and the app's, and the slots they fill.
        QString FirstColumn, SecondColumn;
        TskObjectKey TlkSecurityItem::*FirstSlot;
        TskObjectKey TlkSecurityItem::*SecondSlot;
        TskObjectKey TlkSecurityItem::*OwnerSlot;
    };
    int32_t ReadItems(const ReadSpec& ASpec, const TskObjectKey& AOwnerKey);

    TlkMeshvault* FMeshvault;
    std::vector<std::unique_ptr<TlkSecurityItem>> FItems;
    std::unique_ptr<TlkSecurityRolesDomains> FRolesDomainsInstance;
};

class TlkDomainSecurityItems : public TlkSecurityItems {
public:
    using TlkSecurityItems::TlkSecurityItems;
    int32_t Read(const TskObjectKey& AOwnerKey) override;
};

class TlkRoleSecurityItems : public TlkSecurityItems {
public:
    using TlkSecurityItems::TlkSecurityItems;
    int32_t Read(const TskObjectKey& AOwnerKey) override;
    // Over the active items' held domains while the answer stays "not in use".
    int32_t IsOuterLimitationInUse(const TskObjectKey& ALimitationKey) const;
    int32_t IsSecurityRightNodeInUse(const TskObjectKey& ANodeKey) const;
    int32_t IsSubroleInUse(const TskObjectKey& ANodeKey, const TskObjectKey& ASubRoleKey) const;

private:
    int32_t AskItems(int32_t ANotInUse, const std::function<int32_t(const TlkSecurityItem&)>& AAsk) const;
};

class TlkGroupSecurityItems : public TlkSecurityItems {
public:
    using TlkSecurityItems::TlkSecurityItems;
    int32_t Read(const TskObjectKey& AOwnerKey) override;
};
