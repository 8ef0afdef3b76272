#include "MLK_SessionLists.h"

#include "MLK_AppSecurity.h"
#include "MLK_DefinitionSecurity.h"
#include "MLK_ObjectWriteQueue.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_ObjectTypeProperty.h"
#include "MLK_PersonDataObject.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectTypeProperty.h"

#include <utility>

TlkObjectTypeList::TlkObjectTypeList(TlkMeshvault* AMeshvault, TskMeshvaultConnection* AMeshvaultConnection)
    : TskObjectTypeList(AMeshvaultConnection)
    , FMeshvault(AMeshvault)
{
}

int32_t TlkObjectTypeList::Read(bool /*AAdministration*/, bool AWriteChanges)
{
    // The administration flag changes which rights the types are read with; until the
    // rights model exists both read the same types.
    int32_t result = TskObjectTypeList::Read();
    if (result == 1)
        result = ReadSaveTimeTriggers();
    if (result != 1 || !AWriteChanges || !IsChanged())
        return result;
    const int32_t written = Write(nullptr, nullptr, 300);
    if (written != 1)
        AddMessage(QStringLiteral("Unable to write changes to object type list. Error code : %1").arg(written),
                   QStringLiteral("Object type list.Read"));
    return 1;
}

int32_t TlkObjectTypeList::ReadSaveTimeTriggers()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->ClearSaveTimeTriggerDefinitionKeys();
    const TskObjectKey organization = CurrentHomeOrganizationKey();
    if (organization.IsUndefinedKey() || MatchKeys(organization, TskObjectKey::Create(0, 0)))
        return 1;
    try {
        TskMeshvaultADOStoredProc procedure(MeshvaultConnection()->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_GSTTOT"));
        procedure.ClearParameters();
        procedure.CreateParameter(QStringLiteral("HOBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, organization.Birthbase);
        procedure.CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  qint64(organization.Identifier));
        procedure.Open();
        kvp::db::Dataset& rows = procedure.Dataset();
        for (rows.first(); !rows.eof(); rows.next()) {
            const TskObjectTypeKey key{0, rows.fieldByName(QStringLiteral("OTBB")).asInteger(),
                                       rows.fieldByName(QStringLiteral("OTID")).asInteger()};
            if (TlkObjectType* type = ItemsByKey(key))
                type->AddSaveTimeTriggerDefinitionKey(
                    TskObjectKey::Create(rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                         rows.fieldByName(QStringLiteral("ID")).asLargeInt()),
                    rows.fieldByName(QStringLiteral("EXTYP")).asInteger());
        }
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("USTT"));
    }
}

TlkObjectType* TlkObjectTypeList::NewNormal()
{
    auto* type = static_cast<TlkObjectType*>(TskObjectTypeList::NewNormal());
    type->SetHistory(1);
    // A type whose system properties could not all be made is still a new type to edit.
    type->CreateEventProperty();
    type->CreateCaptionProperty();
    type->CreateCreationStateProperty();
    return type;
}

int32_t TlkObjectTypeList::CanUseToWriteInformation()
{
    return FMeshvault && FMeshvault->IsAdminApp() ? 1 : TskObjectTypeList::CanUseToWriteInformation();
}

namespace {

bool IsActiveProperty(TskObjectTypeProperty& AProperty)
{
    TskObjectType* parent = AProperty.ParentObjectType();
    return parent && AProperty._GetState(parent) == 1;
}

}  // namespace

bool TlkObjectTypeList::AnyActivePropertyOfOtherTypes(TskObjectType* AObjectType,
                                                     const std::function<bool(TskObjectTypeProperty&)>& AMatches)
{
    for (int32_t i = 0; AObjectType && i < Count(); ++i) {
        TlkObjectType* type = ItemsByIndex(i);
        if (type == AObjectType || type->State() != 1)
            continue;
        for (int32_t p = 0; p < type->Properties()->Count(); ++p) {
            TskObjectTypeProperty& property = *type->Properties()->ItemsByIndex(p);
            if (IsActiveProperty(property) && AMatches(property))
                return true;
        }
    }
    return false;
}

bool TlkObjectTypeList::IsUsedInObjectTypePropertyTypes(TskObjectType* AObjectType)
{
    return AnyActivePropertyOfOtherTypes(AObjectType, [AObjectType](TskObjectTypeProperty& AProperty) {
        TskObjectTypePropertyType& kind = *AProperty.PropertyType();
        if (kind._GetType() != PropertyKindObjectLink)
            return false;
        // A link to a type not yet stored knows it by GUID only.
        const TskObjectTypeKey link = kind.LinkObjectTypeKey();
        return link.IsUndefinedKey() ? kind.LinkObjectType() && kind.LinkObjectType()->Guid() == AObjectType->Guid()
                                     : MatchKeys(link, AObjectType->Key());
    });
}

int32_t TlkObjectTypeList::GetAvailableObjectTypeKeys(const TskObjectKey& AAppKey, TskObjectTypeKeys& AKeys)
{
    const int32_t application = MeshvaultConnection()->ApplicationID();
    if (application >= 2 && application <= 7) {
        AKeys.clear();
        for (int32_t i = 0; i < Count(); ++i)
            AKeys.append(ItemsByIndex(i)->Key());
        return 1;
    }
    const TlkAppSecurityPtr app = LookupAppSecurity(FMeshvault, AAppKey);
    if (!app) {
        AddMessage(QStringLiteral("App Security Undefined."), QStringLiteral("GAOTK"));
        return AppSecurityUndefined;
    }
    return app->ActiveMode().Definitions().GetAvailableObjectTypeKeys(AKeys);
}

bool TlkObjectTypeList::IsUsedInRules(TskObjectType* AObjectType)
{
    return AnyActivePropertyOfOtherTypes(AObjectType, [AObjectType](TskObjectTypeProperty& AProperty) {
        return AProperty.RuleGroups()->IsObjectTypeUsed(AObjectType);
    });
}

void TlkObjectTypeList::ClearHomeOrganizationData()
{
    ClearHomeOrganizationTypes();
}

int32_t TlkObjectTypeList::Write(const TskProgressProcedure& AProgress, const TskWriteControlProcedure& AControl,
                                 int32_t AUnused)
{
    // The events object lives for this one write and is freed however it ends.
    const std::unique_ptr<IlkObjectTypeListWriteEvents> events =
        FWriteEventsFactory ? FWriteEventsFactory(FMeshvault) : nullptr;
    int32_t result = events ? events->DoBeforeWrite() : 1;
    if (result == 1)
        result = TskObjectTypeList::Write(MeshvaultConnection()->HomeOrganizationFallbackLanguages, AProgress, AControl,
                                          AUnused);
    if (result == 1 && events)
        result = events->DoAfterWrite();
    return result;
}

void TlkObjectTypeList::GetNameChangedOTKeys(TskObjectTypeKeys& AKeys)
{
    AKeys.clear();
    for (int32_t i = 0; i < Count(); ++i) {
        TlkObjectType* type = ItemsByIndex(i);
        const TskObjectTypeKey key = type->Key();
        if (!type->IsInstanceClass() || key.IsUndefinedKey() || MatchKeys(key, PersonObjectTypeKey))
            continue;
        const TdbRecordState state = type->Name()->RecordState();
        if (state == drsChanged || state == drsDelete || state == drsDeleted)
            AKeys.append(key);
    }
}

std::unique_ptr<TskObjectType> TlkObjectTypeList::CreateNewObjectType()
{
    return std::make_unique<TlkObjectType>(FMeshvault, MeshvaultConnection(), this);
}

std::unique_ptr<TskObjectType> TlkObjectTypeList::CreateObjectTypeFromKey(const TskObjectTypeKey& AKey)
{
    return std::make_unique<TlkObjectType>(FMeshvault, MeshvaultConnection(), this, AKey);
}

std::unique_ptr<TskObjectTypeProperty> TlkObjectTypeList::CreateObjectTypeProperty(const QUuid& AParentObjectTypeGuid)
{
    return std::make_unique<TlkObjectTypeProperty>(MeshvaultConnection(), this, AParentObjectTypeGuid);
}

TlkObjectType* TlkObjectTypeList::ItemsByIndex(int32_t Index) const
{
    return static_cast<TlkObjectType*>(TskObjectTypeList::ItemsByIndex(Index));
}

TlkObjectType* TlkObjectTypeList::ItemsByKey(const TskObjectTypeKey& AKey)
{
    return static_cast<TlkObjectType*>(TskObjectTypeList::ItemsByKey(AKey));
}

TskObjectKey TlkObjectTypeList::CurrentHomeOrganizationKey() const
{
    return FMeshvault ? FMeshvault->CurrentHomeOrganizationKey() : UndefinedObjectKey;
}

bool TlkObjectTypeList::SkipsSecurityViews(const TskObjectKey& AUserKey) const
{
    return AUserKey.IsUndefinedKey() || MatchKeys(AUserKey, SystemUserKey) ||
           CurrentHomeOrganizationKey().IsUndefinedKey();
}

int32_t TlkObjectTypeList::RunSecurityScript(const QString& APermission, const QString& AScript,
                                             const QString& ASiteCode)
{
    const int32_t permitted = MeshvaultConnection()->HasPermissionByName(APermission);
    if (permitted != 1)
        return permitted;
    if (AScript.trimmed().isEmpty())
        return 1;
    try {
        return ExecuteScript(MeshvaultConnection(), AScript, 0);
    } catch (const std::exception& E) {
        return HandleException(E, ASiteCode);
    }
}

int32_t TlkObjectTypeList::CreateMissingSecurityViews(const TskObjectKey& AUserKey)
{
    if (SkipsSecurityViews(AUserKey))
        return 1;
    const TskObjectKey organization = CurrentHomeOrganizationKey();
    QString script;
    for (int32_t i = 0; i < Count(); ++i) {
        const TlkObjectType* type = ItemsByIndex(i);
        if (type->NeedsSecurityRightsFunction())
            script += type->CreateSecurityRightsViewSQL(AUserKey, organization);
    }
    return RunSecurityScript(QStringLiteral("CREATE VIEW"), script, QStringLiteral("CMSV"));
}

int32_t TlkObjectTypeList::DropSecurityViews(const TskObjectKey& AUserKey)
{
    if (SkipsSecurityViews(AUserKey))
        return 1;
    const TskObjectKey organization = CurrentHomeOrganizationKey();
    QString script;
    for (int32_t i = 0; i < Count(); ++i)
        script += ItemsByIndex(i)->DropSecurityRightsFunctionSQL(AUserKey, organization);
    return RunSecurityScript(QStringLiteral("ALTER"), script, QStringLiteral("DSV"));
}

QString TlkObjectTypeList::GetSecurityViewsExistSQL(const TskObjectKey& AUserKey)
{
    const TskObjectKey organization = CurrentHomeOrganizationKey();
    QStringList conditions;
    for (int32_t i = 0; i < Count(); ++i) {
        const TlkObjectType* type = ItemsByIndex(i);
        if (!type->NeedsSecurityRightsFunction())
            continue;
        const QString condition = type->GetSecurityRightsViewExistsSQL(AUserKey, organization);
        if (!condition.isEmpty())
            conditions.append(condition);
    }
    return conditions.join(QStringLiteral(" OR "));
}

int32_t TlkObjectTypeList::SecurityViewsExist(const TskObjectKey& AUserKey)
{
    if (SkipsSecurityViews(AUserKey))
        return 1;
    const QString condition = GetSecurityViewsExistSQL(AUserKey);
    if (condition.isEmpty())
        return 1;
    return ExecuteSecurityViewsCheck(condition);
}

int32_t TlkObjectTypeList::ExecuteSecurityViewsCheck(const QString& ACondition)
{
    const QString site = QStringLiteral("CSV");
    try {
        TskMeshvaultADOConnection* connection = MeshvaultConnection()->GetADOConnection();
        if (!connection)
            throw kvp::Exception(QStringLiteral("The calling thread has no store connection"));
        TskMeshvaultADOQuery query(connection);
        query.SetSQL(QStringLiteral(" IF %1 \r\n BEGIN \r\n   SELECT 0 AS [STAT] \r\n END \r\n ELSE \r\n"
                                    "   SELECT 1 AS [STAT] \r\n")
                         .arg(ACondition));
        query.Open();
        return SecurityViewsCheckResult(query.Dataset());
    } catch (const std::exception& E) {
        return HandleException(E, site);
    }
}

int32_t TlkObjectTypeList::SecurityViewsCheckResult(const kvp::db::Dataset& ARows)
{
    const QString site = QStringLiteral("CSV");
    const std::optional<kvp::db::Field> stat =
        ARows.active() && !ARows.isEmpty() ? ARows.findField(QStringLiteral("STAT")) : std::nullopt;
    if (!stat || stat->isNull()) {
        AddMessage(QStringLiteral("DataSet field is unknown"), site);
        return SecurityViewsCheckUnknown;
    }
    switch (stat->asInteger()) {
    case 1:
        return 1;
    case 0:
        AddMessage(QStringLiteral("Security views not found"), site);
        return SecurityViewsMissing;
    default:
        AddMessage(QStringLiteral("Return value is unknown"), site);
        return SecurityViewsCheckUnknown;
    }
}

TlkObjectTypePropertyTypeList::TlkObjectTypePropertyTypeList(TlkMeshvault* AMeshvault,
                                                             TlkObjectTypeList* AObjectTypeList,
                                                             TskMeshvaultConnection* AMeshvaultConnection)
    : TskObjectTypePropertyTypeList(AMeshvaultConnection, AObjectTypeList)
    , FMeshvault(AMeshvault)
{
}

TlkSessionList::TlkSessionList(TskMeshvaultConnection* AMeshvaultConnection, QString AClassCode)
    : TKernList(AMeshvaultConnection)
    , FClassCode(std::move(AClassCode))
{
}

TlkObjectWriteQueueList::TlkObjectWriteQueueList(TlkMeshvault* AMeshvault)
    : FMeshvault(AMeshvault)
{
    RegisterSessionObjectWriteQueues();
}

TlkObjectWriteQueueList::~TlkObjectWriteQueueList() = default;

TlkObjectWriteQueue* TlkObjectWriteQueueList::ObjectWriteQueue()
{
    kvp::CriticalSectionLocker lock(FLock);
    std::unique_ptr<TlkObjectWriteQueue>& queue = FQueues[std::this_thread::get_id()];
    if (!queue)
        queue = std::make_unique<TlkObjectWriteQueue>(FMeshvault);
    return queue.get();
}

int32_t TlkObjectWriteQueueList::Count() const
{
    kvp::CriticalSectionLocker lock(FLock);
    return int32_t(FQueues.size());
}
