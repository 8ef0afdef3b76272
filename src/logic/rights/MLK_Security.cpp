#include "MLK_Security.h"

#include "MLK_Meshvault.h"
#include "MLK_NPRTable.h"
#include "MLK_SecurityChangedMarker.h"
#include "MLK_SecurityItemsMap.h"
#include "MLK_SecuritySynchronization.h"

#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

using namespace kvp::db;

TlkSecurity::TlkSecurity(TlkMeshvault* AMeshvault)
    : TKernObject(AMeshvault->Connection()),
      FMeshvault(AMeshvault),
      FAppsSecurity(std::make_unique<TlkAppsSecurity>(AMeshvault)),
      FSecurityItemsMap(std::make_unique<TlkSecurityItemsMap>(AMeshvault)),
      FSynchronization(std::make_unique<TlkSecuritySynchronization>(AMeshvault)),
      FNPRTable(std::make_unique<TlkNPRTable>(AMeshvault))
{
}

TlkSecurity::~TlkSecurity()
{
    FAppsSecurity.reset();
    FSecurityItemsMap.reset();
    FSynchronization.reset();
    FNPRTable.reset();
}

IlkSecurityItemsMap* TlkSecurity::ItemsMap()
{
    return FSecurityItemsMap.get();
}

int32_t TlkSecurity::ReadStructures()
{
    const int32_t result = FSecurityItemsMap->Read(UnsetObjectPropertyValueDateTime);
    return result == 1 ? FAppsSecurity->Read() : result;
}

int32_t TlkSecurity::Initialize()
{
    return ReadStructures();
}

int32_t TlkSecurity::Refresh()
{
    const int32_t removed = FMeshvault->Cache()->RemoveSecurityCache();
    return removed == 1 ? ReadStructures() : removed;
}

void TlkSecurity::Clear()
{
    ClearAppsSecurity();
    ClearItemsMap();
}

void TlkSecurity::ClearAppsSecurity()
{
    FAppsSecurity->Clear();
}

void TlkSecurity::ClearItemsMap()
{
    FSecurityItemsMap->Clear();
}

bool TlkSecurity::IsRoleApplicable(const TskObjectKey& AAppKey, const TskObjectKey& ARoleKey, const TskObjectKey& AUserKey)
{
    return FSecurityItemsMap->IsRoleApplicable(ARoleKey, AAppKey, AUserKey);
}

int32_t TlkSecurity::GetRoleKeysByAppGroup(const TskObjectKey& AAppKey, const TskObjectKey& AGroupKey, TskObjectKeys& ARoleKeys)
{
    return FSecurityItemsMap->GetRoleKeysByAppGroup(AAppKey, AGroupKey, ARoleKeys);
}

int32_t TlkSecurity::RoleHasDomainsSubroles(const TskObjectKey& ARoleKey, bool& AHasDomains, bool& AHasSubroles)
{
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    const int32_t connected = connection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc procedure(connection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_RDS"));
        procedure.ClearParameters();
        procedure.CreateParameter(QStringLiteral("BB"), ftInteger, pdInput, 0, ARoleKey.Birthbase);
        procedure.CreateParameter(QStringLiteral("ID"), ftLargeint, pdInput, 0, qint64(ARoleKey.Identifier));
        procedure.CreateParameter(QStringLiteral("HasDomains"), ftBoolean, pdInputOutput, 0, false);
        procedure.CreateParameter(QStringLiteral("HasSubroles"), ftBoolean, pdInputOutput, 0, false);
        procedure.ExecProc();
        AHasDomains = procedure.ParamByName(QStringLiteral("HasDomains")).value.toBool();
        AHasSubroles = procedure.ParamByName(QStringLiteral("HasSubroles")).value.toBool();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("RHDS"));
    }
}

int32_t TlkSecurity::AskMarker(TMarkerQuestion AQuestion, const TskObjectKey& AHomeOrganizationKey, bool& AFlag)
{
    TlkSecurityChangedMarker marker(FMeshvault);
    return (marker.*AQuestion)(AHomeOrganizationKey, AFlag);
}

int32_t TlkSecurity::SetMarker(TMarkerWrite AWrite, const TskObjectKey& AHomeOrganizationKey, bool AValue)
{
    TlkSecurityChangedMarker marker(FMeshvault);
    return (marker.*AWrite)(nullptr, AHomeOrganizationKey, AValue);
}

int32_t TlkSecurity::IsSecurityChanged(const TskObjectKey& AHomeOrganizationKey, bool& AFlag)
{
    return AskMarker(&TlkSecurityChangedMarker::IsMarked, AHomeOrganizationKey, AFlag);
}

int32_t TlkSecurity::IsSecurityRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AFlag)
{
    return AskMarker(&TlkSecurityChangedMarker::IsMarkedForRebuild, AHomeOrganizationKey, AFlag);
}

int32_t TlkSecurity::IsIndexedViewsRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AFlag)
{
    return AskMarker(&TlkSecurityChangedMarker::IsMarkedForIndexedViewsRebuild, AHomeOrganizationKey, AFlag);
}

int32_t TlkSecurity::IsIRStoredProceduresRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AFlag)
{
    return AskMarker(&TlkSecurityChangedMarker::IsMarkedForIRStoredProceduresRebuild, AHomeOrganizationKey, AFlag);
}

int32_t TlkSecurity::IsIRFilterStoredProceduresRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AFlag)
{
    return AskMarker(&TlkSecurityChangedMarker::IsMarkedForIRFilterStoredProceduresRebuild, AHomeOrganizationKey, AFlag);
}

int32_t TlkSecurity::MarkSecurityChanged(const TskObjectKey& AHomeOrganizationKey, bool AValue)
{
    return SetMarker(static_cast<TMarkerWrite>(&TlkSecurityChangedMarker::Mark), AHomeOrganizationKey, AValue);
}

int32_t TlkSecurity::MarkSecurityRebuild(const TskObjectKey& AHomeOrganizationKey, bool AValue)
{
    return SetMarker(&TlkSecurityChangedMarker::MarkRebuild, AHomeOrganizationKey, AValue);
}

int32_t TlkSecurity::MarkIndexedViewsRebuild(const TskObjectKey& AHomeOrganizationKey, bool AValue)
{
    return SetMarker(&TlkSecurityChangedMarker::MarkIndexedViewsRebuild, AHomeOrganizationKey, AValue);
}

int32_t TlkSecurity::MarkIRStoredProcsRebuild(const TskObjectKey& AHomeOrganizationKey, bool AValue)
{
    return SetMarker(&TlkSecurityChangedMarker::MarkIRStoredProcsRebuild, AHomeOrganizationKey, AValue);
}

int32_t TlkSecurity::MarkIRFilterProcsRebuild(const TskObjectKey& AHomeOrganizationKey, bool AValue)
{
    return SetMarker(&TlkSecurityChangedMarker::MarkIRFilterProcsRebuild, AHomeOrganizationKey, AValue);
}
