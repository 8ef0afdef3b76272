#include "MLK_SystemFiles.h"

#include "MLK_Meshvault.h"
#include "MLK_Utilities.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"

TlkSystemFile::TlkSystemFile(TlkMeshvault* AMeshvault)
    : TlkDataObject(AMeshvault, SystemFileObjectTypeKey)
{
}

uint8_t TlkSystemFile::GetSystemFileType()
{
    return uint8_t(ChoiceOr(SystemFileTypePropertyKey, 255));
}

int32_t TlkSystemFile::WriteWithScript(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                                       TskMeshvaultScript* AScript, int32_t AMode)
{
    const uint8_t type = GetSystemFileType();
    if (type == 8 || type == 9) {
        if (!MatchKeys(OwnerKey(), SystemHomeOrganizationKey)) {
            HOBB = SystemHomeOrganizationKey.Birthbase;
            HOID = SystemHomeOrganizationKey.Identifier;
            SetRecordChanged();
        }
        for (int32_t i = 0; i < PropertyCount(); ++i)
            PropertyByIndex(i)->ResetOwnerKey(SystemHomeOrganizationKey);
    }
    return TlkDataObject::WriteWithScript(ADateTime, AWriterKey, AScript, AMode);
}

TlkWindowsFilePath::TlkWindowsFilePath(TlkMeshvault* AMeshvault)
    : TlkDataObject(AMeshvault, WindowsFilePathObjectTypeKey)
{
}

int32_t TlkWindowsFilePath::GetPassword(QString& APassword)
{
    return GetSealedText(WindowsFilePathPasswordPropertyKey, APassword, QStringLiteral("GP"));
}

int32_t TlkWindowsFilePath::SetPassword(const QString& APassword)
{
    return SetSealedText(WindowsFilePathPasswordPropertyKey, APassword, QStringLiteral("SP"));
}

int32_t TlkWindowsFilePath::Connect()
{
    QString password;
    const int32_t result = GetPassword(password);
    if (result != 1)
        return result;
    return ConnectShare(Path().value_or(QString()), UserName().value_or(QString()), password);
}

int32_t TlkWindowsFilePath::Disconnect()
{
    return DisConnectShare(Path().value_or(QString()), true);
}

TlkAssociatePersonalSettingsReader::TlkAssociatePersonalSettingsReader(TlkMeshvault* AMeshvault)
    : TKernObject(AMeshvault->Connection())
    , FMeshvault(AMeshvault)
{
}

int32_t TlkAssociatePersonalSettingsReader::Read(const QString& AProcedure, const QString& APrefix,
                                                 const TskObjectKey& AObjectKey, TskObjectKey& AKey)
{
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    if (!connection->LoggedIn())
        return MeshvaultNotConnected;
    try {
        const TskObjectKey associate = FMeshvault->CurrentAssociateKey();
        TskMeshvaultADOStoredProc proc(connection->GetADOConnection());
        proc.SetProcedureName(AProcedure);
        proc.CreateParameter(APrefix + QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInput, 0, AObjectKey.Birthbase);
        proc.CreateParameter(APrefix + QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                             qint64(AObjectKey.Identifier));
        proc.CreateParameter(QStringLiteral("UBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, associate.Birthbase);
        proc.CreateParameter(QStringLiteral("UID"), kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(associate.Identifier));
        proc.Open();
        kvp::db::Dataset& rows = proc.Dataset();
        if (rows.recordCount() < 1)
            return 20;
        rows.first();
        AKey = TskObjectKey::Create(rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                    rows.fieldByName(QStringLiteral("ID")).asLargeInt());
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("VFPSR"));
    }
}

int32_t TlkAssociatePersonalSettingsReader::GetViewFilterPersonalSettingsKey(const TskObjectKey& AViewFilterKey,
                                                                            TskObjectKey& AKey)
{
    return Read(QStringLiteral("dbo.LKMV_GVFPSK"), QStringLiteral("VF"), AViewFilterKey, AKey);
}

int32_t TlkAssociatePersonalSettingsReader::GetViewPersonalSettingsKey(const TskObjectKey& AViewKey, TskObjectKey& AKey)
{
    return Read(QStringLiteral("dbo.LKMV_GVPSK"), QStringLiteral("V"), AViewKey, AKey);
}
