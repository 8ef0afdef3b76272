#include "MLK_SecurityGroup.h"

#include "MLK_Meshvault.h"
#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityItemsMap.h"
#include "MLK_SecurityRole.h"
#include "MLK_SessionInterfaces.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

TlkSecurityGroup::TlkSecurityGroup(TlkMeshvault* AMeshvault)
    : TlkMeshvaultObject(AMeshvault, SecurityGroupObjectTypeKey),
      FSecurityItems(std::make_unique<TlkGroupSecurityItems>(AMeshvault))
{
}

TlkSecurityGroup::~TlkSecurityGroup() = default;

int32_t TlkSecurityGroup::Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                               const TlkMadeUptoDateNotification& ANotification)
{
    const int32_t result = TlkMeshvaultObject::Read(ADateTime, ADataSet, ANotification);
    return result == 1 ? FSecurityItems->Read(Key()) : result;
}

int32_t TlkSecurityGroup::GetGroupType()
{
    int32_t value = UnreadGroupType;
    return GetValueChoice(GroupTypeKey, value) == 1 ? value : UnreadGroupType;
}

TskObjectKey TlkSecurityGroup::GetPersonalUserKey()
{
    if (GetGroupType() != PersonalGroupType)
        return UndefinedObjectKey;
    TskObjectKeys users;
    return GetValueLinks(GroupUsersKey, users) == 1 && !users.isEmpty() ? users.first() : UndefinedObjectKey;
}

int32_t TlkSecurityGroup::GetAssignments(TskMeshvaultADODataset* ADataSet, int32_t AMode)
{
    (void)AMode;  // the embedded store runs every call at once
    return OpenAssignments(*this, ADataSet, QStringLiteral("dbo.LKMV_GGA"),
                           {{QString(), Key()}, {QStringLiteral("U"), GetPersonalUserKey()}});
}

int32_t TlkSecurityGroup::Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript)
{
    IlkSecurity* security = FMeshvault->Security();
    auto* map = security ? dynamic_cast<TlkSecurityItemsMap*>(security->ItemsMap()) : nullptr;
    int32_t result = 1;
    for (int32_t i = 0; i < FSecurityItems->Count() && result == 1; ++i) {
        TlkSecurityDomain* domain = FSecurityItems->_GetItemsByIndex(i)->Domain();
        if (!domain) {
            result = SecurityObjectNotAvailable;
            break;
        }
        TskObjectKeys groups;
        if (map && map->GetGroupKeysForDomain(domain->Key(), groups) == 1 && groups.size() == 1 &&
            MatchKeys(groups.first(), Key()))
            result = domain->Delete(AWriterKey, AScript);
    }
    return result == 1 ? TlkMeshvaultObject::Delete(AWriterKey, AScript) : result;
}

int32_t TlkSecurityGroup::AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue)
{
    const int32_t result = FSecurityItems->AddToObjectWriteQueue(AQueue);
    if (result == 1)
        AQueue.Add(this);
    return result;
}

void TlkSecurityGroup::WriteSucceeded()
{
    TlkMeshvaultObject::WriteSucceeded();
    FSecurityItems->WriteSucceeded();
}
