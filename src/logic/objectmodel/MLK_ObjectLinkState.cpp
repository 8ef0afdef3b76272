#include "MLK_ObjectLinkState.h"

#include "MLK_MeshvaultObjectSecurity.h"

#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_PropertyValue.h"

TlkObjectLinkState::TlkObjectLinkState(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AMeshvaultObject,
                                       TskObjectPropertyValueObjectLinks* AObjectLinks)
    : FMeshvault(AMeshvault), FMeshvaultObject(AMeshvaultObject), FOriginalObjectLinks(AObjectLinks),
      FCopyObjectLinks(std::make_unique<TskObjectPropertyValueObjectLinks>(
          AObjectLinks->MeshvaultConnection(), AObjectLinks->ParentObjectPropertyValue()))
{
}

TlkObjectLinkState::~TlkObjectLinkState() = default;

void TlkObjectLinkState::StoreState()
{
    FFlags = FMeshvaultObject->Flags();
    FTempPropertiesRights = FMeshvaultObject->SecurityAccess().ObjectSecurity().FTempPropertiesRights;
    FCopyObjectLinks->Assign(*FOriginalObjectLinks);
    FOriginalValueState = FOriginalObjectLinks->ParentObjectPropertyValue()->STAT;
}

void TlkObjectLinkState::RestoreState()
{
    FMeshvaultObject->SetFlags(FFlags);
    FMeshvaultObject->SecurityAccess().ObjectSecurity().FTempPropertiesRights = FTempPropertiesRights;
    FOriginalObjectLinks->Assign(*FCopyObjectLinks);
    FOriginalObjectLinks->ParentObjectPropertyValue()->_SetState(FOriginalValueState);
}
