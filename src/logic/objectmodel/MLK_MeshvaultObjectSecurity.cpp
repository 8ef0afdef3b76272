#include "MLK_MeshvaultObjectSecurity.h"

#include <atomic>

namespace {

std::atomic<IlkObjectSecurityReader*> RegisteredSecurityReader{nullptr};
std::atomic<IlkPropertyValueWriteCheck*> RegisteredWriteCheck{nullptr};
TlkSecurityDataFactory& SecurityDataFactory()
{
    static TlkSecurityDataFactory factory;
    return factory;
}

struct TlkDenial {
    TlkPropertyRightRights Required;
    int32_t Code;
};

constexpr TlkDenial Denials[] = {
    {TlkPropertyRightRights{prrView}, RightsDeniedView},
    {TlkPropertyRightRights{prrEdit}, RightsDeniedEdit},
    {TlkPropertyRightRights{prrInitialize}, RightsDeniedInitialize},
    {RightsEditLinkBySelection, RightsDeniedEditLinkBySelection},
    {RightsEditLinkByCreation, RightsDeniedEditLinkByCreation},
    {RightsInitializeLinkBySelection, RightsDeniedInitializeLinkBySelection},
    {RightsInitializeLinkByCreation, RightsDeniedInitializeLinkByCreation},
    {TlkPropertyRightRights{prrUnlink}, RightsDeniedUnlink},
};

}  // namespace

int32_t RightsDenialCode(TlkPropertyRightRights ARequired)
{
    for (const TlkDenial& denial : Denials)
        if (denial.Required == ARequired)
            return denial.Code;
    return RightsDenied;
}

void TlkMeshvaultObjectSecurity::Clear()
{
    FPropertiesRights.clear();
    FTempPropertiesRights.clear();
    FCreationDomainKeys.clear();
    FRead = false;
}

TlkObjectTypePropertyRight* TlkMeshvaultObjectSecurity::PropertyRight(const TskObjectTypePropertyKey& AKey)
{
    for (TlkObjectTypePropertyRight& right : FPropertiesRights)
        if (MatchKeys(right.ObjectTypePropertyKey, AKey))
            return &right;
    return nullptr;
}

void TlkMeshvaultObjectSecurity::AddTemporaryRight(const TskObjectTypePropertyKey& APropertyKey,
                                                   const TskObjectTypeKey& AObjectTypeKey, TlkPropertyRightRight ARight)
{
    for (TlkObjectTypePropertyRight& right : FTempPropertiesRights)
        if (MatchKeys(right.ObjectTypeKey, AObjectTypeKey) && MatchKeys(right.ObjectTypePropertyKey, APropertyKey)) {
            right.CombinedSecurityRights.Include(ARight);
            return;
        }
    FTempPropertiesRights.append(
        TlkObjectTypePropertyRight{AObjectTypeKey, APropertyKey, TlkPropertyRightRights{ARight}, {}});
}

void RegisterObjectSecurityReader(IlkObjectSecurityReader* AReader)
{
    RegisteredSecurityReader = AReader;
}

int32_t TlkMeshvaultObjectSecurityAccessProxy::EnsureSecurityRead()
{
    if (FObjectSecurity.IsRead())
        return 1;
    IlkObjectSecurityReader* reader = RegisteredSecurityReader.load();
    const int32_t result = reader && FObject ? reader->ReadSecurity(*FObject, FObjectSecurity) : 1;
    FObjectSecurity.SetRead(result == 1);
    return result;
}

void RegisterPropertyValueWriteCheck(IlkPropertyValueWriteCheck* ACheck)
{
    RegisteredWriteCheck = ACheck;
}

IlkPropertyValueWriteCheck* PropertyValueWriteCheck()
{
    return RegisteredWriteCheck.load();
}

void RegisterSecurityDataFactory(TlkSecurityDataFactory AFactory)
{
    SecurityDataFactory() = std::move(AFactory);
}

std::unique_ptr<IlkSecurityData> CreateSecurityData(TlkMeshvault* AMeshvault)
{
    return SecurityDataFactory() ? SecurityDataFactory()(AMeshvault) : nullptr;
}
