#include "MLK_HomeOrganizationUpkeep.h"

#include "MLK_IndexViews.h"
#include "MLK_Meshvault.h"
#include "MLK_StandardDefinitions.h"

TlkHomeOrganizationUpkeep::TlkHomeOrganizationUpkeep(TlkMeshvault& ASession, IlkStandardObjects* AObjects,
                                                     std::function<int32_t()> ARemoveUnfinished)
    : FSession(ASession), FObjects(AObjects), FRemoveUnfinished(std::move(ARemoveUnfinished))
{
    if (FObjects)
        FDefinitions = std::make_unique<TlkStandardDefinitions>(FSession, *FObjects);
}

TlkHomeOrganizationUpkeep::~TlkHomeOrganizationUpkeep() = default;

int32_t TlkHomeOrganizationUpkeep::IndexViewsExists(const TskObjectKey& AHomeOrganizationKey, bool& AExist)
{
    return TlkIndexViews(FSession).IndexViewsExists(AHomeOrganizationKey, AExist);
}

int32_t TlkHomeOrganizationUpkeep::CreateIndexViews(const TskObjectKey& AHomeOrganizationKey)
{
    return TlkIndexViews(FSession).CreateIndexViews(AHomeOrganizationKey);
}

TlkStandardDefinitions& TlkHomeOrganizationUpkeep::Definitions()
{
    FDefinitions->SetTemplateTypeReady(TlkStandardDefinitionLoops::TemplateTypeReady(*FSession.ObjectTypeList()));
    FDefinitions->SetHomeOrganizationLanguages(FSession.Connection()->HomeOrganizationLanguages);
    return *FDefinitions;
}

int32_t TlkHomeOrganizationUpkeep::RunLoop(TRun ARun)
{
    if (!FSession.ObjectTypeList())
        return MeshvaultNoObjectTypeList;
    if (!FDefinitions)
        return 1;
    TlkStandardDefinitionLoops loops(Definitions());
    const QList<TlkStandardType> types =
        TlkStandardDefinitionLoops::DescribeTypes(*FSession.ObjectTypeList(), FSession.Connection()->HomeOrganizationLanguages);
    switch (ARun) {
    case TRun::Filters:
        return loops.CreateFilters(types);
    case TRun::Limitations:
        return loops.CreateLimitations(types);
    case TRun::Templates:
        return loops.CreateTemplates(types);
    }
    return 1;
}

int32_t TlkHomeOrganizationUpkeep::CreateFilters()
{
    return RunLoop(TRun::Filters);
}

int32_t TlkHomeOrganizationUpkeep::CreateLimitations()
{
    return RunLoop(TRun::Limitations);
}

int32_t TlkHomeOrganizationUpkeep::CreateTemplates()
{
    return RunLoop(TRun::Templates);
}

int32_t TlkHomeOrganizationUpkeep::SyncDefaultTemplates(const TskObjectTypeKeys& AKeys)
{
    if (!FSession.ObjectTypeList())
        return MeshvaultNoObjectTypeList;
    if (!FDefinitions)
        return 1;
    TlkStandardDefinitionLoops loops(Definitions());
    return loops.SyncDefaultTemplates(
        TlkStandardDefinitionLoops::DescribeTypes(*FSession.ObjectTypeList(), FSession.Connection()->HomeOrganizationLanguages),
        AKeys);
}

int32_t TlkHomeOrganizationUpkeep::RemoveUnfinishedObjectsOfCurrentUser()
{
    return FRemoveUnfinished ? FRemoveUnfinished() : 1;
}

int32_t TlkHomeOrganizationUpkeep::SecurityViewsExist(const TskObjectKey& AAssociateKey)
{
    return FSession.ObjectTypeList() ? FSession.ObjectTypeList()->SecurityViewsExist(AAssociateKey)
                                     : MeshvaultNoObjectTypeList;
}

int32_t TlkHomeOrganizationUpkeep::CreateMissingSecurityViews(const TskObjectKey& AAssociateKey)
{
    return FSession.ObjectTypeList() ? FSession.ObjectTypeList()->CreateMissingSecurityViews(AAssociateKey)
                                     : MeshvaultNoObjectTypeList;
}
