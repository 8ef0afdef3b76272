#pragma once
// Every written object of a type that keeps instance time stamps advances its home
// organization's instances time stamp (dbo.LKMV_SOWDT), so that clients refresh; the write
// adds the calls to its after-write statements, a deletion runs its call at once.
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <cstdint>

class TskMeshvaultScript;
class TlkMeshvaultObjectReferenceList;
class TlkMeshvaultObjectWriteProgressTracker;

class TlkWriteUpdatedInstanceTimeStampAction : public TKernObject {
public:
    using TKernObject::TKernObject;
    // With ACommands the call is added to them; without it runs at once. 12 when logged out;
    // an exception's code (site "LKMV_SOWDT").
    int32_t Execute(const TskObjectKey& AObjectKey, const TskObjectPropertyValueDateTime& ADateTime,
                    TskMeshvaultScript* ACommands);
};

class TlkMeshvaultObjectTimeStampWriter : public TKernObject {
public:
    TlkMeshvaultObjectTimeStampWriter(TskMeshvaultConnection* AConnection, TlkMeshvaultObjectWriteProgressTracker* ATracker)
        : TKernObject(AConnection), FProgressTracker(ATracker), FWriteAction(AConnection) {}
    // For every object not in sync whose type keeps instance time stamps, in list order.
    int32_t Execute(const TlkMeshvaultObjectReferenceList& AObjects, const TskObjectPropertyValueDateTime& ADateTime,
                    TskMeshvaultScript* ACommands);

private:
    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
    TlkWriteUpdatedInstanceTimeStampAction FWriteAction;
};
