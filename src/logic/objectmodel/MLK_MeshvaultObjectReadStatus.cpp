#include "MLK_MeshvaultObjectReadStatus.h"

bool TlkMeshvaultObjectReadStatus::PropertyRead(const TskObjectTypePropertyKey& AKey) const
{
    for (const TskObjectTypePropertyKey& key : FProperties)
        if (MatchKeys(key, AKey))
            return true;
    return false;
}

void TlkMeshvaultObjectReadStatus::SetPropertyRead(const TskObjectTypePropertyKey& AKey)
{
    if (!PropertyRead(AKey))
        FProperties.append(AKey);
}
