#include "MSK_ObjectIDReservation.h"

#include "MSK_MeshvaultConnection.h"

namespace {

struct TskObjectIDKind {
    int64_t TskObjectIDs::*Field;
    int32_t (TskMeshvaultConnection::*Reserve)(int32_t, int64_t&);
};

// The kinds the store's objects reserve, in counter order.
constexpr TskObjectIDKind kObjectIDKinds[] = {
    {&TskObjectIDs::Object, &TskMeshvaultConnection::ReserveOIDs},
    {&TskObjectIDs::ObjectProperty, &TskMeshvaultConnection::ReserveOPIDs},
    {&TskObjectIDs::ShortText, &TskMeshvaultConnection::ReserveOPVTTSTIDs},
    {&TskObjectIDs::LongText, &TskMeshvaultConnection::ReserveOPVTTLTIDs},
    {&TskObjectIDs::File, &TskMeshvaultConnection::ReserveOPVWFBID},
};

}  // namespace

int32_t ReserveObjectIDs(TskMeshvaultConnection& AConnection, const TskObjectIDs& ACounts, TskObjectIDs& AFirst)
{
    for (const TskObjectIDKind& kind : kObjectIDKinds)
        AFirst.*kind.Field = -1;
    for (const TskObjectIDKind& kind : kObjectIDKinds) {
        const int64_t count = ACounts.*kind.Field;
        if (count <= 0)
            continue;
        const int32_t result = (AConnection.*kind.Reserve)(int32_t(count), AFirst.*kind.Field);
        if (result != 1)
            return result;
    }
    return 1;
}

bool ObjectIDBlocksComplete(const TskObjectIDs& ACounts, const TskObjectIDs& AFirst)
{
    for (const TskObjectIDKind& kind : kObjectIDKinds)
        if (ACounts.*kind.Field > 0 && AFirst.*kind.Field == -1)
            return false;
    return true;
}

bool ObjectIDsMatchCounts(const TskObjectIDs& ACounts, const TskObjectIDs& AFirst, const TskObjectIDs& ANext)
{
    for (const TskObjectIDKind& kind : kObjectIDKinds)
        if (ACounts.*kind.Field > 0 && ANext.*kind.Field - AFirst.*kind.Field != ACounts.*kind.Field)
            return false;
    return true;
}

bool ObjectIDsNeeded(const TskObjectIDs& ACounts)
{
    for (const TskObjectIDKind& kind : kObjectIDKinds)
        if (ACounts.*kind.Field > 0)
            return true;
    return false;
}
