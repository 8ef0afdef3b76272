#include "MLK_ObjectTypeListWriteEvents.h"

#include "MLK_Meshvault.h"
#include "MLK_SessionLists.h"

int32_t TlkObjectTypeListWriteEvents::DoBeforeWrite()
{
    if (const int32_t result = FSecurity.CheckNPRRefill(); result != 1)
        return result;
    if (FSession.ObjectTypeList())
        FSession.ObjectTypeList()->GetNameChangedOTKeys(FNameChangedOTKeys);
    return 1;
}

int32_t TlkObjectTypeListWriteEvents::DoAfterWrite()
{
    const std::function<int32_t()> steps[] = {
        [this] { return FSecurity.RefillNPR(); },
        [this] { return FSecurity.CreateCurrentHomeOrganizationMissingSecurityViews(); },
        [this] { return FUpkeep.CreateFilters(); },
        [this] { return FUpkeep.CreateLimitations(); },
        [this] { return FUpkeep.CreateTemplates(); },
        [this] { return FUpkeep.SyncDefaultTemplates(FNameChangedOTKeys); },
    };
    for (const auto& step : steps)
        if (const int32_t result = step(); result != 1)
            return result;
    FSecurity.ClearFixedObjectKeys();
    return 1;
}

void InstallObjectTypeListWriteEvents(TlkMeshvault& ASession, IlkModelWriteSecurity& ASecurity)
{
    if (!ASession.ObjectTypeList())
        return;
    ASession.ObjectTypeList()->SetWriteEventsFactory(
        [&ASecurity](TlkMeshvault* AMeshvault) -> std::unique_ptr<IlkObjectTypeListWriteEvents> {
            // Without an upkeep the model is written without events.
            if (!AMeshvault || !AMeshvault->HomeOrganizationUpkeep())
                return nullptr;
            return std::make_unique<TlkObjectTypeListWriteEvents>(*AMeshvault, ASecurity,
                                                                  *AMeshvault->HomeOrganizationUpkeep());
        });
}
