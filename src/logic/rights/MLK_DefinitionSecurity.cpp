#include "MLK_DefinitionSecurity.h"

#include "MLK_Meshvault.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_PropertyTypes.h"

using namespace kvp::db;

namespace {

// The kind of a reverse-object-link property type.
constexpr uint8_t ReverseObjectLinksKind = 10;

bool Null(const Dataset& ARows, const char* AName) { return ARows.fieldByName(QLatin1String(AName)).isNull(); }
int32_t Int(const Dataset& ARows, const char* AName) { return ARows.fieldByName(QLatin1String(AName)).asInteger(); }
int64_t Large(const Dataset& ARows, const char* AName) { return ARows.fieldByName(QLatin1String(AName)).asLargeInt(); }

TskObjectTypeKey TypeOf(const Dataset& ARows, const char* ABB, const char* AID)
{
    return TskObjectTypeKey::Create(0, Int(ARows, ABB), Int(ARows, AID));
}

bool AnyNull(const Dataset& ARows, std::initializer_list<const char*> ANames)
{
    for (const char* name : ANames)
        if (Null(ARows, name))
            return true;
    return false;
}

}  // namespace

TlkDefinitionSecurity::TlkDefinitionSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey)
    : TKernObject(AMeshvault->Connection()), FMeshvault(AMeshvault), FAppKey(AAppKey)
{
}

// ---------------------------------------------------------------------------------------
// Override checks

int32_t TlkDefinitionSecurity::CheckAppSecurityOverridden() const
{
    return IsAppSecurityOverridden(*FMeshvaultConnection, FAppKey) ? DefinitionSecurityOverridden
               : DefinitionSecurityNotOverridden;
}

int32_t TlkDefinitionSecurity::CheckSecurityOverridden(const TskObjectTypeKey& AObjectTypeKey) const
{
    if (CheckAppSecurityOverridden() == DefinitionSecurityOverridden)
        return DefinitionSecurityOverridden;
    const TskObjectType* type = ObjectType(AObjectTypeKey);
    return type && (type->Class() == 0 || type->Class() == 2) ? DefinitionSecurityOverridden
                                                               : DefinitionSecurityNotOverridden;
}

TskObjectType* TlkDefinitionSecurity::ObjectType(const TskObjectTypeKey& AObjectTypeKey) const
{
    TskObjectTypeList* types = FMeshvault->ObjectTypeList();
    return types ? types->ItemsByKey(AObjectTypeKey) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Reading

TlkDefinitionSecurity::TKeyParameter TlkDefinitionSecurity::UserParameter(const char* ABB, const char* AID) const
{
    return {QString::fromLatin1(ABB), QString::fromLatin1(AID), FMeshvaultConnection->CurrentAssociateKey};
}

std::unique_ptr<TskMeshvaultADOStoredProc> TlkDefinitionSecurity::OpenProcedure(const QString& AName,
                                                                                const TKeyParameters& AKeys)
{
    auto procedure = std::make_unique<TskMeshvaultADOStoredProc>(FMeshvaultConnection->GetADOConnection());
    procedure->SetProcedureName(AName);
    procedure->ClearParameters();
    for (const TKeyParameter& key : AKeys) {
        procedure->CreateParameter(key.BB, ftInteger, pdInput, 0, key.Key.Birthbase);
        procedure->CreateParameter(key.ID, ftLargeint, pdInput, 0, qint64(key.Key.Identifier));
    }
    procedure->Open();
    return procedure;
}

int32_t TlkDefinitionSecurity::ReadStep(const QString& AProcedure, const TKeyParameters& AKeys, const QString& ASite,
                                        const std::function<int32_t(TskMeshvaultADOStoredProc&)>& AReader)
{
    const int32_t connected = FMeshvaultConnection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        return AReader(*OpenProcedure(AProcedure, AKeys));
    } catch (const std::exception& E) {
        return HandleException(E, ASite);
    }
}

int32_t TlkDefinitionSecurity::ReadObjectTypeRights(TskMeshvaultADOStoredProc& ARows)
{
    if (!ARows.Active())
        return DefinitionSecurityResultSetNotOpen;
    auto rights = FThreadedSecurityRights.Lock();
    rights->ObjectTypeRights.clear();
    Dataset& rows = ARows.Dataset();
    for (rows.first(); !rows.eof(); rows.next()) {
        if (AnyNull(rows, {"OTBB", "OTID"}))
            continue;
        const TskObjectTypeKey key = TypeOf(rows, "OTBB", "OTID");
        const uint8_t creation = uint8_t(Int(rows, "CR"));
        bool present = false;
        for (TlkObjectTypeRight& right : rights->ObjectTypeRights) {
            if (MatchKeys(right.ObjectTypeKey, key)) {
                present = true;
                if (creation == 1)
                    right.CreationRight = 1;
                break;
            }
        }
        if (!present)
            rights->ObjectTypeRights.append(TlkObjectTypeRight{key, creation, false});
    }
    return 1;
}

int32_t TlkDefinitionSecurity::ReadRightsRows(TskMeshvaultADOStoredProc& ARows, TRightsList AList)
{
    if (!ARows.Active())
        return DefinitionSecurityResultSetNotOpen;
    auto rights = FThreadedSecurityRights.Lock();
    TlkObjectTypePropertyRights& list = (*rights).*AList;
    list.clear();
    Dataset& rows = ARows.Dataset();
    for (rows.first(); !rows.eof(); rows.next()) {
        if (AnyNull(rows, {"OTBB", "OTID", "OTPBB", "OTPID", "SR", "N_BB", "N_ID", "ROLE_BB", "ROLE_ID"}))
            continue;
        const TlkRolePositionSecurityRight right{TskObjectKey::Create(Int(rows, "ROLE_BB"), Large(rows, "ROLE_ID")),
                                                 TskObjectKey::Create(Int(rows, "N_BB"), Large(rows, "N_ID")),
                                                 TlkPropertyRightRights::FromBits(uint8_t(Int(rows, "SR")))};
        MergeRightsRow(list, TypeOf(rows, "OTBB", "OTID"),
                       TskObjectTypePropertyKey::Create(Int(rows, "OTPBB"), int32_t(Large(rows, "OTPID"))), right);
    }
    return 1;
}

int32_t TlkDefinitionSecurity::Read()
{
    if (CheckAppSecurityOverridden() == DefinitionSecurityOverridden)
        return 1;
    const TKeyParameters user{UserParameter("UBB", "UID"), AppParameter()};
    int32_t result = ReadStep(QStringLiteral("dbo.LKMV_GOTSR"), user, QStringLiteral("ROTR"),
                              [this](TskMeshvaultADOStoredProc& rows) { return ReadObjectTypeRights(rows); });
    if (result == 1)
        result = ReadStep(QStringLiteral("dbo.LKMV_GOTPSR"), user, QStringLiteral("ROTPR"), [this](TskMeshvaultADOStoredProc& rows) {
            return ReadRightsRows(rows, &TlkSecurityRights::ObjectTypePropertyRights);
        });
    if (result == 1)
        result = ReadStep(QStringLiteral("dbo.LKMV_GMICR"), {UserParameter("U_OBB", "U_OID"), AppParameter()},
                          QStringLiteral("RMIR"), [this](TskMeshvaultADOStoredProc& rows) {
                              return ReadRightsRows(rows, &TlkSecurityRights::MainInformationRights);
                          });
    if (result == 1)
        result = ReadStep(QStringLiteral("dbo.LKMV_GTMB"),
                          {{QStringLiteral("HOBB"), QStringLiteral("HOID"), FMeshvaultConnection->HomeOrganizationKey}},
                          QStringLiteral("GTMB"), [this](TskMeshvaultADOStoredProc& templates) {
                              if (!templates.Active())
                                  return DefinitionSecurityResultSetNotOpen;
                              Dataset& rows = templates.Dataset();
                              auto rights = FThreadedSecurityRights.Lock();
                              for (TlkObjectTypeRight& right : rights->ObjectTypeRights) {
                                  rows.setFilter(QStringLiteral("T_OTBB = %1 AND T_OTID = %2")
                                                     .arg(right.ObjectTypeKey.Birthbase)
                                                     .arg(right.ObjectTypeKey.Identifier));
                                  rows.setFiltered(true);
                                  right.RootTemplateExists = rows.recordCount() > 0;
                                  rows.setFiltered(false);
                              }
                              return 1;
                          });
    return result;
}

// ---------------------------------------------------------------------------------------
// Questions

int32_t TlkDefinitionSecurity::CanViewInstancesOf(const TskObjectTypeKey& AObjectTypeKey)
{
    auto rights = FThreadedSecurityRights.Lock();
    if (CheckSecurityOverridden(AObjectTypeKey) == DefinitionSecurityOverridden)
        return 1;
    for (const TlkObjectTypeRight& right : rights->ObjectTypeRights) {
        if (!MatchKeys(right.ObjectTypeKey, AObjectTypeKey))
            continue;
        const TskObjectType* type = ObjectType(AObjectTypeKey);
        if (!type)
            return DefinitionSecurityViewDenied;
        if (type->State() == 0)
            return DefinitionSecurityNotInUse;
        return type->State() == 1 || type->State() == 2 ? 1 : DefinitionSecurityViewDenied;
    }
    return DefinitionSecurityViewDenied;
}

int32_t TlkDefinitionSecurity::CanViewObjectType(const TskObjectTypeKey& AObjectTypeKey)
{
    return TlkDefinitionSecurity::CanViewInstancesOf(AObjectTypeKey);
}

int32_t TlkDefinitionSecurity::CanCreateInstancesOf(const TskObjectTypeKey& AObjectTypeKey)
{
    auto rights = FThreadedSecurityRights.Lock();
    if (CheckSecurityOverridden(AObjectTypeKey) == DefinitionSecurityOverridden)
        return 1;
    for (const TlkObjectTypeRight& right : rights->ObjectTypeRights) {
        if (!MatchKeys(right.ObjectTypeKey, AObjectTypeKey) || right.CreationRight != 1)
            continue;
        const TskObjectType* type = ObjectType(AObjectTypeKey);
        if (!type)
            return DefinitionSecurityCreateDenied;
        switch (type->State()) {
        case 0: return DefinitionSecurityNotInUse;
        case 1: return 1;
        case 2: return DefinitionSecurityFilterOnly;
        default: return DefinitionSecurityCreateDenied;
        }
    }
    return DefinitionSecurityCreateDenied;
}

int32_t TlkDefinitionSecurity::CanCreateAnyInstance(uint8_t ACategories)
{
    auto rights = FThreadedSecurityRights.Lock();
    for (const TlkObjectTypeRight& right : rights->ObjectTypeRights) {
        if (right.CreationRight != 1 || !right.RootTemplateExists)
            continue;
        const TskObjectType* type = ObjectType(right.ObjectTypeKey);
        if (type && type->Category() >= 0 && type->Category() < 8 && (ACategories >> type->Category()) & 1 &&
            type->State() == 1)
            return 1;
    }
    return DefinitionSecurityCreateDenied;
}

int32_t TlkDefinitionSecurity::CanViewAnyInstance(uint8_t ACategories)
{
    auto rights = FThreadedSecurityRights.Lock();
    for (const TlkObjectTypeRight& right : rights->ObjectTypeRights) {
        const TskObjectType* type = ObjectType(right.ObjectTypeKey);
        if (!type || type->Category() < 0 || type->Category() >= 8 || !((ACategories >> type->Category()) & 1))
            continue;
        return type->State() == 1 || type->State() == 2 ? 1 : DefinitionSecurityViewDenied;
    }
    return DefinitionSecurityViewDenied;
}

bool TlkDefinitionSecurity::IsAlwaysVisible(const TskObjectTypeKey& AObjectTypeKey,
                                            const TskObjectTypePropertyKey& APropertyKey, bool ACaptionCounts) const
{
    TskObjectType* type = ObjectType(AObjectTypeKey);
    TskObjectTypeProperty* property = type ? type->Properties()->ItemsByKey(APropertyKey) : nullptr;
    if (!property)
        return false;
    if (property->CLSS == 0 || property->CLSS == 2)
        return true;
    const uint8_t listState = property->_GetListState(type);
    return ACaptionCounts && (listState == 1 || listState == 3);
}

int32_t TlkDefinitionSecurity::PropertyRightCheck(TlkPropertyRightRights ARights, const TskObjectTypeKey& AObjectTypeKey,
                                                  const TskObjectTypePropertyKey& APropertyKey)
{
    auto rights = FThreadedSecurityRights.Lock();
    if (CheckSecurityOverridden(AObjectTypeKey) == DefinitionSecurityOverridden)
        return 1;
    for (const TlkObjectTypePropertyRight& right : rights->ObjectTypePropertyRights)
        if (MatchKeys(right.ObjectTypeKey, AObjectTypeKey) && MatchKeys(right.ObjectTypePropertyKey, APropertyKey) &&
            ContainsRights(ARights, right.CombinedSecurityRights))
            return 1;
    return DefinitionSecurityValueViewDenied;
}

int32_t TlkDefinitionSecurity::CanViewValuesOf(const TskObjectTypeKey& AObjectTypeKey,
                                               const TskObjectTypePropertyKey& APropertyKey)
{
    const int32_t type = CanViewInstancesOf(AObjectTypeKey);
    if (type != 1)
        return type;
    return IsAlwaysVisible(AObjectTypeKey, APropertyKey, true) ? 1 : PropertyRightCheck({prrView}, AObjectTypeKey, APropertyKey);
}

int32_t TlkDefinitionSecurity::CanViewObjectTypeProperty(const TskObjectTypeKey& AObjectTypeKey,
                                                         const TskObjectTypePropertyKey& APropertyKey)
{
    const int32_t type = CanViewObjectType(AObjectTypeKey);
    if (type != 1)
        return type;
    return IsAlwaysVisible(AObjectTypeKey, APropertyKey, true) ? 1 : PropertyRightCheck({prrView}, AObjectTypeKey, APropertyKey);
}

int32_t TlkDefinitionSecurity::CanViewHistoryValuesOf(const TskObjectTypeKey& AObjectTypeKey,
                                                      const TskObjectTypePropertyKey& APropertyKey)
{
    const int32_t type = CanViewInstancesOf(AObjectTypeKey);
    if (type != 1)
        return type;
    return IsAlwaysVisible(AObjectTypeKey, APropertyKey, false)
               ? 1
               : PropertyRightCheck({prrView, prrViewHistory}, AObjectTypeKey, APropertyKey);
}

uint8_t TlkDefinitionSecurity::GetPropertyClassification(const TskObjectTypeKey& AObjectTypeKey,
                                                         const TskObjectTypePropertyKey& APropertyKey)
{
    switch (CanViewValuesOf(AObjectTypeKey, APropertyKey)) {
    case 1: return 1;
    case DefinitionSecurityValueViewDenied: return 0;
    default: return 255;
    }
}

int32_t TlkDefinitionSecurity::GetAvailableObjectTypeKeys(TskObjectTypeKeys& AKeys)
{
    auto rights = FThreadedSecurityRights.Lock();
    AKeys.clear();
    for (const TlkObjectTypeRight& right : rights->ObjectTypeRights)
        AKeys.append(right.ObjectTypeKey);
    return 1;
}

// ---------------------------------------------------------------------------------------
// Creation rights

int32_t TlkDefinitionSecurity::GetMainInformationRights(const TskObjectTypeKey& AObjectTypeKey,
                                                        TlkObjectTypePropertyRights& ARights)
{
    auto rights = FThreadedSecurityRights.Lock();
    ARights.clear();
    for (const TlkObjectTypePropertyRight& right : rights->MainInformationRights)
        if (MatchKeys(right.ObjectTypeKey, AObjectTypeKey))
            ARights.append(right);
    return 1;
}

int32_t TlkDefinitionSecurity::GetMainInformationCreationRights(const TskObjectTypeKey& AObjectTypeKey,
                                                                const TlkRoleDomainPositionKey& AKey,
                                                                TlkObjectTypePropertyRights& ARights)
{
    auto rights = FThreadedSecurityRights.Lock();
    ARights.clear();
    for (const TlkObjectTypePropertyRight& right : rights->MainInformationRights) {
        if (!MatchKeys(right.ObjectTypeKey, AObjectTypeKey))
            continue;
        for (const TlkRolePositionSecurityRight& position : right.RolePositionSecurityRights)
            if (MatchKeys(position.RoleKey, AKey.DomainRoleKey.RoleKey))
                MergeRightsRow(ARights, right.ObjectTypeKey, right.ObjectTypePropertyKey, position);
    }
    return 1;
}

int32_t TlkDefinitionSecurity::GetAnInformationCreationRightRolePositionKey(const TskObjectTypeKey& AObjectTypeKey,
                                                                            const TskObjectTypePropertyKey& APropertyKey,
                                                                            TlkRolePositionKey& AKey)
{
    AKey.RoleKey = UndefinedObjectKey;
    AKey.PositionKey = UndefinedObjectKey;
    auto rights = FThreadedSecurityRights.Lock();
    for (const TlkObjectTypePropertyRights* list : {&rights->MainInformationRights, &rights->ObjectTypePropertyRights}) {
        for (const TlkObjectTypePropertyRight& right : *list) {
            if (!MatchKeys(right.ObjectTypeKey, AObjectTypeKey) || !MatchKeys(right.ObjectTypePropertyKey, APropertyKey))
                continue;
            for (const TlkRolePositionSecurityRight& position : right.RolePositionSecurityRights) {
                if (position.SecurityRights.Contains(prrInitialize) || position.SecurityRights.Contains(prrView)) {
                    AKey.RoleKey = position.RoleKey;
                    AKey.PositionKey = position.PositionKey;
                    return 1;
                }
            }
        }
    }
    return 1;
}

int32_t TlkDefinitionSecurity::GetRelatedInformationCreationRights(const TlkRoleDomainPositionKeys& AKeys,
                                                                   const TskObjectTypePropertyKey& AParentPropertyKey,
                                                                   const TskObjectTypeKey& ALinkedObjectTypeKey,
                                                                   TlkObjectTypePropertyRights& ARights)
{
    if (AKeys.isEmpty())
        return DefinitionSecurityAccessDenied;
    if (MatchKeys(ALinkedObjectTypeKey, UndefinedObjectTypeKey))
        return DefinitionSecurityTypeNotAvailable;
    if (AParentPropertyKey.Birthbase == -1 && AParentPropertyKey.Identifier == -1)
        return DefinitionSecurityPropertyNotAvailable;
    try {
        TskObjectKeys roles;
        for (const TlkRoleDomainPositionKey& key : AKeys)
            roles.append(key.DomainRoleKey.RoleKey);
        const QString roleText = KeyListText(roles);
        TskMeshvaultADOStoredProc procedure(FMeshvaultConnection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_GCRICR"));
        procedure.ClearParameters();
        procedure.CreateParameter(QStringLiteral("ROLKEYS"), ftWideString, pdInput, int32_t(roleText.size()) + 1, roleText);
        procedure.CreateParameter(QStringLiteral("OTPBB"), ftInteger, pdInput, 0, AParentPropertyKey.Birthbase);
        procedure.CreateParameter(QStringLiteral("OTPID"), ftLargeint, pdInput, 0, qint64(AParentPropertyKey.Identifier));
        procedure.Open();
        ARights.clear();
        Dataset& rows = procedure.Dataset();
        for (rows.first(); !rows.eof(); rows.next()) {
            if (AnyNull(rows, {"OTPBB", "OTPID", "N_BB", "N_ID"}))
                continue;
            const TlkRolePositionSecurityRight right{
                TskObjectKey::Create(Int(rows, "BB"), Large(rows, "ID")), TskObjectKey::Create(Int(rows, "N_BB"), Large(rows, "N_ID")),
                TlkPropertyRightRights::FromBits(Null(rows, "SR") ? 0 : uint8_t(Int(rows, "SR")))};
            MergeRightsRow(ARights, ALinkedObjectTypeKey,
                           TskObjectTypePropertyKey::Create(Int(rows, "OTPBB"), int32_t(Large(rows, "OTPID"))), right);
        }
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GCRICR"));
    }
}

int32_t TlkDefinitionSecurity::GetSecurityNodeLinkPosition(const TskObjectKeys& AObjectKeys, TskObjectTypeProperty* AProperty,
                                                           TskObjectKeys& APositionKeys)
{
    if (!AProperty)
        return DefinitionSecurityPropertyNotAvailable;
    const int32_t connected = FMeshvaultConnection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        const bool reverse = AProperty->PropertyType()->_GetType() == ReverseObjectLinksKind;
        const TskObjectTypePropertyKey key = reverse ? AProperty->PropertyType()->LinkObjectTypePropertyKey() : AProperty->Key();
        const QString parents = KeyListText(AObjectKeys);
        TskMeshvaultADOStoredProc procedure(FMeshvaultConnection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_GNLPOS"));
        procedure.ClearParameters();
        procedure.CreateParameter(QStringLiteral("PP_KEYS"), ftWideString, pdInput, int32_t(parents.size()), parents);
        procedure.CreateParameter(QStringLiteral("OTPBB"), ftInteger, pdInput, 0, key.Birthbase);
        procedure.CreateParameter(QStringLiteral("OTPID"), ftLargeint, pdInput, 0, qint64(key.Identifier));
        procedure.CreateParameter(QStringLiteral("DIR"), ftInteger, pdInput, 0, reverse ? 1 : 0);
        procedure.Open();
        Dataset& rows = procedure.Dataset();
        APositionKeys.clear();
        for (const TskObjectKey& parent : AObjectKeys) {
            rows.setFilter(QStringLiteral("PN_BB=%1 AND PN_ID=%2").arg(parent.Birthbase).arg(parent.Identifier));
            rows.setFiltered(true);
            rows.first();
            const bool found = rows.recordCount() > 0 && !AnyNull(rows, {"N_BB", "N_ID"});
            APositionKeys.append(found ? TskObjectKey::Create(Int(rows, "N_BB"), Large(rows, "N_ID")) : UndefinedObjectKey);
            rows.setFiltered(false);
        }
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("LKMV_GNLPOS"));
    }
}

// ---------------------------------------------------------------------------------------
// Use and design mode

int32_t TlkUseModeDefinitionSecurity::Read()
{
    const int32_t result = TlkDefinitionSecurity::Read();
    if (result != 1 || CheckAppSecurityOverridden() == DefinitionSecurityOverridden)
        return result;
    return ReadStep(QStringLiteral("dbo.LKMV_GOTAE"), {AppParameter()}, QStringLiteral("GOTAE"),
                    [this](TskMeshvaultADOStoredProc& procedure) {
                        Dataset& rows = procedure.Dataset();
                        FOTKeysAvailableElseWhere.clear();
                        for (rows.first(); !rows.eof(); rows.next())
                            FOTKeysAvailableElseWhere.append(TypeOf(rows, "N_OTBB", "N_OTID"));
                        return 1;
                    });
}

bool TlkUseModeDefinitionSecurity::IsAvailableElseWhere(const TskObjectTypeKey& AObjectTypeKey) const
{
    for (const TskObjectTypeKey& key : FOTKeysAvailableElseWhere)
        if (MatchKeys(key, AObjectTypeKey))
            return true;
    return false;
}

int32_t TlkDesignModeDefinitionSecurity::Read()
{
    if (CheckAppSecurityOverridden() == DefinitionSecurityOverridden)
        return 1;
    return ReadStep(QStringLiteral("dbo.LKMV_GADMSR"), {AppParameter()}, QStringLiteral("DMDS.ROTR"),
                    [this](TskMeshvaultADOStoredProc& rows) {
                        const int32_t result = ReadObjectTypeRights(rows);
                        return result == 1 ? ReadRightsRows(rows, &TlkSecurityRights::ObjectTypePropertyRights) : result;
                    });
}
