#include "MLK_AssociateDataObject.h"

#include "MLK_LanguageDataObjects.h"
#include "MLK_Meshvault.h"
#include "MLK_QueryHandler.h"

#include "MSK_MeshvaultDatasets.h"

#include "Exception.h"

namespace {

const QString MeshvaultAdminRole = QStringLiteral("MeshvaultAdmin");
const QString MeshvaultUserRole = QStringLiteral("MeshvaultUser");
const QString SecurityAdminRole = QStringLiteral("securityadmin");

}  // namespace

TlkAssociateDataObject::TlkAssociateDataObject(TlkMeshvault* AMeshvault, const TskObjectKey& AEmployerOrganizationKey,
                                               TskObject* ABasedOnObject, const TskObjectKey& AAppKey)
    : TlkDataObject(AMeshvault, AssociateObjectTypeKey, ABasedOnObject, AAppKey)
{
    if (MatchKeys(OwnerKey(), SystemHomeOrganizationKey)) {
        HOBB = AEmployerOrganizationKey.Birthbase;
        HOID = AEmployerOrganizationKey.Identifier;
    }
    if (!AEmployerOrganizationKey.IsUndefinedKey() && SetEmployerOrganizationKey(AEmployerOrganizationKey) != 1)
        throw kvp::Exception(QStringLiteral("Supplied Employer Organization is not valid"));
}

int32_t TlkAssociateDataObject::Failed(int32_t ACode, const QString& AText, const QString& ASite)
{
    AddMessage(AText, ASite);
    return ACode;
}

int32_t TlkAssociateDataObject::Read(const TskObjectPropertyValueDateTime& ADateTime)
{
    FIncludedObject.reset();
    return TlkDataObject::Read(ADateTime);
}

TlkPersonDataObject* TlkAssociateDataObject::IncludedObject()
{
    if (!FIncludedObject) {
        const TskObjectKey personKey = SingleLink(AssociatePersonPropertyKey);
        if (personKey.IsUndefinedKey())
            return nullptr;
        auto person = std::make_unique<TlkPersonDataObject>(FMeshvault);
        if (person->ReadByKey(personKey) != 1) {
            AddMessage(person->Messages(), QStringLiteral("IO"));
            return nullptr;
        }
        FIncludedObject = std::move(person);
    }
    return FIncludedObject.get();
}

int32_t TlkAssociateDataObject::SetEmployerOrganizationKey(const TskObjectKey& AKey)
{
    if (AKey.IsUndefinedKey())
        return Failed(AssociateEmployerKeyUndefined, QStringLiteral("Employer Organization key is undefined"),
                      QStringLiteral("SEK1"));
    return SetLinks(AssociateEmployerPropertyKey, {AKey}) ? 1 : DataObjectLinkPropertyMissing;
}

int32_t TlkAssociateDataObject::SetPersonalDefaultAppKey(const TskObjectKey& AAppKey)
{
    if (!SetLinks(AssociatePersonalDefaultAppPropertyKey, {AAppKey}))
        return Failed(DataObjectLinkPropertyMissing, QStringLiteral("DefaultApp property not available"),
                      QStringLiteral("SPDVG2"));
    const int32_t result = WriteOneProperty(AssociatePersonalDefaultAppPropertyKey, FMeshvault->CurrentAssociateKey());
    if (result == 131)
        return Failed(DataObjectLinkPropertyMissing, QStringLiteral("DefaultApp property not available"),
                      QStringLiteral("SPDVG1"));
    return result;
}

void TlkAssociateDataObject::SetAsSystemUser()
{
    SetState(3);
    if (TlkPersonDataObject* person = IncludedObject(); person && person->_GetState() != 3)
        person->SetState(3);
}

void TlkAssociateDataObject::RegisterClick(const TskObjectKey& AAppKey)
{
    TlkQueryHandler handler(FMeshvaultConnection);
    handler.SetCommandText(QStringLiteral(" SELECT NULL "));
    TskMeshvaultADODataset discarded;
    handler.ExecuteResults(&discarded, false, false, UndefinedObjectPropertyValueDateTime, AAppKey);
}

int32_t TlkAssociateDataObject::CanChangeLoginSettings()
{
    TlkPersonDataObject* person = IncludedObject();
    return FMeshvault->UserHasMeshvaultAdminCredentials(person ? person->GetUsername() : QString(), Key(),
                                                        FMeshvault->CurrentHomeOrganizationKey());
}

TskObjectKey TlkAssociateDataObject::GetPersonalSecurityGroupKey()
{
    if (!FPersonalSecurityGroupKey.IsUndefinedKey())
        return FPersonalSecurityGroupKey;
    if (Key().IsUndefinedKey()) {
        AddMessage(QStringLiteral("Object key is undefined"), QStringLiteral("GPSG"));
        return UndefinedObjectKey;
    }
    try {
        TskMeshvaultADOStoredProc proc(FMeshvaultConnection->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GPSG"));
        proc.CreateParameter(QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInput, 0, Key().Birthbase);
        proc.CreateParameter(QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(Key().Identifier));
        proc.Open();
        kvp::db::Dataset& rows = proc.Dataset();
        if (rows.recordCount() > 0) {
            rows.first();
            FPersonalSecurityGroupKey = TskObjectKey::Create(rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                                             rows.fieldByName(QStringLiteral("ID")).asLargeInt());
        }
    } catch (const std::exception& E) {
        HandleException(E, QStringLiteral("GPSG"));
    }
    return FPersonalSecurityGroupKey;
}

int32_t TlkAssociateDataObject::WriteChoice(const TskObjectTypePropertyKey& AKey, bool AValue,
                                            const TskObjectKey& AWriterKey)
{
    int32_t result = SetValueChoice(AKey, AValue ? 1 : 0);
    if (result == 1)
        result = WriteOneProperty(AKey, AWriterKey);
    return result;
}

int32_t TlkAssociateDataObject::OtherAssociateHas(const TskObjectTypePropertyKey& AChoice, bool& AStillNeeded)
{
    AStillNeeded = false;
    TlkPersonDataObject* person = IncludedObject();
    TskObjectKeys organizations;
    int32_t result = person->GetHomeOrganizationKeys(organizations);
    for (const TskObjectKey& organization : organizations) {
        TskObjectKeys associates;
        if (result == 1)
            result = person->GetAssociateKeys(organization, associates);
        for (const TskObjectKey& key : associates) {
            if (result != 1 || AStillNeeded || MatchKeys(key, Key()))
                continue;
            TlkAssociateDataObject other(FMeshvault, UndefinedObjectKey);
            result = other.ReadByKey(key);
            AStillNeeded = result == 1 && other.ChoiceOr(AChoice, 0) == 1;
        }
    }
    return result;
}

int32_t TlkAssociateDataObject::SetIsAdministrator(const TskObjectKey& AWriterKey, bool AValue)
{
    if (RecordState() != drsSync)
        return Failed(DataObjectNotInSync, QStringLiteral("Associate not in sync"), QStringLiteral("SIA0"));
    if (!PropertyByTypeKey(AssociateIsAdministratorPropertyKey))
        return Failed(DataObjectLinkPropertyMissing, QStringLiteral("IsAdmin property not available"),
                      QStringLiteral("SIA9"));
    int32_t result = WriteChoice(AssociateIsAdministratorPropertyKey, AValue, AWriterKey);
    if (result != 1)
        return result;
    TlkPersonDataObject* person = IncludedObject();
    if (!person)
        return Failed(AssociatePersonNotIncluded, QStringLiteral("Person not included"), QStringLiteral("SIA1"));
    if (person->UsernameAvailable() != 1)
        return Failed(UsernameNotAvailable, QStringLiteral("Person username not available"), QStringLiteral("SIA3"));
    const QString login = person->GetUsername();
    TskMeshvaultConnection* connection = FMeshvaultConnection;
    if (AValue) {
        if ((result = connection->AddMeshvaultRoleMember(login, MeshvaultAdminRole)) != 1)
            return Failed(result, QStringLiteral("Meshvault admin role not added"), QStringLiteral("SIA7"));
        if ((result = connection->AddServerRoleMember(login, SecurityAdminRole)) != 1)
            return Failed(result, QStringLiteral("Security admin role not added"), QStringLiteral("SIA8"));
        return 1;
    }
    // The roles stay while another associate of the person is still an administrator.
    bool stillNeeded = false;
    if ((result = OtherAssociateHas(AssociateIsAdministratorPropertyKey, stillNeeded)) != 1)
        return Failed(result, QStringLiteral("Meshvault admin and Security admin roles are not removed"),
                      QStringLiteral("SIA4"));
    if (stillNeeded)
        return 1;
    if ((result = connection->RemoveMeshvaultRoleMember(login, MeshvaultAdminRole)) != 1)
        return Failed(result, QStringLiteral("Meshvault admin role not removed"), QStringLiteral("SIA5"));
    if ((result = connection->RemoveServerRoleMember(login, SecurityAdminRole)) != 1)
        return Failed(result, QStringLiteral("Security admin role not removed"), QStringLiteral("SIA6"));
    return 1;
}

int32_t TlkAssociateDataObject::DeletePersonalSecurityGroup()
{
    const TskObjectKey group = GetPersonalSecurityGroupKey();
    // Without a personal group there is nothing to delete; the role still goes.
    if (group.IsUndefinedKey())
        return 1;
    IlkSecurityGroups* groups = FMeshvault->SecurityGroups();
    const int32_t result = groups ? groups->DeleteSecurityGroup(group, Key()) : 1;
    if (result == 1)
        FPersonalSecurityGroupKey = UndefinedObjectKey;
    return result;
}

int32_t TlkAssociateDataObject::SetLoginEnabled(const TskObjectKey& AWriterKey, bool AValue)
{
    if (RecordState() != drsSync)
        return Failed(DataObjectNotInSync, QStringLiteral("Associate not in sync"), QStringLiteral("SLE0"));
    if (!PropertyByTypeKey(AssociateLoginEnabledPropertyKey))
        return Failed(AssociateLoginEnabledMissing, QStringLiteral("LoginEnabled property not available"),
                      QStringLiteral("SLE3"));
    int32_t result = WriteChoice(AssociateLoginEnabledPropertyKey, AValue, AWriterKey);
    if (result != 1)
        return result;
    TlkPersonDataObject* person = IncludedObject();
    if (!person)
        return Failed(AssociatePersonNotIncluded, QStringLiteral("Person not included"), QStringLiteral("SLE4"));
    IlkSecurityGroups* groups = FMeshvault->SecurityGroups();
    if (AValue && GetPersonalSecurityGroupKey().IsUndefinedKey() && groups) {
        TskObjectKey group = UndefinedObjectKey;
        if ((result = groups->CreatePersonalSecurityGroup(Key(), person->GetCaption(), _GetState(), group)) != 1)
            return result;
        FPersonalSecurityGroupKey = group;
    }
    if (!AValue && (result = DeletePersonalSecurityGroup()) != 1)
        return result;
    const QString login = person->GetUsername();
    if (AValue) {
        if ((result = FMeshvaultConnection->AddMeshvaultRoleMember(login, MeshvaultUserRole)) != 1)
            return Failed(result, QStringLiteral("Meshvault user role not added"), QStringLiteral("SLE2"));
    } else {
        // The role stays while another associate of the person still has its login enabled.
        bool stillNeeded = false;
        result = OtherAssociateHas(AssociateLoginEnabledPropertyKey, stillNeeded);
        if (result == 1 && !stillNeeded)
            result = FMeshvaultConnection->RemoveMeshvaultRoleMember(login, MeshvaultUserRole);
        if (result != 1)
            return Failed(result, QStringLiteral("Meshvault user role not removed"), QStringLiteral("SLE1"));
        return 1;
    }
    if (!FMeshvault->ObjectTypeList())
        return Failed(AssociateNoObjectTypeList, QStringLiteral("Meshvault ObjectType list not available"),
                      QStringLiteral("SLE"));
    IlkHomeOrganizationUpkeep* upkeep = FMeshvault->HomeOrganizationUpkeep();
    if (upkeep && upkeep->SecurityViewsExist(Key()) == AssociateSecurityViewsIncomplete)
        return upkeep->CreateMissingSecurityViews(Key());
    return 1;
}

// ---- languages

int32_t TlkAssociateDataObject::LanguageOf(const TskObjectTypePropertyKey& AKey,
                                           void (TlkAssociateDataObject::*AWrite)(int32_t))
{
    const std::optional<TskObjectKeys> links = Links(AKey);
    TlkLanguageDataObject* language =
        links && !links->isEmpty() ? FMeshvault->Languages()->_GetItemsByLanguageKey(links->first()) : nullptr;
    if (language)
        return language->Code();
    (this->*AWrite)(DefaultLanguageCode);
    return DefaultLanguageCode;
}

int32_t TlkAssociateDataObject::Language()
{
    return LanguageOf(AssociateLanguagePropertyKey, &TlkAssociateDataObject::WriteLanguage);
}

int32_t TlkAssociateDataObject::FallbackLanguage()
{
    return LanguageOf(AssociateFallbackLanguagePropertyKey, &TlkAssociateDataObject::WriteFallbackLanguage);
}

void TlkAssociateDataObject::SetLanguage(int32_t ACode)
{
    if (ACode != Language())
        WriteLanguage(ACode);
}

void TlkAssociateDataObject::SetFallbackLanguage(int32_t ACode)
{
    if (ACode != FallbackLanguage())
        WriteFallbackLanguage(ACode);
}

void TlkAssociateDataObject::WriteLanguageLink(const TskObjectTypePropertyKey& AKey, int32_t ACode,
                                               const QString& AMessage, const QString& ASite)
{
    TlkLanguageDataObject* language = FMeshvault->Languages()->_GetItemsByLanguageCode(ACode);
    if (!Links(AKey) || !language)
        return;
    SetLinks(AKey, {language->Key()});
    if (RecordState() != drsSync && RecordState() != drsChanged)
        return;
    const bool administrative = FMeshvaultConnection->Username().toLower() == AdministrativeLoginName().toLower();
    const TskObjectKey writer = administrative ? SystemUserKey : FMeshvault->CurrentAssociateKey();
    if (WriteOneProperty(AKey, writer) == 131)
        AddMessage(AMessage, ASite);
}

void TlkAssociateDataObject::WriteLanguage(int32_t ACode)
{
    WriteLanguageLink(AssociateLanguagePropertyKey, ACode, QStringLiteral("Language property not available"),
                      QStringLiteral("WL"));
}

void TlkAssociateDataObject::WriteFallbackLanguage(int32_t ACode)
{
    WriteLanguageLink(AssociateFallbackLanguagePropertyKey, ACode,
                      QStringLiteral("FallbackLanguage property not available"), QStringLiteral("WFL"));
}
