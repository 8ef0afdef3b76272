#include "MLK_SecurityRoles.h"

#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityRole.h"

#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_PropertyValue.h"

TlkSecurityRoles::TlkSecurityRoles(TlkMeshvault* AMeshvault, TskObject* AOwner, const TskObjectTypePropertyKey& AProperty,
                                   const IlkSecurityRightNodesOwner* AAbove)
    : TlkLinkedObjectListOf(AMeshvault, AOwner, AProperty), FAbove(AAbove)
{
}

int32_t TlkSecurityRoles::Remove(TlkSecurityRole* ARole)
{
    return TdbBaseList::Delete(ARole, false);
}

int32_t TlkSecurityRoles::RemoveAll()
{
    if (TskObjectPropertyValueObjectLinks* value = Value())
        value->ParentObjectPropertyValue()->DeleteAllLinks();
    Clear();
    return 1;
}

int32_t TlkSecurityRoles::ReadItem(TlkMeshvaultObject& AItem, const TskObjectPropertyValueDateTime& ADateTime)
{
    auto& role = static_cast<TlkSecurityRole&>(AItem);
    if (FAbove)
        role.SetRolesOnTheWay(FAbove->RolesOnTheWay());
    return role.Read(ADateTime, nullptr, {});
}

int32_t TlkSecurityRoles::AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue)
{
    return LinkAndQueue(*this, Value(), AQueue, [&AQueue](TlkMeshvaultObject& ARole) {
        return static_cast<TlkSecurityRole&>(ARole).AddToObjectWriteQueue(AQueue);
    });
}
