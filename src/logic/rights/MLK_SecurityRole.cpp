#include "MLK_SecurityRole.h"

#include "MLK_DefinitionLinks.h"
#include "MLK_Meshvault.h"
#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityItems.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"
#include "MSK_PropertyValue.h"

namespace {

constexpr int32_t ObjectTypeNotAvailable = 300;
constexpr int32_t AssignmentsTimeout = 180;

bool Contains(const TskObjectKeys& AKeys, const TskObjectKey& AKey)
{
    for (const TskObjectKey& key : AKeys)
        if (MatchKeys(key, AKey))
            return true;
    return false;
}

void AddKeyParameters(TskMeshvaultADODataset& AProcedure, const QString& APrefix, const TskObjectKey& AKey)
{
    AProcedure.CreateParameter(APrefix + QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInput, 0, AKey.Birthbase);
    AProcedure.CreateParameter(APrefix + QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                               QVariant::fromValue<qint64>(AKey.Identifier));
}

}  // namespace

int32_t InUseAnswer(const QVariant& AReturnValue, int32_t ANullCode)
{
    return AReturnValue.isNull() || !AReturnValue.isValid() ? ANullCode : AReturnValue.toInt();
}

TlkSecurityRole::TlkSecurityRole(TlkMeshvault* AMeshvault)
    : TlkMeshvaultObject(AMeshvault, SecurityRoleObjectTypeKey),
      FSecurityItems(std::make_unique<TlkRoleSecurityItems>(AMeshvault)),
      FRightNodes(std::make_unique<TlkSecurityRightNodes>(AMeshvault, this)),
      FAvailableLimitations(std::make_unique<TlkLimitations>(AMeshvault, this, RoleAvailableLimitationsKey)),
      FNPRTable(std::make_unique<TlkNPRTable>(AMeshvault))
{
    SetValueChoice(RoleKindKey, NewRoleKind);
}

TlkSecurityRole::~TlkSecurityRole() = default;

TskObjectKeys TlkSecurityRole::RolesOnTheWay() const
{
    TskObjectKeys keys = FRolesOnTheWay;
    if (!Key().IsUndefinedKey())
        keys.append(Key());
    return keys;
}

bool TlkSecurityRole::IsOnTheWay(const TskObjectKey& AKey) const
{
    return Contains(FRolesOnTheWay, AKey);
}

int32_t TlkSecurityRole::Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                              const TlkMadeUptoDateNotification& ANotification)
{
    if (IsOnTheWay(Key()))
        return SecurityRoleBelowItself;
    int32_t result = TlkMeshvaultObject::Read(ADateTime, ADataSet, ANotification);
    TskObjectKeys nodes;
    if (result == 1)
        result = GetValueLinks(RoleRightNodesKey, nodes);
    if (result == 1) {
        FRightNodes->Clear();
        result = FRightNodes->Read(ADateTime, nodes);
    }
    if (result == 1)
        result = FAvailableLimitations->Read(ADateTime);
    if (result == 1)
        result = FSecurityItems->Read(Key());
    return result;
}

void TlkSecurityRole::Assign(const TlkSecurityRole* ASource)
{
    if (!ASource)
        return;
    TskObject::Assign(*ASource);
    FRightNodes->Assign(*ASource->FRightNodes);
    FAvailableLimitations->Assign(*ASource->FAvailableLimitations);
    FSecurityItems->Assign(*ASource->FSecurityItems);
}

int32_t TlkSecurityRole::GetDefaultLimitation(TskObjectKey& AKey) const
{
    TskObjectKeys keys;
    const int32_t result = GetValueLinks(RoleDefaultLimitationKey, keys);
    if (result == 1)
        AKey = keys.isEmpty() ? UndefinedObjectKey : keys.first();
    return result;
}

int32_t TlkSecurityRole::ClearDefaultLimitation()
{
    SetValueLinks(RoleDefaultLimitationKey, {});
    return 1;
}

int32_t TlkSecurityRole::GetInformationTypeKey(TskObjectTypeKey& AKey) const
{
    const std::optional<TskObjectTypeKey> type = FirstObjectTypeLink(*this, RoleInformationTypeKey);
    AKey = type.value_or(UndefinedObjectTypeKey);
    return type ? 1 : ObjectTypeNotAvailable;
}

int32_t TlkSecurityRole::SetInformationTypeKey(const TskObjectTypeKey& AKey)
{
    int32_t result = ReplaceObjectTypeLinks(*this, RoleInformationTypeKey, AKey);
    if (result == 1)
        result = ClearDefaultLimitation();
    if (result == 1)
        result = FAvailableLimitations->RemoveAll();
    if (result == 1)
        result = SetCreationRight(0);
    return result;
}

int32_t TlkSecurityRole::PruneEmptyPropertyRights(TlkSecurityRightNode* ANode)
{
    if (!ANode)
        return SecurityObjectNotAvailable;
    TlkPropertyRights* rights = ANode->PropertyRights();
    int32_t result = 1;
    for (int32_t i = rights->Count() - 1; i >= 0 && result == 1; --i) {
        TlkPropertyRight* right = rights->_GetItemsByIndex(i);
        if (!right->GetIsActive())
            continue;
        bool empty = false;
        result = right->IsRightsEmpty(empty);
        if (result != 1 || !empty)
            continue;
        bool isLink = false;
        if (right->IsObjectLinkType(isLink) == 1 && isLink) {
            TlkSecurityRightNode* child = FRightNodes->GetNode(right, ANode);
            result = child ? FRightNodes->RemoveNodeAndChildren(child) : SecurityObjectNotAvailable;
        }
        if (result == 1)
            result = rights->Remove(right);
    }
    const QList<TlkSecurityRightNode*> children = ANode->Items();
    for (qsizetype i = 0; i < children.size() && result == 1; ++i)
        result = PruneEmptyPropertyRights(children[i]);
    return result;
}

int32_t TlkSecurityRole::AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue)
{
    int32_t result = FRightNodes->ReConstructTree();
    if (result == 1 && FRightNodes->Root())
        result = PruneEmptyPropertyRights(FRightNodes->Root());
    TskObjectProperty* nodes = PropertyByTypeKey(RoleRightNodesKey);
    if (result == 1)
        result = FRightNodes->AddToObjectWriteQueue(
            nodes && nodes->PropertyValue() ? nodes->PropertyValue()->ObjectLinks() : nullptr, AQueue);
    if (result == 1)
        result = FAvailableLimitations->AddToObjectWriteQueue(AQueue);
    if (result == 1)
        result = FSecurityItems->AddToObjectWriteQueue(AQueue);
    if (result == 1)
        AQueue.Add(this);
    return result;
}

void TlkSecurityRole::WriteSucceeded()
{
    FRightNodes->WriteSucceeded();
    FAvailableLimitations->WriteSucceeded();
    TlkMeshvaultObject::WriteSucceeded();
    FSecurityItems->WriteSucceeded();
    FRightNodes->ReConstructTree();
}

TdbRecordState TlkSecurityRole::RecordState() const
{
    const TdbRecordState state = TlkMeshvaultObject::RecordState();
    if (state == drsSync && (FRightNodes->RecordState() != drsSync || FAvailableLimitations->RecordState() != drsSync))
        return drsChanged;
    return state;
}

int32_t TlkSecurityRole::Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript)
{
    int32_t result = FRightNodes->Delete(AWriterKey, AScript);
    for (int32_t i = 0; i < FSecurityItems->Count() && result == 1; ++i) {
        TlkSecurityDomain* domain = FSecurityItems->_GetItemsByIndex(i)->Domain();
        result = domain ? domain->Delete(AWriterKey, AScript) : SecurityObjectNotAvailable;
    }
    return result == 1 ? TlkMeshvaultObject::Delete(AWriterKey, AScript) : result;
}

int32_t TlkSecurityRole::AskStore(const QString& AProcedure, const QString& ASite,
                                  const QList<std::pair<QString, TskObjectKey>>& AKeys, int32_t ANotInUse, int32_t ANullCode)
{
    if (Key().IsUndefinedKey())
        return ANotInUse;
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    if (!connection->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOStoredProc procedure(connection->GetADOConnection());
        procedure.SetProcedureName(AProcedure);
        procedure.ClearParameters();
        procedure.CreateParameter(QStringLiteral("RETURN_VALUE"), kvp::db::ftInteger, kvp::db::pdReturnValue, 0, QVariant());
        for (const auto& [prefix, key] : AKeys)
            AddKeyParameters(procedure, prefix, key);
        procedure.ExecProc();
        return InUseAnswer(procedure.ParamByName(QStringLiteral("RETURN_VALUE")).value, ANullCode);
    } catch (const std::exception& E) {
        return HandleException(E, ASite);
    }
}

int32_t TlkSecurityRole::IsOuterLimitationUsedInAssignments(const TskObjectKey& ALimitationKey)
{
    const int32_t memory = FSecurityItems->IsOuterLimitationInUse(ALimitationKey);
    if (memory != SecurityOuterLimitationNotInUse)
        return memory;
    return AskStore(QStringLiteral("dbo.LKMV_IOLU"), QStringLiteral("IOLU"),
                    {{QStringLiteral("R_"), Key()}, {QStringLiteral("OL_"), ALimitationKey}}, SecurityOuterLimitationNotInUse,
                    SecurityOuterLimitationInUseCheckError);
}

int32_t TlkSecurityRole::NodeUsedInAssignments(TlkSecurityRightNode* ANode)
{
    if (!ANode)
        return SecurityObjectNotAvailable;
    if (ANode->Key().IsUndefinedKey())
        return SecurityRightNodeNotInUse;
    int32_t result = FSecurityItems->IsSecurityRightNodeInUse(ANode->Key());
    if (result == SecurityRightNodeNotInUse)
        result = AskStore(QStringLiteral("dbo.LKMV_INUA"), QStringLiteral("LKMV_INUA"), {{QStringLiteral("N_"), ANode->Key()}},
                          SecurityRightNodeNotInUse, SecurityRightNodeInUseCheckError);
    for (qsizetype i = 0; i < ANode->Items().size() && result == SecurityRightNodeNotInUse; ++i)
        result = NodeUsedInAssignments(ANode->Items()[i]);
    return result;
}

int32_t TlkSecurityRole::IsSecurityRightNodeUsedInAssignments(const TskObjectKey& ANodeKey)
{
    if (ANodeKey.IsUndefinedKey())
        return SecurityRightNodeNotInUse;
    return NodeUsedInAssignments(FRightNodes->_GetItemsByKey(ANodeKey));
}

int32_t TlkSecurityRole::IsSubroleUsedInAssignments(const TskObjectKey& ANodeKey, const TskObjectKey& ASubRoleKey)
{
    const int32_t memory = FSecurityItems->IsSubroleInUse(ANodeKey, ASubRoleKey);
    if (memory != SecuritySubroleNotInUse)
        return memory;
    return AskStore(QStringLiteral("dbo.LKMV_ISUA"), QStringLiteral("LKMV_ISUA"),
                    {{QStringLiteral("N_"), ANodeKey}, {QStringLiteral("R_"), ASubRoleKey}}, SecuritySubroleNotInUse,
                    SecuritySubroleInUseCheckError);
}

int32_t TlkSecurityRole::IsUsedAsSubrole()
{
    return AskStore(QStringLiteral("dbo.LKMV_IRUS"), QStringLiteral("IRUS"), {{QStringLiteral("R_"), Key()}},
                    SecurityRoleNotUsedAsSubrole, SecurityRoleSubroleCheckError);
}

int32_t TlkSecurityRole::GetRolesForSubRole(const TskObjectTypeKey& AObjectTypeKey, TskObjectKeys& ARoleKeys)
{
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    if (!connection->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOStoredProc procedure(connection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_GRQSR"));
        procedure.ClearParameters();
        procedure.CreateParameter(QStringLiteral("OTBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, AObjectTypeKey.Birthbase);
        procedure.CreateParameter(QStringLiteral("OTID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  QVariant::fromValue<qint64>(AObjectTypeKey.Identifier));
        procedure.Open();
        ARoleKeys.clear();
        for (kvp::db::Dataset& rows = procedure.Dataset(); !rows.eof(); rows.next())
            ARoleKeys.append(TskObjectKey::Create(rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                                  rows.fieldByName(QStringLiteral("ID")).asLargeInt()));
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GRSR"));
    }
}

int32_t TlkSecurityRole::GetAssignments(TskMeshvaultADODataset* ADataSet, int32_t AMode)
{
    (void)AMode;  // the embedded store runs every call at once
    return OpenAssignments(*this, ADataSet, QStringLiteral("dbo.LKMV_GRA"), {{QString(), Key()}});
}

int32_t OpenAssignments(TlkMeshvaultObject& AOwner, TskMeshvaultADODataset* ADataSet, const QString& AProcedure,
                        const QList<std::pair<QString, TskObjectKey>>& AKeys)
{
    if (!ADataSet)
        return SecurityAssignmentsNoDataSet;
    TskMeshvaultConnection* connection = AOwner.Meshvault()->Connection();
    if (const int32_t connected = connection->IsConnected(); connected != 1)
        return connected;
    try {
        ADataSet->Close();
        ADataSet->SetConnection(connection->GetADOConnection());
        ADataSet->Command().setCommandType(kvp::db::cmdStoredProc);
        ADataSet->Command().setCommandText(AProcedure);
        ADataSet->SetCommandTimeout(AssignmentsTimeout);
        ADataSet->ClearParameters();
        for (const auto& [prefix, key] : AKeys)
            AddKeyParameters(*ADataSet, prefix, key);
        ADataSet->Open();
        return 1;
    } catch (const std::exception& E) {
        return AOwner.HandleException(E, QStringLiteral("GA"));
    }
}
