#include "MLK_SecurityRights.h"

namespace {

bool SameRolePositionRight(const TlkRolePositionSecurityRight& A, const TlkRolePositionSecurityRight& B)
{
    return MatchKeys(A.RoleKey, B.RoleKey) && MatchKeys(A.PositionKey, B.PositionKey) &&
           A.SecurityRights == B.SecurityRights;
}

}  // namespace

void MergeRightsRow(TlkObjectTypePropertyRights& AList, const TskObjectTypeKey& AObjectTypeKey,
                    const TskObjectTypePropertyKey& APropertyKey, const TlkRolePositionSecurityRight& ARight)
{
    for (TlkObjectTypePropertyRight& entry : AList) {
        if (!MatchKeys(entry.ObjectTypeKey, AObjectTypeKey) || !MatchKeys(entry.ObjectTypePropertyKey, APropertyKey))
            continue;
        entry.CombinedSecurityRights =
            TlkPropertyRightRights::FromBits(uint8_t(entry.CombinedSecurityRights.Bits() | ARight.SecurityRights.Bits()));
        for (const TlkRolePositionSecurityRight& present : entry.RolePositionSecurityRights)
            if (SameRolePositionRight(present, ARight))
                return;
        entry.RolePositionSecurityRights.append(ARight);
        return;
    }
    AList.append(TlkObjectTypePropertyRight{AObjectTypeKey, APropertyKey, ARight.SecurityRights, {ARight}});
}

void TlkFixedObjectKeys::Clear()
{
    FixedFilterKeys.clear();
    FixedLimitationKeys.clear();
}
