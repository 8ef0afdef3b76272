// The rights operations of the logic-layer object: what the current user may do with each of
// its properties, when no check is made at all, and the check before a write. Kept apart from
// the object's values and reading.
#include "MLK_MeshvaultObject.h"

#include "MLK_AppSecurity.h"
#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObjectBirthPlace.h"
#include "MLK_MeshvaultObjectSecurity.h"
#include "MLK_ValueSelection.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"

namespace {

// The two properties whose rights are checked although their own class is a system class.
constexpr TskObjectTypePropertyKey CheckedSystemProperties[] = {{0, 221}, {0, 38}};
constexpr TskObjectKey WorldHomeOrganizationKey{0, 0};
constexpr TskObjectTypeKey OrganizationTypeKey{0, 0, 3};
constexpr TskObjectTypeKey AssociateTypeKey{0, 0, 6};

bool IsSystemClass(int32_t AClass)
{
    return AClass == 0 || AClass == 2;
}

bool IsLinkKind(uint8_t AKind)
{
    return AKind == PropertyKindObjectLink || AKind == PropertyKindReverseLink;
}

bool IsCheckedSystemProperty(const TskObjectTypePropertyKey& AKey)
{
    for (const TskObjectTypePropertyKey& key : CheckedSystemProperties)
        if (MatchKeys(key, AKey))
            return true;
    return false;
}

bool IsGenerated(const TskObjectTypeProperty& AProperty)
{
    return AProperty.PropertyType() && AProperty.PropertyType()->IsGeneratedType();
}

uint8_t KindOf(const TskObjectTypeProperty& AProperty)
{
    return AProperty.PropertyType() ? AProperty.PropertyType()->_GetType() : PropertyKindNone;
}

}  // namespace

// ---- the security data -------------------------------------------------------------------

int32_t TlkMeshvaultObject::ReadPropertiesRights()
{
    return FSecurityAccess->EnsureSecurityRead();
}

void TlkMeshvaultObject::ClearPropertyRightsCache()
{
    FSecurityAccess->ObjectSecurity().Clear();
}

TlkPropertyRightRights TlkMeshvaultObject::GetPropertyRight(const TskObjectTypePropertyKey& AKey)
{
    TlkObjectTypePropertyRight right;
    return GetPropertyRight(AKey, right) == 1 ? right.CombinedSecurityRights : TlkPropertyRightRights{};
}

int32_t TlkMeshvaultObject::GetPropertyRight(const TskObjectTypePropertyKey& AKey, TlkObjectTypePropertyRight& ARight)
{
    if (const int32_t read = FSecurityAccess->EnsureSecurityRead(); read != 1)
        return read;
    const TlkObjectTypePropertyRight* right = FSecurityAccess->ObjectSecurity().PropertyRight(AKey);
    if (!right)
        return RightsNoPropertyEntry;
    ARight = *right;
    return 1;
}

TlkObjectTypePropertyRights TlkMeshvaultObject::GetPropertyRights()
{
    if (FSecurityAccess->EnsureSecurityRead() != 1)
        return {};
    return FSecurityAccess->ObjectSecurity().FPropertiesRights;
}

void TlkMeshvaultObject::SetPropertyRight(const TskObjectTypePropertyKey& AKey, TlkPropertyRightRights ARights)
{
    if (TlkObjectTypePropertyRight* right = FSecurityAccess->ObjectSecurity().PropertyRight(AKey))
        right->CombinedSecurityRights = ARights;
}

int32_t TlkMeshvaultObject::AddTemporaryRight(const TskObjectTypePropertyKey& APropertyKey,
                                              const TskObjectTypeKey& AObjectTypeKey, TlkPropertyRightRight ARight)
{
    FSecurityAccess->ObjectSecurity().AddTemporaryRight(APropertyKey, AObjectTypeKey, ARight);
    return 1;
}

int32_t TlkMeshvaultObject::CopyRightsByProperty(const TlkObjectTypePropertyRights& ARights,
                                                 const TskObjectTypeKey& AObjectTypeKey)
{
    if (const int32_t read = FSecurityAccess->EnsureSecurityRead(); read != 1)
        return read;
    TskObjectTypePropertyList* properties = FObjectType->Properties();
    for (int32_t i = 0; properties && i < properties->Count(); ++i) {
        const TskObjectTypePropertyKey key = properties->ItemsByIndex(i)->Key();
        for (const TlkObjectTypePropertyRight& right : ARights)
            if (MatchKeys(right.ObjectTypeKey, AObjectTypeKey) && MatchKeys(right.ObjectTypePropertyKey, key))
                FSecurityAccess->ObjectSecurity().FPropertiesRights.append(right);
    }
    return 1;
}

void TlkMeshvaultObject::SetCreationDomainKeys(const TlkRoleDomainPositionKeys& AKeys)
{
    FSecurityAccess->ObjectSecurity().FCreationDomainKeys = AKeys;
}

void TlkMeshvaultObject::AssignCreationDomainKeys(const TlkMeshvaultObject* ASource)
{
    SetCreationDomainKeys(ASource ? ASource->FSecurityAccess->ObjectSecurity().FCreationDomainKeys
                                  : TlkRoleDomainPositionKeys{});
}

void TlkMeshvaultObject::AssignSecurity(const TlkMeshvaultObject& ASource)
{
    FSecurityAccess->ObjectSecurity().Assign(ASource.FSecurityAccess->ObjectSecurity());
    FBirthPlace->Assign(ASource.FBirthPlace.get());
    AssignCreationDomainKeys(&ASource);
}

int32_t TlkMeshvaultObject::SetBirthPlace(const TskObjectKeys& AParentObjectsKeys,
                                          const TskObjectTypeKey& AParentObjectTypeKey,
                                          const TskObjectTypePropertyKeys& AParentPropertyKeys,
                                          const TlkObjectTypePropertyRights& AParentPropertyRights,
                                          TlkMeshvaultObject* AParentObject)
{
    FBirthPlace->SetParentObjectsKeys(AParentObjectsKeys);
    FBirthPlace->SetParentObjectTypeKey(AParentObjectTypeKey);
    FBirthPlace->SetParentPropertiesKeys(AParentPropertyKeys);
    FBirthPlace->SetPropertyRights(AParentPropertyRights);
    FBirthPlace->SetParentObject(AParentObject);
    return 1;
}

int32_t TlkMeshvaultObject::AddToAvailableObjectsForUser(const TskObjectKey& AUserKey,
                                                         const TskObjectKey& ARoleDomainKey,
                                                         const TskObjectKey& AKey3, const TskObjectKey& AKey4)
{
    std::unique_ptr<IlkSecurityData> data = CreateSecurityData(FMeshvault);
    if (!data)
        return RightsDenied;
    return data->AddAt(Key(), FObjectType->Key(), AUserKey, ARoleDomainKey, AKey3, AKey4, true);
}

// ---- when no check is made -----------------------------------------------------------------

bool TlkMeshvaultObject::IsSecurityIgnored() const
{
    return (FMeshvault && (FMeshvault->IsAdminApp() || FMeshvault->IsServiceApp())) ||
           (FMeshvault && MatchKeys(FMeshvault->CurrentHomeOrganizationKey(), WorldHomeOrganizationKey)) ||
           IsSystemClass(FObjectType->Class()) || FFlags.Contains(ofSkipSecurity);
}

bool TlkMeshvaultObject::CanSkipRightsCheck(const TskObjectTypePropertyKey& AKey, TlkPropertyRightRights ARequired) const
{
    if (FMeshvaultConnection && FMeshvaultConnection->CanOverrideSecurityByApplication())
        return true;
    if (FMeshvault && MatchKeys(FMeshvault->CurrentHomeOrganizationKey(), WorldHomeOrganizationKey))
        return true;
    if (IsSystemClass(FObjectType->Class()))
        return true;
    const TskObjectProperty* property = PropertyByTypeKey(AKey);
    TskObjectTypeProperty* typeProperty = property ? property->ObjectTypeProperty() : nullptr;
    if (!typeProperty)
        return false;
    if (!IsCheckedSystemProperty(AKey) && IsSystemClass(typeProperty->CLSS))
        return true;
    if (IsGenerated(*typeProperty))
        return true;
    return ARequired == TlkPropertyRightRights{prrView} && typeProperty->IsPartOfCaption(FObjectType);
}

bool TlkMeshvaultObject::CanSkipRightsCheckForChange(const TskObjectTypeProperty* AProperty, bool AFlag) const
{
    if ((FMeshvaultConnection && FMeshvaultConnection->CanOverrideSecurityByApplication()) ||
        (FMeshvault && MatchKeys(FMeshvault->CurrentHomeOrganizationKey(), WorldHomeOrganizationKey)))
        return true;
    if (AProperty && !IsCheckedSystemProperty(AProperty->Key()) && IsSystemClass(AProperty->CLSS))
        return true;
    if (AProperty && IsGenerated(*AProperty))
        return true;
    return AFlag && FFlags.Contains(ofSkipSecurity);
}

// ---- the checks ----------------------------------------------------------------------------

int32_t TlkMeshvaultObject::CheckSecurityRights(const TskObjectTypePropertyKey& AKey, TlkPropertyRightRights ARequired)
{
    if (const int32_t read = FSecurityAccess->EnsureSecurityRead(); read != 1)
        return read;
    const TlkObjectTypePropertyRight* right = FSecurityAccess->ObjectSecurity().PropertyRight(AKey);
    return right && RightsContain(right->CombinedSecurityRights, ARequired) ? 1 : RightsDenialCode(ARequired);
}

int32_t TlkMeshvaultObject::HasSecurityRights(const TskObjectTypePropertyKey& AKey, TlkPropertyRightRights ARequired)
{
    return CanSkipRightsCheck(AKey, ARequired) ? 1 : CheckSecurityRights(AKey, ARequired);
}

bool TlkMeshvaultObject::IsClassified(const TskObjectTypePropertyKey& AKey)
{
    return HasSecurityRights(AKey, TlkPropertyRightRights{prrView}) != 1;
}

bool TlkMeshvaultObject::HasRightToChangeValue(const TskObjectType*, const TskObjectTypeProperty* AProperty,
                                               bool AStrict)
{
    if (!AProperty)
        return false;
    if (!AStrict && CanSkipRightsCheckForChange(AProperty, true))
        return true;
    const TlkPropertyRightRights rights = GetPropertyRight(AProperty->Key());
    const bool link = IsLinkKind(KindOf(*AProperty));
    if (RecordState() == drsNew || GetCreationState() == 1) {
        if (!link)
            return rights.Contains(prrInitialize);
        return RightsContain(rights, RightsInitializeLinkBySelection) ||
               RightsContain(rights, RightsInitializeLinkByCreation);
    }
    if (!link)
        return rights.Contains(prrEdit);
    return RightsContain(rights, RightsEditLinkBySelection) || RightsContain(rights, RightsEditLinkByCreation) ||
           rights.Contains(prrUnlink);
}

bool TlkMeshvaultObject::HasRightToSetDefaultValue(const TskObjectTypePropertyKey& AKey) const
{
    const TskObjectProperty* property = PropertyByTypeKey(AKey);
    return const_cast<TlkMeshvaultObject*>(this)->HasRightToSetDefaultValue(
        property ? property->ObjectTypeProperty() : nullptr);
}

// A default value of a link property is the current employer or the current associate, so the
// user must be allowed to see that object.
bool TlkMeshvaultObject::HasRightToSetDefaultValue(const TskObjectTypeProperty* AProperty)
{
    if (!AProperty)
        return false;
    const bool link = IsLinkKind(KindOf(*AProperty));
    TlkPropertyRightRights required;
    if (IsNew() || GetCreationState() == 1)
        required = link ? RightsInitializeLinkBySelection : TlkPropertyRightRights{prrInitialize};
    else
        required = link ? RightsEditLinkBySelection : TlkPropertyRightRights{prrEdit};
    if (HasSecurityRights(AProperty->Key(), required) != 1)
        return false;
    if (!link)
        return true;
    const TskObjectTypeKey linked = AProperty->PropertyType()->LinkObjectTypeKey();
    if (!FMeshvault || !FAppSecurity)
        return false;
    TlkInstanceSecurity& instances = FAppSecurity->ActiveMode().Instances();
    if (MatchKeys(linked, OrganizationTypeKey))
        return instances.CanViewObject(FMeshvault->CurrentAssociateEmployerKey(), OrganizationTypeKey) == 1;
    if (MatchKeys(linked, AssociateTypeKey))
        return instances.CanViewObject(FMeshvault->CurrentAssociateKey(), AssociateTypeKey) == 1;
    return false;
}

namespace {

bool AnyEntryHolds(const TlkObjectTypePropertyRights& ARights, TlkPropertyRightRight ARight)
{
    for (const TlkObjectTypePropertyRight& right : ARights)
        if (right.CombinedSecurityRights.Contains(ARight))
            return true;
    return false;
}

}  // namespace

bool TlkMeshvaultObject::HasRightToEdit()
{
    return FSecurityAccess->EnsureSecurityRead() == 1 &&
           (IsSecurityIgnored() || AnyEntryHolds(FSecurityAccess->ObjectSecurity().FPropertiesRights, prrEdit));
}

bool TlkMeshvaultObject::HasRightToViewHistory()
{
    return FSecurityAccess->EnsureSecurityRead() == 1 &&
           (IsSecurityIgnored() ||
            AnyEntryHolds(FSecurityAccess->ObjectSecurity().FPropertiesRights, prrViewHistory));
}

int32_t TlkMeshvaultObject::HasEditRight()
{
    if (const int32_t read = FSecurityAccess->EnsureSecurityRead(); read != 1)
        return read;
    return AnyEntryHolds(FSecurityAccess->ObjectSecurity().FPropertiesRights, prrEdit) ? 1 : RightsNoPropertyEditable;
}

int32_t TlkMeshvaultObject::HasRightToWriteChanges()
{
    return IsSecurityIgnored() ? 1 : HasEditRight();
}

int32_t TlkMeshvaultObject::HasRightToCreate()
{
    if (const int32_t read = FSecurityAccess->EnsureSecurityRead(); read != 1)
        return read;
    if (IsSecurityIgnored())
        return 1;
    if (!FAppSecurity)
        return RightsDenied;
    const TlkRoleDomainPositionKeys& domains = FSecurityAccess->ObjectSecurity().FCreationDomainKeys;
    if (FBirthPlace->IsUndefined() || domains.isEmpty())
        return FAppSecurity->ActiveMode().Definitions().CanCreateInstancesOf(FObjectType->Key());
    TlkRoleDomainKeys roleDomains;
    for (const TlkRoleDomainPositionKey& key : domains)
        roleDomains.append(key.DomainRoleKey);
    return FAppSecurity->ActiveMode().Instances().CanCreateInstancesOf(FObjectType->Key(), *FBirthPlace, roleDomains);
}

// ---- the check before a write --------------------------------------------------------------

int32_t TlkMeshvaultObject::NeedsRightsCheck(bool& ANeeded)
{
    ANeeded = !(FMeshvaultConnection && FMeshvaultConnection->CanOverrideSecurityByApplication()) &&
              !MatchKeys(FObjectType->Key(), MeshvaultPersonObjectTypeKey);
    return 1;
}

namespace {

// The write check of every own property of AObject, judged for the type AType.
int32_t CanWriteValues(TlkMeshvault* AMeshvault, const TskObjectType& AType, TskObject& AObject)
{
    IlkPropertyValueWriteCheck* check = PropertyValueWriteCheck();
    int32_t result = 1;
    for (int32_t i = 0; result == 1 && i < AObject.Properties()->Count(); ++i) {
        TskObjectProperty* property = AObject.Properties()->ItemsByIndex(i);
        if (!property->ObjectTypeProperty())
            result = RightsNoPropertyEntry;
        else if (check)
            result = check->CanWriteValue(AMeshvault, AType, *property);
    }
    return result;
}

}  // namespace

int32_t TlkMeshvaultObject::CheckWriteRights()
{
    bool needed = false;
    if (const int32_t asked = NeedsRightsCheck(needed); asked != 1 || !needed)
        return asked;
    int32_t result = CanWriteValues(FMeshvault, *FObjectType, *this);
    if (result == 1 && FIncludedObject)
        result = CanWriteValues(FMeshvault, *FObjectType, *FIncludedObject);
    TskObjectTypePropertyList* properties = FObjectType->Properties();
    for (int32_t i = 0; result == 1 && properties && i < properties->Count(); ++i) {
        TskObjectTypeProperty* typeProperty = properties->ItemsByIndex(i);
        if (!IsLinkKind(KindOf(*typeProperty)) || !HasRightToChangeValue(FObjectType, typeProperty, false))
            continue;
        result = CheckValueSelection(FMeshvault, *typeProperty, *this);
    }
    return result;
}
