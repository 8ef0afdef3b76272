#pragma once
// Marks the generated values of other objects outdated after a change of a property they
// depend on. The objects hold one each and report their changes to it after a write; until
// generated values exist it is inactive: it lets no change trigger and outdates nothing.
#include "MSK_Globals.h"

#include <QString>

class TskMeshvaultConnection;
class TskObject;
class TskObjectTypeList;

class TskOutdatedGVMarker {
public:
    // The connection and object-type list it will mark generated values in.
    TskOutdatedGVMarker(TskMeshvaultConnection*, TskObjectTypeList*) {}

    // Forgets what the previous write outdated.
    void Reset() { FLastOutdatedObjectKeys.clear(); }
    bool CanTriggerChange(TskOTPChangeTrigger&) const { return false; }
    int32_t NotifyPropertyChanged(TskOTPChangeTrigger&) { return 1; }
    // Marks what depended on a deleted object outdated, from ADateTime on.
    int32_t NotifyObjectDeleted(const TskObjectPropertyValueDateTime&, const TskObjectKey&, const TskObjectTypeKey&)
    {
        return 1;
    }
    void LogOutdationTree(const QString&) {}

    TskObjectKeys FLastOutdatedObjectKeys;
    bool FIsActive = false;
};

// The dependency tree of the custom generated values of one object: built empty for the
// object it serves; custom generators fill it once generated values exist.
class TskCustomGVDependencyTreeHandler {
public:
    TskCustomGVDependencyTreeHandler(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList)
        : FMeshvaultConnection(AMeshvaultConnection), FObjectTypeList(AObjectTypeList)
    {
    }
    void SetObjectReference(TskObject* AObject) { FObjectReference = AObject; }
    TskObject* ObjectReference() const { return FObjectReference; }
    TskObjectTypeList* ObjectTypeList() const { return FObjectTypeList; }

private:
    TskMeshvaultConnection* FMeshvaultConnection = nullptr;
    TskObjectTypeList* FObjectTypeList = nullptr;
    TskObject* FObjectReference = nullptr;
};
