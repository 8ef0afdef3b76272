#include "MLK_MeshvaultObjectBirthPlace.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_MeshvaultObjectLinkValues.h"
#include "MLK_ObjectLinkState.h"
#include "MLK_ObjectLinkStates.h"

#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectPropertyValueObjectLinkList.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypePropertyList.h"

namespace {

bool EmptyOrUndefined(const auto& AKeys)
{
    if (AKeys.isEmpty())
        return true;
    for (const auto& key : AKeys)
        if (key.IsUndefinedKey())
            return true;
    return false;
}

// The value links AObject: the object itself in memory, or its key once it has one.
int32_t Links(TskObjectPropertyValueObjectLinks& AValue, TskObject* AObject, bool& ALinked)
{
    TskObjectPropertyValueObjectLinkList list(AValue.MeshvaultConnection(), AValue.ParentObjectPropertyValue());
    const int32_t result = AValue.GetList(list);
    const TskObjectKey key = AObject->Key();
    ALinked = false;
    for (int32_t i = 0; result == 1 && i < list.Count() && !ALinked; ++i) {
        const TskObjectPropertyValueObjectLink* link = list.ItemsByIndex(i);
        ALinked = link->LinkedObject() == AObject ||
                  (!key.IsUndefinedKey() && MatchKeys(link->GetLinkedObjectKey(), key));
    }
    return result;
}

}  // namespace

TlkMeshvaultObjectBirthPlace::TlkMeshvaultObjectBirthPlace(TlkMeshvault* AMeshvault) : FMeshvault(AMeshvault) {}

TlkMeshvaultObjectBirthPlace::~TlkMeshvaultObjectBirthPlace()
{
    FObjectLinkStates.reset();
    FreeOwnedParentObject();
}

void TlkMeshvaultObjectBirthPlace::Assign(const TlkMeshvaultObjectBirthPlace* ASource)
{
    if (!ASource)
        return;
    FParentObjectTypeKey = ASource->FParentObjectTypeKey;
    FParentObjectsKeys = ASource->FParentObjectsKeys;
    FParentPropertyKeys = ASource->FParentPropertyKeys;
    FParentPropertyRights = ASource->FParentPropertyRights;
}

bool TlkMeshvaultObjectBirthPlace::IsUndefined() const
{
    return EmptyOrUndefined(FParentObjectsKeys) && FParentObjectTypeKey.IsUndefinedKey() &&
           EmptyOrUndefined(FParentPropertyKeys);
}

void TlkMeshvaultObjectBirthPlace::FreeOwnedParentObject()
{
    if (FParentObject && !FParentObjectIsReference)
        delete FParentObject;
    FParentObject = nullptr;
}

void TlkMeshvaultObjectBirthPlace::SetParentObject(TlkMeshvaultObject* AObject)
{
    if (AObject == FParentObject && FParentObjectIsReference)
        return;
    FreeOwnedParentObject();
    FParentObject = AObject;
    FParentObjectIsReference = true;
}

TskObjectTypeProperty* TlkMeshvaultObjectBirthPlace::GetParentProperty() const
{
    if (FParentPropertyKeys.isEmpty())
        return nullptr;
    TskObjectType* type = nullptr;
    if (FParentObject && MatchKeys(FParentObject->ObjectType()->Key(), FParentObjectTypeKey))
        type = FParentObject->ObjectType();
    else if (FMeshvault && FMeshvault->ObjectTypeList())
        type = FMeshvault->ObjectTypeList()->ItemsByKey(FParentObjectTypeKey);
    TskObjectTypePropertyList* properties = type ? type->Properties() : nullptr;
    return properties ? properties->ItemsByKey(FParentPropertyKeys.first()) : nullptr;
}

TlkObjectTypePropertyRight TlkMeshvaultObjectBirthPlace::GetPropertyRight(const TskObjectTypePropertyKey& APropertyKey) const
{
    for (const TlkObjectTypePropertyRight& right : FParentPropertyRights)
        if (MatchKeys(right.ObjectTypePropertyKey, APropertyKey))
            return right;
    return TlkObjectTypePropertyRight{UndefinedObjectTypeKey, UndefinedObjectTypePropertyKey, {}, {}};
}

int32_t TlkMeshvaultObjectBirthPlace::ReadParentObject()
{
    if (FParentObjectsKeys.isEmpty())
        return BirthPlaceNoParentObject;
    FreeOwnedParentObject();
    auto parent = std::make_unique<TlkMeshvaultObject>(FMeshvault, FParentObjectTypeKey, nullptr, UndefinedObjectKey);
    TlkMeshvaultObjectFlags flags = parent->Flags();
    flags.Include(ofSkipSecurity);
    parent->SetFlags(flags);
    parent->SetKey(FParentObjectsKeys.first());
    const int32_t result = parent->Read(UnsetObjectPropertyValueDateTime, nullptr, {});
    FParentObject = parent.release();
    FParentObjectIsReference = false;
    return result;
}

int32_t TlkMeshvaultObjectBirthPlace::Connect(TlkMeshvaultObject* AObject)
{
    if (!FParentObject)
        if (const int32_t read = ReadParentObject(); read != 1)
            return read;
    TskObjectPropertyValueObjectLinks* value =
        FParentPropertyKeys.isEmpty() ? nullptr : ValueObjectLinks(*FParentObject, FParentPropertyKeys.first());
    if (!value)
        return BirthPlaceNoParentLinkValue;
    bool linked = false;
    if (const int32_t listed = Links(*value, AObject, linked); listed != 1 || linked)
        return listed;
    if (!FObjectLinkStates)
        FObjectLinkStates = std::make_unique<TlkObjectLinkStates>();
    auto state = std::make_unique<TlkObjectLinkState>(FMeshvault, FParentObject, value);
    state->StoreState();
    FObjectLinkStates->Add(std::move(state));
    return value->AddLink(AObject, 0, UnsetObjectPropertyValueDateTime);
}

int32_t TlkMeshvaultObjectBirthPlace::Disconnect()
{
    if (!FParentObject)
        return BirthPlaceNoParentObject;
    if (FObjectLinkStates) {
        FObjectLinkStates->Restore();
        FObjectLinkStates->Clear();
    }
    return 1;
}
