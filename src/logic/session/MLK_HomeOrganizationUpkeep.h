#pragma once
// What entering a home organization asks of the session's upkeep, over the session's own parts:
// the indexed views, the standard limitations and templates of the object types, the users'
// security-rights functions. The standard objects and the removal of unfinished objects come
// with their own subsystems; without them nothing is made or removed.

#include "MLK_SessionInterfaces.h"

#include <functional>

class TlkMeshvault;
class IlkStandardObjects;
class TlkStandardDefinitions;

class TlkHomeOrganizationUpkeep : public IlkHomeOrganizationUpkeep {
public:
    // AObjects may be null; ARemoveUnfinished may be empty.
    TlkHomeOrganizationUpkeep(TlkMeshvault& ASession, IlkStandardObjects* AObjects,
                              std::function<int32_t()> ARemoveUnfinished = nullptr);
    ~TlkHomeOrganizationUpkeep() override;

    int32_t IndexViewsExists(const TskObjectKey& AHomeOrganizationKey, bool& AExist) override;
    int32_t CreateIndexViews(const TskObjectKey& AHomeOrganizationKey) override;
    // 53201 without the session's object-type list.
    int32_t CreateFilters() override;
    int32_t CreateLimitations() override;
    int32_t CreateTemplates() override;
    int32_t SyncDefaultTemplates(const TskObjectTypeKeys& AKeys) override;
    int32_t RemoveUnfinishedObjectsOfCurrentUser() override;
    int32_t SecurityViewsExist(const TskObjectKey& AAssociateKey) override;
    int32_t CreateMissingSecurityViews(const TskObjectKey& AAssociateKey) override;

private:
    enum class TRun { Filters, Limitations, Templates };
    int32_t RunLoop(TRun ARun);
    // The definitions with the template type's state and the organization's languages of now.
    TlkStandardDefinitions& Definitions();

    TlkMeshvault& FSession;
    IlkStandardObjects* FObjects;
    std::function<int32_t()> FRemoveUnfinished;
    std::unique_ptr<TlkStandardDefinitions> FDefinitions;
};
