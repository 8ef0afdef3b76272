#include "MLK_ObjectReverseObjectCollector.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_MeshvaultObjectReferenceList.h"
#include "MLK_ObjectLinkStates.h"
#include "MLK_ObjectWriteProgressTracker.h"
#include "MLK_SessionLists.h"

#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectPropertyValueReverseObjectLinks.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_PropertyLinks.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"

#include <mutex>

namespace {

std::mutex GGranterLock;
TlkTemporaryRightGranter GGranter;

TlkTemporaryRightGranter Granter()
{
    std::lock_guard lock(GGranterLock);
    return GGranter;
}

// A partner's link value as it was before the write changed it.
class TlkSavedPartnerLinks : public IlkObjectLinkState {
public:
    TlkSavedPartnerLinks(TskMeshvaultConnection* AConnection, TskObjectPropertyValueObjectLinks* AValue)
        : FConnection(AConnection), FValue(AValue) {}
    void StoreState() override
    {
        FSaved = std::make_unique<TskObjectPropertyValueObjectLinks>(FConnection, FValue->ParentObjectPropertyValue());
        FSaved->Assign(*FValue);
    }
    void RestoreState() override
    {
        if (FSaved)
            FValue->Assign(*FSaved);
    }

private:
    TskMeshvaultConnection* FConnection;
    TskObjectPropertyValueObjectLinks* FValue;
    std::unique_ptr<TskObjectPropertyValueObjectLinks> FSaved;
};

TlkMeshvaultObjectFlags WithFlag(TlkMeshvaultObjectFlags AFlags, TlkMeshvaultObjectFlag AFlag)
{
    AFlags.Include(AFlag);
    return AFlags;
}

bool IsHandled(TdbRecordState AState)
{
    return AState == drsNew || AState == drsChanged || AState == drsDelete;
}

}  // namespace

void SetTemporaryRightGranter(TlkTemporaryRightGranter AGranter)
{
    std::lock_guard lock(GGranterLock);
    GGranter = std::move(AGranter);
}

TskObjectPropertyValueObjectLinks* ObjectLinksOf(TskObject& AObject, const TskObjectTypePropertyKey& AProperty)
{
    TskObjectProperty* property = AObject.PropertyByTypeKey(AProperty);
    return property && property->PropertyValue() ? property->PropertyValue()->ObjectLinks() : nullptr;
}

TlkMeshvaultObjectReverseObjectCollector::TlkMeshvaultObjectReverseObjectCollector(
    TlkMeshvault* AMeshvault, TlkMeshvaultObjectWriteProgressTracker* ATracker)
    : FMeshvault(AMeshvault)
    , FProgressTracker(ATracker)
{
}

TlkMeshvaultObjectReverseObjectCollector::~TlkMeshvaultObjectReverseObjectCollector() = default;

std::vector<TlkMeshvaultObject*> TlkMeshvaultObjectReverseObjectCollector::ReverseObjects() const
{
    std::vector<TlkMeshvaultObject*> objects;
    for (const auto& object : FReverseObjects)
        objects.push_back(object.get());
    return objects;
}

int32_t TlkMeshvaultObjectReverseObjectCollector::CollectObjects(const TlkMeshvaultObjectReferenceList& AObjects)
{
    FProgressTracker->StartStep(AObjects.Count());
    FInputMeshvaultObjects = &AObjects;
    int32_t result = 1;
    for (int32_t i = 0; i < AObjects.Count() && result == 1; ++i) {
        for (TlkMeshvaultObject* object = AObjects.LogicItems(i); object && result == 1; object = object->IncludedObject())
            result = CollectFor(*object);
        FProgressTracker->ItemProcessed();
    }
    FProgressTracker->StepCompleted();
    return result;
}

int32_t TlkMeshvaultObjectReverseObjectCollector::CollectFor(TlkMeshvaultObject& AObject)
{
    AObject.ObjectLinkStates()->Clear();
    int32_t result = 1;
    for (int32_t i = 0; i < AObject.PropertyCount() && result == 1; ++i) {
        TskObjectProperty* property = AObject.PropertyByIndex(i);
        TskObjectTypeProperty* definition = property ? property->ObjectTypeProperty() : nullptr;
        if (!definition || property->Kind() != PropertyKindReverseLink || !definition->PropertyType())
            continue;
        TskObjectPropertyValueReverseObjectLinks* reverse = property->PropertyValue()->ReverseObjectLinks();
        if (!reverse)
            continue;
        const TskObjectTypeKey linkType = definition->PropertyType()->LinkObjectTypeKey();
        const TskObjectTypePropertyKey forward = definition->PropertyType()->LinkObjectTypePropertyKey();
        auto& changed = reverse->ChangedObjectLinkList();
        for (int32_t n = 0; n < changed.Count() && result == 1; ++n) {
            TskObjectPropertyValueReverseObjectLink* link = changed.ItemsByIndex(n);
            if (IsHandled(link->RecordState()))
                result = HandleLink(AObject, *link, linkType, forward);
        }
    }
    return result;
}

int32_t TlkMeshvaultObjectReverseObjectCollector::HandleLink(TlkMeshvaultObject& AObject,
                                                             TskObjectPropertyValueReverseObjectLink& ALink,
                                                             const TskObjectTypeKey& ALinkType,
                                                             const TskObjectTypePropertyKey& AProperty)
{
    TskObjectType* type = FMeshvault->ObjectTypeList() ? FMeshvault->ObjectTypeList()->ItemsByKey(ALinkType) : nullptr;
    if (!type || !type->Properties()->ItemsByKey(AProperty))
        return 1;
    const TskObjectKey partnerKey = ALink.GetLinkedObjectKey();
    // A link of the object to itself: the store's reverse value keeps its own forward link in step.
    if (ALink.LinkedObject() == &AObject || (!partnerKey.IsUndefinedKey() && MatchKeys(partnerKey, AObject.Key())))
        return 1;
    TlkMeshvaultObject* partner = dynamic_cast<TlkMeshvaultObject*>(ALink.LinkedObject());
    const bool loaded = partner != nullptr;
    if (!partner && !partnerKey.IsUndefinedKey())
        partner = KnownPartner(partnerKey);
    if (partner) {
        TskObjectPropertyValueObjectLinks* links = ObjectLinksOf(*partner, AProperty);
        if (!links)
            return 1;
        auto state = std::make_unique<TlkSavedPartnerLinks>(FMeshvault->Connection(), links);
        state->StoreState();
        AObject.ObjectLinkStates()->Add(std::move(state));
        if (!loaded)
            partner->SetFlags(WithFlag(partner->Flags(), ofOutdateSelf));
        UpdatePartner(*partner, *links, AObject, ALink, ALinkType, AProperty);
        return 1;
    }
    if (partnerKey.IsUndefinedKey())
        return 1;
    auto read = std::make_unique<TlkMeshvaultObject>(FMeshvault, ALinkType, nullptr, AObject.GetAppKey());
    read->SetKey(partnerKey);
    read->SetFlags(WithFlag(WithFlag(read->Flags(), ofSkipSecurity), ofOutdateSelf));
    const int32_t result = read->Read(UnsetObjectPropertyValueDateTime);
    TskObjectPropertyValueObjectLinks* links = result == 1 ? ObjectLinksOf(*read, AProperty) : nullptr;
    if (links) {
        UpdatePartner(*read, *links, AObject, ALink, ALinkType, AProperty);
        FReverseObjects.push_back(std::move(read));
    }
    return result;
}

TlkMeshvaultObject* TlkMeshvaultObjectReverseObjectCollector::KnownPartner(const TskObjectKey& AKey) const
{
    for (const auto& object : FReverseObjects)
        if (MatchKeys(object->Key(), AKey))
            return object.get();
    return dynamic_cast<TlkMeshvaultObject*>(FInputMeshvaultObjects->_GetItemsByKey(AKey));
}

int32_t TlkMeshvaultObjectReverseObjectCollector::UpdatePartner(TlkMeshvaultObject& APartner,
                                                                TskObjectPropertyValueObjectLinks& ALinks, TskObject& AOwner,
                                                                const TskObjectPropertyValueReverseObjectLink& ALink,
                                                                const TskObjectTypeKey& ALinkType,
                                                                const TskObjectTypePropertyKey& AProperty)
{
    const bool adding = ALink.RecordState() != drsDelete;
    if (const int32_t granted = GrantRights(APartner, AProperty, ALinkType, adding); granted != 1)
        return granted;
    const bool ownerStored = !AOwner.Key().IsUndefinedKey();
    if (!adding)
        return ownerStored ? ALinks.DeleteLink(AOwner.Key(), ALink.GetLanguage()) : ALinks.DeleteLink(&AOwner, ALink.GetLanguage());
    if (ownerStored ? ALinks.LinkExists(AOwner.Key()) : ALinks.LinkExists(&AOwner))
        return 1;
    // No limit set (133) counts as unlimited, a missing property as 0.
    int32_t maximum = 0;
    TskObjectProperty* property = APartner.PropertyByTypeKey(AProperty);
    if (property && property->ObjectTypeProperty()) {
        maximum = -1;
        if (TskObjectTypePropertyLinks(*property->ObjectTypeProperty()).GetMaxNumberOfLinks(maximum, APartner.ObjectType()) != 1)
            maximum = -1;
    }
    if (maximum == 1 && ALinks.GetCount() >= 1)
        ALinks.Clear();
    return ownerStored ? ALinks.AddLink(AOwner.Key(), ALink.GetLanguage(), ALink.GetDateTime())
                       : ALinks.AddLink(&AOwner, ALink.GetLanguage(), ALink.GetDateTime());
}

int32_t TlkMeshvaultObjectReverseObjectCollector::GrantRights(TlkMeshvaultObject& APartner,
                                                              const TskObjectTypePropertyKey& AProperty,
                                                              const TskObjectTypeKey& ALinkType, bool AAdding)
{
    const TlkTemporaryRightGranter granter = Granter();
    if (!granter)
        return 1;
    std::vector<TlkPropertyRightRight> rights;
    if (!AAdding)
        rights = {prrUnlink};
    else if (APartner.IsNew())
        rights = {prrInitialize, prrAllowSelect};
    else
        rights = {prrEdit, prrLink, prrAllowSelect};
    for (TlkPropertyRightRight right : rights)
        if (const int32_t result = granter(APartner, AProperty, ALinkType, right); result != 1)
            return result;
    return 1;
}
