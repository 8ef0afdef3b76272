#include "MLK_SecurityChanges.h"

#include "MSK_MeshvaultConnection.h"

#include <algorithm>

namespace {

struct KindHandler {
    TlkSecurityChangeKind Kind;
    const char* Handler;
};

constexpr KindHandler KindHandlers[] = {
    {TlkSecurityChangeKind::RolePosition, "TlkSecurityRolePositionChangeHandler"},
    {TlkSecurityChangeKind::RolePositionRights, "TlkSecurityRolePositionRightsChangeHandler"},
    {TlkSecurityChangeKind::RolePositionLimitation, "TlkSecurityRolePositionLimitationChangeHandler"},
    {TlkSecurityChangeKind::RightNodeLimitation, "TlkRightNodeLimitationChangeHandler"},
    {TlkSecurityChangeKind::Assignments, "TlkAssignmentsChangeHandler"},
    {TlkSecurityChangeKind::Filter, "TlkFilterChangeHandler"},
    {TlkSecurityChangeKind::Limitation, "TlkLimitationChangeHandler"},
    {TlkSecurityChangeKind::Domain, "TlkDomainChangeHandler"},
    {TlkSecurityChangeKind::RoleDelete, "TlkRoleDeleteChangeHandler"},
    {TlkSecurityChangeKind::DomainDelete, "TlkDomainDeleteChangeHandler"},
    {TlkSecurityChangeKind::AssignmentDelete, "TlkAssignmentDeleteChangeHandler"},
};

}  // namespace

QString SecurityChangeHandlerName(TlkSecurityChangeKind AKind)
{
    for (const KindHandler& entry : KindHandlers)
        if (entry.Kind == AKind)
            return QString::fromLatin1(entry.Handler);
    return QString();
}

bool TlkSecurityChange::Matches(const TlkSecurityChange& AChange) const
{
    return SecurityChangeHandlerName(Kind) == SecurityChangeHandlerName(AChange.Kind) &&
           Key.Birthbase == AChange.Key.Birthbase && Key.Identifier == AChange.Key.Identifier;
}

bool TlkSecurityChangeList::ContainsMatchingObject(const TlkSecurityChange& AChange) const
{
    return std::any_of(FItems.begin(), FItems.end(), [&](const TlkSecurityChange& AItem) { return AItem.Matches(AChange); });
}

bool TlkSecurityChangeList::ContainsObjectOf(TlkSecurityChangeKind AKind) const
{
    return std::any_of(FItems.begin(), FItems.end(), [&](const TlkSecurityChange& AItem) { return AItem.Kind == AKind; });
}

bool TlkSecurityChangeList::AddUnlessMatching(const TlkSecurityChange& AChange)
{
    if (!ContainsMatchingObject(AChange))
        Add(AChange);
    return true;
}

bool TlkSecurityDefinitionChangePreConditionChecker::CheckPreConditions() const
{
    return FMeshvaultConnection->GetApplicationID() == SecuritySynchronisingApplicationID;
}
