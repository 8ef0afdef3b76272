#include "MLK_MeshvaultObjectSecurityReader.h"

#include "MLK_AppSecurity.h"
#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_MeshvaultObjectBirthPlace.h"
#include "MLK_SecurityData.h"

#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_PropertyTypes.h"

int32_t TlkMeshvaultObjectSecurityReader::ReadSecurity(TlkMeshvaultObject& AObject,
                                                       TlkMeshvaultObjectSecurity& ASecurity)
{
    if (AObject.IsSecurityIgnored())
        return 1;
    ASecurity.FPropertiesRights.clear();
    TlkAppModeSecurity* mode = ActiveModeOf(AObject);
    if (!mode)
        return 1;
    int32_t result = ReadBaseRights(AObject, *mode, ASecurity);
    if (result == 1)
        result = CopyToIncludedObjects(AObject, ASecurity);
    if (result == 1)
        MergePropertyRights(ASecurity.FPropertiesRights, ASecurity.FTempPropertiesRights);
    return result;
}

TlkAppModeSecurity* TlkMeshvaultObjectSecurityReader::ActiveModeOf(TlkMeshvaultObject& AObject)
{
    return AObject.AppSecurity() ? &AObject.AppSecurity()->ActiveMode() : nullptr;
}

int32_t TlkMeshvaultObjectSecurityReader::ReadBaseRights(TlkMeshvaultObject& AObject, TlkAppModeSecurity& AMode,
                                                         TlkMeshvaultObjectSecurity& ASecurity)
{
    if (AObject.IsNew() && AObject.BirthPlace().IsUndefined() && !ASecurity.FCreationDomainKeys.isEmpty())
        return ReadCreationRights(AObject, AMode, ASecurity);
    if (AObject.IsNew() && !AObject.BirthPlace().IsUndefined())
        return ReadRelatedCreationRights(AObject, AMode, ASecurity);
    return AMode.Instances().GetPropertyRights(AObject.Key(), AObject.ObjectType()->Key(), ASecurity.FPropertiesRights);
}

// The creation rights of the type under each creation domain key, merged.
int32_t TlkMeshvaultObjectSecurityReader::ReadCreationRights(TlkMeshvaultObject& AObject, TlkAppModeSecurity& AMode,
                                                             TlkMeshvaultObjectSecurity& ASecurity)
{
    for (const TlkRoleDomainPositionKey& key : ASecurity.FCreationDomainKeys) {
        TlkObjectTypePropertyRights rights;
        const int32_t result =
            AMode.Definitions().GetMainInformationCreationRights(AObject.ObjectType()->Key(), key, rights);
        if (result != 1)
            return result;
        MergePropertyRights(ASecurity.FPropertiesRights, rights);
    }
    return 1;
}

// Below each parent property of the birth place, the rights to create the type it links to.
// A parent property the parent's type lacks gives 131; what was merged before stays.
int32_t TlkMeshvaultObjectSecurityReader::ReadRelatedCreationRights(TlkMeshvaultObject& AObject,
                                                                    TlkAppModeSecurity& AMode,
                                                                    TlkMeshvaultObjectSecurity& ASecurity)
{
    const TlkMeshvaultObjectBirthPlace& place = AObject.BirthPlace();
    TlkMeshvault* meshvault = AObject.Meshvault();
    TskObjectType* parentType = meshvault && meshvault->ObjectTypeList()
                                    ? meshvault->ObjectTypeList()->ItemsByKey(place.ParentObjectTypeKey())
                                    : nullptr;
    TskObjectTypePropertyList* properties = parentType ? parentType->Properties() : nullptr;
    for (const TskObjectTypePropertyKey& key : place.ParentPropertiesKeys()) {
        TskObjectTypeProperty* property = properties ? properties->ItemsByKey(key) : nullptr;
        if (!property || !property->PropertyType())
            return RightsNoPropertyEntry;
        TlkObjectTypePropertyRights rights;
        const int32_t result = AMode.Definitions().GetRelatedInformationCreationRights(
            ASecurity.FCreationDomainKeys, key, property->PropertyType()->LinkObjectTypeKey(), rights);
        if (result != 1)
            return result;
        MergePropertyRights(ASecurity.FPropertiesRights, rights);
    }
    return 1;
}

// Each object of the included chain reads its own rights first (through its proxy), then takes
// copies of the reading object's rights for its own properties.
int32_t TlkMeshvaultObjectSecurityReader::CopyToIncludedObjects(TlkMeshvaultObject& AObject,
                                                                const TlkMeshvaultObjectSecurity& ASecurity)
{
    for (TlkMeshvaultObject* included = AObject.IncludedObject(); included; included = included->IncludedObject())
        if (const int32_t result =
                included->CopyRightsByProperty(ASecurity.FPropertiesRights, AObject.ObjectType()->Key());
            result != 1)
            return result;
    return 1;
}

void RegisterObjectSecurityServices()
{
    static TlkMeshvaultObjectSecurityReader reader;
    RegisterObjectSecurityReaderIfNone(&reader);
    RegisterSecurityDataFactoryIfNone(
        [](TlkMeshvault* AMeshvault) -> std::unique_ptr<IlkSecurityData> { return std::make_unique<TlkSecurityData>(AMeshvault); });
}
