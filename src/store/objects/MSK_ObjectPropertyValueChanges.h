#pragma once
// Who changed a value, and when: while change listening is on, every change of a value appends
// one entry stamped with the current source of changes. The entries tell who changed the value
// last, whether changes the user has not seen exist (those of generators), and whether the
// value's dependents must be outdated after a write.
#include "MSK_Globals.h"

#include <QList>

using TskChangedBy = uint8_t;
inline constexpr TskChangedBy ChangedByUser = 0;
inline constexpr TskChangedBy ChangedByGenerator = 1;
inline constexpr TskChangedBy ChangedBySystem = 2;
inline constexpr TskChangedBy ChangedByCustomGenerator = 3;
inline constexpr TskChangedBy ChangedByUserForCache = 4;
inline constexpr TskChangedBy ChangedByNone = 255;

class TskObjectPropertyValueChange {
public:
    TskChangedBy FChangedBy = ChangedByNone;
    double FChangeTimeStamp = 0.0;  // local time of the change
    bool FIsRead = false;

    double ChangeTimeStamp() const { return FChangeTimeStamp; }
    bool IsRead() const { return FIsRead; }
};

class TskObjectPropertyValueChanges {
public:
    void Activate(bool AValue) { FActivated = AValue; }
    bool Activated() const { return FActivated; }
    // When activated: one entry stamped with the current source; read at once for the user's
    // and the system's changes. Always 1.
    int32_t Add();
    // The change on behalf of the system, whatever the current source.
    int32_t AddSystemChange();
    void StoreState() { FChangedByState = FChangedBy; }
    void RestoreState() { FChangedBy = FChangedByState; }
    void SetChangedBy(TskChangedBy AValue) { FChangedBy = AValue; }
    TskChangedBy ChangedBy() const { return FChangedBy; }
    void Assign(const TskObjectPropertyValueChanges* ASource);

    int32_t Count() const { return int32_t(FItems.size()); }
    bool Contains(TskChangedBy AChangedBy) const;
    bool HasUnReadChanges() const;
    void MarkAsRead();
    TskChangedBy LastChangedBy() const;
    double LatestChangeTimeStamp() const;

    bool RequiresOutdation() const { return FRequiresOutdation; }
    void SetRequiresOutdation(bool AValue) { FRequiresOutdation = AValue; }
    bool OutdationSuppressed() const { return FOutdationSuppressed; }
    void SetOutdationSuppressed(bool AValue) { FOutdationSuppressed = AValue; }
    bool CanOutdateDependents() const { return FRequiresOutdation && !FOutdationSuppressed; }

    // A read starts a new history; a write keeps it and settles the outdation.
    void ReadSucceeded();
    void WriteSucceeded();
    void WriteFailed() {}

private:
    QList<TskObjectPropertyValueChange> FItems;
    TskChangedBy FChangedBy = ChangedByUser;
    bool FRequiresOutdation = false;
    bool FActivated = false;
    TskChangedBy FChangedByState = ChangedByUser;
    bool FOutdationSuppressed = false;
};
