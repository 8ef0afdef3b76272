#pragma once
// Creates the owned objects of an object: every visible link property that owns and
// auto-creates its objects and has no link yet gets a new object of the linked type, with the
// birth place and creation domains the owner's rights allow, depth first (the new object does
// the same for its own properties). Owned objects of properties that are not visible are
// unlinked and given up again. A property the user has changed keeps its value.
#include "MLK_Globals.h"

#include "MSK_BaseClasses.h"

class TlkMeshvault;
class TlkMeshvaultObject;
class TskObjectProperty;

// Whether a property is visible for its object (the object-type property's visibility rules
// register it); none registered: the property's own visible state.
class IlkPropertyVisibility {
public:
    virtual ~IlkPropertyVisibility() = default;
    // 1 with AVisible, or the failure code.
    virtual int32_t GetIsVisible(TlkMeshvault* AMeshvault, TskObjectProperty& AProperty, TlkMeshvaultObject& AObject,
                                 bool& AVisible) = 0;
};
void RegisterPropertyVisibility(IlkPropertyVisibility* AVisibility);

class TlkOwnedObjectsHandler : public TKernObject {
public:
    explicit TlkOwnedObjectsHandler(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_BO"); }
    int32_t CreateOwnedObjects(TlkMeshvaultObject* AOwner);
    int32_t CreateOwnedObject(TlkMeshvaultObject* AOwner, const TskObjectTypePropertyKey& APropertyKey);
    int32_t RemoveOwnedObject(TlkMeshvaultObject* AOwner, const TskObjectTypePropertyKey& APropertyKey);
    int32_t GetOwnedObjectCreationDomainKeys(TlkMeshvaultObject* AOwner, const TskObjectTypePropertyKey& APropertyKey,
                                             TlkRoleDomainPositionKeys& AKeys);
    int32_t AddOwnedObject(TlkMeshvaultObject* AOwner, const TskObjectTypePropertyKey& APropertyKey,
                           const TlkRoleDomainPositionKeys& AKeys);

private:
    TlkMeshvault* FMeshvault;
};
