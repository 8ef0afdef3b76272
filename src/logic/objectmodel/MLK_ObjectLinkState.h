#pragma once
// A snapshot of one object-links value of an object, with the object's flags and temporary
// property rights, so that a caller can change the links (and the flags and rights) for a while
// and put everything back exactly. It keeps pointers to the object and the value and must not
// outlive them.
#include "MLK_MeshvaultObject.h"
#include "MLK_ObjectLinkStates.h"
#include "MLK_SecurityRights.h"

#include <memory>

class TlkMeshvault;
class TlkMeshvaultObject;
class TskObjectPropertyValueObjectLinks;

class TlkObjectLinkState : public IlkObjectLinkState {
public:
    TlkObjectLinkState(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AMeshvaultObject,
                       TskObjectPropertyValueObjectLinks* AObjectLinks);
    ~TlkObjectLinkState() override;

    // Overwrites the previous snapshot.
    void StoreState() override;
    // May be called any number of times; each gives the stored state.
    void RestoreState() override;

private:
    TlkMeshvault* FMeshvault;
    TlkMeshvaultObject* FMeshvaultObject;
    TskObjectPropertyValueObjectLinks* FOriginalObjectLinks;
    int8_t FOriginalValueState = 0;
    std::unique_ptr<TskObjectPropertyValueObjectLinks> FCopyObjectLinks;
    TlkMeshvaultObjectFlags FFlags;
    TlkObjectTypePropertyRights FTempPropertiesRights;
};
