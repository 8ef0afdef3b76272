#include "MLK_SecurityGroup.h"

#include "MLK_Meshvault.h"
#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityRole.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

namespace {

constexpr int32_t AssignmentsTimeout = 180;

}  // namespace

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
    if (!ADataSet)
        return SecurityAssignmentsNoDataSet;
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    if (const int32_t connected = connection->IsConnected(); connected != 1)
        return connected;
    try {
        const TskObjectKey user = GetPersonalUserKey();
        ADataSet->Close();
        ADataSet->SetConnection(connection->GetADOConnection());
        ADataSet->Command().setCommandType(kvp::db::cmdStoredProc);
        ADataSet->Command().setCommandText(QStringLiteral("dbo.LKMV_GGA"));
        ADataSet->SetCommandTimeout(AssignmentsTimeout);
        ADataSet->ClearParameters();
        ADataSet->CreateParameter(QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInput, 0, Key().Birthbase);
        ADataSet->CreateParameter(QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  QVariant::fromValue<qint64>(Key().Identifier));
        ADataSet->CreateParameter(QStringLiteral("UBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, user.Birthbase);
        ADataSet->CreateParameter(QStringLiteral("UID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  QVariant::fromValue<qint64>(user.Identifier));
        (void)AMode;
        ADataSet->Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GA"));
    }
}

int32_t TlkSecurityGroup::AddToObjectWriteQueue(IlkObjectWriteQueue& AQueue)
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
