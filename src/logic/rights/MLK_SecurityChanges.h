#pragma once
// What a written batch of security definitions changed, as the synchroniser sees it: a list of
// changes, each of one kind and keyed by the object that caused it, in the order detected. The
// kind names the handler that turns the change into store actions; two changes match when they
// go to the same handler with the same key, which is how the detection keeps one change per
// filter, one rights change and one assignments change per batch.
//
// Derived security data is kept only by the security administration application: elsewhere a
// write of definitions leaves it alone (the pre-condition).
#include "MSK_Globals.h"

#include <QString>

#include <vector>

class TskMeshvaultConnection;

// The application that keeps the derived security data in step with the definitions.
inline constexpr int32_t SecuritySynchronisingApplicationID = 3;

enum class TlkSecurityChangeKind : uint8_t {
    RolePosition,
    RolePositionRights,
    RolePositionLimitation,
    RightNodeLimitation,
    Assignments,
    Filter,
    Limitation,
    Domain,
    RoleDelete,
    DomainDelete,
    AssignmentDelete,
};

// The handler a change of the kind goes to.
QString SecurityChangeHandlerName(TlkSecurityChangeKind AKind);

struct TlkSecurityChange {
    TlkSecurityChangeKind Kind;
    TskObjectKey Key = UndefinedObjectKey;
    // Only for an assignment's deletion: the domain it was in.
    TskObjectKey DomainKey = UndefinedObjectKey;

    // The same handler and equal keys.
    bool Matches(const TlkSecurityChange& AChange) const;
};

class TlkSecurityChangeList {
public:
    void Add(const TlkSecurityChange& AChange) { FItems.push_back(AChange); }
    // Adds the change unless a matching one is there; true either way.
    bool AddUnlessMatching(const TlkSecurityChange& AChange);
    bool ContainsMatchingObject(const TlkSecurityChange& AChange) const;
    // A change of exactly this kind.
    bool ContainsObjectOf(TlkSecurityChangeKind AKind) const;
    const std::vector<TlkSecurityChange>& Items() const { return FItems; }
    int32_t Count() const { return int32_t(FItems.size()); }

private:
    std::vector<TlkSecurityChange> FItems;
};

// True only in the application that keeps the derived security data.
class TlkSecurityDefinitionChangePreConditionChecker {
public:
    explicit TlkSecurityDefinitionChangePreConditionChecker(TskMeshvaultConnection* AMeshvaultConnection)
        : FMeshvaultConnection(AMeshvaultConnection)
    {
    }
    bool CheckPreConditions() const;

private:
    TskMeshvaultConnection* FMeshvaultConnection;
};
