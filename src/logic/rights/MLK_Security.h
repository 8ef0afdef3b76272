#pragma once
// The session's one security object. It owns what the rights questions of the logic layer are
// answered from: the apps security, the security items map and the NPR table, and keeps the
// synchronisation details service. Entering a home organization reads the map, then the apps
// security (Initialize); Refresh reads both again once the local cache has let go of its own
// security; leaving the organization empties them (Clear), the apps security first, since its
// answers lean on the map.
//
// It also answers two role questions, converts a property right into the bit the store uses for
// it, and reads and sets the organization's security markers through a short-lived marker per
// call.
#include "MLK_AppSecurity.h"
#include "MLK_Globals.h"
#include "MLK_SessionInterfaces.h"

#include "MSK_BaseClasses.h"

#include <QStringList>

#include <memory>

class TlkMeshvault;
class TlkNPRTable;
class TlkSecurityChangedMarker;
class TlkSecurityItemsMap;
class TlkSecuritySynchronization;

class TlkSecurity : public TKernObject, public IlkSecurity {
public:
    // Makes the apps security, the items map, the synchronisation service and the NPR table, in
    // this order; frees them in the same order.
    explicit TlkSecurity(TlkMeshvault* AMeshvault);
    ~TlkSecurity() override;
    TlkSecurity(const TlkSecurity&) = delete;
    TlkSecurity& operator=(const TlkSecurity&) = delete;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_BO"); }

    // The items map, then, when that gives 1, the apps security; the first code other than 1.
    int32_t Initialize() override;
    IlkSecurityItemsMap* ItemsMap() override;
    // Asks the local cache to drop its security first; reads nothing when that fails.
    int32_t Refresh();
    void Clear();

    TlkAppsSecurity& AppsSecurity() const { return *FAppsSecurity; }
    TlkSecurityItemsMap& Map() const { return *FSecurityItemsMap; }
    TlkSecuritySynchronization& Synchronization() const { return *FSynchronization; }
    TlkNPRTable& NPRTable() const { return *FNPRTable; }

    // The store's form of a single right: 1 shifted left by its position.
    static int32_t EnumToBitPosition(TlkPropertyRightRight ARight) { return 1 << int32_t(ARight); }
    // The items map's answer (which takes the role first).
    bool IsRoleApplicable(const TskObjectKey& AAppKey, const TskObjectKey& ARoleKey, const TskObjectKey& AUserKey);
    int32_t GetRoleKeysByAppGroup(const TskObjectKey& AAppKey, const TskObjectKey& AGroupKey, TskObjectKeys& ARoleKeys);
    // dbo.LKMV_RDS: whether the role is assigned in a domain and whether it offers sub-roles.
    int32_t RoleHasDomainsSubroles(const TskObjectKey& ARoleKey, bool& AHasDomains, bool& AHasSubroles);

    int32_t IsSecurityChanged(const TskObjectKey& AHomeOrganizationKey, bool& AFlag);
    int32_t IsSecurityRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AFlag);
    int32_t IsIndexedViewsRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AFlag);
    int32_t IsIRStoredProceduresRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AFlag);
    int32_t IsIRFilterStoredProceduresRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AFlag);
    // Run at once; a store failure is thrown.
    int32_t MarkSecurityChanged(const TskObjectKey& AHomeOrganizationKey, bool AValue);
    int32_t MarkSecurityRebuild(const TskObjectKey& AHomeOrganizationKey, bool AValue);
    int32_t MarkIndexedViewsRebuild(const TskObjectKey& AHomeOrganizationKey, bool AValue);
    int32_t MarkIRStoredProcsRebuild(const TskObjectKey& AHomeOrganizationKey, bool AValue);
    int32_t MarkIRFilterProcsRebuild(const TskObjectKey& AHomeOrganizationKey, bool AValue);

protected:
    // The two steps of Clear, in this order.
    virtual void ClearAppsSecurity();
    virtual void ClearItemsMap();

private:
    using TMarkerQuestion = int32_t (TlkSecurityChangedMarker::*)(const TskObjectKey&, bool&);
    using TMarkerWrite = int32_t (TlkSecurityChangedMarker::*)(QStringList*, const TskObjectKey&, bool);
    int32_t AskMarker(TMarkerQuestion AQuestion, const TskObjectKey& AHomeOrganizationKey, bool& AFlag);
    int32_t SetMarker(TMarkerWrite AWrite, const TskObjectKey& AHomeOrganizationKey, bool AValue);
    int32_t ReadStructures();

    TlkMeshvault* FMeshvault;
    std::unique_ptr<TlkAppsSecurity> FAppsSecurity;
    std::unique_ptr<TlkSecurityItemsMap> FSecurityItemsMap;
    std::unique_ptr<TlkSecuritySynchronization> FSynchronization;
    std::unique_ptr<TlkNPRTable> FNPRTable;
};
