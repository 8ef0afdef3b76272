#include "MLK_CreationalStateObject.h"

#include "MLK_Meshvault.h"
#include "MLK_ObjectDeletion.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_RecordMachinery.h"

TlkCreationalStateObject::TlkCreationalStateObject(TlkMeshvault* AMeshvault)
    : TKernObject(AMeshvault->Connection())
    , FMeshvault(AMeshvault)
{
}

int32_t TlkCreationalStateObject::Add(const TskObjectKey& AObjectKey)
{
    TskMeshvaultConnection* connection = MeshvaultConnection();
    if (const int32_t connected = connection->IsConnected(); connected != 1)
        return connected;
    try {
        const TskObjectKey user = FMeshvault->CurrentAssociateKey();
        const TskObjectKey& home = connection->HomeOrganizationKey;
        TdbParameterList p;
        p.Integer(QStringLiteral("OBB"), AObjectKey.Birthbase).Largeint(QStringLiteral("OID"), AObjectKey.Identifier);
        p.Integer(QStringLiteral("UBB"), user.Birthbase).Largeint(QStringLiteral("UID"), user.Identifier);
        p.Integer(QStringLiteral("HOBB"), home.Birthbase).Largeint(QStringLiteral("HOID"), home.Identifier);
        RunOrAppendProcedure(connection, QStringLiteral("dbo.LKMV_ACSO"), p, nullptr);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("ACSO"));
    }
}

int32_t TlkCreationalStateObject::Remove(const TskObjectKey& AObjectKey)
{
    TskMeshvaultConnection* connection = MeshvaultConnection();
    if (const int32_t connected = connection->IsConnected(); connected != 1)
        return connected;
    try {
        TdbParameterList p;
        p.Integer(QStringLiteral("OBB"), AObjectKey.Birthbase).Largeint(QStringLiteral("OID"), AObjectKey.Identifier);
        RunOrAppendProcedure(connection, QStringLiteral("dbo.LKMV_RCSO"), p, nullptr);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("RCSO"));
    }
}

int32_t TlkCreationalStateObject::RemoveAllForCurrentHO()
{
    return RemoveAll(QStringLiteral("dbo.LKMV_GHOCSO"), QStringLiteral("HOBB"), QStringLiteral("HOID"),
                     MeshvaultConnection()->HomeOrganizationKey, QStringLiteral("GHOCSO"));
}

int32_t TlkCreationalStateObject::RemoveAllForCurrentUser()
{
    return RemoveAll(QStringLiteral("dbo.LKMV_GUCSO"), QStringLiteral("UBB"), QStringLiteral("UID"),
                     FMeshvault->CurrentAssociateKey(), QStringLiteral("GUCSO"));
}

int32_t TlkCreationalStateObject::RemoveAll(const QString& AProcedure, const QString& ABB, const QString& AID,
                                            const TskObjectKey& AKey, const QString& ASite)
{
    TskMeshvaultConnection* connection = MeshvaultConnection();
    if (const int32_t connected = connection->IsConnected(); connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc proc(connection->GetADOConnection());
        proc.SetProcedureName(AProcedure);
        proc.CreateParameter(ABB, kvp::db::ftInteger, kvp::db::pdInput, 0, AKey.Birthbase);
        proc.CreateParameter(AID, kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(AKey.Identifier));
        proc.Open();
        TlkObjectDeletion deletion(FMeshvault);
        int32_t result = 1;
        for (kvp::db::Dataset& rows = proc.Dataset(); result == 1 && !rows.eof(); rows.next()) {
            const TskObjectKey object = TskObjectKey::Create(rows.fieldByName(QStringLiteral("OBB")).asInteger(),
                                                             rows.fieldByName(QStringLiteral("OID")).asLargeInt());
            const TskObjectTypeKey type = TskObjectTypeKey::Create(0, rows.fieldByName(QStringLiteral("OTBB")).asInteger(),
                                                                   rows.fieldByName(QStringLiteral("OTID")).asInteger());
            TskObjectKeys outdated;
            result = deletion.DeleteObject(object, type, FMeshvault->CurrentAssociateKey(), outdated, true);
            if (result == 1)
                result = Remove(object);
        }
        return result;
    } catch (const std::exception& E) {
        return HandleException(E, ASite);
    }
}
