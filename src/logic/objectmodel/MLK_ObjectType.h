#pragma once
// The object type as the logic layer sees it: the store type with what the session adds,
// starting with the per-user security-rights function whose placeholder the client keeps.

#include "MSK_ObjectType.h"

#include <QList>
#include <QMap>

#include <functional>

class TlkMeshvault;
class TlkObjectTypeProperty;

// A save-time trigger of the current home organization on the type: the trigger definition and
// how its job runs.
struct TlkSaveTimeTriggerDefinitionKey {
    TskObjectKey TriggerDefinitionKey;
    int32_t JobExecutionType = 0;
};
using TlkSaveTimeTriggerDefinitionKeys = QList<TlkSaveTimeTriggerDefinitionKey>;
// Per 16-character property key text, what the roles' positions hold on it.
using TlkPropertiesUsedInRoles = QMap<QString, int32_t>;

// A system property could not be made.
inline constexpr int32_t ObjectTypeSystemPropertyNotCreated = 53265;
// The type has no include property.
inline constexpr int32_t ObjectTypeIncludePropertyMissing = 53266;

// A link of the type whose linked objects show as details of its objects.
struct TlkAutoDetailOTKey {
    TskObjectTypePropertyKey OTPKey;
    TskObjectTypeKey OTKey;
    int32_t Direction = 0;
};
using TlkAutoDetailOTKeys = QList<TlkAutoDetailOTKey>;

// Every type; no type has this key.
inline constexpr TskObjectTypeKey AllObjectTypesKey{0, -2, -2};

class TlkObjectType : public TskObjectType {
public:
    TlkObjectType(TlkMeshvault* AMeshvault, TskMeshvaultConnection* AMeshvaultConnection,
                  TskObjectTypeList* AObjectTypeList);
    // A virtual type over the normal type AObjectTypeKey (raises as the store type does).
    TlkObjectType(TlkMeshvault* AMeshvault, TskMeshvaultConnection* AMeshvaultConnection,
                  TskObjectTypeList* AObjectTypeList, const TskObjectTypeKey& AObjectTypeKey);

    TlkMeshvault* Meshvault() const { return FMeshvault; }

    // Types of the classes 1, 3, 4 and 5 hold objects of their own.
    bool IsInstanceClass() const;
    // A type with a defined key and of an instance class.
    bool NeedsSecurityRightsFunction() const;

    // Builds the caption property's generated value from the properties marked part of the
    // caption, over the session's object types: 1; 47001 without caption property.
    int32_t GenerateCaption();

    // 1 with AExists telling whether the store holds objects of the type; 12 when logged out.
    int32_t HasInstances(bool& AExists);

    // --- system properties: event, caption and creation state
    // The missing ones of the three, in that order; the first failure is returned.
    int32_t CreateSystemProperties();
    // Each adds a new system property owned by the connection's home organization and makes
    // it the event, caption (then generates the caption) or creation-state property.
    int32_t CreateEventProperty();
    int32_t CreateCaptionProperty();
    int32_t CreateCreationStateProperty();
    TskObjectTypeProperty* EventProperty();
    TskObjectTypeProperty* CaptionProperty();
    TskObjectTypeProperty* CreationStateProperty();

    // --- save-time triggers of the current home organization
    void AddSaveTimeTriggerDefinitionKey(const TskObjectKey& ATriggerDefinitionKey, int32_t AJobExecutionType);
    const TlkSaveTimeTriggerDefinitionKeys& SaveTimeTriggerDefinitionKeys() const { return FSaveTimeTriggerDefinitionKeys; }
    void ClearSaveTimeTriggerDefinitionKeys() { FSaveTimeTriggerDefinitionKeys.clear(); }
    bool TriggerOnSave() const { return FTriggerOnSave; }

    // --- links and roles
    // The included type's key, or the undefined type key.
    TskObjectTypeKey IncludedObjectTypeKey();
    // The properties of this type and of the types it includes, down the chain, on which the
    // roles' positions grant rights (dbo.SKOT_GOTPUIR); 12 logged out.
    int32_t GetPropertiesUsedInRoles(TlkPropertiesUsedInRoles& AProperties);
    // Active links (kind 4) of this type to ALinksToKey; with AOnlyForwardLinks the reverse
    // links (kind 10) to it too, else the target's own links back to this type.
    int32_t NumberOfLinks(const TskObjectTypeKey& ALinksToKey, bool AOnlyForwardLinks);
    // Some active link or reverse link leads to the type within ALevel steps.
    bool HasAnyLinkToObjectType(const TskObjectTypeKey& AToObjectTypeKey, int32_t ALevel);
    // Whether a type of class 4 or 5 may take ANewState: always to become active; else the
    // live active links and reverse links of active types to it are added to AList and block.
    bool CanChangeState(int8_t ANewState, QList<TskObjectTypeProperty*>* AList);
    // The include property's "Unique" in this type; without include property the flag is
    // false and the result 53266.
    int32_t GetIncludePropertyUnique(bool& AUnique);
    int32_t SetIncludePropertyUnique(bool AUnique);
    // In property order, the links and reverse links of classes 1, 3, 4 and 5, active or ruled
    // in this type, that show their objects as details ("AutoDetail").
    void GetAutoDetailOTKeys(TlkAutoDetailOTKeys& AKeys);
    // The file type always; else within two steps a link or reverse link, active or ruled in
    // its type, visible to the app's user and marked "UseInPreview", leads to the file type.
    bool PreviewExists(const TskObjectKey& AAppKey);
    // A link or reverse link of class 0 to 5 is part of the caption (list state 1 or 3).
    bool LinksInCaptionFields();

    // --- security-rights function of one user (an associate key); every text is empty for the
    // undefined and the all-types key. The home organization is accepted for callers that pass
    // it; the function does not depend on it.
    QString SecurityRightsFunctionName(const TskObjectKey& AUserKey) const;
    // Creates the placeholder function when it is missing; ends with a "GO" line.
    QString CreateSecurityRightsViewSQL(const TskObjectKey& AUserKey, const TskObjectKey& AHomeOrganizationKey) const;
    // Drops the function when it exists; ends with a "GO" line.
    QString DropSecurityRightsFunctionSQL(const TskObjectKey& AUserKey, const TskObjectKey& AHomeOrganizationKey) const;
    // A condition that is true while the function is missing.
    QString GetSecurityRightsViewExistsSQL(const TskObjectKey& AUserKey, const TskObjectKey& AHomeOrganizationKey) const;
    // The availability view the filter SQL joins; the user key is not used.
    QString AvailabilityViewName(const TskObjectKey& AUserKey) const;

private:
    bool HasSecurityRightsFunction() const;
    // The first property of the type's list that AMatches; nullptr without.
    TskObjectTypeProperty* FirstProperty(const std::function<bool(TskObjectTypeProperty&)>& AMatches);
    // A new class 0 property of the type, as the session's list makes properties.
    TlkObjectTypeProperty* NewSystemProperty();
    int32_t CreateSystemProperty(int32_t (TlkObjectTypeProperty::*ASetAs)(TlkMeshvault*));
    bool HasLinkPathToObjectType(QList<TskObjectTypeKey>& AVisited, const TskObjectTypeKey& ATarget, int32_t ALevel);

    TlkMeshvault* FMeshvault;
    TlkSaveTimeTriggerDefinitionKeys FSaveTimeTriggerDefinitionKeys;
    bool FTriggerOnSave = false;
};
