#pragma once
// New identifiers for the objects of a write: every object counts what it needs, blocks of
// that many are reserved in a transaction of their own (committed before the batch, never given
// back when the write fails later), and the objects take them in list order. Nothing is
// reserved when nothing is needed.
//
// The rollback writer's temporary identifiers follow the same protocol without reserving: the
// text translations count from -session id x 1000, every other kind from a negative range of
// the session's own (below anything a reservation hands out, so they never meet a stored
// row); they exist only inside the rolled-back transaction.
#include "MSK_BaseClasses.h"

#include <cstdint>

class TlkMeshvaultObjectReferenceList;
class TlkMeshvaultObjectWriteProgressTracker;
struct TskObjectIDs;

inline constexpr int32_t KeySetterReservationIncomplete = 53296;
inline constexpr int32_t KeySetterMismatch = 53295;
inline constexpr int32_t KeySetterException = 53297;
inline constexpr int32_t TemporaryKeySetterMismatch = 53292;
inline constexpr int32_t TemporaryKeySetterException = 53294;

class TlkMeshvaultObjectKeySetter : public TKernObject {
public:
    TlkMeshvaultObjectKeySetter(TskMeshvaultConnection* AConnection, TlkMeshvaultObjectWriteProgressTracker* ATracker)
        : TKernObject(AConnection), FProgressTracker(ATracker) {}
    int32_t SetKeys(const TlkMeshvaultObjectReferenceList& AObjects);

private:
    int32_t ReserveAndAssign(const TlkMeshvaultObjectReferenceList& AObjects);

    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
};

class TlkMeshvaultObjectTemporaryKeySetter : public TKernObject {
public:
    TlkMeshvaultObjectTemporaryKeySetter(TskMeshvaultConnection* AConnection, TlkMeshvaultObjectWriteProgressTracker* ATracker)
        : TKernObject(AConnection), FProgressTracker(ATracker) {}
    int32_t SetKeys(const TlkMeshvaultObjectReferenceList& AObjects);

private:
    TlkMeshvaultObjectWriteProgressTracker* FProgressTracker;
};

// Lets every object take identifiers from ANext (advancing it); when they took other numbers
// than counted, every object undoes its assignment and false is returned.
bool AssignObjectIDs(const TlkMeshvaultObjectReferenceList& AObjects, const TskObjectIDs& ACounts,
                     const TskObjectIDs& AFirst);
