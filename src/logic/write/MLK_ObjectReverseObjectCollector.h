#pragma once
// The partners of changed reverse links: an object that gains or loses a reverse link changes
// the forward link of the object on the other side. A partner loaded with the link changes in
// memory; one in the write (or read before for it) changes and outdates itself; one not in
// memory is read here (owned by the collector, freed with it), changed and joins the write, so
// the unlink is stored in the same batch. Each changed partner value is saved first into the
// owner's link states, so a failed write puts it back.
//
// The partner gets its temporary rights on the link property through the session's rights
// (when installed): initialize for a new partner, otherwise edit and link, then allow-select;
// unlink for a deleted link.
#include "MLK_Globals.h"

#include "MSK_Globals.h"

#include <functional>
#include <memory>
#include <vector>

class TlkMeshvault;
class TlkMeshvaultObject;
class TlkMeshvaultObjectReferenceList;
class TlkMeshvaultObjectWriteProgressTracker;
class TskObject;
class TskObjectPropertyValueObjectLinks;
class TskObjectPropertyValueReverseObjectLink;

// Gives an object a right on a property for the write (the rights subsystem installs it).
using TlkTemporaryRightGranter = std::function<int32_t(TlkMeshvaultObject& AObject, const TskObjectTypePropertyKey& AProperty,
                                                      const TskObjectTypeKey& ALinkObjectType, TlkPropertyRightRight ARight)>;
void SetTemporaryRightGranter(TlkTemporaryRightGranter AGranter);

class TlkMeshvaultObjectReverseObjectCollector {
public:
    TlkMeshvaultObjectReverseObjectCollector(TlkMeshvault* AMeshvault, TlkMeshvaultObjectWriteProgressTracker* ATracker);
    ~TlkMeshvaultObjectReverseObjectCollector();

    int32_t CollectObjects(const TlkMeshvaultObjectReferenceList& AObjects);
    std::vector<TlkMeshvaultObject*> ReverseObjects() const;

private:
    int32_t CollectFor(TlkMeshvaultObject& AObject);
    int32_t HandleLink(TlkMeshvaultObject& AObject, TskObjectPropertyValueReverseObjectLink& ALink,
                       const TskObjectTypeKey& ALinkType, const TskObjectTypePropertyKey& AProperty);
    TlkMeshvaultObject* KnownPartner(const TskObjectKey& AKey) const;
    int32_t UpdatePartner(TlkMeshvaultObject& APartner, TskObjectPropertyValueObjectLinks& ALinks, TskObject& AOwner,
                          const TskObjectPropertyValueReverseObjectLink& ALink, const TskObjectTypeKey& ALinkType,
                          const TskObjectTypePropertyKey& AProperty);
    int32_t GrantRights(TlkMeshvaultObject& APartner, const TskObjectTypePropertyKey& AProperty,
                        const TskObjectTypeKey& ALinkType, bool AAdding);

    TlkMeshvault* FMeshvault;
    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
    std::vector<std::unique_ptr<TlkMeshvaultObject>> FReverseObjects;
    const TlkMeshvaultObjectReferenceList* FInputMeshvaultObjects = nullptr;
};

// The object-link value of the property on the object, or nullptr.
TskObjectPropertyValueObjectLinks* ObjectLinksOf(TskObject& AObject, const TskObjectTypePropertyKey& AProperty);
