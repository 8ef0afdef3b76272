#pragma once
// An in-memory copy of the home organization's whole assignment structure: which role is
// assigned to which group and user within which domain and for which app, on which object types
// each role has right nodes, and at which positions a role may create objects at the root. Read
// from the store in one go, it answers the many small questions of the rights model without
// further store calls.
//
// The questions filter the three tables by equalities of key columns (a NULL column never
// equals a value) and keep the tables' row order; list answers hold each key once, in the order
// of its first row. The map is one object of the store session that several threads ask, so
// every question, Read and Clear hold its critical section: a question sees the rows of one read,
// never half of two.
//
// "The current user" is the store session's current associate, as its connection holds it
// (entering a home organization sets both alike).

#include "MLK_SecurityRights.h"
#include "MLK_SessionInterfaces.h"

#include "CriticalSection.h"

#include <memory>
#include <optional>
#include <vector>

class TlkMeshvault;
class TdbSecurityDataSets;

// Result codes of the map.
inline constexpr int32_t SecurityItemsMapNoSessionOrKey = 53317;
inline constexpr int32_t SecurityItemsMapAppKeyNotFound = 15000;
inline constexpr int32_t SecurityItemsMapAccessDenied = 1000;

class TlkSecurityItemsMap : public IlkSecurityItemsMap {
public:
    // Without a session the map holds no data sets and every question fails or answers false.
    explicit TlkSecurityItemsMap(TlkMeshvault* AMeshvault);
    ~TlkSecurityItemsMap() override;
    TlkSecurityItemsMap(const TlkSecurityItemsMap&) = delete;
    TlkSecurityItemsMap& operator=(const TlkSecurityItemsMap&) = delete;

    TdbSecurityDataSets* DataSets() const { return FDataSets.get(); }

    // Reads the three tables afresh through the store cache (the date-time is not used: the
    // tables show the store's present state). A failure leaves the map not read.
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTimeUTC) override;
    // 1 when read, else Read at the unset date-time.
    int32_t AccessDataSets() override;
    void Clear();
    bool IsRead() const;

    bool RightNodeExists(const TskObjectKey& ARoleKey, const TskObjectTypeKey& AObjectTypeKey);
    bool AvailabilityNodeExists(const TskObjectKey& ARoleKey, const TskObjectTypeKey& AObjectTypeKey);
    // False, without reading, when the tables are not open.
    bool ExistsDomainRoleCombination(const TskObjectKey& ADomainKey, const TskObjectKey& ARoleKey);
    bool IsRoleApplicable(const TskObjectKey& ARoleKey, const TskObjectKey& AAppKey, const TskObjectKey& AUserKey);

    int32_t GetRoleKeysForApp(const TskObjectKey& AAppKey, TskObjectKeys& ARoleKeys);
    int32_t GetRoleKeysForDomain(const TskObjectKey& ADomainKey, TskObjectKeys& ARoleKeys);
    int32_t GetRoleKeysForGroup(const TskObjectKey& AGroupKey, TskObjectKeys& ARoleKeys);
    int32_t GetRoleKeysForUser(const TskObjectKey& AUserKey, TskObjectKeys& ARoleKeys);
    int32_t GetRoleKeysByAppGroup(const TskObjectKey& AAppKey, const TskObjectKey& AGroupKey, TskObjectKeys& ARoleKeys);
    int32_t GetDomainKeysForRole(const TskObjectKey& ARoleKey, TskObjectKeys& ADomainKeys) override;
    int32_t GetDomainKeysForUserRole(const TskObjectKey& AUserKey, const TskObjectKey& ARoleKey, TskObjectKeys& ADomainKeys);
    // Each given key is matched against the group columns.
    int32_t GetDomainKeysForUsers(const TskObjectKeys& AKeys, TskObjectKeys& ADomainKeys);
    int32_t GetGroupKeysForDomain(const TskObjectKey& ADomainKey, TskObjectKeys& AGroupKeys);
    int32_t GetUserKeysForDomain(const TskObjectKey& ADomainKey, TskObjectKeys& AUserKeys);
    int32_t GetUserKeysForRole(const TskObjectKey& ARoleKey, TskObjectKeys& AUserKeys) override;
    // Appends to what AUserKeys holds.
    int32_t GetUserKeysForGroup(const TskObjectKey& AGroupKey, TskObjectKeys& AUserKeys) override;
    int32_t GetUsableAppKeys(const TskObjectKey& AUserKey, TskObjectKeys& AAppKeys) override;
    // The first row of the role with an app; 15000 when none has one.
    int32_t GetAppKeyForRoleKey(const TskObjectKey& ARoleKey, TskObjectKey& AAppKey);
    // 1 when the current user has a row of the app, else 1000.
    int32_t CanUseApp(const TskObjectKey& AAppKey) override;

    int32_t GetOTKeysForRole(const TskObjectKey& ARoleKey, TskObjectTypeKeys& AObjectTypeKeys) override;
    int32_t GetOTKeysForRoleKeys(const TskObjectKeys& ARoleKeys, TskObjectTypeKeys& AObjectTypeKeys);
    int32_t GetOTKeysForGroup(const TskObjectKey& AGroupKey, TskObjectTypeKeys& AObjectTypeKeys);
    int32_t GetRoleOTKeysForRoleKeys(const TskObjectKeys& ARoleKeys, TlkRoleObjectTypeKeys& AKeys);
    // Appends to what AKeys holds.
    int32_t GetRoleOTKeysForDomain(const TskObjectKey& ADomainKey, TlkRoleObjectTypeKeys& AKeys);
    // Roles with a right node on the type that the current user holds in the app.
    int32_t GetRoleKeysByOTApp(const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AAppKey, TskObjectKeys& ARoleKeys);
    // The (user, object type) operations append, except GetUserOTKeysForRole, which empties first.
    int32_t GetUserObjectTypeKeys(TlkUserObjectTypeKeys& AKeys);
    int32_t GetUserOTKeysForDomain(const TskObjectKey& ADomainKey, TlkUserObjectTypeKeys& AKeys);
    int32_t GetUserOTKeysForGroup(const TskObjectKey& AGroupKey, TlkUserObjectTypeKeys& AKeys);
    int32_t GetUserOTKeysForRole(const TskObjectKey& ARoleKey, TlkUserObjectTypeKeys& AKeys);
    // Per role of GetRoleKeysByOTApp, its first root-creation position for the type.
    int32_t GetRolePositionKeysWithRootCreationRights(const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AAppKey,
                                                      TlkRolePositionKeys& AKeys) override;
    // Per pair, the first domain in which the current user holds the role; the app stays undefined.
    int32_t GetRoleDomainKeysForRoleKeys(const TlkRolePositionKeys& APairs, TlkRoleDomainPositionKeys& AKeys) override;

    // One row of each table as the map holds it; a key of NULL columns is empty.
    struct TItemRow {
        std::optional<TskObjectKey> Role, Domain, Group, User, App;
    };
    struct TRoleObjectTypeRow {
        TskObjectKey Role;
        TskObjectTypeKey ObjectType;
        int32_t Avail = 0;
    };
    struct TRootCreationRow {
        TskObjectKey Role;
        TskObjectTypeKey ObjectType;
        TskObjectKey Position;
    };

private:
    using TKeyColumn = std::optional<TskObjectKey> TItemRow::*;

    // Loads when the map is not read (AccessDataSets); its code.
    int32_t Load();
    // Loads when the tables are not open (the second group of operations).
    int32_t LoadWhenClosed();
    TskObjectKey CurrentUser() const;
    bool HasSession() const { return FMeshvault != nullptr; }
    // Appends the ATake keys of the item rows that pass, each once.
    template <typename Pass, typename Take>
    void CollectItems(Pass APass, Take ATake, TskObjectKeys& AKeys) const;
    // Loads, empties AKeys and collects the AColumn keys of the item rows that pass.
    template <typename Pass>
    int32_t ItemKeys(Pass APass, TKeyColumn AColumn, TskObjectKeys& AKeys);
    void CollectTypesOfRole(const TskObjectKey& ARoleKey, TskObjectTypeKeys& AKeys) const;
    bool RoleApplicable(const TskObjectKey& ARoleKey, const TskObjectKey& AAppKey, const TskObjectKey& AUserKey) const;
    void AppendUserTypes(const TItemRow& ARow, TlkUserObjectTypeKeys& AKeys) const;
    template <typename Pass>
    int32_t UserTypesOf(Pass APass, TlkUserObjectTypeKeys& AKeys);
    void RoleKeysByOTApp(const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AAppKey, TskObjectKeys& ARoleKeys) const;

    TlkMeshvault* FMeshvault;
    std::unique_ptr<TdbSecurityDataSets> FDataSets;
    mutable kvp::CriticalSection FCriticalSection;
    bool FIsRead = false;
    std::vector<TItemRow> FItems;
    std::vector<TRoleObjectTypeRow> FRoleObjectTypes;
    std::vector<TRootCreationRow> FRootCreationPositions;
};
