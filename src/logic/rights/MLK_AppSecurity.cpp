#include "MLK_AppSecurity.h"

#include "MLK_Meshvault.h"
#include "MLK_SessionInterfaces.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

using namespace kvp::db;

namespace {

// The three app rights as bits.
constexpr uint8_t AllAppRights = 0x07;
constexpr int32_t AppRightsCommandTimeout = 180;

}  // namespace

// ---------------------------------------------------------------------------------------
// Modes

void TlkAppModeSecurity::CreateSecurities()
{
    FDefinitions = CreateDefinitionSecurity();
    FInstances = CreateInstanceSecurity();
}

int32_t TlkAppModeSecurity::Read()
{
    const int32_t result = FDefinitions->Read();
    FIsRead = result == 1;
    return result;
}

int32_t TlkAppModeSecurity::Refresh()
{
    if (FMeshvault->IsAdminApp() || FMeshvault->IsServiceApp())
        return 1;
    const int32_t result = FDefinitions->Refresh();
    return result == 1 ? FInstances->Refresh() : result;
}

TlkAppUseModeSecurity::TlkAppUseModeSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey)
    : TlkAppModeSecurity(AMeshvault, AAppKey)
{
    CreateSecurities();
}

std::unique_ptr<TlkDefinitionSecurity> TlkAppUseModeSecurity::CreateDefinitionSecurity()
{
    return std::make_unique<TlkUseModeDefinitionSecurity>(FMeshvault, FAppKey);
}

std::unique_ptr<TlkInstanceSecurity> TlkAppUseModeSecurity::CreateInstanceSecurity()
{
    return std::make_unique<TlkUseModeInstanceSecurity>(FMeshvault, FAppKey);
}

TlkAppDesignModeSecurity::TlkAppDesignModeSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey)
    : TlkAppModeSecurity(AMeshvault, AAppKey)
{
    CreateSecurities();
}

std::unique_ptr<TlkDefinitionSecurity> TlkAppDesignModeSecurity::CreateDefinitionSecurity()
{
    return std::make_unique<TlkDesignModeDefinitionSecurity>(FMeshvault, FAppKey);
}

std::unique_ptr<TlkInstanceSecurity> TlkAppDesignModeSecurity::CreateInstanceSecurity()
{
    return std::make_unique<TlkDesignModeInstanceSecurity>(FMeshvault, FAppKey);
}

// ---------------------------------------------------------------------------------------
// App rights

TlkAppRightsSecurity::TlkAppRightsSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey)
    : TKernObject(AMeshvault->Connection()), FAppKey(AAppKey), FMeshvault(AMeshvault)
{
}

int32_t TlkAppRightsSecurity::Read()
{
    if (IsAppSecurityOverridden(*FMeshvaultConnection, FAppKey)) {
        FCombinedAppRights = AllAppRights;
        return 1;
    }
    const int32_t connected = FMeshvaultConnection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc procedure(FMeshvaultConnection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_GASR"));
        procedure.ClearParameters();
        const TskObjectKey user = FMeshvaultConnection->CurrentAssociateKey;
        procedure.CreateParameter(QStringLiteral("UBB"), ftInteger, pdInput, 0, user.Birthbase);
        procedure.CreateParameter(QStringLiteral("UID"), ftLargeint, pdInput, 0, qint64(user.Identifier));
        procedure.CreateParameter(QStringLiteral("ABB"), ftInteger, pdInput, 0, FAppKey.Birthbase);
        procedure.CreateParameter(QStringLiteral("AID"), ftLargeint, pdInput, 0, qint64(FAppKey.Identifier));
        procedure.Open();
        if (!procedure.Active())
            return AppSecurityResultSetNotOpen;
        uint8_t rights = 0;
        Dataset& rows = procedure.Dataset();
        for (rows.first(); !rows.eof(); rows.next()) {
            const Field ar = rows.fieldByName(QStringLiteral("AR"));
            if (!ar.isNull())
                rights = uint8_t(rights | (ar.asInteger() & AllAppRights));
        }
        FCombinedAppRights = rights;
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("RASR"));
    }
}

int32_t TlkAppRightsSecurity::HasRight(TlkAppRightRight ARight) const
{
    if (uint8_t(ARight) > 7)
        return AppSecurityAccessDenied;
    return CombinedAppRights().Contains(ARight) ? 1 : AppSecurityAccessDenied;
}

// ---------------------------------------------------------------------------------------
// App security

TlkAppSecurity::TlkAppSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey, TlkAppsSecurity* AApps)
    : TKernObject(AMeshvault->Connection()),
      FAppKey(AAppKey),
      FMeshvault(AMeshvault),
      FApps(AApps),
      FUseMode(std::make_unique<TlkAppUseModeSecurity>(AMeshvault, AAppKey)),
      FDesignMode(std::make_unique<TlkAppDesignModeSecurity>(AMeshvault, AAppKey)),
      FActiveMode(FUseMode.get()),
      FAppRightsSecurity(std::make_unique<TlkAppRightsSecurity>(AMeshvault, AAppKey))
{
}

TlkAppSecurity::~TlkAppSecurity() = default;

int32_t TlkAppSecurity::Read()
{
    const int32_t result = FAppRightsSecurity->Read();
    return result == 1 ? ActiveMode().Read() : result;
}

int32_t TlkAppSecurity::SetActiveMode(uint8_t AMode)
{
    if (ActiveMode().GetMode() == AMode)
        return 1;
    if (AMode == AppDesignMode) {
        const int32_t right = FAppRightsSecurity->HasRight(arrDesignApp);
        if (right != 1)
            return right;
        FActiveMode = FDesignMode.get();
    } else {
        FActiveMode = FUseMode.get();
    }
    TlkAppModeSecurity& active = ActiveMode();
    return active.IsRead() ? 1 : active.Read();
}

int32_t TlkAppSecurity::CanUseApp()
{
    if (FApps)
        return FApps->CanUseApp(FAppKey);
    TlkAppsSecurity apps(FMeshvault);
    return apps.CanUseApp(FAppKey);
}

// ---------------------------------------------------------------------------------------
// The list

TlkAppSecurityList::TlkAppSecurityList(TlkMeshvault* AMeshvault, TlkAppsSecurity* AApps) : FMeshvault(AMeshvault), FApps(AApps) {}

TlkAppSecurityPtr TlkAppSecurityList::GetItemsByAppKey(const TskObjectKey& AAppKey)
{
    std::lock_guard<std::mutex> lock(FLock);
    for (const TlkAppSecurityPtr& item : FItems)
        if (MatchKeys(item->AppKey(), AAppKey))
            return item;
    auto created = std::make_shared<TlkAppSecurity>(FMeshvault, AAppKey, FApps);
    if (created->Read() != 1)
        return nullptr;
    FItems.push_back(created);
    return created;
}

TlkAppSecurityPtr TlkAppSecurityList::GetItemsByIndex(int32_t AIndex) const
{
    std::lock_guard<std::mutex> lock(FLock);
    return AIndex >= 0 && size_t(AIndex) < FItems.size() ? FItems[size_t(AIndex)] : nullptr;
}

int32_t TlkAppSecurityList::Count() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return int32_t(FItems.size());
}

void TlkAppSecurityList::Clear()
{
    std::vector<TlkAppSecurityPtr> dropped;
    {
        std::lock_guard<std::mutex> lock(FLock);
        dropped.swap(FItems);
    }
}

// ---------------------------------------------------------------------------------------
// Apps security

TlkAppsSecurity::TlkAppsSecurity(TlkMeshvault* AMeshvault)
    : TKernObject(AMeshvault->Connection()), FMeshvault(AMeshvault), FAppSecurityList(AMeshvault, this)
{
}

int32_t TlkAppsSecurity::ReadDesignableAppKeys(TskMeshvaultADODataset& ADataset, bool AAsynchronous, const TskObjectKey& AUserKey)
{
    const int32_t connected = FMeshvaultConnection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        const TskObjectKey user = AUserKey.IsUndefinedKey() ? FMeshvaultConnection->CurrentAssociateKey : AUserKey;
        ADataset.Close();
        ADataset.SetConnection(FMeshvaultConnection->GetADOConnection());
        ADataset.SetCommandTimeout(AppRightsCommandTimeout);
        ADataset.Command().setCommandType(cmdStoredProc);
        ADataset.Command().setCommandText(QStringLiteral("dbo.LKMV_GATD"));
        ADataset.ClearParameters();
        ADataset.CreateParameter(QStringLiteral("UBB"), ftInteger, pdInput, 0, user.Birthbase);
        ADataset.CreateParameter(QStringLiteral("UID"), ftLargeint, pdInput, 0, qint64(user.Identifier));
        if (AAsynchronous)
            ADataset.Command().openAsync();
        else
            ADataset.Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GATD"));
    }
}

int32_t TlkAppsSecurity::Read()
{
    TskMeshvaultADODataset dataset;
    const int32_t result = ReadDesignableAppKeys(dataset, false);
    if (result != 1)
        return result;
    TskObjectKeys keys;
    if (!dataset.Active()) {
        std::lock_guard<std::mutex> lock(FDesignableLock);
        FDesignableAppKeys.clear();
        return AppSecurityDataSetNotOpen;
    }
    try {
        Dataset& rows = dataset.Dataset();
        for (rows.first(); !rows.eof(); rows.next()) {
            const Field key = rows.fieldByName(QStringLiteral("AppKey"));
            if (!key.isNull())
                keys.append(MeshvaultOKeyToOKey(key.asString()));
        }
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GATD"));
    }
    std::lock_guard<std::mutex> lock(FDesignableLock);
    FDesignableAppKeys = keys;
    return 1;
}

void TlkAppsSecurity::Clear()
{
    {
        std::lock_guard<std::mutex> lock(FDesignableLock);
        FDesignableAppKeys.clear();
    }
    FAppSecurityList.Clear();
}

int32_t TlkAppsSecurity::GetDesignableAppKeys(TskObjectKeys& AKeys) const
{
    std::lock_guard<std::mutex> lock(FDesignableLock);
    AKeys = FDesignableAppKeys;
    return 1;
}

IlkSecurityItemsMap* TlkAppsSecurity::ItemsMap() const
{
    IlkSecurity* security = FMeshvault->Security();
    return security ? security->ItemsMap() : nullptr;
}

int32_t TlkAppsSecurity::CanUseApp(const TskObjectKey& AAppKey)
{
    IlkSecurityItemsMap* map = ItemsMap();
    return map ? map->CanUseApp(AAppKey) : AppSecurityAccessDenied;
}

int32_t TlkAppsSecurity::GetAvailableAppKeys(TskObjectKeys& AKeys, const TskObjectKey& AUserKey)
{
    AKeys.clear();
    if (IlkSecurityItemsMap* map = ItemsMap()) {
        const int32_t result = map->GetUsableAppKeys(AUserKey, AKeys);
        if (result != 1)
            return result;
    }
    std::lock_guard<std::mutex> lock(FDesignableLock);
    AKeys.append(FDesignableAppKeys);
    return 1;
}

int32_t TlkAppsSecurity::HasRightToUseAtleastOneApp()
{
    IlkSecurityItemsMap* map = ItemsMap();
    if (!map)
        return AppSecurityAccessDenied;
    TskObjectKeys keys;
    const int32_t result = map->GetUsableAppKeys(FMeshvaultConnection->CurrentAssociateKey, keys);
    return result == 1 && keys.isEmpty() ? AppSecurityAccessDenied : result;
}

int32_t TlkAppsSecurity::HasRightToDesignAtleastOneApp() const
{
    std::lock_guard<std::mutex> lock(FDesignableLock);
    return FDesignableAppKeys.isEmpty() ? AppSecurityAccessDenied : 1;
}
