#pragma once
// App security: whether the associate logged in may use or design an app, which app-wide rights
// the associate holds there, and the app's two rights contexts: the use mode, in which objects
// are viewed and edited, and the design mode, in which the app's definitions are worked on. Each
// mode owns a definition and an instance security; the active mode answers every rights
// question about the app.
//
// The apps security keeps one app security per app asked for, made and read on first request.
// Every thread asks for app securities (each object does when it is made), so the lookup and
// the adding run under the list's lock: two first requests for one app give one entry. Entries
// are shared: Clear drops the list's hold, and an app security that a caller still holds lives
// on until the caller lets it go.

#include "MLK_DefinitionSecurity.h"
#include "MLK_InstanceSecurity.h"

#include "MSK_BaseClasses.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TskMeshvaultADODataset;

// App-wide rights.
enum TlkAppRightRight : uint8_t { arrDesignApp, arrUseExplorer, arrCreatePersonalViews };
using TlkAppRightRights = EnumSet<TlkAppRightRight, uint8_t>;

// Result codes of app security.
inline constexpr int32_t AppSecurityAccessDenied = 1000;
inline constexpr int32_t AppSecurityDataSetNotOpen = 53215;
inline constexpr int32_t AppSecurityResultSetNotOpen = 53216;

// Modes of an app.
inline constexpr uint8_t AppDesignMode = 0;
inline constexpr uint8_t AppUseMode = 1;
inline constexpr uint8_t AppNoMode = 255;

// One rights context of an app: its definition and instance security.
class TlkAppModeSecurity {
public:
    virtual ~TlkAppModeSecurity() = default;
    TlkAppModeSecurity(const TlkAppModeSecurity&) = delete;
    TlkAppModeSecurity& operator=(const TlkAppModeSecurity&) = delete;

    // Reads the definition security; the mode counts as read when that gives 1.
    int32_t Read();
    // Nothing in the administration and service applications; else the definitions, then the
    // instances.
    int32_t Refresh();
    virtual uint8_t GetMode() const { return AppNoMode; }
    bool IsRead() const { return FIsRead; }
    TlkDefinitionSecurity& Definitions() const { return *FDefinitions; }
    TlkInstanceSecurity& Instances() const { return *FInstances; }

protected:
    TlkAppModeSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey) : FAppKey(AAppKey), FMeshvault(AMeshvault) {}
    // Called by the modes' constructors, where the creating operations are the mode's own.
    void CreateSecurities();
    virtual std::unique_ptr<TlkDefinitionSecurity> CreateDefinitionSecurity() = 0;
    virtual std::unique_ptr<TlkInstanceSecurity> CreateInstanceSecurity() = 0;

    std::atomic<bool> FIsRead{false};
    std::unique_ptr<TlkDefinitionSecurity> FDefinitions;
    std::unique_ptr<TlkInstanceSecurity> FInstances;
    TskObjectKey FAppKey;
    TlkMeshvault* FMeshvault;
};

class TlkAppUseModeSecurity : public TlkAppModeSecurity {
public:
    TlkAppUseModeSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey);
    uint8_t GetMode() const override { return AppUseMode; }

protected:
    std::unique_ptr<TlkDefinitionSecurity> CreateDefinitionSecurity() override;
    std::unique_ptr<TlkInstanceSecurity> CreateInstanceSecurity() override;
};

class TlkAppDesignModeSecurity : public TlkAppModeSecurity {
public:
    TlkAppDesignModeSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey);
    uint8_t GetMode() const override { return AppDesignMode; }

protected:
    std::unique_ptr<TlkDefinitionSecurity> CreateDefinitionSecurity() override;
    std::unique_ptr<TlkInstanceSecurity> CreateInstanceSecurity() override;
};

// The app-wide rights of the associate in one app.
class TlkAppRightsSecurity : public TKernObject {
public:
    TlkAppRightsSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey);

    // All rights without a call where app security is overridden; else the rights of the rows
    // of dbo.LKMV_GASR (bits 0 to 2).
    int32_t Read();
    int32_t Refresh() { return Read(); }
    // 1 when held, 1000 otherwise and for a right above 7.
    int32_t HasRight(TlkAppRightRight ARight) const;
    int32_t CanDesignApp() const { return HasRight(arrDesignApp); }
    TlkAppRightRights CombinedAppRights() const { return TlkAppRightRights::FromBits(FCombinedAppRights.load()); }

private:
    TskObjectKey FAppKey;
    TlkMeshvault* FMeshvault;
    std::atomic<uint8_t> FCombinedAppRights{0};
};

class TlkAppsSecurity;

class TlkAppSecurity : public TKernObject {
public:
    // AApps: the apps security that asks whether the app may be used (none: the session's items
    // map is asked directly).
    TlkAppSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey, TlkAppsSecurity* AApps = nullptr);
    ~TlkAppSecurity() override;

    // The app rights, then the active mode.
    int32_t Read();
    int32_t Refresh() { return Read(); }
    // 0 design (needs arrDesignApp, else 1000 and the mode stays), 1 or any other value use;
    // 1 when the mode is active and read, else its read's code.
    int32_t SetActiveMode(uint8_t AMode);
    int32_t CanDesignApp() const { return FAppRightsSecurity->CanDesignApp(); }
    int32_t CanUseApp();
    int32_t HasAppRight(TlkAppRightRight ARight) const { return FAppRightsSecurity->HasRight(ARight); }

    const TskObjectKey& AppKey() const { return FAppKey; }
    TlkAppModeSecurity& ActiveMode() const { return *FActiveMode.load(); }
    TlkAppModeSecurity& UseMode() const { return *FUseMode; }
    TlkAppModeSecurity& DesignMode() const { return *FDesignMode; }
    TlkAppRightsSecurity& AppRightsSecurity() const { return *FAppRightsSecurity; }

private:
    TskObjectKey FAppKey;
    TlkMeshvault* FMeshvault;
    TlkAppsSecurity* FApps;
    std::unique_ptr<TlkAppUseModeSecurity> FUseMode;
    std::unique_ptr<TlkAppDesignModeSecurity> FDesignMode;
    std::atomic<TlkAppModeSecurity*> FActiveMode;
    std::unique_ptr<TlkAppRightsSecurity> FAppRightsSecurity;
};

using TlkAppSecurityPtr = std::shared_ptr<TlkAppSecurity>;

// One app security per app asked for, in order of first request.
class TlkAppSecurityList {
public:
    explicit TlkAppSecurityList(TlkMeshvault* AMeshvault, TlkAppsSecurity* AApps = nullptr);
    TlkAppSecurityList(const TlkAppSecurityList&) = delete;
    TlkAppSecurityList& operator=(const TlkAppSecurityList&) = delete;

    // The app's security, made and read on first request under the list's lock; none when that
    // read fails (the next request reads again).
    TlkAppSecurityPtr GetItemsByAppKey(const TskObjectKey& AAppKey);
    TlkAppSecurityPtr GetItemsByIndex(int32_t AIndex) const;
    int32_t Count() const;
    // Drops the list's hold on every entry.
    void Clear();

private:
    TlkMeshvault* FMeshvault;
    TlkAppsSecurity* FApps;
    mutable std::mutex FLock;
    std::vector<TlkAppSecurityPtr> FItems;
};

class TlkAppsSecurity : public TKernObject {
public:
    explicit TlkAppsSecurity(TlkMeshvault* AMeshvault);

    // Reads the apps the current associate may design: 1, 12, 53215 or an exception's code.
    int32_t Read();
    void Clear();
    int32_t Count() const { return FAppSecurityList.Count(); }
    TlkAppSecurityPtr GetItemsByIndex(int32_t AIndex) const { return FAppSecurityList.GetItemsByIndex(AIndex); }
    TlkAppSecurityPtr GetItemsByAppKey(const TskObjectKey& AAppKey) { return FAppSecurityList.GetItemsByAppKey(AAppKey); }
    // Opens dbo.LKMV_GATD on the caller's dataset for the user (the undefined key: the current
    // associate).
    int32_t ReadDesignableAppKeys(TskMeshvaultADODataset& ADataset, bool AAsynchronous,
                                  const TskObjectKey& AUserKey = UndefinedObjectKey);
    int32_t GetDesignableAppKeys(TskObjectKeys& AKeys) const;
    // The items map's answer for the app and the current associate.
    int32_t CanUseApp(const TskObjectKey& AAppKey);
    // The user's usable apps, then every designable app (an app may come twice).
    int32_t GetAvailableAppKeys(TskObjectKeys& AKeys, const TskObjectKey& AUserKey);
    int32_t HasRightToUseAtleastOneApp();
    int32_t HasRightToDesignAtleastOneApp() const;

private:
    IlkSecurityItemsMap* ItemsMap() const;

    TlkMeshvault* FMeshvault;
    TlkAppSecurityList FAppSecurityList;
    mutable std::mutex FDesignableLock;
    TskObjectKeys FDesignableAppKeys;
};
