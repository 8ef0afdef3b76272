#include "MLK_SecurityData.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectType.h"

using namespace kvp::db;

namespace {

constexpr int32_t StagedLinksTimeout = 180;

void KeyParameters(TskMeshvaultADOStoredProc& AProcedure, const char* ABB, const char* AID, const TskObjectKey& AKey)
{
    AProcedure.CreateParameter(QString::fromLatin1(ABB), ftInteger, pdInput, 0, AKey.Birthbase);
    AProcedure.CreateParameter(QString::fromLatin1(AID), ftLargeint, pdInput, 0, qint64(AKey.Identifier));
}

void TypeParameters(TskMeshvaultADOStoredProc& AProcedure, const TskObjectTypeKey& AKey, FieldType AIdType)
{
    AProcedure.CreateParameter(QStringLiteral("OTBB"), ftInteger, pdInput, 0, AKey.Birthbase);
    AProcedure.CreateParameter(QStringLiteral("OTID"), AIdType, pdInput, 0, AKey.Identifier);
}

TskObjectKey RowKey(Dataset& ARows, const char* ABB, const char* AID)
{
    return TskObjectKey::Create(ARows.fieldByName(QLatin1String(ABB)).asInteger(),
                                ARows.fieldByName(QLatin1String(AID)).asLargeInt());
}

}  // namespace

TlkSecurityData::TlkSecurityData(TlkMeshvault* AMeshvault) : TKernObject(AMeshvault->Connection()), FMeshvault(AMeshvault) {}

int32_t TlkSecurityData::Called(const QString& AProcedure, const QString& ASite,
                                const std::function<void(TskMeshvaultADOStoredProc&)>& AParameters,
                                const std::function<void(TskMeshvaultADOStoredProc&)>& ARead, int32_t ATimeout)
{
    const int32_t connected = FMeshvaultConnection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc procedure(FMeshvaultConnection->GetADOConnection());
        if (ATimeout > 0)
            procedure.SetCommandTimeout(ATimeout);
        procedure.SetProcedureName(AProcedure);
        procedure.ClearParameters();
        AParameters(procedure);
        if (ARead) {
            procedure.Open();
            ARead(procedure);
        } else {
            procedure.ExecProc();
        }
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, ASite);
    }
}

int32_t TlkSecurityData::GetRoleDomainPositionKeys(TlkMeshvaultObject& AObject, const TskObjectKey& AUserKey,
                                                   const TskObjectKey& AAppKey, TlkRoleDomainPositionKeys& AKeys)
{
    AKeys.clear();
    const TlkRoleDomainPositionKeys& creation = AObject.SecurityAccess().ObjectSecurity().FCreationDomainKeys;
    if (!creation.isEmpty()) {
        AKeys = creation;
        return 1;
    }
    return Called(
        QStringLiteral("dbo.LKMV_GRPK"), QStringLiteral("GRPK"),
        [&](TskMeshvaultADOStoredProc& AProcedure) {
            KeyParameters(AProcedure, "ABB", "AID", AAppKey);
            KeyParameters(AProcedure, "UBB", "UID", AUserKey);
            TypeParameters(AProcedure, AObject.ObjectType()->Key(), ftLargeint);
        },
        [&](TskMeshvaultADOStoredProc& AProcedure) {
            Dataset& rows = AProcedure.Dataset();
            for (rows.first(); !rows.eof(); rows.next())
                AKeys.append(TlkRoleDomainPositionKey{
                    TlkRoleDomainKey{RowKey(rows, "RBB", "RID"), RowKey(rows, "DBB", "DID"), TskObjectKey::Create(0, 0)},
                    RowKey(rows, "NBB", "NID")});
        });
}

int32_t TlkSecurityData::Add(TlkMeshvaultObject& AObject, const TskObjectKey& AUserKey, const TskObjectKey& AAppKey)
{
    TlkRoleDomainPositionKeys positions;
    if (const int32_t found = GetRoleDomainPositionKeys(AObject, AUserKey, AAppKey, positions); found != 1)
        return found;
    const TskObjectTypeKey type = AObject.ObjectType()->Key();
    for (const TlkRoleDomainPositionKey& position : positions)
        if (const int32_t added =
                AddAt(AObject.Key(), type, AUserKey, position.DomainRoleKey, position.PositionKey, AAppKey, false);
            added != 1)
            return added;
    return AddAtRootPositions(AObject.Key(), type);
}

int32_t TlkSecurityData::Remove(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                                const TskObjectKey& AUserKey)
{
    return Called(QStringLiteral("dbo.LKMV_MDAO"), QStringLiteral("MUA"), [&](TskMeshvaultADOStoredProc& AProcedure) {
        KeyParameters(AProcedure, "HOBB", "HOID", FMeshvaultConnection->HomeOrganizationKey);
        TypeParameters(AProcedure, AObjectTypeKey, ftInteger);
        KeyParameters(AProcedure, "UBB", "UID", AUserKey);
        KeyParameters(AProcedure, "OBB", "OID", AObjectKey);
    });
}

int32_t TlkSecurityData::AddAt(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                               const TskObjectKey& AUserKey, const TlkRoleDomainKey& ADomainRoleKey,
                               const TskObjectKey& APositionKey, const TskObjectKey&, bool AAddRootPositions)
{
    const int32_t added = AddAtPosition(AObjectKey, AObjectTypeKey, AUserKey, ADomainRoleKey, APositionKey);
    return AAddRootPositions && added == 1 ? AddAtRootPositions(AObjectKey, AObjectTypeKey) : added;
}

int32_t TlkSecurityData::AddAtPosition(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                                       const TskObjectKey& AUserKey, const TlkRoleDomainKey& ADomainRoleKey,
                                       const TskObjectKey& APositionKey)
{
    return Called(QStringLiteral("dbo.LKMV_ATSDP"), QStringLiteral("ATSDP"), [&](TskMeshvaultADOStoredProc& AProcedure) {
        KeyParameters(AProcedure, "HOBB", "HOID", FMeshvaultConnection->HomeOrganizationKey);
        KeyParameters(AProcedure, "UBB", "UID", AUserKey);
        KeyParameters(AProcedure, "OBB", "OID", AObjectKey);
        TypeParameters(AProcedure, AObjectTypeKey, ftLargeint);
        KeyParameters(AProcedure, "NBB", "NID", APositionKey);
        KeyParameters(AProcedure, "DBB", "DID", ADomainRoleKey.DomainKey);
        KeyParameters(AProcedure, "RBB", "RID", ADomainRoleKey.RoleKey);
    });
}

int32_t TlkSecurityData::AddAtRootPositions(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey)
{
    return Called(QStringLiteral("dbo.LKMV_ATSDRP"), QStringLiteral("ATSDRP"), [&](TskMeshvaultADOStoredProc& AProcedure) {
        KeyParameters(AProcedure, "HOBB", "HOID", FMeshvaultConnection->HomeOrganizationKey);
        KeyParameters(AProcedure, "OBB", "OID", AObjectKey);
        TypeParameters(AProcedure, AObjectTypeKey, ftLargeint);
    });
}

int32_t TlkSecurityData::SynchronizeStagedLinks()
{
    return Called(
        QStringLiteral("dbo.LKMV_SSSTGLNK"), QStringLiteral("SSSTGLNK"),
        [&](TskMeshvaultADOStoredProc& AProcedure) {
            KeyParameters(AProcedure, "HOBB", "HOID", FMeshvaultConnection->HomeOrganizationKey);
            KeyParameters(AProcedure, "UBB", "UID", FMeshvaultConnection->CurrentAssociateKey);
            AProcedure.CreateParameter(QStringLiteral("ACT"), ftInteger, pdInput, 0, 1);
        },
        {}, StagedLinksTimeout);
}

QString TlkSecurityData::ObjectTypeKeysText(const TskObjectTypeKeys& AObjectTypeKeys)
{
    QStringList items;
    for (const TskObjectTypeKey& key : AObjectTypeKeys)
        items << QString::number(key.Birthbase) << QString::number(key.Identifier);
    return items.join(u';');
}

int32_t TlkSecurityData::RequestInstancesSync(const TskObjectTypeKeys& AObjectTypeKeys)
{
    const QString text = ObjectTypeKeysText(AObjectTypeKeys);
    const auto parameters = [&](TskMeshvaultADOStoredProc& AProcedure) {
        KeyParameters(AProcedure, "HOBB", "HOID", FMeshvaultConnection->HomeOrganizationKey);
        AProcedure.CreateParameter(QStringLiteral("OTKeys"), ftWideMemo, pdInput, int32_t(text.size()) + 1, text);
    };
    const int32_t removed = Called(QStringLiteral("dbo.LKMV_SOTRSRDR"), QStringLiteral("SOTRSRDR"), parameters);
    return removed == 1 ? Called(QStringLiteral("dbo.LKMV_SOTDSDDR"), QStringLiteral("SOTDSDDR"), parameters) : removed;
}
