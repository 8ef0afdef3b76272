#include "MLK_SecurityRights.h"

#include <algorithm>

#include "MSK_MeshvaultConnection.h"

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

void MergePropertyRights(TlkObjectTypePropertyRights& AList, const TlkObjectTypePropertyRights& ASource)
{
    for (const TlkObjectTypePropertyRight& source : ASource) {
        TlkObjectTypePropertyRight* entry = nullptr;
        for (TlkObjectTypePropertyRight& present : AList)
            if (MatchKeys(present.ObjectTypeKey, source.ObjectTypeKey) &&
                MatchKeys(present.ObjectTypePropertyKey, source.ObjectTypePropertyKey)) {
                entry = &present;
                break;
            }
        if (!entry) {
            AList.append(source);
            continue;
        }
        entry->CombinedSecurityRights = TlkPropertyRightRights::FromBits(
            uint8_t(entry->CombinedSecurityRights.Bits() | source.CombinedSecurityRights.Bits()));
        for (const TlkRolePositionSecurityRight& right : source.RolePositionSecurityRights)
            if (std::none_of(entry->RolePositionSecurityRights.cbegin(), entry->RolePositionSecurityRights.cend(),
                             [&](const TlkRolePositionSecurityRight& A) { return SameRolePositionRight(A, right); }))
                entry->RolePositionSecurityRights.append(right);
    }
}

void TlkFixedObjectKeys::Clear()
{
    FixedFilterKeys.clear();
    FixedLimitationKeys.clear();
}

QString KeyListText(const TskObjectKeys& AKeys)
{
    QStringList parts;
    for (const TskObjectKey& key : AKeys)
        parts << QString::number(key.Birthbase) << QString::number(key.Identifier);
    return parts.join(u';');
}

bool IsAppSecurityOverridden(const TskMeshvaultConnection& AConnection, const TskObjectKey& AAppKey)
{
    return AConnection.CanOverrideSecurityByApplication() || AAppKey.IsUndefinedKey();
}
