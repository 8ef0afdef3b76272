#include "MLK_InvisiblePropertyClearer.h"

#include "MLK_MeshvaultObject.h"
#include "MLK_ObjectTypeSSControllers.h"

#include "MSK_ObjectProperty.h"
#include "MSK_PropertyValue.h"

namespace {

constexpr uint8_t KindCounter = 12;

// The object's owner link and, when it answers 1, the session's controllers (nullptr: none).
int32_t OwnerLinkAndControllers(TlkMeshvault* AMeshvault, TlkMeshvaultObject& AObject,
                                TskObjectTypeObjectTypePropertyKey& AOwnerLink, IlkObjectTypeSSControllers*& AControllers)
{
    AControllers = ObjectTypeSSControllers(AMeshvault);
    return AObject.GetOwnerLink(AOwnerLink);
}

}  // namespace

int32_t TlkCounterBasedPropertyKeyCollector::Execute(TlkMeshvaultObject& AObject)
{
    FKeys.clear();
    IlkObjectTypeSSControllers* controllers = nullptr;
    TskObjectTypeObjectTypePropertyKey ownerLink;
    if (const int32_t owner = OwnerLinkAndControllers(FMeshvault, AObject, ownerLink, controllers); owner != 1)
        return owner;
    if (controllers)
        controllers->GetPropertyKeysThatUseCounters(AObject.ObjectType(), ownerLink, FKeys);
    return 1;
}

bool TlkCounterBasedPropertyKeyCollector::KeyExists(const TskObjectTypePropertyKey& AKey) const
{
    for (const TskObjectTypePropertyKey& key : FKeys)
        if (MatchKeys(key, AKey))
            return true;
    return false;
}

bool TlkPropertyClearPolicy::IsExcludedType(const TskObjectProperty* AProperty) const
{
    return AProperty && AProperty->Kind() == KindCounter;
}

bool TlkPropertyClearPolicy::SimpleClearAllowed(const TskObjectProperty* AProperty) const
{
    // The store layer keeps no birth-place lock on values yet: only the property's own lock counts.
    return AProperty && AProperty->HasValue() && !AProperty->GetIsLocked();
}

bool TlkPropertyClearPolicy::NeedsCounterReturn(const TskObjectProperty* AProperty) const
{
    return AProperty && AProperty->PropertyValue() && AProperty->PropertyValue()->IsGeneratedType() &&
           FCounterBasedPropertyKeyCollector->KeyExists(AProperty->ObjectTypePropertyKey());
}

bool TlkPropertyClearPolicy::EligibilityCheck(const TskObjectProperty* AProperty) const
{
    return !IsExcludedType(AProperty) &&
           (SimpleClearAllowed(AProperty) || NeedsCounterReturn(AProperty) || (AProperty && AProperty->IO));
}

int32_t TlkPropertyClearPolicy::Execute(TlkMeshvaultObject& AObject, TskObjectProperty* AProperty, bool& AClear)
{
    if (!EligibilityCheck(AProperty)) {
        AClear = false;
        return 1;
    }
    bool visible = true;
    const int32_t result = GetIsVisible(FMeshvault, AProperty->ObjectTypePropertyKey(), AObject, visible);
    if (result == 1)
        AClear = !visible;
    return result;
}

void TlkPropertyValueClearSystemCommand::Execute(TskObjectProperty* AProperty)
{
    if (AProperty && AProperty->PropertyValue())
        AProperty->SetNoValue();
}

void TlkPropertyStateSystemCommand::SetGenerated(TskObjectProperty* AProperty, bool AValue)
{
    AProperty->SetIsGenerated(AValue);
}

void TlkPropertyStateSystemCommand::SetOverriden(TskObjectProperty* AProperty, bool AValue)
{
    AProperty->SetIsOverriden(AValue);
}

int32_t TlkSpreadsheetPropertyVisibilityNotifier::Execute(TlkMeshvaultObject& AObject)
{
    IlkObjectTypeSSControllers* controllers = nullptr;
    TskObjectTypeObjectTypePropertyKey ownerLink;
    const int32_t owner = OwnerLinkAndControllers(FMeshvault, AObject, ownerLink, controllers);
    if (owner != 1)
        return owner;
    if (controllers)
        controllers->PropertyMadeInvisible(AObject.ObjectType(), ownerLink, AObject.GetGuid(), FKeys);
    return owner;
}

TlkInvisiblePropertyClearer::TlkInvisiblePropertyClearer(TlkMeshvault* AMeshvault)
    : FMeshvault(AMeshvault),
      FCounterBasedPropertyKeyCollector(std::make_unique<TlkCounterBasedPropertyKeyCollector>(AMeshvault)),
      FPropertyClearPolicy(std::make_unique<TlkPropertyClearPolicy>(AMeshvault, FCounterBasedPropertyKeyCollector.get())),
      FPropertyValueClearSystemCommand(std::make_unique<TlkPropertyValueClearSystemCommand>()),
      FPropertyStateSystemCommand(std::make_unique<TlkPropertyStateSystemCommand>()),
      FSpreadsheetPropertyVisibilityNotifier(std::make_unique<TlkSpreadsheetPropertyVisibilityNotifier>(AMeshvault))
{
}

TlkInvisiblePropertyClearer::~TlkInvisiblePropertyClearer() = default;

void TlkInvisiblePropertyClearer::Reset()
{
    FCounterBasedPropertyKeyCollector->Reset();
    FSpreadsheetPropertyVisibilityNotifier->Reset();
}

int32_t TlkInvisiblePropertyClearer::Execute(TlkMeshvaultObject& AObject)
{
    Reset();
    if (const int32_t collected = FCounterBasedPropertyKeyCollector->Execute(AObject); collected != 1)
        return collected;
    TskObjectPropertyList* properties = AObject.Properties();
    for (int32_t i = 0; properties && i < properties->Count(); ++i) {
        TskObjectProperty* property = properties->ItemsByIndex(i);
        bool clear = false;
        if (const int32_t decided = FPropertyClearPolicy->Execute(AObject, property, clear); decided != 1)
            return decided;
        if (!clear)
            continue;
        if (property->HasValue())
            FPropertyValueClearSystemCommand->Execute(property);
        if (property->IO)
            FPropertyStateSystemCommand->SetOverriden(property, false);
        FSpreadsheetPropertyVisibilityNotifier->AddKey(property->ObjectTypePropertyKey());
    }
    return FSpreadsheetPropertyVisibilityNotifier->Execute(AObject);
}
