#include "MLK_PersonDataObject.h"

#include "MLK_DataObjectLists.h"
#include "MLK_LoginStatements.h"
#include "MLK_Meshvault.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"
#include "MSK_RecordMachinery.h"

#include "DbError.h"

TlkPersonDataObject::TlkPersonDataObject(TlkMeshvault* AMeshvault, TskObject* ABasedOnObject)
    : TlkDataObject(AMeshvault, PersonObjectTypeKey, ABasedOnObject, UndefinedAppKey)
{
    HOBB = SystemHomeOrganizationKey.Birthbase;
    HOID = SystemHomeOrganizationKey.Identifier;
}

int32_t TlkPersonDataObject::Failed(int32_t ACode, const QString& AText, const QString& ASite)
{
    AddMessage(AText, ASite);
    return ACode;
}

// ---- user name

QString TlkPersonDataObject::GetUsername() const
{
    return SourceText(PersonUsernamePropertyKey).value_or(QString::fromUtf16(MissingTextMarker));
}

void TlkPersonDataObject::SetUsername(const QString& AName)
{
    SetSourceText(PersonUsernamePropertyKey, AName);
}

int32_t TlkPersonDataObject::UsernameAvailable() const
{
    const std::optional<QString> name = SourceText(PersonUsernamePropertyKey);
    return name && !name->isEmpty() ? 1 : UsernameNotAvailable;
}

int32_t TlkPersonDataObject::LoginAccountAvailable()
{
    int32_t result = UsernameAvailable();
    if (result == 1)
        result = FMeshvaultConnection->SQLLoginExists(GetUsername());
    if (result == 1)
        result = FMeshvaultConnection->SQLUserExists(GetUsername());
    return result;
}

int32_t TlkPersonDataObject::NameHeldByAnotherPerson(const QString& AName, bool& AHeld)
{
    AHeld = false;
    bool inUse = false;
    int32_t result = FMeshvault->IsUsernameInUse(AName, inUse);
    if (result != 1 || !inUse)
        return result;
    if (AName.toLower() == AdministrativeLoginName().toLower()) {
        AHeld = true;
        return 1;
    }
    TskObjectKeys holders;
    result = FMeshvault->GetUsernameHolders(AName, holders);
    for (const TskObjectKey& holder : holders)
        if (!MatchKeys(holder, Key()))
            AHeld = true;
    return result;
}

int32_t TlkPersonDataObject::RunStatement(const QString& AStatement, const QStringList& ASecrets,
                                          const QString& ASite, const QString& AComplexitySite)
{
    try {
        ExecuteLoginStatement(FMeshvaultConnection, AStatement, ASecrets);
        return 1;
    } catch (const kvp::db::DatabaseError& E) {
        // The server refuses a password it finds too weak as a failed command.
        if (!AComplexitySite.isEmpty() && E.number() == kvp::db::kCommandError)
            return Failed(PasswordNotComplexEnough, QStringLiteral("SQL Login Password is not Complex Enough"),
                          AComplexitySite);
        return HandleException(E, ASite);
    } catch (const std::exception& E) {
        return HandleException(E, ASite);
    }
}

void TlkPersonDataObject::UndoCreated(const QString& AName, bool ALogin, bool AUser)
{
    if (AUser)
        RunStatement(TlkLoginStatements::DropUser(AName), {}, QStringLiteral("SLA8"));
    if (ALogin)
        RunStatement(TlkLoginStatements::DropLogin(AName), {}, QStringLiteral("SLA8"));
}

int32_t TlkPersonDataObject::CheckNewLoginName(const QString& AName, int32_t ANotInSyncCode, const QString& ASitePrefix)
{
    const auto site = [&](int ANumber) { return ASitePrefix + QString::number(ANumber); };
    if (RecordState() != drsSync)
        return Failed(ANotInSyncCode, QStringLiteral("Person not in sync"), site(1));
    if (AName.isEmpty())
        return Failed(UsernameNotAvailable, QStringLiteral("Username not available"), site(1));
    bool held = false;
    const int32_t result = NameHeldByAnotherPerson(AName, held);
    if (result != 1)
        return Failed(result, QStringLiteral("Checking IsUsernameInUse returns error"), site(2));
    if (held)
        return Failed(UsernameInUseByAnotherPerson, QStringLiteral("Username already in use by another Person"), site(3));
    return 1;
}

int32_t TlkPersonDataObject::SetLoginAccount(const TskObjectKey& AWriterKey, const QString& ALoginName)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    int32_t result = CheckNewLoginName(ALoginName, SetLoginAccountNotInSync, QStringLiteral("SLA"));
    if (result != 1)
        return result;
    result = FMeshvaultConnection->SQLLoginExists(ALoginName);
    if (result == SQLLoginNotExists)
        return Failed(result, QStringLiteral("Login not available"), QStringLiteral("SLA6"));
    if (result != 1)
        return Failed(result, QStringLiteral("Checking SQLLoginExists returns error"), QStringLiteral("SLA5"));
    result = FMeshvaultConnection->SQLUserExists(ALoginName);
    const bool createUser = result == SQLUserNotExists;
    if (result != 1 && !createUser)
        return Failed(result, QStringLiteral("Checking SQLUserExists returns error"), QStringLiteral("SLA7"));
    if (createUser && (result = RunStatement(TlkLoginStatements::CreateUser(ALoginName), {}, QStringLiteral("SLA4"))) != 1)
        return result;
    SetUsername(ALoginName);
    result = WriteComplete(AWriterKey);
    if (result != 1)
        UndoCreated(ALoginName, false, createUser);
    return result;
}

int32_t TlkPersonDataObject::SetLoginAccount(const TskObjectKey& AWriterKey, const QString& ALoginName,
                                             const QString& APassword, bool ASetPasswordIfExists)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (RecordState() != drsSync)
        return Failed(SetLoginAccountNotInSync, QStringLiteral("Person not in sync"), QStringLiteral("SLA1"));
    if (ALoginName.isEmpty())
        return Failed(UsernameNotAvailable, QStringLiteral("Username not available"), QStringLiteral("SLA1"));
    bool held = false;
    int32_t result = NameHeldByAnotherPerson(ALoginName, held);
    if (result != 1)
        return Failed(result, QStringLiteral("Username in use"), QStringLiteral("SLA2"));
    if (held)
        return Failed(UsernameInUseByAnotherPerson, QStringLiteral("Username already in use by another Person"),
                      QStringLiteral("SLA3"));
    result = FMeshvaultConnection->SQLLoginExists(ALoginName);
    const bool createLogin = result == SQLLoginNotExists;
    if (result != 1 && !createLogin)
        return Failed(result, QStringLiteral("Checking SQLLoginExists returns error"), QStringLiteral("SLA7"));
    const int32_t userExists = FMeshvaultConnection->SQLUserExists(ALoginName);
    const bool createUser = userExists == SQLUserNotExists;
    if (userExists != 1 && !createUser)
        return Failed(userExists, QStringLiteral("Checking SQLUserExists returns error"), QStringLiteral("SLA6"));
    const QString complexity = QStringLiteral("SLA5");
    if (createLogin)
        result = RunStatement(TlkLoginStatements::CreateLogin(ALoginName, APassword, FMeshvaultConnection->Database()),
                              {APassword}, QStringLiteral("SLA4"), complexity);
    else if (ASetPasswordIfExists)
        result = RunStatement(TlkLoginStatements::SetPassword(ALoginName, APassword), {APassword},
                              QStringLiteral("SLA4"), complexity);
    if (result == 1 && createUser)
        result = RunStatement(TlkLoginStatements::CreateUser(ALoginName), {}, QStringLiteral("SLA4"));
    if (result == 1) {
        SetUsername(ALoginName);
        result = WriteComplete(AWriterKey);
    }
    if (result != 1)
        UndoCreated(ALoginName, createLogin, createUser);
    return result;
}

int32_t TlkPersonDataObject::ClearLoginAccount(const TskObjectKey& AWriterKey)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (RecordState() != drsSync)
        return Failed(ClearLoginAccountNotInSync, QStringLiteral("Person not in sync"), QStringLiteral("CLA1"));
    if (UsernameAvailable() != 1)
        return Failed(UsernameNotAvailable, QStringLiteral("Username not available"), QStringLiteral("CLA3"));
    const QString name = GetUsername();
    int32_t result = FMeshvaultConnection->SQLUserExists(name);
    if (result == SQLUserNotExists)
        return Failed(result, QStringLiteral("SQL User not available"), QStringLiteral("CLA5"));
    if (result != 1)
        return Failed(result, QStringLiteral("Checking SQLUserExits returns error"), QStringLiteral("CLA4"));
    result = RunStatement(TlkLoginStatements::DropUser(name), {}, QStringLiteral("CLA5"));
    if (result != 1)
        return result;
    SetUsername(QString());
    return WriteComplete(AWriterKey);
}

int32_t TlkPersonDataObject::ChangeUserName(const QString& ANewName)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    const QString current = GetUsername();
    if (ANewName == current)
        return 1;
    int32_t result = CheckNewLoginName(ANewName, ChangeUserNameNotInSync, QStringLiteral("CUN"));
    if (result != 1)
        return result;
    result = FMeshvaultConnection->SQLLoginExists(current);
    if (result == SQLLoginNotExists)
        return Failed(result, QStringLiteral("Login does not exist"), QStringLiteral("CUN6"));
    if (result != 1)
        return Failed(result, QStringLiteral("Checking SQLoginExists returns error"), QStringLiteral("CUN5"));
    result = FMeshvaultConnection->SQLUserExists(current);
    if (result == SQLUserNotExists)
        return Failed(result, QStringLiteral("SQL User does not exist"), QStringLiteral("CUN8"));
    if (result != 1)
        return Failed(result, QStringLiteral("Checking SQLUserExists returns error"), QStringLiteral("CUN7"));
    result = RunStatement(TlkLoginStatements::Rename(current, ANewName), {}, QStringLiteral("CUN4"));
    if (result != 1)
        return result;
    SetUsername(ANewName);
    return WriteComplete(FMeshvault->CurrentAssociateKey());
}

int32_t TlkPersonDataObject::AfterPasswordChange(const QString& ANewPassword)
{
    // The session's own login logs in again with its new password.
    if (GetUsername().toLower() == FMeshvaultConnection->Username().toLower())
        return FMeshvaultConnection->ChangePassword(ANewPassword);
    return 1;
}

int32_t TlkPersonDataObject::ChangePassword(const QString& ANewPassword)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (RecordState() != drsSync)
        return Failed(ChangePasswordNotInSync, QStringLiteral("Person not in sync"), QStringLiteral("RP1"));
    if (UsernameAvailable() != 1)
        return Failed(UsernameNotAvailable, QStringLiteral("Username not available"), QStringLiteral("RP3"));
    int32_t result = FMeshvaultConnection->SQLLoginExists(GetUsername());
    if (result == SQLLoginNotExists)
        return Failed(result, QStringLiteral("SQL Login not available"), QStringLiteral("RP5"));
    if (result != 1)
        return Failed(result, QStringLiteral("Checking SQLLoginExists returns error"), QStringLiteral("RP4"));
    result = RunStatement(TlkLoginStatements::SetPassword(GetUsername(), ANewPassword), {ANewPassword},
                          QStringLiteral("RP6"), QStringLiteral("RP7"));
    return result == 1 ? AfterPasswordChange(ANewPassword) : result;
}

int32_t TlkPersonDataObject::ChangePassword(const QString& AOldPassword, const QString& ANewPassword)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (RecordState() != drsSync)
        return Failed(ChangePasswordNotInSync, QStringLiteral("Person not in sync"), QStringLiteral("RP1"));
    if (UsernameAvailable() != 1)
        return Failed(UsernameNotAvailable, QStringLiteral("Username not available"), QStringLiteral("RP3"));
    const int32_t result =
        RunStatement(TlkLoginStatements::ChangePassword(GetUsername(), ANewPassword, AOldPassword),
                     {ANewPassword, AOldPassword}, QStringLiteral("RP5"), QStringLiteral("RP6"));
    return result == 1 ? AfterPasswordChange(ANewPassword) : result;
}

// ---- associates and home organizations

namespace {

template <typename TAnswer>
int32_t RunPersonProcedure(TlkPersonDataObject& APerson, TskMeshvaultConnection* AConnection, const QString& AProcedure,
                           const QString& ASite, const std::function<void(TskMeshvaultADOStoredProc&)>& AParameters,
                           const TAnswer& AAnswer)
{
    if (!AConnection->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOStoredProc proc(AConnection->GetADOConnection());
        proc.SetProcedureName(AProcedure);
        proc.CreateParameter(QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInput, 0, APerson.Key().Birthbase);
        proc.CreateParameter(QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                             qint64(APerson.Key().Identifier));
        AParameters(proc);
        AAnswer(proc);
        return 1;
    } catch (const std::exception& E) {
        return APerson.HandleException(E, ASite);
    }
}

void ReadKeys(TskMeshvaultADOStoredProc& AProc, const char* ABirthbase, const char* AIdentifier, TskObjectKeys& AKeys)
{
    AProc.Open();
    kvp::db::Dataset& rows = AProc.Dataset();
    for (rows.first(); !rows.eof(); rows.next())
        AKeys.append(TskObjectKey::Create(rows.fieldByName(QString::fromLatin1(ABirthbase)).asInteger(),
                                          rows.fieldByName(QString::fromLatin1(AIdentifier)).asLargeInt()));
}

}  // namespace

int32_t TlkPersonDataObject::GetAssociateKeys(const TskObjectKey& AHomeOrganizationKey, TskObjectKeys& AKeys)
{
    AKeys.clear();
    return RunPersonProcedure(
        *this, FMeshvaultConnection, QStringLiteral("dbo.LKMV_GA"), QStringLiteral("GAK"),
        [&](TskMeshvaultADOStoredProc& AProc) {
            AProc.CreateParameter(QStringLiteral("HOBB"), kvp::db::ftInteger, kvp::db::pdInput, 0,
                                  AHomeOrganizationKey.Birthbase);
            AProc.CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  qint64(AHomeOrganizationKey.Identifier));
        },
        [&](TskMeshvaultADOStoredProc& AProc) { ReadKeys(AProc, "BB", "ID", AKeys); });
}

int32_t TlkPersonDataObject::GetAssociates(TlkAssociateDataObjectList& AList, const TskObjectKey& AHomeOrganizationKey)
{
    TskObjectKeys keys;
    int32_t result = GetAssociateKeys(AHomeOrganizationKey, keys);
    if (result != 1)
        return result;
    for (const TskObjectKey& key : keys) {
        try {
            auto associate = std::make_unique<TlkAssociateDataObject>(FMeshvault, UndefinedObjectKey, nullptr, FAppKey);
            result = associate->ReadByKey(key);
            if (result == 1)
                AList.Add(associate.release());
            else
                AddMessage(associate->Messages(), QStringLiteral("GA"));
        } catch (const std::exception& E) {
            return HandleException(E, QStringLiteral("GA"));
        }
    }
    return result;
}

int32_t TlkPersonDataObject::GetHomeOrganizations(TlkOrganizationDataObjectList& AList)
{
    TskObjectKeys keys;
    int32_t result = GetHomeOrganizationKeys(keys);
    for (const TskObjectKey& key : keys) {
        if (result != 1)
            break;
        try {
            auto organization = std::make_unique<TlkOrganizationDataObject>(FMeshvault, nullptr, FAppKey, false);
            result = organization->ReadByKey(key);
            if (result == 1)
                AList.Add(organization.release());
            else
                AddMessage(organization->Messages(), QStringLiteral("GHO2"));
        } catch (const std::exception& E) {
            return HandleException(E, QStringLiteral("GHO2"));
        }
    }
    return result;
}

int32_t TlkPersonDataObject::GetHomeOrganizationKeys(TskObjectKeys& AKeys)
{
    AKeys.clear();
    return RunPersonProcedure(
        *this, FMeshvaultConnection, QStringLiteral("dbo.LKMV_GHO"), QStringLiteral("GHOK"),
        [](TskMeshvaultADOStoredProc&) {},
        [&](TskMeshvaultADOStoredProc& AProc) { ReadKeys(AProc, "HOBB", "HOID", AKeys); });
}

int32_t TlkPersonDataObject::GetNumberOfAssociates(int32_t& ACount)
{
    ACount = 0;
    return RunPersonProcedure(
        *this, FMeshvaultConnection, QStringLiteral("dbo.LKMV_GNOA"), QStringLiteral("GNOA1"),
        [](TskMeshvaultADOStoredProc& AProc) {
            AProc.CreateParameter(QStringLiteral("COUNT"), kvp::db::ftInteger, kvp::db::pdInputOutput, 0, -1);
        },
        [&](TskMeshvaultADOStoredProc& AProc) {
            AProc.ExecProc();
            ACount = AProc.ParamByName(QStringLiteral("COUNT")).value.toInt();
        });
}

// ---- second factor

QString TlkPersonDataObject::GenerateTOTPPrivateKey()
{
    IlkTwoFactorAuthentication* service = FMeshvault->TwoFactorAuthentication();
    return service ? service->GeneratePrivateKey(TOTPPrivateKeyLength) : QString();
}

int32_t TlkPersonDataObject::SetTOTPPrivateKey(const QString& APrivateKey)
{
    if (APrivateKey.trimmed().isEmpty() || !SourceText(PersonPrivateKeyPropertyKey))
        return 1;
    return SetSealedText(PersonPrivateKeyPropertyKey, APrivateKey, QStringLiteral("STPK"));
}

bool TlkPersonDataObject::HasTOTPPrivateKey() const
{
    const std::optional<QString> stored = SourceText(PersonPrivateKeyPropertyKey);
    return stored && !stored->isEmpty();
}

void TlkPersonDataObject::ResetPrivateKey()
{
    if (SourceText(PersonPrivateKeyPropertyKey))
        SetSourceText(PersonPrivateKeyPropertyKey, QString());
}

int32_t TlkPersonDataObject::ValidateTOTP(const QString& APrivateKey, int32_t AToken, bool ATrustDevice,
                                          TskTrustedDeviceInfo& ADevice)
{
    IlkTwoFactorAuthentication* service = FMeshvault->TwoFactorAuthentication();
    return service && service->ValidateToken(APrivateKey, AToken, TOTPValidationWindow, ATrustDevice, ADevice)
               ? 1
               : TokenDoesNotMatch;
}

int32_t TlkPersonDataObject::ValidateTOTP(int32_t AToken, bool ATrustDevice, TskTrustedDeviceInfo& ADevice)
{
    if (SourceText(PersonPrivateKeyPropertyKey).value_or(QString()).trimmed().isEmpty())
        return PrivateKeyNotAvailable;
    QString plain;
    const int32_t result = GetSealedText(PersonPrivateKeyPropertyKey, plain, QStringLiteral("VTOTP"));
    return result == 1 ? ValidateTOTP(plain, AToken, ATrustDevice, ADevice) : result;
}

// ---- writing

int32_t TlkPersonDataObject::UpdatePersonCaption(TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    const QString caption = GetCaption();
    if (caption == FWrittenCaption)
        return 1;
    try {
        auto proc = std::make_unique<TskMeshvaultADOStoredProc>(FMeshvaultConnection->GetADOConnection());
        proc->SetProcedureName(QStringLiteral("dbo.LKMV_UPSGN"));
        proc->CreateParameter(QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInput, 0, Key().Birthbase);
        proc->CreateParameter(QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(Key().Identifier));
        proc->CreateParameter(QStringLiteral("NAME"), kvp::db::ftWideString, kvp::db::pdInput, 450, caption);
        if (AScript)
            AScript->append(StoredProcedureToText(*proc));
        else
            proc->ExecProc();
        FWrittenCaption = caption;
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("UPSGN"));
    }
}

int32_t TlkPersonDataObject::WriteWithScript(const TskObjectPropertyValueDateTime& ADateTime,
                                             const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript, int32_t AMode)
{
    if (!MatchKeys(OwnerKey(), SystemHomeOrganizationKey)) {
        HOBB = SystemHomeOrganizationKey.Birthbase;
        HOID = SystemHomeOrganizationKey.Identifier;
        SetRecordChanged();
    }
    for (int32_t i = 0; i < PropertyCount(); ++i) {
        TskObjectProperty* property = PropertyByIndex(i);
        TskObjectTypeProperty* typeProperty = property->ObjectTypeProperty();
        if (typeProperty && MatchKeys(typeProperty->OwnerKey(), SystemHomeOrganizationKey) &&
            !MatchKeys(property->OwnerKey(), SystemHomeOrganizationKey))
            property->ResetOwnerKey(SystemHomeOrganizationKey);
    }
    if (AMode == ObjectWriteAll || AMode == ObjectWritePropertiesOnly) {
        const int32_t result = UpdatePersonCaption(AScript);
        if (result != 1)
            return result;
    }
    return TlkDataObject::WriteWithScript(ADateTime, AWriterKey, AScript, AMode);
}
