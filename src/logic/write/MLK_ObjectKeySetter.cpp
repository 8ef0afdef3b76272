#include "MLK_ObjectKeySetter.h"

#include "MLK_MeshvaultObjectReferenceList.h"
#include "MLK_MeshvaultTransaction.h"
#include "MLK_ObjectWriteProgressTracker.h"

#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_Object.h"
#include "MSK_ObjectIDReservation.h"

namespace {

constexpr int64_t TemporaryWideIDRange = 1000000000;
constexpr int64_t TemporaryNarrowIDRange = 10000;

TskObjectIDs CountedIDs(const TlkMeshvaultObjectReferenceList& AObjects)
{
    TskObjectIDs counts;
    for (TskObject* object : AObjects)
        object->CountNewIDs(counts);
    return counts;
}

void ClearAssigned(const TlkMeshvaultObjectReferenceList& AObjects)
{
    for (TskObject* object : AObjects)
        object->ClearNewIDs();
}

}  // namespace

bool AssignObjectIDs(const TlkMeshvaultObjectReferenceList& AObjects, const TskObjectIDs& ACounts,
                     const TskObjectIDs& AFirst)
{
    TskObjectIDs next = AFirst;
    for (TskObject* object : AObjects)
        object->SetNewIDs(next);
    if (ObjectIDsMatchCounts(ACounts, AFirst, next))
        return true;
    ClearAssigned(AObjects);
    return false;
}

int32_t TlkMeshvaultObjectKeySetter::SetKeys(const TlkMeshvaultObjectReferenceList& AObjects)
{
    FProgressTracker->StartStep(1);
    TlkMeshvaultTransaction transaction(MeshvaultConnection());
    int32_t result = 1;
    try {
        transaction.Start();
        result = ReserveAndAssign(AObjects);
        result == 1 ? transaction.Commit() : transaction.Rollback();
    } catch (const std::exception& E) {
        transaction.Rollback();
        result = HandleException(E, QStringLiteral("NOKS"));
    }
    FProgressTracker->ItemProcessed();
    FProgressTracker->StepCompleted();
    return result;
}

int32_t TlkMeshvaultObjectKeySetter::ReserveAndAssign(const TlkMeshvaultObjectReferenceList& AObjects)
{
    try {
        const TskObjectIDs counts = CountedIDs(AObjects);
        if (!ObjectIDsNeeded(counts))
            return 1;
        TskObjectIDs first;
        const int32_t reserved = ReserveObjectIDs(*MeshvaultConnection(), counts, first);
        if (reserved != 1) {
            AddMessage(QStringLiteral("Reserve Object ID's error"), QStringLiteral("RID2"));
            return reserved;
        }
        if (!ObjectIDBlocksComplete(counts, first)) {
            AddMessage(QStringLiteral("Reserve Object ID's error"), QStringLiteral("RID3"));
            return KeySetterReservationIncomplete;
        }
        if (!AssignObjectIDs(AObjects, counts, first)) {
            AddMessage(QStringLiteral("Reserved and Set Object ID's do not match"), QStringLiteral("RID4"));
            return KeySetterMismatch;
        }
        return 1;
    } catch (const std::exception& E) {
        ClearAssigned(AObjects);
        AddExceptionMessage(E, QStringLiteral("RID1"));
        return KeySetterException;
    }
}

int32_t TlkMeshvaultObjectTemporaryKeySetter::SetKeys(const TlkMeshvaultObjectReferenceList& AObjects)
{
    FProgressTracker->StartStep(1);
    int32_t result = 1;
    try {
        const TskObjectIDs counts = CountedIDs(AObjects);
        if (ObjectIDsNeeded(counts)) {
            const int64_t session = MeshvaultConnection()->GetADOConnection()->SessionID();
            // Rows of the store already hold identifiers from 1 on, so temporary ones from 1
            // would collide with them: the temporary ones lie below every identifier a
            // reservation hands out, in a range of the session's own.
            const int64_t wide = -session * TemporaryWideIDRange;
            const int64_t narrow = -session * TemporaryNarrowIDRange;
            const int64_t text = -session * 1000;
            TskObjectIDs first{wide, wide, text, text, wide, narrow, narrow, narrow, narrow, narrow, narrow};
            if (!AssignObjectIDs(AObjects, counts, first)) {
                AddMessage(QStringLiteral("Reserved and Set Object ID's do not match"), QStringLiteral("RID4"));
                result = TemporaryKeySetterMismatch;
            }
        }
    } catch (const std::exception& E) {
        ClearAssigned(AObjects);
        AddExceptionMessage(E, QStringLiteral("RID1"));
        result = TemporaryKeySetterException;
    }
    FProgressTracker->ItemProcessed();
    FProgressTracker->StepCompleted();
    return result;
}
