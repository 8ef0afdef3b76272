#include "MLK_OwnedObjectsHandler.h"

#include "MLK_AppSecurity.h"
#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_MeshvaultObjectBirthPlace.h"
#include "MLK_MeshvaultObjectLinkValues.h"
#include "MLK_MeshvaultObjectSecurity.h"

#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinkList.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"

#include <atomic>
#include <vector>

namespace {

std::atomic<IlkPropertyVisibility*> RegisteredVisibility{nullptr};

int32_t IsVisible(TlkMeshvault* AMeshvault, TskObjectProperty& AProperty, TlkMeshvaultObject& AObject, bool& AVisible)
{
    if (IlkPropertyVisibility* visibility = RegisteredVisibility.load())
        return visibility->GetIsVisible(AMeshvault, AProperty, AObject, AVisible);
    AVisible = AProperty.GetIsVisible();
    return 1;
}

bool Setting(const TskObjectTypeProperty& AProperty, const QString& AName, TskObjectType* AType)
{
    bool value = false;
    return AProperty.GetPropBoolean(AName, value, AType) == 1 && value;
}

// A property that owns the objects it links and creates them itself, still as its generator
// left it (not overridden, no change by the user).
bool IsAutoOwned(TskObjectTypeProperty& AProperty, TskObjectType* AType, TskObjectProperty* AValueProperty)
{
    const uint8_t state = AProperty._GetState(AType);
    if ((state != 1 && state != 2) || !AProperty.PropertyType() ||
        AProperty.PropertyType()->_GetType() != PropertyKindObjectLink)
        return false;
    if (!Setting(AProperty, QStringLiteral("Owner"), AType) || !Setting(AProperty, QStringLiteral("AutoCreate"), AType))
        return false;
    return AValueProperty && !AValueProperty->IO &&
           !(AValueProperty->PropertyValue() && AValueProperty->PropertyValue()->IsChangedByUser());
}

// Changes of the owner's value made here are not the user's: the change source is 1 for as long
// as the guard lives, then what it was.
class TlkChangeSourceGuard {
public:
    explicit TlkChangeSourceGuard(TskObjectPropertyValue* AValue) : FChanges(AValue ? AValue->Changes() : nullptr)
    {
        if (FChanges) {
            FFormer = FChanges->ChangedBy();
            FChanges->SetChangedBy(ChangedByGenerator);
        }
    }
    ~TlkChangeSourceGuard()
    {
        if (FChanges)
            FChanges->SetChangedBy(FFormer);
    }
    TlkChangeSourceGuard(const TlkChangeSourceGuard&) = delete;
    TlkChangeSourceGuard& operator=(const TlkChangeSourceGuard&) = delete;

private:
    TskObjectPropertyValueChanges* FChanges;
    TskChangedBy FFormer = ChangedByNone;
};

}  // namespace

void RegisterPropertyVisibility(IlkPropertyVisibility* AVisibility)
{
    RegisteredVisibility = AVisibility;
}

TlkOwnedObjectsHandler::TlkOwnedObjectsHandler(TlkMeshvault* AMeshvault)
    : TKernObject(AMeshvault->Connection()), FMeshvault(AMeshvault)
{
}

int32_t TlkOwnedObjectsHandler::CreateOwnedObjects(TlkMeshvaultObject* AOwner)
{
    TskObjectType* type = AOwner->ObjectType();
    TskObjectTypePropertyList* properties = type->Properties();
    int32_t result = 1;
    for (int32_t i = 0; result == 1 && properties && i < properties->Count(); ++i) {
        TskObjectTypeProperty* typeProperty = properties->ItemsByIndex(i);
        TskObjectProperty* property = AOwner->PropertyByTypeKey(typeProperty->Key());
        if (!IsAutoOwned(*typeProperty, type, property))
            continue;
        bool visible = false;
        result = IsVisible(FMeshvault, *property, *AOwner, visible);
        if (result != 1)
            break;
        if (!visible)
            result = RemoveOwnedObject(AOwner, typeProperty->Key());
        else if (property->PropertyValue() && property->PropertyValue()->STAT == 0)
            result = CreateOwnedObject(AOwner, typeProperty->Key());
    }
    return result;
}

int32_t TlkOwnedObjectsHandler::CreateOwnedObject(TlkMeshvaultObject* AOwner, const TskObjectTypePropertyKey& APropertyKey)
{
    TlkRoleDomainPositionKeys keys;
    const int32_t result = GetOwnedObjectCreationDomainKeys(AOwner, APropertyKey, keys);
    return result == 1 ? AddOwnedObject(AOwner, APropertyKey, keys) : result;
}

int32_t TlkOwnedObjectsHandler::GetOwnedObjectCreationDomainKeys(TlkMeshvaultObject* AOwner,
                                                                 const TskObjectTypePropertyKey& APropertyKey,
                                                                 TlkRoleDomainPositionKeys& AKeys)
{
    AKeys.clear();
    TlkObjectTypePropertyRight right;
    if (AOwner->GetPropertyRight(APropertyKey, right) != 1)
        return 1;
    const bool isNew = AOwner->Key().IsUndefinedKey() && AOwner->RecordState() == drsNew;
    const TlkPropertyRightRights required = isNew ? RightsInitializeLinkByCreation : RightsEditLinkByCreation;
    TlkRolePositionKeys positions;
    TskObjectKeys positionKeys;
    for (const TlkRolePositionSecurityRight& entry : right.RolePositionSecurityRights)
        if (RightsContain(entry.SecurityRights, required)) {
            positions.append(TlkRolePositionKey{entry.RoleKey, entry.PositionKey});
            positionKeys.append(entry.PositionKey);
        }
    if (positions.isEmpty() || !AOwner->AppSecurity())
        return 1;
    TlkAppModeSecurity& mode = AOwner->AppSecurity()->ActiveMode();
    TskObjectKeys linkPositions;
    TskObjectProperty* property = AOwner->PropertyByTypeKey(APropertyKey);
    const int32_t result = mode.Definitions().GetSecurityNodeLinkPosition(
        positionKeys, property ? property->ObjectTypeProperty() : nullptr, linkPositions);
    if (result != 1)
        return result;
    for (int32_t i = 0; i < positions.size(); ++i)
        positions[i].PositionKey = i < linkPositions.size() ? linkPositions[i] : UndefinedObjectKey;
    return mode.Instances().GetRoleDomainKeysForRoleKeys(positions, AKeys);
}

int32_t TlkOwnedObjectsHandler::AddOwnedObject(TlkMeshvaultObject* AOwner, const TskObjectTypePropertyKey& APropertyKey,
                                               const TlkRoleDomainPositionKeys& AKeys)
{
    TskObjectProperty* property = AOwner->PropertyByTypeKey(APropertyKey);
    TskObjectPropertyValueObjectLinks* value = ValueObjectLinks(*AOwner, APropertyKey);
    if (!property || !property->ObjectTypeProperty() || !value)
        return BirthPlaceNoParentLinkValue;
    TlkMeshvaultObject* owned =
        AOwner->CreateRelatedObject(property->ObjectTypeProperty()->PropertyType()->LinkObjectTypeKey());
    TlkMeshvaultObjectFlags flags = owned->Flags();
    flags.Include(ofSkipSecurity);
    owned->SetFlags(flags);
    // The parent type is the owner's, which defines the property, so that the birth place finds
    // the property and creation rights are decided on it.
    TlkMeshvaultObjectBirthPlace& place = owned->BirthPlace();
    place.SetParentObject(AOwner);
    place.SetParentPropertiesKey(APropertyKey);
    place.SetParentObjectTypeKey(AOwner->ObjectType()->Key());
    owned->SetCreationDomainKeys(AKeys);
    TskObjectTypeObjectTypePropertyKey ownerLink;
    ownerLink.ObjectTypeKey = AOwner->ObjectType()->Key();
    ownerLink.ObjectTypePropertyKey = APropertyKey;
    owned->SetOwnerLink(ownerLink);
    int32_t result = 1;
    {
        TlkChangeSourceGuard source(value->ParentObjectPropertyValue());
        result = value->AddLink(owned, 0, UnsetObjectPropertyValueDateTime);
    }
    if (result != 1)
        return result;
    if (TskObjectPropertyValueChanges* changes = value->ParentObjectPropertyValue()->Changes())
        changes->SetOutdationSuppressed(true);
    return owned->AutoCreateOwnedObjects();
}

int32_t TlkOwnedObjectsHandler::RemoveOwnedObject(TlkMeshvaultObject* AOwner, const TskObjectTypePropertyKey& APropertyKey)
{
    TskObjectPropertyValueObjectLinks* value = ValueObjectLinks(*AOwner, APropertyKey);
    if (!value)
        return BirthPlaceNoParentLinkValue;
    TlkChangeSourceGuard source(value->ParentObjectPropertyValue());
    TskObjectPropertyValueObjectLinkList links(value->MeshvaultConnection(), value->ParentObjectPropertyValue());
    if (const int32_t listed = value->GetList(links); listed != 1)
        return listed;
    std::vector<TlkMeshvaultObject*> loaded;
    for (int32_t i = links.Count() - 1; i >= 0; --i)
        if (auto* object = dynamic_cast<TlkMeshvaultObject*>(links.ItemsByIndex(i)->LinkedObject()))
            loaded.push_back(object);
    if (const int32_t deleted = value->ParentObjectPropertyValue()->DeleteAllLinks(); deleted != 1)
        return deleted;
    for (TlkMeshvaultObject* object : loaded)
        AOwner->RemoveRelatedObject(object);
    return 1;
}
