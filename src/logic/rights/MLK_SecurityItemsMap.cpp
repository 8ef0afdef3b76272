#include "MLK_SecurityItemsMap.h"

#include "MLK_Meshvault.h"

#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"

using kvp::CriticalSectionLocker;
using TItemRow = TlkSecurityItemsMap::TItemRow;

namespace {

bool Is(const std::optional<TskObjectKey>& AColumn, const TskObjectKey& AKey)
{
    return AColumn && MatchKeys(*AColumn, AKey);
}

// The right-object-type condition compares Birthbase and Identifier; the type byte is not part.
bool SameRightType(const TskObjectTypeKey& A, const TskObjectTypeKey& B)
{
    return A.Birthbase == B.Birthbase && A.Identifier == B.Identifier;
}

std::optional<TskObjectKey> ObjectKeyOf(const kvp::db::Dataset& ARows, const QString& APrefix, const char* ABB = "BB",
                                        const char* AID = "ID")
{
    const kvp::db::Field bb = ARows.fieldByName(APrefix + QLatin1String(ABB));
    const kvp::db::Field id = ARows.fieldByName(APrefix + QLatin1String(AID));
    if (bb.isNull() || id.isNull())
        return std::nullopt;
    return TskObjectKey::Create(bb.asInteger(), id.asLargeInt());
}

TskObjectTypeKey ObjectTypeKeyOf(const kvp::db::Dataset& ARows, const QString& ABB, const QString& AID)
{
    return TskObjectTypeKey::Create(0, ARows.fieldByName(ABB).asInteger(), ARows.fieldByName(AID).asInteger());
}

// Every row of a data set through AConvert, in order.
template <typename Row, typename Convert>
std::vector<Row> RowsOf(TskMeshvaultADOStoredProc& ADataSet, Convert AConvert)
{
    std::vector<Row> rows;
    kvp::db::Dataset& data = ADataSet.Dataset();
    data.setFiltered(false);
    for (data.first(); !data.eof(); data.next())
        rows.push_back(AConvert(data));
    return rows;
}

bool Contains(const TlkRoleObjectTypeKeys& AKeys, const TlkRoleObjectTypeKey& AKey)
{
    for (const TlkRoleObjectTypeKey& k : AKeys)
        if (MatchKeys(k.RoleKey, AKey.RoleKey) && MatchKeys(k.ObjectTypeKey, AKey.ObjectTypeKey))
            return true;
    return false;
}

bool Contains(const TlkUserObjectTypeKeys& AKeys, const TlkUserObjectTypeKey& AKey)
{
    for (const TlkUserObjectTypeKey& k : AKeys)
        if (MatchKeys(k.UserKey, AKey.UserKey) && MatchKeys(k.ObjectTypeKey, AKey.ObjectTypeKey))
            return true;
    return false;
}

}  // namespace

TlkSecurityItemsMap::TlkSecurityItemsMap(TlkMeshvault* AMeshvault) : FMeshvault(AMeshvault)
{
    if (FMeshvault)
        FDataSets = std::make_unique<TdbSecurityDataSets>(FMeshvault->Connection());
}

TlkSecurityItemsMap::~TlkSecurityItemsMap() = default;

// ---------------------------------------------------------------------------------------
// Loading

int32_t TlkSecurityItemsMap::Read(const TskObjectPropertyValueDateTime&)
{
    CriticalSectionLocker lock(FCriticalSection);
    FIsRead = false;
    FItems.clear();
    FRoleObjectTypes.clear();
    FRootCreationPositions.clear();
    if (!FMeshvault)
        return SecurityItemsMapNoSessionOrKey;
    const int32_t result = FMeshvault->Cache()->ReadSecurityDataSets(*FDataSets);
    if (result != 1)
        return result;
    FItems = RowsOf<TItemRow>(FDataSets->SecurityItemsDataSet, [](const kvp::db::Dataset& r) {
        return TItemRow{ObjectKeyOf(r, QStringLiteral("ROLE_")), ObjectKeyOf(r, QStringLiteral("DOMAIN_")),
                        ObjectKeyOf(r, QStringLiteral("GROUP_")), ObjectKeyOf(r, QStringLiteral("USER_")),
                        ObjectKeyOf(r, QStringLiteral("APP_"))};
    });
    FRoleObjectTypes = RowsOf<TRoleObjectTypeRow>(FDataSets->RoleObjectTypeDataSet, [](const kvp::db::Dataset& r) {
        return TRoleObjectTypeRow{ObjectKeyOf(r, QStringLiteral("ROLE_")).value_or(UndefinedObjectKey),
                                  ObjectTypeKeyOf(r, QStringLiteral("RIGHT_OTBB"), QStringLiteral("RIGHT_OTID")),
                                  r.fieldByName(QStringLiteral("AVAIL")).asInteger()};
    });
    FRootCreationPositions = RowsOf<TRootCreationRow>(FDataSets->RootCreationPositionsDataSet, [](const kvp::db::Dataset& r) {
        return TRootCreationRow{ObjectKeyOf(r, QStringLiteral("ROLE_")).value_or(UndefinedObjectKey),
                                ObjectTypeKeyOf(r, QStringLiteral("OT_BB"), QStringLiteral("OT_ID")),
                                ObjectKeyOf(r, QStringLiteral("POSITION_")).value_or(UndefinedObjectKey)};
    });
    FIsRead = true;
    return 1;
}

int32_t TlkSecurityItemsMap::AccessDataSets()
{
    CriticalSectionLocker lock(FCriticalSection);
    return FIsRead ? 1 : Read(UnsetObjectPropertyValueDateTime);
}

int32_t TlkSecurityItemsMap::Load()
{
    return AccessDataSets();
}

int32_t TlkSecurityItemsMap::LoadWhenClosed()
{
    CriticalSectionLocker lock(FCriticalSection);
    return FDataSets && FDataSets->AllOpen() && FIsRead ? 1 : Read(UnsetObjectPropertyValueDateTime);
}

void TlkSecurityItemsMap::Clear()
{
    CriticalSectionLocker lock(FCriticalSection);
    if (FDataSets)
        FDataSets->Close();
    FIsRead = false;
    FItems.clear();
    FRoleObjectTypes.clear();
    FRootCreationPositions.clear();
}

bool TlkSecurityItemsMap::IsRead() const
{
    CriticalSectionLocker lock(FCriticalSection);
    return FIsRead;
}

TskObjectKey TlkSecurityItemsMap::CurrentUser() const
{
    return FMeshvault ? FMeshvault->Connection()->CurrentAssociateKey : UndefinedObjectKey;
}

// ---------------------------------------------------------------------------------------
// Shared walks

template <typename Pass, typename Take>
void TlkSecurityItemsMap::CollectItems(Pass APass, Take ATake, TskObjectKeys& AKeys) const
{
    for (const TItemRow& row : FItems) {
        if (!APass(row))
            continue;
        if (const std::optional<TskObjectKey> key = ATake(row))
            AddToArray(*key, AKeys);
    }
}

template <typename Pass>
int32_t TlkSecurityItemsMap::ItemKeys(Pass APass, TKeyColumn AColumn, TskObjectKeys& AKeys)
{
    CriticalSectionLocker lock(FCriticalSection);
    const int32_t loaded = Load();
    if (loaded != 1)
        return loaded;
    AKeys.clear();
    CollectItems(APass, [AColumn](const TItemRow& r) { return r.*AColumn; }, AKeys);
    return 1;
}

void TlkSecurityItemsMap::CollectTypesOfRole(const TskObjectKey& ARoleKey, TskObjectTypeKeys& AKeys) const
{
    for (const TRoleObjectTypeRow& row : FRoleObjectTypes)
        if (MatchKeys(row.Role, ARoleKey))
            AddToArray(row.ObjectType, AKeys);
}

bool TlkSecurityItemsMap::RoleApplicable(const TskObjectKey& ARoleKey, const TskObjectKey& AAppKey,
                                         const TskObjectKey& AUserKey) const
{
    for (const TItemRow& row : FItems)
        if (Is(row.Role, ARoleKey) && Is(row.App, AAppKey) && Is(row.User, AUserKey))
            return true;
    return false;
}

void TlkSecurityItemsMap::AppendUserTypes(const TItemRow& ARow, TlkUserObjectTypeKeys& AKeys) const
{
    if (!ARow.User || !ARow.Role)
        return;
    TskObjectTypeKeys types;
    CollectTypesOfRole(*ARow.Role, types);
    for (const TskObjectTypeKey& type : types) {
        const TlkUserObjectTypeKey pair{*ARow.User, type};
        if (!Contains(AKeys, pair))
            AKeys.append(pair);
    }
}

template <typename Pass>
int32_t TlkSecurityItemsMap::UserTypesOf(Pass APass, TlkUserObjectTypeKeys& AKeys)
{
    CriticalSectionLocker lock(FCriticalSection);
    const int32_t loaded = LoadWhenClosed();
    if (loaded != 1)
        return loaded;
    for (const TItemRow& row : FItems)
        if (APass(row))
            AppendUserTypes(row, AKeys);
    return 1;
}

void TlkSecurityItemsMap::RoleKeysByOTApp(const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AAppKey,
                                          TskObjectKeys& ARoleKeys) const
{
    ARoleKeys.clear();
    const TskObjectKey user = CurrentUser();
    for (const TRoleObjectTypeRow& row : FRoleObjectTypes)
        if (SameRightType(row.ObjectType, AObjectTypeKey) && RoleApplicable(row.Role, AAppKey, user))
            AddToArray(row.Role, ARoleKeys);
}

// ---------------------------------------------------------------------------------------
// Boolean questions

bool TlkSecurityItemsMap::RightNodeExists(const TskObjectKey& ARoleKey, const TskObjectTypeKey& AObjectTypeKey)
{
    CriticalSectionLocker lock(FCriticalSection);
    if (Load() != 1)
        return false;
    for (const TRoleObjectTypeRow& row : FRoleObjectTypes)
        if (MatchKeys(row.Role, ARoleKey) && SameRightType(row.ObjectType, AObjectTypeKey))
            return true;
    return false;
}

bool TlkSecurityItemsMap::AvailabilityNodeExists(const TskObjectKey& ARoleKey, const TskObjectTypeKey& AObjectTypeKey)
{
    CriticalSectionLocker lock(FCriticalSection);
    if (Load() != 1)
        return false;
    for (const TRoleObjectTypeRow& row : FRoleObjectTypes)
        if (MatchKeys(row.Role, ARoleKey) && SameRightType(row.ObjectType, AObjectTypeKey) && row.Avail == 0)
            return true;
    return false;
}

bool TlkSecurityItemsMap::ExistsDomainRoleCombination(const TskObjectKey& ADomainKey, const TskObjectKey& ARoleKey)
{
    CriticalSectionLocker lock(FCriticalSection);
    if (!HasSession() || ADomainKey.IsUndefinedKey() || ARoleKey.IsUndefinedKey() || !FIsRead)
        return false;
    for (const TItemRow& row : FItems)
        if (Is(row.Domain, ADomainKey) && Is(row.Role, ARoleKey))
            return true;
    return false;
}

bool TlkSecurityItemsMap::IsRoleApplicable(const TskObjectKey& ARoleKey, const TskObjectKey& AAppKey,
                                           const TskObjectKey& AUserKey)
{
    CriticalSectionLocker lock(FCriticalSection);
    if (!HasSession() || ARoleKey.IsUndefinedKey() || AAppKey.IsUndefinedKey() || AUserKey.IsUndefinedKey() || !FIsRead)
        return false;
    return RoleApplicable(ARoleKey, AAppKey, AUserKey);
}

// ---------------------------------------------------------------------------------------
// Keys of the items table

int32_t TlkSecurityItemsMap::GetRoleKeysForApp(const TskObjectKey& AAppKey, TskObjectKeys& ARoleKeys)
{
    return ItemKeys([&](const TItemRow& r) { return Is(r.App, AAppKey); }, &TItemRow::Role, ARoleKeys);
}

int32_t TlkSecurityItemsMap::GetRoleKeysForDomain(const TskObjectKey& ADomainKey, TskObjectKeys& ARoleKeys)
{
    return ItemKeys([&](const TItemRow& r) { return Is(r.Domain, ADomainKey); }, &TItemRow::Role, ARoleKeys);
}

int32_t TlkSecurityItemsMap::GetRoleKeysForGroup(const TskObjectKey& AGroupKey, TskObjectKeys& ARoleKeys)
{
    return ItemKeys([&](const TItemRow& r) { return Is(r.Group, AGroupKey); }, &TItemRow::Role, ARoleKeys);
}

int32_t TlkSecurityItemsMap::GetRoleKeysForUser(const TskObjectKey& AUserKey, TskObjectKeys& ARoleKeys)
{
    return ItemKeys([&](const TItemRow& r) { return Is(r.User, AUserKey); }, &TItemRow::Role, ARoleKeys);
}

int32_t TlkSecurityItemsMap::GetRoleKeysByAppGroup(const TskObjectKey& AAppKey, const TskObjectKey& AGroupKey,
                                                   TskObjectKeys& ARoleKeys)
{
    return ItemKeys([&](const TItemRow& r) { return Is(r.App, AAppKey) && Is(r.Group, AGroupKey); }, &TItemRow::Role, ARoleKeys);
}

int32_t TlkSecurityItemsMap::GetDomainKeysForRole(const TskObjectKey& ARoleKey, TskObjectKeys& ADomainKeys)
{
    return ItemKeys([&](const TItemRow& r) { return Is(r.Role, ARoleKey); }, &TItemRow::Domain, ADomainKeys);
}

int32_t TlkSecurityItemsMap::GetDomainKeysForUserRole(const TskObjectKey& AUserKey, const TskObjectKey& ARoleKey,
                                                      TskObjectKeys& ADomainKeys)
{
    return ItemKeys([&](const TItemRow& r) { return Is(r.Role, ARoleKey) && Is(r.User, AUserKey); }, &TItemRow::Domain, ADomainKeys);
}

int32_t TlkSecurityItemsMap::GetGroupKeysForDomain(const TskObjectKey& ADomainKey, TskObjectKeys& AGroupKeys)
{
    return ItemKeys([&](const TItemRow& r) { return Is(r.Domain, ADomainKey); }, &TItemRow::Group, AGroupKeys);
}

int32_t TlkSecurityItemsMap::GetUserKeysForDomain(const TskObjectKey& ADomainKey, TskObjectKeys& AUserKeys)
{
    return ItemKeys([&](const TItemRow& r) { return Is(r.Domain, ADomainKey); }, &TItemRow::User, AUserKeys);
}

int32_t TlkSecurityItemsMap::GetUserKeysForRole(const TskObjectKey& ARoleKey, TskObjectKeys& AUserKeys)
{
    return ItemKeys([&](const TItemRow& r) { return Is(r.Role, ARoleKey); }, &TItemRow::User, AUserKeys);
}

int32_t TlkSecurityItemsMap::GetUsableAppKeys(const TskObjectKey& AUserKey, TskObjectKeys& AAppKeys)
{
    return ItemKeys([&](const TItemRow& r) { return Is(r.User, AUserKey); }, &TItemRow::App, AAppKeys);
}


int32_t TlkSecurityItemsMap::GetDomainKeysForUsers(const TskObjectKeys& AKeys, TskObjectKeys& ADomainKeys)
{
    CriticalSectionLocker lock(FCriticalSection);
    const int32_t loaded = Load();
    if (loaded != 1)
        return loaded;
    ADomainKeys.clear();
    for (const TskObjectKey& key : AKeys)
        CollectItems([&](const TItemRow& r) { return Is(r.Group, key); }, [](const TItemRow& r) { return r.Domain; },
                     ADomainKeys);
    return 1;
}

int32_t TlkSecurityItemsMap::GetUserKeysForGroup(const TskObjectKey& AGroupKey, TskObjectKeys& AUserKeys)
{
    CriticalSectionLocker lock(FCriticalSection);
    if (!HasSession() || AGroupKey.IsUndefinedKey())
        return SecurityItemsMapNoSessionOrKey;
    const int32_t loaded = LoadWhenClosed();
    if (loaded != 1)
        return loaded;
    CollectItems([&](const TItemRow& r) { return Is(r.Group, AGroupKey); }, [](const TItemRow& r) { return r.User; },
                 AUserKeys);
    return 1;
}

int32_t TlkSecurityItemsMap::GetAppKeyForRoleKey(const TskObjectKey& ARoleKey, TskObjectKey& AAppKey)
{
    CriticalSectionLocker lock(FCriticalSection);
    const int32_t loaded = Load();
    if (loaded != 1)
        return loaded;
    for (const TItemRow& row : FItems) {
        if (Is(row.Role, ARoleKey) && row.App) {
            AAppKey = *row.App;
            return 1;
        }
    }
    return SecurityItemsMapAppKeyNotFound;
}

int32_t TlkSecurityItemsMap::CanUseApp(const TskObjectKey& AAppKey)
{
    CriticalSectionLocker lock(FCriticalSection);
    const int32_t loaded = Load();
    if (loaded != 1)
        return loaded;
    const TskObjectKey user = CurrentUser();
    for (const TItemRow& row : FItems)
        if (Is(row.App, AAppKey) && Is(row.User, user))
            return 1;
    return SecurityItemsMapAccessDenied;
}

// ---------------------------------------------------------------------------------------
// Object types of roles

int32_t TlkSecurityItemsMap::GetOTKeysForRole(const TskObjectKey& ARoleKey, TskObjectTypeKeys& AObjectTypeKeys)
{
    return GetOTKeysForRoleKeys({ARoleKey}, AObjectTypeKeys);
}

int32_t TlkSecurityItemsMap::GetOTKeysForRoleKeys(const TskObjectKeys& ARoleKeys, TskObjectTypeKeys& AObjectTypeKeys)
{
    CriticalSectionLocker lock(FCriticalSection);
    const int32_t loaded = Load();
    if (loaded != 1)
        return loaded;
    AObjectTypeKeys.clear();
    for (const TskObjectKey& role : ARoleKeys)
        CollectTypesOfRole(role, AObjectTypeKeys);
    return 1;
}

int32_t TlkSecurityItemsMap::GetOTKeysForGroup(const TskObjectKey& AGroupKey, TskObjectTypeKeys& AObjectTypeKeys)
{
    CriticalSectionLocker lock(FCriticalSection);
    AObjectTypeKeys.clear();
    TskObjectKeys roles;
    const int32_t result = GetRoleKeysForGroup(AGroupKey, roles);
    if (result != 1)
        return result;
    for (const TskObjectKey& role : roles)
        CollectTypesOfRole(role, AObjectTypeKeys);
    return 1;
}

int32_t TlkSecurityItemsMap::GetRoleOTKeysForRoleKeys(const TskObjectKeys& ARoleKeys, TlkRoleObjectTypeKeys& AKeys)
{
    CriticalSectionLocker lock(FCriticalSection);
    const int32_t loaded = Load();
    if (loaded != 1)
        return loaded;
    AKeys.clear();
    for (const TskObjectKey& role : ARoleKeys)
        for (const TRoleObjectTypeRow& row : FRoleObjectTypes)
            if (MatchKeys(row.Role, role) && !Contains(AKeys, {row.Role, row.ObjectType}))
                AKeys.append({row.Role, row.ObjectType});
    return 1;
}

int32_t TlkSecurityItemsMap::GetRoleOTKeysForDomain(const TskObjectKey& ADomainKey, TlkRoleObjectTypeKeys& AKeys)
{
    CriticalSectionLocker lock(FCriticalSection);
    const int32_t loaded = Load();
    if (loaded != 1)
        return loaded;
    for (const TItemRow& row : FItems) {
        if (!Is(row.Domain, ADomainKey) || !row.Role)
            continue;
        TskObjectTypeKeys types;
        CollectTypesOfRole(*row.Role, types);
        for (const TskObjectTypeKey& type : types)
            if (!Contains(AKeys, {*row.Role, type}))
                AKeys.append({*row.Role, type});
    }
    return 1;
}

int32_t TlkSecurityItemsMap::GetRoleKeysByOTApp(const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AAppKey,
                                                TskObjectKeys& ARoleKeys)
{
    CriticalSectionLocker lock(FCriticalSection);
    const int32_t loaded = Load();
    if (loaded != 1)
        return loaded;
    RoleKeysByOTApp(AObjectTypeKey, AAppKey, ARoleKeys);
    return 1;
}

int32_t TlkSecurityItemsMap::GetUserObjectTypeKeys(TlkUserObjectTypeKeys& AKeys)
{
    if (!HasSession())
        return SecurityItemsMapNoSessionOrKey;
    return UserTypesOf([](const TItemRow&) { return true; }, AKeys);
}

int32_t TlkSecurityItemsMap::GetUserOTKeysForDomain(const TskObjectKey& ADomainKey, TlkUserObjectTypeKeys& AKeys)
{
    if (!HasSession() || ADomainKey.IsUndefinedKey())
        return SecurityItemsMapNoSessionOrKey;
    return UserTypesOf([&](const TItemRow& r) { return Is(r.Domain, ADomainKey); }, AKeys);
}

int32_t TlkSecurityItemsMap::GetUserOTKeysForGroup(const TskObjectKey& AGroupKey, TlkUserObjectTypeKeys& AKeys)
{
    if (!HasSession() || AGroupKey.IsUndefinedKey())
        return SecurityItemsMapNoSessionOrKey;
    return UserTypesOf([&](const TItemRow& r) { return Is(r.Group, AGroupKey); }, AKeys);
}

int32_t TlkSecurityItemsMap::GetUserOTKeysForRole(const TskObjectKey& ARoleKey, TlkUserObjectTypeKeys& AKeys)
{
    if (!HasSession() || ARoleKey.IsUndefinedKey())
        return SecurityItemsMapNoSessionOrKey;
    AKeys.clear();
    return UserTypesOf([&](const TItemRow& r) { return Is(r.Role, ARoleKey); }, AKeys);
}

// ---------------------------------------------------------------------------------------
// Positions

int32_t TlkSecurityItemsMap::GetRolePositionKeysWithRootCreationRights(const TskObjectTypeKey& AObjectTypeKey,
                                                                       const TskObjectKey& AAppKey,
                                                                       TlkRolePositionKeys& AKeys)
{
    CriticalSectionLocker lock(FCriticalSection);
    AKeys.clear();
    TskObjectKeys roles;
    const int32_t result = GetRoleKeysByOTApp(AObjectTypeKey, AAppKey, roles);
    if (result != 1)
        return result;
    for (const TskObjectKey& role : roles) {
        for (const TRootCreationRow& row : FRootCreationPositions) {
            if (MatchKeys(row.Role, role) && SameRightType(row.ObjectType, AObjectTypeKey)) {
                AKeys.append(TlkRolePositionKey{role, row.Position});
                break;
            }
        }
    }
    return 1;
}

int32_t TlkSecurityItemsMap::GetRoleDomainKeysForRoleKeys(const TlkRolePositionKeys& APairs,
                                                          TlkRoleDomainPositionKeys& AKeys)
{
    CriticalSectionLocker lock(FCriticalSection);
    AKeys.clear();
    const int32_t loaded = Load();
    if (loaded != 1)
        return loaded;
    const TskObjectKey user = CurrentUser();
    for (const TlkRolePositionKey& pair : APairs) {
        for (const TItemRow& row : FItems) {
            if (!Is(row.Role, pair.RoleKey) || !Is(row.User, user))
                continue;
            TlkRoleDomainPositionKey key;
            key.DomainRoleKey.RoleKey = pair.RoleKey;
            key.DomainRoleKey.DomainKey = row.Domain.value_or(UndefinedObjectKey);
            key.DomainRoleKey.AppKey = UndefinedObjectKey;
            key.PositionKey = pair.PositionKey;
            AddToArray(key, AKeys);
            break;
        }
    }
    return 1;
}
