#include "MLK_ObjectDeletion.h"

#include "MLK_Meshvault.h"
#include "MLK_ObjectTimeStampWriter.h"

#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_OutdatedGVMarker.h"
#include "MSK_RecordMachinery.h"

inline constexpr int32_t ObjectDeleteTimeoutSeconds = 180;

TlkObjectDeletion::TlkObjectDeletion(TlkMeshvault* AMeshvault)
    : TKernObject(AMeshvault->Connection())
    , FMeshvault(AMeshvault)
{
}

int32_t TlkObjectDeletion::DeleteObject(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                                        const TskObjectKey& AAssociateKey, TskObjectKeys& AOutdatedKeys,
                                        bool ACheckSubObjects)
{
    TskMeshvaultConnection* connection = MeshvaultConnection();
    if (const int32_t connected = connection->IsConnected(); connected != 1)
        return connected;
    TskObjectPropertyValueDateTime at = UnsetObjectPropertyValueDateTime;
    if (const int32_t now = connection->CurrentDateTimeUTC(at); now != 1)
        return now;
    const int32_t result = DeleteInTransaction(AObjectKey, AObjectTypeKey, AAssociateKey, AOutdatedKeys, ACheckSubObjects, at);
    if (result == 1)
        TlkWriteUpdatedInstanceTimeStampAction(connection).Execute(AObjectKey, at, nullptr);  // its failure stays its own
    return result;
}

int32_t TlkObjectDeletion::DeleteInTransaction(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                                               const TskObjectKey& AAssociateKey, TskObjectKeys& AOutdatedKeys,
                                               bool ACheckSubObjects, const TskObjectPropertyValueDateTime& AAt)
{
    TskMeshvaultConnection* connection = MeshvaultConnection();
    TskMeshvaultADOConnection* ado = connection->GetADOConnection();
    // Joined when the caller holds a transaction: then the caller commits or rolls back.
    const bool own = !ado->inTransaction();
    try {
        if (own)
            ado->beginTrans();
        TskOutdatedGVMarker marker(connection, FMeshvault->ObjectTypeList());
        const int32_t marked = marker.NotifyObjectDeleted(AAt, AObjectKey, AObjectTypeKey);
        if (marked != 1) {
            if (own)
                ado->RollbackTrans();
            return marked;
        }
        AOutdatedKeys = marker.FLastOutdatedObjectKeys;
        const TskObjectKey home = FMeshvault->CurrentHomeOrganizationKey();
        TdbParameterList p;
        p.Integer(QStringLiteral("OBB"), AObjectKey.Birthbase).Largeint(QStringLiteral("OID"), AObjectKey.Identifier);
        p.Integer(QStringLiteral("OPVOBB"), AAssociateKey.Birthbase).Largeint(QStringLiteral("OPVOID"), AAssociateKey.Identifier);
        p.Integer(QStringLiteral("HOBB"), home.Birthbase).Largeint(QStringLiteral("HOID"), home.Identifier);
        p.Integer(QStringLiteral("DAT"), AAt.Date).Integer(QStringLiteral("TIM"), AAt.Time);
        p.Boolean(QStringLiteral("CHECKSUBOBJECTCANDELETE"), ACheckSubObjects);
        RunOrAppendProcedure(connection, QStringLiteral("dbo.LKMV_O_D"), p, nullptr, TdbScriptForm::TextLine,
                             ObjectDeleteTimeoutSeconds);
        if (own)
            ado->commitTrans();
        return 1;
    } catch (const std::exception& E) {
        if (own)
            ado->RollbackTrans();
        return FMeshvault->HandleException(E, QStringLiteral("DO"));
    }
}

int32_t TlkObjectDeletion::MarkObjectAsDeleted(const TskObjectKey& AObjectKey)
{
    TskMeshvaultConnection* connection = MeshvaultConnection();
    if (const int32_t connected = connection->IsConnected(); connected != 1)
        return connected;
    try {
        TdbParameterList p;
        p.Integer(QStringLiteral("OBB"), AObjectKey.Birthbase).Largeint(QStringLiteral("OID"), AObjectKey.Identifier);
        p.Integer(QStringLiteral("STAT"), 2);
        RunOrAppendProcedure(connection, QStringLiteral("dbo.SKO_STAT_U"), p, nullptr);
        return 1;
    } catch (const std::exception& E) {
        return FMeshvault->HandleException(E, QStringLiteral("MOAD"));
    }
}

bool TlkObjectDeletion::IsAdministrativeLogin() const
{
    return MeshvaultConnection()->Username().compare(AdministrativeLoginName(), Qt::CaseInsensitive) == 0;
}

int32_t TlkObjectDeletion::CurrentUserIsAdmin()
{
    if (IsAdministrativeLogin())
        return 1;
    return FMeshvault->AssociateIsAdmin(FMeshvault->CurrentAssociateKey(), FMeshvault->CurrentHomeOrganizationKey());
}

int32_t TlkObjectDeletion::CurrentUserHasMeshvaultAdminCredentials()
{
    if (IsAdministrativeLogin())
        return MeshvaultConnection()->SQLLoginIsServerRoleMember(QStringLiteral("sysadmin"));
    return FMeshvault->UserHasMeshvaultAdminCredentials(MeshvaultConnection()->Username(), FMeshvault->CurrentAssociateKey(),
                                                        FMeshvault->CurrentHomeOrganizationKey());
}
