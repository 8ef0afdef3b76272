#pragma once
// Instance security answers, for one app and the associate logged in, the questions about
// single objects: may the associate see an object, edit one or all of a set of objects, create
// a new object in a given place, and which rights the associate holds on each property of one or
// more objects. It asks the store at the moment of the question and keeps nothing between calls.
//
// The view, edit and create questions are overridden (answered 1 without asking the store) in
// the administration and service applications, without an app, and for object types of class
// 0 or 2; property rights are read from the store in every case.
//
// The use mode of an app behaves as this class; the design mode denies every instance question
// (1000) and leaves the outputs as the caller passed them.

#include "MLK_MeshvaultObjectBirthPlace.h"
#include "MLK_SecurityRights.h"

#include "MSK_BaseClasses.h"

#include <functional>
#include <memory>

class TlkMeshvault;
class TskObjectType;
class TskMeshvaultADOStoredProc;
class IlkSecurityItemsMap;
namespace kvp::db {
class Dataset;
}

// Result codes of instance security.
inline constexpr int32_t InstanceSecurityTypeNotAvailable = 300;
inline constexpr int32_t InstanceSecurityAccessDenied = 1000;
inline constexpr int32_t InstanceSecurityViewDenied = 1004;
inline constexpr int32_t InstanceSecurityEditDenied = 1005;
inline constexpr int32_t InstanceSecurityOverridden = 1012;
inline constexpr int32_t InstanceSecurityNotOverridden = 1013;
inline constexpr int32_t InstanceSecurityInitializeDenied = 1016;
inline constexpr int32_t InstanceSecurityLinkByCreationDenied = 1018;
inline constexpr int32_t InstanceSecurityRightReadError = 4023;

// Fixed keys of the two properties whose view right is asked on their own.
inline constexpr TskObjectTypePropertyKey FileSourcePropertyKey{0, 221};
inline constexpr TskObjectTypeKey FileObjectTypeKey{0, 0, 10};
inline constexpr TskObjectTypePropertyKey OrganizationLogoPropertyKey{0, 38};
inline constexpr TskObjectTypeKey OrganizationObjectTypeKey{0, 0, 3};

class TlkInstanceSecurity : public TKernObject {
public:
    TlkInstanceSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey);

    virtual int32_t CanViewObject(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey);
    virtual int32_t CanEditObject(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey);
    virtual int32_t CanEditAtleastOneObject(const TskObjectKeys& AObjectKeys, const TskObjectTypeKey& AObjectTypeKey);
    virtual int32_t CanEditAllObjects(const TskObjectKeys& AObjectKeys, const TskObjectTypeKey& AObjectTypeKey);
    virtual int32_t GetPropertyRights(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                                      TlkObjectTypePropertyRights& ARights);
    virtual int32_t GetPropertyRights(const TskObjectKeys& AObjectKeys, const TskObjectTypeKey& AObjectTypeKey,
                                      TlkObjectsObjectTypePropertyRights& ARights);
    virtual int32_t GetCombinedPropertyRights(const TskObjectKeys& AObjectKeys, const TskObjectTypeKey& AObjectTypeKey,
                                              TlkObjectTypePropertyRights& ARights);
    virtual int32_t CanCreateInstancesOf(const TskObjectTypeKey& AObjectTypeKey, const TlkMeshvaultObjectBirthPlace& ABirthPlace,
                                         const TlkRoleDomainKeys& ARoleDomainKeys);
    virtual int32_t CanViewFileSource(const TskObjectKey& AObjectKey);
    virtual int32_t CanViewOrganizationLogo(const TskObjectKey& AObjectKey);
    virtual int32_t HasRight(const TskObjectTypePropertyKey& APropertyKey, const TskObjectTypeKey& AObjectTypeKey,
                             const TskObjectKey& AObjectKey, TlkPropertyRightRight ARight);
    virtual int32_t GetRoleDomainKeysHasCreationRights(const TskObjectTypeKey& AObjectTypeKey, TlkRoleDomainPositionKeys& AKeys);
    virtual int32_t GetRoleDomainKeysForRoleKeys(const TlkRolePositionKeys& AKeys, TlkRoleDomainPositionKeys& ADomainKeys);
    virtual int32_t Refresh() { return 1; }

    // 1012 in the administration and service applications, without an app and for an object
    // type of class 0 or 2; 300 for a type the session does not know; else 1013.
    int32_t CheckSecurityOverridden(const TskObjectTypeKey& AObjectTypeKey) const;
    const TskObjectKey& AppKey() const { return FAppKey; }

    // Merges the rows of a rights result set (OTBB, OTID, OTPBB, OTPID, N_BB, N_ID, ROLE_BB,
    // ROLE_ID, SR) into ARights after clearing it; a row with a NULL key column is skipped, a
    // NULL SR counts as no right.
    static void ReadRightsRows(kvp::db::Dataset& ARows, TlkObjectTypePropertyRights& ARights);

protected:
    // The override check; 1012 becomes 1, 300 stays; on 1013 the connection check, then AAsk.
    int32_t Checked(const TskObjectTypeKey& AObjectTypeKey, const std::function<int32_t()>& AAsk);
    // The connection check, then AAsk; an exception's code with the site ASite.
    int32_t Asked(const QString& ASite, const std::function<int32_t()>& AAsk);
    // A procedure on the calling thread's connection with the app, user and employer as its
    // first six parameters.
    std::unique_ptr<TskMeshvaultADOStoredProc> Procedure(const QString& AName) const;
    // Every property of the object type that is part of its caption gets prrView; 300 for a
    // type the session does not know.
    int32_t AddCaptionRights(const TskObjectTypeKey& AObjectTypeKey, TlkObjectTypePropertyRights& ARights) const;
    int32_t ReadObjectsRights(const TskObjectKeys& AObjectKeys, const TskObjectTypeKey& AObjectTypeKey,
                              TlkObjectsObjectTypePropertyRights& ARights);
    // 1 when a role-position right of the parent property of one of the roles holds ARequired.
    static bool RoleHolds(const TlkObjectTypePropertyRight& ARight, const TlkRoleDomainKeys& ARoleDomainKeys,
                          TlkPropertyRightRights ARequired);
    TskObjectType* ObjectType(const TskObjectTypeKey& AObjectTypeKey) const;
    IlkSecurityItemsMap* ItemsMap() const;

    TlkMeshvault* FMeshvault;
    TskObjectKey FAppKey;
};

class TlkUseModeInstanceSecurity : public TlkInstanceSecurity {
public:
    using TlkInstanceSecurity::TlkInstanceSecurity;
};

class TlkDesignModeInstanceSecurity : public TlkInstanceSecurity {
public:
    using TlkInstanceSecurity::TlkInstanceSecurity;

    int32_t CanViewObject(const TskObjectKey&, const TskObjectTypeKey&) override { return InstanceSecurityAccessDenied; }
    int32_t CanEditObject(const TskObjectKey&, const TskObjectTypeKey&) override { return InstanceSecurityAccessDenied; }
    int32_t CanEditAtleastOneObject(const TskObjectKeys&, const TskObjectTypeKey&) override
    {
        return InstanceSecurityAccessDenied;
    }
    int32_t CanEditAllObjects(const TskObjectKeys&, const TskObjectTypeKey&) override { return InstanceSecurityAccessDenied; }
    int32_t GetPropertyRights(const TskObjectKey&, const TskObjectTypeKey&, TlkObjectTypePropertyRights&) override
    {
        return InstanceSecurityAccessDenied;
    }
    int32_t GetPropertyRights(const TskObjectKeys&, const TskObjectTypeKey&, TlkObjectsObjectTypePropertyRights&) override
    {
        return InstanceSecurityAccessDenied;
    }
    int32_t GetCombinedPropertyRights(const TskObjectKeys&, const TskObjectTypeKey&, TlkObjectTypePropertyRights&) override
    {
        return InstanceSecurityAccessDenied;
    }
    int32_t CanCreateInstancesOf(const TskObjectTypeKey&, const TlkMeshvaultObjectBirthPlace&, const TlkRoleDomainKeys&) override
    {
        return InstanceSecurityAccessDenied;
    }
    int32_t CanViewFileSource(const TskObjectKey&) override { return InstanceSecurityAccessDenied; }
    int32_t CanViewOrganizationLogo(const TskObjectKey&) override { return InstanceSecurityAccessDenied; }
    int32_t HasRight(const TskObjectTypePropertyKey&, const TskObjectTypeKey&, const TskObjectKey&, TlkPropertyRightRight) override
    {
        return InstanceSecurityAccessDenied;
    }
    int32_t GetRoleDomainKeysHasCreationRights(const TskObjectTypeKey&, TlkRoleDomainPositionKeys&) override
    {
        return InstanceSecurityAccessDenied;
    }
};
