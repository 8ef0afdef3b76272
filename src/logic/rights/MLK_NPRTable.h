#pragma once
// Keeps the store's node property rights (dbo.NPR, which the generated searches join to narrow
// results and columns to what a user's right nodes allow) in step with the definitions: the
// checks set a flag when written definitions make the table stale, and Refill asks the store to
// rebuild it with dbo.LKMV_CSR, at once or as a line of a command list.
//
// A failing rebuild is reported: its transaction is rolled back, the code of the failure is
// returned and the flag stays set, so the next refill tries again instead of the client taking
// outdated rights for fresh ones.
#include "MSK_BaseClasses.h"

#include <QStringList>

class TlkMeshvault;
class TlkSecurityRightNodes;
class TlkSecurityRole;
class TskObjectTypeList;

// Seconds the store may take for the rebuild.
inline constexpr int32_t NPRRefillTimeout = 300;

class TlkNPRTable : public TKernObject {
public:
    explicit TlkNPRTable(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_BO"); }
    bool NeedsRefill() const { return FRefill; }

    // Stale when a type of the list is new, to be deleted or deleted, or a changed type has such
    // a property; stops once the flag is set. Always 1.
    int32_t CheckRefill(TskObjectTypeList& AObjectTypes);
    // Stale when a node of the role is added or removed, a node's property right is added,
    // removed or changed, or a node's generic rights changed. Always 1.
    int32_t CheckRefill(const TlkSecurityRightNodes& ANodes);
    int32_t CheckRefill(const TlkSecurityRole& ARole);
    // Without force and with the flag cleared: 1, nothing done. 12 when logged out. With a list
    // the call's text is appended to it; without one the call runs, in a transaction of its own
    // when none is open. On 1 the flag is cleared.
    int32_t Refill(QStringList* ACommandList, bool AForce);

private:
    TlkMeshvault* FMeshvault;
    bool FRefill = false;
};
