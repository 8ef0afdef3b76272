#pragma once
// What of an object has been read: the object itself, and which of its properties, with the
// record state the object had when the status was last taken.
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <QList>

class TlkMeshvaultObjectReadStatus {
public:
    bool ObjectRead() const { return FObjectRead; }
    void SetObjectRead(bool AValue) { FObjectRead = AValue; }
    bool PropertyRead(const TskObjectTypePropertyKey& AKey) const;
    void SetPropertyRead(const TskObjectTypePropertyKey& AKey);
    TdbRecordState RecordState() const { return FRecordState; }
    void SetRecordState(TdbRecordState AState) { FRecordState = AState; }
    // Only an object that was in sync when the status was taken keeps its properties read.
    bool CanSetPropertiesReadAfterWriteSucceded() const { return FRecordState == drsSync; }

private:
    bool FObjectRead = false;
    QList<TskObjectTypePropertyKey> FProperties;
    TdbRecordState FRecordState = drsNew;
};
