#pragma once
// What the session needs of subsystems that come later, as narrow interfaces: the filters of
// the query generator, the rights model, the security definition controller, the process-wide
// template cache and the local object cache. The session creates the rights model and the
// controller through factories that the layer above registers at start-up. The session holds them without owning them; the data-model facade
// hands the real ones over once they exist.

#include "MLK_Globals.h"
#include "MSK_Globals.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TskObject;

class TlkMeshvault;
class TskMeshvaultADODataset;
class TskMeshvaultConnection;
class TskMeshvaultScript;

// The one rule of an internal filter.
struct TlkInternalFilterRule {
    TskObjectTypePropertyKey Property;
    int32_t Operator = 0;  // operator choice; 8 is equality
    int32_t ValueTextLanguage = 0;
    std::optional<QString> ValueText;
    std::optional<double> ValueNumber;
};

// A private filter the session builds for one question: marked internal, one object type, one
// rule in its rule group and the result fields; run at the store's current date-time for the
// undefined app key.
struct TlkInternalFilter {
    TskObjectTypeKey ObjectType;
    std::optional<int32_t> FilterType;
    std::optional<int32_t> ResultsSortOrder;
    bool IgnoreSecurity = false;
    bool IgnoreObjectState = false;
    QList<TskObjectTypePropertyKey> Fields;
    TlkInternalFilterRule Rule;
};

// The column kinds of a filter result (metadata Typ): 0 marks the key column.
inline constexpr uint8_t FilterColumnKey = 0;
inline constexpr uint8_t FilterColumnValue = 2;

class IlkFilterExecutor {
public:
    virtual ~IlkFilterExecutor() = default;
    // Builds and runs the filter into ADataset (the first column the 24-character object key)
    // and gives one column kind per result column; the filter's result code, its messages in
    // AMessages.
    virtual int32_t Execute(const TlkInternalFilter& AFilter, TskMeshvaultADODataset& ADataset,
                            QList<uint8_t>& AColumnKinds, QStringList& AMessages) = 0;
};

// The process-wide cache of document-generation templates.
class IlkTemplateCache {
public:
    virtual ~IlkTemplateCache() = default;
    virtual void Clear() = 0;
};

// The local cache of objects of the current home organization (desktop client only).
class IlkLocalObjectCache {
public:
    virtual ~IlkLocalObjectCache() = default;
    // Opens the cache of the current home organization and associate; a result code.
    virtual int32_t Initialize() = 0;
    virtual void Uninitialize() = 0;
};

// What entering a home organization asks of the session's upkeep of generated objects and of
// the creational-state markers, which come with their own subsystems.
class IlkHomeOrganizationUpkeep {
public:
    virtual ~IlkHomeOrganizationUpkeep() = default;
    // 1 with AExist telling whether the organization's indexed views are all there.
    virtual int32_t IndexViewsExists(const TskObjectKey& AHomeOrganizationKey, bool& AExist) = 0;
    virtual int32_t CreateIndexViews(const TskObjectKey& AHomeOrganizationKey) = 0;
    // The standard filters of the object types; nothing to make by default.
    virtual int32_t CreateFilters() { return 1; }
    virtual int32_t CreateLimitations() = 0;
    virtual int32_t CreateTemplates() = 0;
    // The default templates of the given types follow their names; nothing to do by default.
    virtual int32_t SyncDefaultTemplates(const TskObjectTypeKeys&) { return 1; }
    // Deletes the current user's unfinished objects with their creational-state markers.
    virtual int32_t RemoveUnfinishedObjectsOfCurrentUser() = 0;
    // The associate's security views: 1 when all are there, 1009 when some are missing.
    virtual int32_t SecurityViewsExist(const TskObjectKey& AAssociateKey) = 0;
    virtual int32_t CreateMissingSecurityViews(const TskObjectKey& AAssociateKey) = 0;
};

// Who and what the security groups and roles concern, as the store holds it now.
class IlkSecurityItemsMap {
public:
    virtual ~IlkSecurityItemsMap() = default;
    virtual int32_t Read(const TskObjectPropertyValueDateTime& ADateTime) = 0;
    virtual int32_t GetUserKeysForGroup(const TskObjectKey& AGroupKey, TskObjectKeys& AKeys) = 0;
    virtual int32_t GetDomainKeysForRole(const TskObjectKey& ARoleKey, TskObjectKeys& AKeys) = 0;
    virtual int32_t GetUserKeysForRole(const TskObjectKey& ARoleKey, TskObjectKeys& AKeys) = 0;
    virtual int32_t GetOTKeysForRole(const TskObjectKey& ARoleKey, TskObjectTypeKeys& AKeys) = 0;
    // 1 when read, else reads it.
    virtual int32_t AccessDataSets() = 0;
    // Per role that the current user holds in the app with a right node on the type, its first
    // position from which objects of the type may be created at the app's root.
    virtual int32_t GetRolePositionKeysWithRootCreationRights(const TskObjectTypeKey& AObjectTypeKey,
                                                              const TskObjectKey& AAppKey, TlkRolePositionKeys& AKeys) = 0;
    // Per pair, the first domain in which the current user holds the role.
    virtual int32_t GetRoleDomainKeysForRoleKeys(const TlkRolePositionKeys& APairs, TlkRoleDomainPositionKeys& AKeys) = 0;
    // The apps in which the user holds a role, each once.
    virtual int32_t GetUsableAppKeys(const TskObjectKey& AUserKey, TskObjectKeys& AAppKeys) = 0;
    // 1 when the current user holds a role in the app, else 1000.
    virtual int32_t CanUseApp(const TskObjectKey& AAppKey) = 0;
};

// The rights model of the session's user.
class IlkSecurity {
public:
    virtual ~IlkSecurity() = default;
    // Reads the user's rights in the current home organization; a result code.
    virtual int32_t Initialize() = 0;
    // The map of the groups' and roles' members; nullptr when the model keeps none.
    virtual IlkSecurityItemsMap* ItemsMap() = 0;
};

// Rebuilds and synchronises the store's security definitions; one per process.
class IlkSecurityDefinitionController {
public:
    virtual ~IlkSecurityDefinitionController() = default;
    // Brings the generated assignments up to date after a group is gone.
    virtual int32_t DeleteGroup(TlkMeshvault* AMeshvault, const TskObjectKey& AGroupKey) = 0;
    // Drops the role's generated security and brings the assignments up to date.
    virtual int32_t DeleteRole(TlkMeshvault* AMeshvault, const TskObjectKey& ARoleKey) = 0;
    virtual int32_t Rebuild(TlkMeshvault* AMeshvault) = 0;
    // Inside a write's transaction: what the written objects change of security definitions.
    virtual int32_t HandleSecurityDefinitionChanges(TlkMeshvault*, const std::vector<TskObject*>&) { return 1; }
};

// A security group or role being deleted: it writes the statements that delete it into a
// script, changing nothing in the store yet.
class IlkSecurityGroupObject {
public:
    virtual ~IlkSecurityGroupObject() = default;
    virtual TskObjectKey GroupKey() const = 0;
    virtual int32_t PrepareDelete(const TskObjectKey& AAssociateKey, TskMeshvaultScript& AScript) = 0;
};

class IlkSecurityRoleObject : public IlkSecurityGroupObject {
public:
    // 4033 used as a sub-role, 4034 not, 4035 when it cannot be told (or a failure's code).
    virtual int32_t IsUsedAsSubrole() = 0;
};

// Rebuilds the security of the roles an app concerns into a script (the query generator's).
class IlkAppSecurityBuilder {
public:
    virtual ~IlkAppSecurityBuilder() = default;
    virtual int32_t ReBuildAppSecurity(const TskObjectKey& AAppKey, TskMeshvaultScript& AScript) = 0;
};

// The second factor of login: time-based one-time passwords (30-second steps).
class IlkTwoFactorAuthentication {
public:
    virtual ~IlkTwoFactorAuthentication() = default;
    // A new secret of ALength characters of the Base32 alphabet.
    virtual QString GeneratePrivateKey(int32_t ALength) = 0;
    // Whether the token matches the plain secret within AWindow steps before and after the
    // current one; on a match the device becomes trusted (ATrustDevice) or is no longer trusted.
    virtual bool ValidateToken(const QString& APrivateKey, int32_t AToken, int32_t AWindow, bool ATrustDevice,
                               TskTrustedDeviceInfo& ADevice) = 0;
};

// The security groups an associate's login switch makes and removes.
class IlkSecurityGroups {
public:
    virtual ~IlkSecurityGroups() = default;
    // Makes and writes the associate's personal group (name and description ACaption, group type
    // 0, object state AState, the associate its user, written by the system user); its key.
    virtual int32_t CreatePersonalSecurityGroup(const TskObjectKey& AAssociateKey, const QString& ACaption,
                                                int8_t AState, TskObjectKey& AGroupKey) = 0;
    // Reads the group and deletes it through the session, recorded for AAssociateKey.
    virtual int32_t DeleteSecurityGroup(const TskObjectKey& AGroupKey, const TskObjectKey& AAssociateKey) = 0;
};

using TlkSecurityFactory = std::function<std::unique_ptr<IlkSecurity>(TlkMeshvault* AMeshvault)>;
using TlkSecurityDefinitionControllerFactory =
    std::function<std::unique_ptr<IlkSecurityDefinitionController>(TskMeshvaultConnection* AConnection)>;

// The factories the session creates its rights model and the process's controller with; none
// registered: the session has neither. Registered before the session is created.
void RegisterSecurityFactories(TlkSecurityFactory ASecurity, TlkSecurityDefinitionControllerFactory AController);

// What runs around a write of the whole object-type model: the upkeep that must see the model
// as it was before the write, and the one that acts on the written model.
class IlkObjectTypeListWriteEvents {
public:
    virtual ~IlkObjectTypeListWriteEvents() = default;
    virtual int32_t DoBeforeWrite() = 0;
    virtual int32_t DoAfterWrite() = 0;
};

// Made for every model write; none registered: the model is written without events.
using TlkObjectTypeListWriteEventsFactory =
    std::function<std::unique_ptr<IlkObjectTypeListWriteEvents>(TlkMeshvault* AMeshvault)>;
