#include "MLK_ObjectHistory.h"

#include "MLK_AppSecurity.h"
#include "MLK_DefinitionSecurity.h"
#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_RecordMachinery.h"

namespace {

constexpr uint8_t KindReverseLinks = 10;

// Without app security nothing narrows the view.
bool CanViewInstancesOf(TlkMeshvaultObject& AObject, const TskObjectTypeKey& AType)
{
    TlkAppSecurity* security = AObject.AppSecurity();
    return !security || security->ActiveMode().Definitions().CanViewInstancesOf(AType) == 1;
}

}  // namespace

QString GetReverseLinkOTPKeys(TlkMeshvaultObject& AObject)
{
    QString keys;
    TskObjectTypePropertyList* properties = AObject.ObjectType() ? AObject.ObjectType()->Properties() : nullptr;
    for (int32_t i = 0; properties && i < properties->Count(); ++i) {
        TskObjectTypeProperty* property = properties->ItemsByIndex(i);
        if (property->PropertyType()->_GetType() != KindReverseLinks)
            continue;
        const TlkPropertyRightRights rights = AObject.GetPropertyRight(property->Key());
        if (!rights.Contains(prrView) || !rights.Contains(prrViewHistory))
            continue;
        const TskObjectTypePropertyKey forward = property->PropertyType()->LinkObjectTypePropertyKey();
        keys += QString::number(forward.Birthbase) + u';' + QString::number(forward.Identifier) + u';';
    }
    return keys;
}

int32_t GetPropertyValuesDateTimeHistory(TlkMeshvaultObject& AObject, TskMeshvaultADODataset* ADataset)
{
    TskMeshvaultConnection* connection = AObject.MeshvaultConnection();
    const int32_t connected = connection->IsConnected();
    if (connected != 1)
        return connected;
    if (!ADataset) {
        AObject.AddMessage(QStringLiteral("No DataSet supplied"), QStringLiteral("GPVDTH"));
        return 1;
    }
    try {
        const QString reverseLinks = GetReverseLinkOTPKeys(AObject);
        TlkMeshvault* session = AObject.Meshvault();
        ADataset->Close();
        ADataset->SetConnection(connection->GetADOConnection());
        ADataset->Command().setCommandType(kvp::db::cmdStoredProc);
        ADataset->Command().setCommandText(QStringLiteral("dbo.LKMV_O_CHNG_DATTIM"));
        ADataset->SetCommandTimeout(SessionReadTimeout);
        ADataset->ClearParameters();
        const auto key = [](TdbParameterList& AList, const char* ABB, const char* AID, const TskObjectKey& AKey) -> TdbParameterList& {
            return AList.Integer(QString::fromLatin1(ABB), AKey.Birthbase).Largeint(QString::fromLatin1(AID), AKey.Identifier);
        };
        TdbParameterList parameters;
        key(parameters, "ABB", "AID", AObject.GetAppKey());
        key(parameters, "UBB", "UID", session->CurrentAssociateKey());
        key(parameters, "EBB", "EID", session->CurrentAssociateEmployerKey());
        parameters.String(QStringLiteral("OTPKEYS"), reverseLinks, int32_t(reverseLinks.size()) + 1)
            .Integer(QStringLiteral("OTBB"), AObject.OTBB)
            .Integer(QStringLiteral("OTID"), AObject.OTID);
        key(parameters, "OBB", "OID", AObject.Key());
        for (const kvp::db::Parameter& parameter : parameters.Items())
            ADataset->CreateParameter(parameter.name, parameter.type, kvp::db::pdInput, parameter.size, parameter.value);
        ADataset->Open();
        return 1;
    } catch (const std::exception& E) {
        return AObject.HandleException(E, QStringLiteral("GPVDTH"));
    }
}

int32_t ReadObjectCapacitiesHavingInstances(TlkMeshvaultObject& AObject, TlkMeshvaultObjectTypeKeys& AKeys)
{
    TlkMeshvaultObject* included = AObject.IncludedObject();
    if (!included)
        return 1;
    TskMeshvaultConnection* connection = AObject.MeshvaultConnection();
    if (!connection->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOStoredProc proc(connection->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GOTWIHSIO"));
        TdbParameterList()
            .Integer(QStringLiteral("OBB"), included->Key().Birthbase)
            .Largeint(QStringLiteral("OID"), included->Key().Identifier)
            .ApplyTo(proc);
        proc.Open();
        kvp::db::Dataset& rows = proc.Dataset();
        for (rows.first(); !rows.eof(); rows.next()) {
            const kvp::db::Field typeBB = rows.fieldByName(QStringLiteral("O_OTBB"));
            const kvp::db::Field typeID = rows.fieldByName(QStringLiteral("O_OTID"));
            if (typeBB.isNull() || typeID.isNull() || typeBB.asString().isEmpty() || typeID.asString().isEmpty())
                continue;
            const TskObjectTypeKey type = TskObjectTypeKey::Create(0, typeBB.asInteger(), typeID.asInteger());
            const QString text = OTKeyToMeshvaultOTKey(type);
            if (!AKeys.contains(text) && CanViewInstancesOf(AObject, type))
                AKeys.append(text);
        }
        return 1;
    } catch (const std::exception& E) {
        return AObject.HandleException(E, QStringLiteral("GOTWIHSIO"));
    }
}

int32_t GetObjectCapacitiesHavingInstances(TlkMeshvaultObject& AObject, TlkMeshvaultObjectTypeKeys& AKeys)
{
    AKeys.clear();
    if (!AObject.IncludedObject())
        return 1;
    if (!AObject.MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    return ReadObjectCapacitiesHavingInstances(AObject, AKeys);
}
