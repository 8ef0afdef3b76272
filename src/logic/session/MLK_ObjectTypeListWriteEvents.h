#pragma once
// The steps around a write of the whole object-type model. Before: the rights table is asked
// whether the model's change needs it refilled (a failure stops the write before the store),
// and the types whose names change are noted. After a committed write: the rights table is
// refilled, the missing security-rights functions of the organization's employees created,
// the standard filters, limitations and templates made, the renamed types' default templates
// brought in line and the filter cache's fixed keys forgotten, stopping at the first failure.

#include "MLK_SessionInterfaces.h"

class TlkMeshvault;

// The rights table, the employees' security-rights functions and the filter cache, which come
// with their own subsystems.
class IlkModelWriteSecurity {
public:
    virtual ~IlkModelWriteSecurity() = default;
    virtual int32_t CheckNPRRefill() = 0;
    virtual int32_t RefillNPR() = 0;
    virtual int32_t CreateCurrentHomeOrganizationMissingSecurityViews() = 0;
    virtual void ClearFixedObjectKeys() = 0;
};

class TlkObjectTypeListWriteEvents : public IlkObjectTypeListWriteEvents {
public:
    TlkObjectTypeListWriteEvents(TlkMeshvault& ASession, IlkModelWriteSecurity& ASecurity,
                                 IlkHomeOrganizationUpkeep& AUpkeep)
        : FSession(ASession), FSecurity(ASecurity), FUpkeep(AUpkeep)
    {
    }

    int32_t DoBeforeWrite() override;
    int32_t DoAfterWrite() override;
    const TskObjectTypeKeys& NameChangedOTKeys() const { return FNameChangedOTKeys; }

private:
    TlkMeshvault& FSession;
    IlkModelWriteSecurity& FSecurity;
    IlkHomeOrganizationUpkeep& FUpkeep;
    TskObjectTypeKeys FNameChangedOTKeys;
};

// Makes the session's object-type list run these events around every model write, with the
// session's upkeep; the security must outlive the session's list.
void InstallObjectTypeListWriteEvents(TlkMeshvault& ASession, IlkModelWriteSecurity& ASecurity);
