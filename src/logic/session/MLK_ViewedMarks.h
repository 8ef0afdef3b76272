#pragma once
// Viewed marks: which objects an associate has seen in a view filter's results. The session
// sets and removes them with one procedure call per object, either at once on the calling
// thread's connection or rendered as script lines for a caller that sends many calls as one
// batch. Which keys are given chooses the unmark procedure.

#include "MSK_FileDumpLogger.h"
#include "MSK_Globals.h"

#include <QString>
#include <cstdint>

class TlkMeshvault;

// A view filter or associate key that the marks need is undefined.
inline constexpr int32_t ViewedMarksKeyMissing = 532023;

// The unmark procedure for the keys given (view filter, object keys, associate); empty when
// nothing is given and nothing is to be removed.
struct TlkUnmarkProcedure {
    QString Name;
    bool PerObject = false;
};
TlkUnmarkProcedure UnmarkProcedureFor(bool AViewFilter, bool AObjects, bool AAssociate);

class TlkViewedMarks {
public:
    explicit TlkViewedMarks(TlkMeshvault& ASession) : FSession(ASession) {}

    // One dbo.LKMV_MAV per object key, in order; with AScript the calls become its lines and
    // nothing runs. 12 logged out; 532023 (site "MAV") for an undefined view filter or associate.
    int32_t MarkAsViewed(const TskObjectKey& AViewFilterKey, const TskObjectKeys& AObjectKeys,
                         const TskObjectKey& AAssociateKey, TWideStringList* AScript);
    // The procedure the defined keys choose, once or per object key; 1 also when there is
    // nothing to remove. 12 logged out; an exception's code (site "UMAV1").
    int32_t UnMarkAsViewed(const TskObjectKey& AViewFilterKey, const TskObjectKeys& AObjectKeys,
                           const TskObjectKey& AAssociateKey, TWideStringList* AScript);

private:
    TlkMeshvault& FSession;
};
