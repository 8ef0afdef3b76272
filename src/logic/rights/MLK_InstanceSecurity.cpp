#include "MLK_InstanceSecurity.h"

#include "MLK_Meshvault.h"
#include "MLK_SessionInterfaces.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"

using namespace kvp::db;

namespace {

bool Null(const Dataset& ARows, const char* AName) { return ARows.fieldByName(QLatin1String(AName)).isNull(); }
int32_t Int(const Dataset& ARows, const char* AName) { return ARows.fieldByName(QLatin1String(AName)).asInteger(); }
int64_t Large(const Dataset& ARows, const char* AName) { return ARows.fieldByName(QLatin1String(AName)).asLargeInt(); }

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

void KeysParameter(TskMeshvaultADOStoredProc& AProcedure, const TskObjectKeys& AKeys, int32_t AExtraSize)
{
    const QString text = KeyListText(AKeys);
    AProcedure.CreateParameter(QStringLiteral("OKEYS"), ftWideString, pdInput, int32_t(text.size()) + AExtraSize, text);
}

// Or-s the read property right into the list's entry of the same type and property, adding its
// role positions that the entry lacks; appends it whole when the list has no such entry.
void MergePropertyRight(TlkObjectTypePropertyRights& AList, const TlkObjectTypePropertyRight& ARight)
{
    for (TlkObjectTypePropertyRight& entry : AList) {
        if (!MatchKeys(entry.ObjectTypeKey, ARight.ObjectTypeKey) ||
            !MatchKeys(entry.ObjectTypePropertyKey, ARight.ObjectTypePropertyKey))
            continue;
        entry.CombinedSecurityRights =
            TlkPropertyRightRights::FromBits(uint8_t(entry.CombinedSecurityRights.Bits() | ARight.CombinedSecurityRights.Bits()));
        for (const TlkRolePositionSecurityRight& position : ARight.RolePositionSecurityRights)
            MergeRightsRow(AList, ARight.ObjectTypeKey, ARight.ObjectTypePropertyKey, position);
        return;
    }
    AList.append(ARight);
}

// Switches a result set's filter on and off again when it goes (also when a step raises).
class TFilterScope {
public:
    TFilterScope(Dataset& ARows, const QString& AFilter) : FRows(ARows)
    {
        FRows.setFilter(AFilter);
        FRows.setFiltered(true);
    }
    ~TFilterScope() { FRows.setFiltered(false); }
    TFilterScope(const TFilterScope&) = delete;
    TFilterScope& operator=(const TFilterScope&) = delete;

private:
    Dataset& FRows;
};

}  // namespace

TlkInstanceSecurity::TlkInstanceSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey)
    : TKernObject(AMeshvault->Connection()), FMeshvault(AMeshvault), FAppKey(AAppKey)
{
}

// ---------------------------------------------------------------------------------------
// Checks

TskObjectType* TlkInstanceSecurity::ObjectType(const TskObjectTypeKey& AObjectTypeKey) const
{
    TskObjectTypeList* types = FMeshvault->ObjectTypeList();
    return types ? types->ItemsByKey(AObjectTypeKey) : nullptr;
}

int32_t TlkInstanceSecurity::CheckSecurityOverridden(const TskObjectTypeKey& AObjectTypeKey) const
{
    if (IsAppSecurityOverridden(*FMeshvaultConnection, FAppKey))
        return InstanceSecurityOverridden;
    const TskObjectType* type = ObjectType(AObjectTypeKey);
    if (!type)
        return InstanceSecurityTypeNotAvailable;
    return type->Class() == 0 || type->Class() == 2 ? InstanceSecurityOverridden : InstanceSecurityNotOverridden;
}

int32_t TlkInstanceSecurity::Checked(const TskObjectTypeKey& AObjectTypeKey, const std::function<int32_t()>& AAsk)
{
    const int32_t overridden = CheckSecurityOverridden(AObjectTypeKey);
    if (overridden == InstanceSecurityOverridden)
        return 1;
    if (overridden != InstanceSecurityNotOverridden)
        return overridden;
    const int32_t connected = FMeshvaultConnection->IsConnected();
    return connected == 1 ? AAsk() : connected;
}

int32_t TlkInstanceSecurity::Asked(const QString& ASite, const std::function<int32_t()>& AAsk)
{
    const int32_t connected = FMeshvaultConnection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        return AAsk();
    } catch (const std::exception& E) {
        return HandleException(E, ASite);
    }
}

std::unique_ptr<TskMeshvaultADOStoredProc> TlkInstanceSecurity::Procedure(const QString& AName) const
{
    auto procedure = std::make_unique<TskMeshvaultADOStoredProc>(FMeshvaultConnection->GetADOConnection());
    procedure->SetProcedureName(AName);
    procedure->ClearParameters();
    KeyParameters(*procedure, "ABB", "AID", FAppKey);
    KeyParameters(*procedure, "UBB", "UID", FMeshvaultConnection->CurrentAssociateKey);
    KeyParameters(*procedure, "EBB", "EID", FMeshvaultConnection->CurrentAssociateEmployerKey);
    return procedure;
}

// ---------------------------------------------------------------------------------------
// View and edit

int32_t TlkInstanceSecurity::CanViewObject(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey)
{
    return Checked(AObjectTypeKey, [&] {
        if (AObjectKey.IsUndefinedKey())
            return InstanceSecurityViewDenied;
        try {
            TskMeshvaultADOStoredProc procedure(FMeshvaultConnection->GetADOConnection());
            procedure.SetProcedureName(QStringLiteral("dbo.LKMV_IOA"));
            procedure.ClearParameters();
            KeyParameters(procedure, "ABB", "AID", FAppKey);
            KeyParameters(procedure, "UOBB", "UOID", FMeshvaultConnection->CurrentAssociateKey);
            KeyParameters(procedure, "OBB", "OID", AObjectKey);
            procedure.CreateParameter(QStringLiteral("Exists"), ftInteger, pdInputOutput, 0, 0);
            procedure.ExecProc();
            const QVariant exists = procedure.ParamByName(QStringLiteral("Exists")).value;
            return !exists.isNull() && exists.toInt() == 1 ? 1 : InstanceSecurityViewDenied;
        } catch (const std::exception& E) {
            return HandleException(E, QStringLiteral("DIOA"));
        }
    });
}

int32_t TlkInstanceSecurity::CanEditObject(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey)
{
    return CanEditAtleastOneObject(TskObjectKeys{AObjectKey}, AObjectTypeKey);
}

int32_t TlkInstanceSecurity::CanEditAtleastOneObject(const TskObjectKeys& AObjectKeys, const TskObjectTypeKey& AObjectTypeKey)
{
    return Checked(AObjectTypeKey, [&] {
        return Asked(QStringLiteral("CEAO"), [&] {
            auto procedure = Procedure(QStringLiteral("dbo.LKMV_CEAO"));
            KeysParameter(*procedure, AObjectKeys, 0);
            TypeParameters(*procedure, AObjectTypeKey, ftLargeint);
            procedure->CreateParameter(QStringLiteral("RESULT"), ftInteger, pdInputOutput, 0, 0);
            procedure->ExecProc();
            return procedure->ParamByName(QStringLiteral("RESULT")).value.toInt();
        });
    });
}

int32_t TlkInstanceSecurity::CanEditAllObjects(const TskObjectKeys& AObjectKeys, const TskObjectTypeKey& AObjectTypeKey)
{
    return Checked(AObjectTypeKey, [&] {
        TlkObjectsObjectTypePropertyRights rights;
        const int32_t read = GetPropertyRights(AObjectKeys, AObjectTypeKey, rights);
        if (read != 1)
            return read;
        for (const TskObjectKey& key : AObjectKeys) {
            const auto object = std::find_if(rights.cbegin(), rights.cend(), [&](const TlkObjectObjectTypePropertyRights& AEntry) {
                return MatchKeys(AEntry.ObjectKey, key);
            });
            const bool editable = object != rights.cend() &&
                                  std::any_of(object->PropertyRights.cbegin(), object->PropertyRights.cend(),
                                              [](const TlkObjectTypePropertyRight& ARight) {
                                                  return ARight.CombinedSecurityRights.Contains(prrEdit);
                                              });
            if (!editable)
                return InstanceSecurityEditDenied;
        }
        return 1;
    });
}

// ---------------------------------------------------------------------------------------
// Property rights

void TlkInstanceSecurity::ReadRightsRows(Dataset& ARows, TlkObjectTypePropertyRights& ARights)
{
    ARights.clear();
    for (ARows.first(); !ARows.eof(); ARows.next()) {
        bool incomplete = false;
        for (const char* name : {"OTBB", "OTID", "OTPBB", "OTPID", "N_BB", "N_ID", "ROLE_BB", "ROLE_ID"})
            incomplete = incomplete || Null(ARows, name);
        if (incomplete)
            continue;
        const TlkRolePositionSecurityRight right{TskObjectKey::Create(Int(ARows, "ROLE_BB"), Large(ARows, "ROLE_ID")),
                                                 TskObjectKey::Create(Int(ARows, "N_BB"), Large(ARows, "N_ID")),
                                                 TlkPropertyRightRights::FromBits(Null(ARows, "SR") ? 0 : uint8_t(Int(ARows, "SR")))};
        MergeRightsRow(ARights, TskObjectTypeKey::Create(0, Int(ARows, "OTBB"), Int(ARows, "OTID")),
                       TskObjectTypePropertyKey::Create(Int(ARows, "OTPBB"), int32_t(Large(ARows, "OTPID"))), right);
    }
}

int32_t TlkInstanceSecurity::AddCaptionRights(const TskObjectTypeKey& AObjectTypeKey, TlkObjectTypePropertyRights& ARights) const
{
    TskObjectType* type = ObjectType(AObjectTypeKey);
    if (!type)
        return InstanceSecurityTypeNotAvailable;
    TskObjectTypePropertyList* properties = type->Properties();
    for (int32_t i = 0; i < properties->Count(); ++i) {
        const TskObjectTypeProperty* property = properties->ItemsByIndex(i);
        if (!property->IsPartOfCaption(type))
            continue;
        const auto entry = std::find_if(ARights.begin(), ARights.end(), [&](const TlkObjectTypePropertyRight& ARight) {
            return MatchKeys(ARight.ObjectTypeKey, AObjectTypeKey) && MatchKeys(ARight.ObjectTypePropertyKey, property->Key());
        });
        if (entry == ARights.end())
            ARights.append(TlkObjectTypePropertyRight{AObjectTypeKey, property->Key(), {prrView}, {}});
        else
            entry->CombinedSecurityRights.Include(prrView);
    }
    return 1;
}

int32_t TlkInstanceSecurity::GetPropertyRights(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                                               TlkObjectTypePropertyRights& ARights)
{
    return Asked(QStringLiteral("DGPR"), [&] {
        auto procedure = Procedure(QStringLiteral("dbo.LKMV_GOSR"));
        TypeParameters(*procedure, AObjectTypeKey, ftInteger);
        KeyParameters(*procedure, "OBB", "OID", AObjectKey);
        procedure->Open();
        ReadRightsRows(procedure->Dataset(), ARights);
        return AddCaptionRights(AObjectTypeKey, ARights);
    });
}

int32_t TlkInstanceSecurity::GetPropertyRights(const TskObjectKeys& AObjectKeys, const TskObjectTypeKey& AObjectTypeKey,
                                               TlkObjectsObjectTypePropertyRights& ARights)
{
    const int32_t connected = FMeshvaultConnection->IsConnected();
    if (connected != 1)
        return connected;
    if (AObjectKeys.size() == 1) {
        ARights = {TlkObjectObjectTypePropertyRights{AObjectKeys.first(), {}}};
        return GetPropertyRights(AObjectKeys.first(), AObjectTypeKey, ARights.first().PropertyRights);
    }
    if (AObjectKeys.isEmpty())
        return 1;
    return Asked(QStringLiteral("DGPR1"), [&] { return ReadObjectsRights(AObjectKeys, AObjectTypeKey, ARights); });
}

int32_t TlkInstanceSecurity::ReadObjectsRights(const TskObjectKeys& AObjectKeys, const TskObjectTypeKey& AObjectTypeKey,
                                               TlkObjectsObjectTypePropertyRights& ARights)
{
    auto procedure = Procedure(QStringLiteral("dbo.LKMV_GMOSR"));
    KeysParameter(*procedure, AObjectKeys, 1);
    TypeParameters(*procedure, AObjectTypeKey, ftLargeint);
    procedure->CreateParameter(QStringLiteral("RESULT"), ftInteger, pdInputOutput, 0, 0);
    procedure->Open();
    Dataset& rows = procedure->Dataset();
    int32_t result = 1;
    for (const TskObjectKey& key : AObjectKeys) {
        if (result != 1)
            break;
        TFilterScope filter(rows, QStringLiteral("O_BB = %1 AND O_ID = %2").arg(key.Birthbase).arg(key.Identifier));
        auto entry = std::find_if(ARights.begin(), ARights.end(),
                                  [&](const TlkObjectObjectTypePropertyRights& AEntry) { return MatchKeys(AEntry.ObjectKey, key); });
        if (entry == ARights.end()) {
            ARights.append(TlkObjectObjectTypePropertyRights{key, {}});
            entry = ARights.end() - 1;
            ReadRightsRows(rows, entry->PropertyRights);
        } else {
            TlkObjectTypePropertyRights read;
            ReadRightsRows(rows, read);
            for (const TlkObjectTypePropertyRight& right : read)
                MergePropertyRight(entry->PropertyRights, right);
        }
        result = AddCaptionRights(AObjectTypeKey, entry->PropertyRights);
    }
    return result;
}

int32_t TlkInstanceSecurity::GetCombinedPropertyRights(const TskObjectKeys& AObjectKeys, const TskObjectTypeKey& AObjectTypeKey,
                                                       TlkObjectTypePropertyRights& ARights)
{
    TlkObjectsObjectTypePropertyRights objects;
    const int32_t result = GetPropertyRights(AObjectKeys, AObjectTypeKey, objects);
    if (result != 1)
        return result;
    ARights.clear();
    for (const TlkObjectObjectTypePropertyRights& object : objects)
        for (const TlkObjectTypePropertyRight& right : object.PropertyRights)
            for (const TlkRolePositionSecurityRight& position : right.RolePositionSecurityRights)
                MergeRightsRow(ARights, right.ObjectTypeKey, right.ObjectTypePropertyKey, position);
    return 1;
}

int32_t TlkInstanceSecurity::HasRight(const TskObjectTypePropertyKey& APropertyKey, const TskObjectTypeKey& AObjectTypeKey,
                                      const TskObjectKey& AObjectKey, TlkPropertyRightRight ARight)
{
    return Asked(QStringLiteral("HR"), [&] {
        TskMeshvaultADOStoredProc procedure(FMeshvaultConnection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_HSR"));
        procedure.ClearParameters();
        procedure.CreateParameter(QStringLiteral("RETURN_VALUE"), ftInteger, pdReturnValue, 0, QVariant());
        KeyParameters(procedure, "ABB", "AID", FAppKey);
        KeyParameters(procedure, "UBB", "UID", FMeshvaultConnection->CurrentAssociateKey);
        KeyParameters(procedure, "EBB", "EID", FMeshvaultConnection->CurrentAssociateEmployerKey);
        procedure.CreateParameter(QStringLiteral("OTPBB"), ftInteger, pdInput, 0, APropertyKey.Birthbase);
        procedure.CreateParameter(QStringLiteral("OTPID"), ftLargeint, pdInput, 0, qint64(APropertyKey.Identifier));
        TypeParameters(procedure, AObjectTypeKey, ftInteger);
        procedure.CreateParameter(QStringLiteral("OBB"), ftInteger, pdInput, 0, AObjectKey.Birthbase);
        procedure.CreateParameter(QStringLiteral("OID"), ftLargeint, pdInput, 0, qint64(AObjectKey.Identifier));
        procedure.CreateParameter(QStringLiteral("SR"), ftInteger, pdInput, 0, int32_t(1) << unsigned(ARight));
        procedure.ExecProc();
        const QVariant answer = procedure.ParamByName(QStringLiteral("RETURN_VALUE")).value;
        return answer.isNull() ? InstanceSecurityRightReadError : answer.toInt();
    });
}

int32_t TlkInstanceSecurity::CanViewFileSource(const TskObjectKey& AObjectKey)
{
    return HasRight(FileSourcePropertyKey, FileObjectTypeKey, AObjectKey, prrView);
}

int32_t TlkInstanceSecurity::CanViewOrganizationLogo(const TskObjectKey& AObjectKey)
{
    return HasRight(OrganizationLogoPropertyKey, OrganizationObjectTypeKey, AObjectKey, prrView);
}

// ---------------------------------------------------------------------------------------
// Creation

bool TlkInstanceSecurity::RoleHolds(const TlkObjectTypePropertyRight& ARight, const TlkRoleDomainKeys& ARoleDomainKeys,
                                    TlkPropertyRightRights ARequired)
{
    for (const TlkRolePositionSecurityRight& position : ARight.RolePositionSecurityRights)
        for (const TlkRoleDomainKey& role : ARoleDomainKeys)
            if (MatchKeys(position.RoleKey, role.RoleKey) && ContainsRights(ARequired, position.SecurityRights))
                return true;
    return false;
}

int32_t TlkInstanceSecurity::CanCreateInstancesOf(const TskObjectTypeKey& AObjectTypeKey,
                                                  const TlkMeshvaultObjectBirthPlace& ABirthPlace,
                                                  const TlkRoleDomainKeys& ARoleDomainKeys)
{
    return Checked(AObjectTypeKey, [&] {
        if (ABirthPlace.ParentObjectsKeys().isEmpty() || ABirthPlace.ParentPropertiesKeys().isEmpty())
            return InstanceSecurityInitializeDenied;
        int32_t result = InstanceSecurityInitializeDenied;
        for (const TskObjectKey& parent : ABirthPlace.ParentObjectsKeys()) {
            const TlkPropertyRightRights required = parent.IsUndefinedKey() ? TlkPropertyRightRights{prrInitialize, prrAllowCreate}
                                                                            : TlkPropertyRightRights{prrEdit, prrLink, prrAllowCreate};
            for (const TskObjectTypePropertyKey& property : ABirthPlace.ParentPropertiesKeys()) {
                result = RoleHolds(ABirthPlace.GetPropertyRight(property), ARoleDomainKeys, required)
                             ? 1
                             : InstanceSecurityLinkByCreationDenied;
                if (result != 1)
                    break;
            }
            if (result == 1)
                break;
        }
        return result;
    });
}

// ---------------------------------------------------------------------------------------
// Role domains

IlkSecurityItemsMap* TlkInstanceSecurity::ItemsMap() const
{
    IlkSecurity* security = FMeshvault->Security();
    return security ? security->ItemsMap() : nullptr;
}

int32_t TlkInstanceSecurity::GetRoleDomainKeysForRoleKeys(const TlkRolePositionKeys& AKeys, TlkRoleDomainPositionKeys& ADomainKeys)
{
    ADomainKeys.clear();
    const int32_t connected = FMeshvaultConnection->IsConnected();
    if (connected != 1)
        return connected;
    IlkSecurityItemsMap* map = ItemsMap();
    if (!map)
        return 1;
    const int32_t read = map->AccessDataSets();
    return read == 1 ? map->GetRoleDomainKeysForRoleKeys(AKeys, ADomainKeys) : read;
}

int32_t TlkInstanceSecurity::GetRoleDomainKeysHasCreationRights(const TskObjectTypeKey& AObjectTypeKey,
                                                                TlkRoleDomainPositionKeys& AKeys)
{
    AKeys.clear();
    if (AObjectTypeKey.Birthbase == -1 && AObjectTypeKey.Identifier == -1)
        return InstanceSecurityTypeNotAvailable;
    const int32_t connected = FMeshvaultConnection->IsConnected();
    if (connected != 1)
        return connected;
    IlkSecurityItemsMap* map = ItemsMap();
    if (!map)
        return 1;
    int32_t result = map->AccessDataSets();
    TlkRolePositionKeys positions;
    if (result == 1)
        result = map->GetRolePositionKeysWithRootCreationRights(AObjectTypeKey, FAppKey, positions);
    return result == 1 ? map->GetRoleDomainKeysForRoleKeys(positions, AKeys) : result;
}
