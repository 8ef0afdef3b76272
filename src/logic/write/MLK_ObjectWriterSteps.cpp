#include "MLK_ObjectWriterSteps.h"

#include "MLK_CreationalStateObject.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_MeshvaultObjectReferenceList.h"
#include "MLK_ObjectLinkStates.h"
#include "MLK_ObjectWriteProgressTracker.h"

#include "MLK_LastDataChange.h"
#include "MLK_Meshvault.h"
#include "MLK_SessionLists.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectProperty.h"
#include "MSK_PropertyValue.h"

#include <mutex>
#include <set>

namespace {

std::mutex GServicesLock;
TlkWriterServices GServices;

bool IsTimeUnset(const TskObjectPropertyValueDateTime& ADateTime)
{
    return ADateTime.Date == UnsetObjectPropertyValueDateTime.Date && ADateTime.Time == UnsetObjectPropertyValueDateTime.Time;
}

}  // namespace

void SetWriterServices(const TlkWriterServices& AServices)
{
    std::lock_guard lock(GServicesLock);
    GServices = AServices;
}

TlkWriterServices WriterServices()
{
    std::lock_guard lock(GServicesLock);
    return GServices;
}

int32_t TlkMeshvaultDateTimeValidator::Validate(const TskObjectPropertyValueDateTime& ADateTime,
                                                TskObjectPropertyValueDateTime& AValidated)
{
    FProgressTracker->StartStep(1);
    int32_t result = 1;
    AValidated = ADateTime;
    if (IsTimeUnset(ADateTime))
        result = MeshvaultConnection()->CurrentDateTimeUTC(AValidated);
    FProgressTracker->ItemProcessed();
    FProgressTracker->StepCompleted();
    return result;
}

TskObjectKey ValidatedWriterKey(const TskObjectKey& AKey)
{
    return AKey.IsUndefinedKey() ? TskObjectKey::Create(-2, -2) : AKey;
}

void ForEachWithIncluded(const TlkMeshvaultObjectReferenceList& AObjects, const std::function<bool(TskObject&)>& AAction)
{
    for (int32_t i = 0; i < AObjects.Count(); ++i) {
        TskObject* object = AObjects.Items(i);
        while (object) {
            if (!AAction(*object))
                return;
            auto* logic = dynamic_cast<TlkMeshvaultObject*>(object);
            object = logic ? logic->IncludedObject() : nullptr;
        }
    }
}

int32_t TlkMeshvaultObjectOwnedObjectCollector::CollectObjects(const TlkMeshvaultObjectReferenceList& AObjects)
{
    FProgressTracker->StartStep(AObjects.Count());
    FOwnedObjects.clear();
    ForEachWithIncluded(AObjects, [this](TskObject& AObject) {
        if (auto* logic = dynamic_cast<TlkMeshvaultObject*>(&AObject))
            Visit(*logic);
        return true;
    });
    FProgressTracker->StepCompleted();
    return 1;
}

void TlkMeshvaultObjectOwnedObjectCollector::Visit(TlkMeshvaultObject& AObject)
{
    TlkMeshvaultObjectOwnedObjectList* owned = AObject.OwnedObjects();
    for (int32_t i = 0; owned && i < owned->Count(); ++i) {
        TlkMeshvaultObject* child = owned->ItemsByIndex(i);
        FOwnedObjects.push_back(child);
        Visit(*child);
    }
}

int32_t TlkMeshvaultObjectValidator::Validate(const TlkMeshvaultObjectReferenceList& AObjects)
{
    FProgressTracker->StartStep(AObjects.Count());
    int32_t result = 1;
    for (TskObject* object : AObjects) {
        result = object->CheckWrite();
        if (result != 1)
            break;
        FProgressTracker->ItemProcessed();
    }
    FProgressTracker->StepCompleted();
    return result;
}

TlkMeshvaultSecurityDataHandler::TlkMeshvaultSecurityDataHandler(TlkMeshvault* AMeshvault,
                                                                 TlkMeshvaultObjectWriteProgressTracker* ATracker)
    : TKernObject(AMeshvault->Connection())
    , FProgressTracker(ATracker)
    , FCreationalObjectsHandler(std::make_unique<TlkCreationalStateObject>(AMeshvault))
{
    if (const TlkWriterServices services = WriterServices(); services.SecurityData)
        FSecurityData = services.SecurityData(AMeshvault);
}

TlkMeshvaultSecurityDataHandler::~TlkMeshvaultSecurityDataHandler() = default;

int32_t TlkMeshvaultSecurityDataHandler::Execute(const TlkMeshvaultObjectReferenceList& AObjects,
                                                 const TskObjectKey& AWriterKey)
{
    FProgressTracker->StartStep(AObjects.Count());
    int32_t result = 1;
    ForEachWithIncluded(AObjects, [&](TskObject& AObject) {
        if (AObject.IsOfTrackedClass())
            result = HandleObject(AObject, AWriterKey);
        return result == 1;
    });
    if (result == 1 && FSecurityData)
        result = FSecurityData->SynchronizeStagedLinks();
    FProgressTracker->StepCompleted();
    return result;
}

int32_t TlkMeshvaultSecurityDataHandler::HandleObject(TskObject& AObject, const TskObjectKey& AWriterKey)
{
    auto* logic = dynamic_cast<TlkMeshvaultObject*>(&AObject);
    const bool inCreation = logic && logic->GetCreationState() == 1;
    switch (AObject.RecordState()) {
    case drsNew: {
        const TskObjectKey app = logic ? logic->GetAppKey() : UndefinedObjectKey;
        const int32_t added = FSecurityData ? FSecurityData->Add(AObject, AWriterKey, app) : 1;
        if (added != 1)
            return added;
        return inCreation ? FCreationalObjectsHandler->Add(AObject.Key()) : FCreationalObjectsHandler->Remove(AObject.Key());
    }
    case drsChanged:
        if (logic && logic->IsCreationStateChanged() && !inCreation)
            return FCreationalObjectsHandler->Remove(AObject.Key());
        return 1;
    case drsDelete:
    case drsDeleted: {
        const int32_t removed =
            FSecurityData ? FSecurityData->Remove(AObject.Key(), AObject.GetObjectTypeKey(), AWriterKey) : 1;
        return removed == 1 ? FCreationalObjectsHandler->Remove(AObject.Key()) : removed;
    }
    default:
        return 1;
    }
}

int32_t TlkMeshvaultLastChangeHandler::Execute(const TlkMeshvaultObjectReferenceList& AObjects,
                                               const TskObjectPropertyValueDateTime& ADateTime)
{
    FProgressTracker->StartStep(AObjects.Count());
    TlkLastDataChange* changes = FMeshvault->LastChange();
    if (changes) {
        changes->Lock();
        ForEachWithIncluded(AObjects, [&](TskObject& AObject) {
            const TlkLastChangeValue value{ADateTime, AObject.GetObjectTypeKey()};
            bool any = false;
            for (int32_t i = 0; i < AObject.PropertyCount(); ++i) {
                TskObjectProperty* property = AObject.PropertyByIndex(i);
                TskObjectPropertyValue* propertyValue = property ? property->PropertyValue() : nullptr;
                TskObjectPropertyValueChanges* recorded = propertyValue ? propertyValue->Changes() : nullptr;
                if (!recorded || recorded->Count() == 0 || !recorded->RequiresOutdation())
                    continue;
                changes->SetChange({AObject.Key(), property->ObjectTypePropertyKey()}, value);
                any = true;
            }
            if (any)
                changes->SetChange({AObject.Key(), TskObjectTypePropertyKey::Create(-1, -1)}, value);
            return true;
        });
        changes->Unlock();
    }
    FProgressTracker->StepCompleted();
    return 1;
}

void TlkMeshvaultObjectNotifier::Notify(const TlkMeshvaultObjectReferenceList& AObjects, bool ASucceeded)
{
    FProgressTracker->StartStep(AObjects.Count());
    std::set<const TskObject*> notified;
    // In list order; a notification that frees objects shortens the list, and the walk starts
    // again from the first object not yet told.
    for (int32_t i = 0; i < AObjects.Count(); ++i) {
        TskObject* object = AObjects.Items(i);
        if (!notified.insert(object).second)
            continue;
        const int32_t count = AObjects.Count();
        ASucceeded ? object->WriteSucceeded() : object->WriteFailed();
        FProgressTracker->ItemProcessed();
        if (AObjects.Count() != count)
            i = -1;
    }
    FProgressTracker->StepCompleted();
}

TskObjectKeys CollectOutdatedObjectKeys(const TlkMeshvaultObjectReferenceList& AObjects)
{
    TskObjectKeys keys;
    ForEachWithIncluded(AObjects, [&keys](TskObject& AObject) {
        TskObjectKeys own;
        AObject.GetLastOutdatedObjectKeys(own);
        keys += own;
        return true;
    });
    return keys;
}
