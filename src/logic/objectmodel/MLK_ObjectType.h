#pragma once
// The object type as the logic layer sees it: the store type with what the session adds,
// starting with the per-user security-rights function whose placeholder the client keeps.

#include "MSK_ObjectType.h"

class TlkMeshvault;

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

    TlkMeshvault* FMeshvault;
};
