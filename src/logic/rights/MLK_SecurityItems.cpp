#include "MLK_SecurityItems.h"

#include "MLK_Meshvault.h"
#include "MLK_SecurityItemsMap.h"
#include "MLK_SecurityRightNodes.h"
#include "MLK_SecurityRole.h"
#include "MLK_SessionInterfaces.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

#include <algorithm>

namespace {

TskObjectKey KeyOf(const kvp::db::Dataset& ARows, const QString& APrefix)
{
    // A NULL column reads as 0: an item without an app has the app key 0:0.
    const kvp::db::Field& bb = ARows.fieldByName(APrefix + QStringLiteral("_OBB"));
    const kvp::db::Field& id = ARows.fieldByName(APrefix + QStringLiteral("_OID"));
    return TskObjectKey::Create(bb.isNull() ? 0 : bb.asInteger(), id.isNull() ? 0 : id.asLargeInt());
}

}  // namespace

TlkSecurityItems::TlkSecurityItems(TlkMeshvault* AMeshvault) : FMeshvault(AMeshvault) {}

TlkSecurityItems::~TlkSecurityItems() = default;

TlkSecurityRolesDomains* TlkSecurityItems::RolesDomains()
{
    if (!FRolesDomainsInstance)
        FRolesDomainsInstance = std::make_unique<TlkSecurityRolesDomains>(FMeshvault);
    return FRolesDomainsInstance.get();
}

TlkSecurityItem* TlkSecurityItems::Add()
{
    FItems.push_back(std::make_unique<TlkSecurityItem>(FMeshvault, this));
    FItems.back()->State = drsNew;
    return FItems.back().get();
}

TlkSecurityItem* TlkSecurityItems::Add(const TskObjectKey& ADomainKey, const TskObjectKey& ARoleKey,
                                       const TskObjectKey& AGroupKey, const TskObjectKey& AAppKey)
{
    TlkSecurityItem* item = Add();
    item->DomainKey = ADomainKey;
    item->RoleKey = ARoleKey;
    item->GroupKey = AGroupKey;
    item->AppKey = AAppKey;
    return item;
}

int32_t TlkSecurityItems::DeleteItem(TlkSecurityItem* AItem)
{
    const auto it = std::find_if(FItems.begin(), FItems.end(), [AItem](const auto& item) { return item.get() == AItem; });
    if (it == FItems.end())
        return SecurityItemNotInList;
    if (AItem->State == drsUndefined || AItem->State == drsNew || AItem->State == drsDeleted)
        FItems.erase(it);
    else
        AItem->State = drsDelete;
    return 1;
}

void TlkSecurityItems::Cleanup()
{
    std::erase_if(FItems, [](const auto& item) { return item->State == drsDeleted; });
}

void TlkSecurityItems::Assign(const TlkSecurityItems& ASource)
{
    Clear();
    for (const auto& item : ASource.FItems)
        Add()->Assign(*item);
}

int32_t TlkSecurityItems::AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue)
{
    int32_t result = 1;
    for (size_t i = 0; i < FItems.size() && result == 1; ++i)
        result = FItems[i]->AddToObjectWriteQueue(AQueue);
    return result;
}

void TlkSecurityItems::WriteSucceeded()
{
    RolesDomains()->WriteSucceeded();
    for (size_t i = FItems.size(); i > 0; --i)
        FItems[i - 1]->WriteSucceeded();
}

TlkSecurityDomain* TlkSecurityItems::GetDomain(const TskObjectKey& ARoleKey, const TskObjectKey& ADomainKey)
{
    return RolesDomains()->GetDomain(ARoleKey, ADomainKey);
}

TlkSecurityDomain* TlkSecurityItems::GetMatchingDomain(const TskObjectKey& ARoleKey, TlkSecurityDomain* ADomain)
{
    return RolesDomains()->GetMatchingDomain(ARoleKey, ADomain);
}

TskObjectKey TlkSecurityItems::GetMatchingDomainKey(const TskObjectKey& ARoleKey, TlkSecurityDomain* ADomain)
{
    return RolesDomains()->GetMatchingDomainKey(ARoleKey, ADomain);
}

TlkSecurityDomain* TlkSecurityItems::NewDomain(const TskObjectKey& ARoleKey)
{
    return RolesDomains()->NewDomain(ARoleKey);
}

void TlkSecurityItems::CheckAndDeleteDomain(const TskObjectKey& ARoleKey, const TskObjectKey& ADomainKey)
{
    // The groups of the domain as the map knows them: each must have its item here, inactive; a
    // map that cannot answer counts as the domain being used.
    IlkSecurity* security = FMeshvault->Security();
    auto* map = security ? dynamic_cast<TlkSecurityItemsMap*>(security->ItemsMap()) : nullptr;
    TskObjectKeys groups;
    if (!map || map->GetGroupKeysForDomain(ADomainKey, groups) != 1)
        return;
    for (const TskObjectKey& group : groups) {
        const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& item) {
            return MatchKeys(item->GroupKey, group) && MatchKeys(item->DomainKey, ADomainKey);
        });
        if (it == FItems.end() || (*it)->IsActive())
            return;
    }
    for (const auto& item : FItems)
        if (MatchKeys(item->DomainKey, ADomainKey) && item->IsActive())
            return;
    if (TlkSecurityDomain* domain = GetDomain(ARoleKey, ADomainKey))
        domain->SetRecordDelete();
}

int32_t TlkSecurityItems::ReadItems(const ReadSpec& ASpec, const TskObjectKey& AOwnerKey)
{
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    if (!connection->LoggedIn())
        return MeshvaultNotConnected;
    if (AOwnerKey.IsUndefinedKey())
        return ASpec.UndefinedOwnerCode;
    try {
        TskMeshvaultADOStoredProc procedure(connection->GetADOConnection());
        procedure.SetProcedureName(ASpec.Procedure);
        procedure.ClearParameters();
        procedure.CreateParameter(QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInput, 0, AOwnerKey.Birthbase);
        procedure.CreateParameter(QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  QVariant::fromValue<qint64>(AOwnerKey.Identifier));
        procedure.Open();
        kvp::db::Dataset& rows = procedure.Dataset();
        if (!rows.active())
            return SecurityItemsDataSetUnusable;
        Clear();
        for (rows.first(); !rows.eof(); rows.next()) {
            TlkSecurityItem* item = Add();
            item->Key = KeyOf(rows, QStringLiteral("SECURITYITEM"));
            item->*ASpec.FirstSlot = KeyOf(rows, ASpec.FirstColumn);
            item->*ASpec.SecondSlot = KeyOf(rows, ASpec.SecondColumn);
            item->*ASpec.OwnerSlot = AOwnerKey;
            item->AppKey = KeyOf(rows, QStringLiteral("APP"));
            item->State = drsSync;
        }
        return 1;
    } catch (const std::exception& E) {
        connection->AddMessage(QString::fromUtf8(E.what()));
        return ASpec.FailureCode;
    }
}

int32_t TlkDomainSecurityItems::Read(const TskObjectKey& AOwnerKey)
{
    return ReadItems({QStringLiteral("dbo.LKMV_GSI_D"), 53310, 53311, QStringLiteral("GROUP"), QStringLiteral("ROLE"),
                      &TlkSecurityItem::GroupKey, &TlkSecurityItem::RoleKey, &TlkSecurityItem::DomainKey},
                     AOwnerKey);
}

int32_t TlkRoleSecurityItems::Read(const TskObjectKey& AOwnerKey)
{
    return ReadItems({QStringLiteral("dbo.LKMV_GSI_R"), 53312, 53313, QStringLiteral("DOMAIN"), QStringLiteral("GROUP"),
                      &TlkSecurityItem::DomainKey, &TlkSecurityItem::GroupKey, &TlkSecurityItem::RoleKey},
                     AOwnerKey);
}

int32_t TlkGroupSecurityItems::Read(const TskObjectKey& AOwnerKey)
{
    return ReadItems({QStringLiteral("dbo.LKMV_GSI_G"), 53314, 53315, QStringLiteral("DOMAIN"), QStringLiteral("ROLE"),
                      &TlkSecurityItem::DomainKey, &TlkSecurityItem::RoleKey, &TlkSecurityItem::GroupKey},
                     AOwnerKey);
}

int32_t TlkRoleSecurityItems::AskItems(int32_t ANotInUse, const std::function<int32_t(const TlkSecurityItem&)>& AAsk) const
{
    int32_t result = ANotInUse;
    for (size_t i = 0; i < FItems.size() && result == ANotInUse; ++i)
        if (FItems[i]->IsActive())
            result = AAsk(*FItems[i]);
    return result;
}

int32_t TlkRoleSecurityItems::IsOuterLimitationInUse(const TskObjectKey& ALimitationKey) const
{
    return AskItems(SecurityOuterLimitationNotInUse,
                    [&](const TlkSecurityItem& AItem) { return AItem.IsOuterLimitationInUse(ALimitationKey); });
}

int32_t TlkRoleSecurityItems::IsSecurityRightNodeInUse(const TskObjectKey& ANodeKey) const
{
    return AskItems(SecurityRightNodeNotInUse,
                    [&](const TlkSecurityItem& AItem) { return AItem.IsSecurityRightNodeInUse(ANodeKey); });
}

int32_t TlkRoleSecurityItems::IsSubroleInUse(const TskObjectKey& ANodeKey, const TskObjectKey& ASubRoleKey) const
{
    return AskItems(SecuritySubroleNotInUse,
                    [&](const TlkSecurityItem& AItem) { return AItem.IsSubroleInUse(ANodeKey, ASubRoleKey); });
}
