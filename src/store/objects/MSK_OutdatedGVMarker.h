#pragma once
// Marks the generated values of other objects outdated after a change of a property they
// depend on. The objects hold one each and report their changes to it after a write; until
// generated values exist it is inactive: it lets no change trigger and outdates nothing.
#include "MSK_Globals.h"

#include <QString>

class TskMeshvaultConnection;
class TskObjectTypeList;

class TskOutdatedGVMarker {
public:
    // The connection and object-type list it will mark generated values in.
    TskOutdatedGVMarker(TskMeshvaultConnection*, TskObjectTypeList*) {}

    // Forgets what the previous write outdated.
    void Reset() { FLastOutdatedObjectKeys.clear(); }
    bool CanTriggerChange(TskOTPChangeTrigger&) const { return false; }
    int32_t NotifyPropertyChanged(TskOTPChangeTrigger&) { return 1; }
    void LogOutdationTree(const QString&) {}

    TskObjectKeys FLastOutdatedObjectKeys;
    bool FIsActive = false;
};
