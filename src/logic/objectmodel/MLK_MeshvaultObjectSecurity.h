#pragma once
// The rights one object holds for the current user: the rights per property read from the
// store, the temporary rights a write grants, and the role-domain keys under which a new object
// is created. The object reaches them only through its access proxy, which reads them the first
// time a rights question needs them.
//
// What the rights questions ask for, and the code each denial gives, is fixed here so that the
// object, the writer and the tests share one table.
#include "MLK_Globals.h"
#include "MLK_SecurityRights.h"

#include <functional>
#include <memory>

class TlkMeshvaultObject;

// Denial codes by the combination of rights a check required.
inline constexpr int32_t RightsDeniedView = 1014;
inline constexpr int32_t RightsDeniedEdit = 1015;
inline constexpr int32_t RightsDeniedInitialize = 1016;
inline constexpr int32_t RightsDeniedEditLinkBySelection = 1017;
inline constexpr int32_t RightsDeniedEditLinkByCreation = 1018;
inline constexpr int32_t RightsDeniedInitializeLinkBySelection = 1019;
inline constexpr int32_t RightsDeniedInitializeLinkByCreation = 1020;
inline constexpr int32_t RightsDeniedUnlink = 1021;
inline constexpr int32_t RightsDenied = 1000;
inline constexpr int32_t RightsNoPropertyEditable = 1005;
inline constexpr int32_t RightsNoPropertyEntry = 131;

// The combinations the checks ask for.
inline constexpr TlkPropertyRightRights RightsInitializeLinkByCreation{prrInitialize, prrAllowCreate};
inline constexpr TlkPropertyRightRights RightsEditLinkByCreation{prrEdit, prrLink, prrAllowCreate};
inline constexpr TlkPropertyRightRights RightsInitializeLinkBySelection{prrInitialize, prrAllowSelect};
inline constexpr TlkPropertyRightRights RightsEditLinkBySelection{prrEdit, prrLink, prrAllowSelect};

// The code a denied check of ARequired gives; 1000 for a combination the checks do not use.
int32_t RightsDenialCode(TlkPropertyRightRights ARequired);
// Every right of ARequired is in AGranted.
inline bool RightsContain(TlkPropertyRightRights AGranted, TlkPropertyRightRights ARequired)
{
    return (AGranted.Bits() & ARequired.Bits()) == ARequired.Bits();
}

class TlkMeshvaultObjectSecurity {
public:
    // Empties the data and marks it unread, so that the next question reads it again.
    void Clear();
    void Assign(const TlkMeshvaultObjectSecurity& ASource) { *this = ASource; }
    bool IsRead() const { return FRead; }
    void SetRead(bool ARead) { FRead = ARead; }

    // The first entry of the property, or none.
    TlkObjectTypePropertyRight* PropertyRight(const TskObjectTypePropertyKey& AKey);
    // Adds ARight to the temporary entry of the type and property, making the entry when absent.
    void AddTemporaryRight(const TskObjectTypePropertyKey& APropertyKey, const TskObjectTypeKey& AObjectTypeKey,
                           TlkPropertyRightRight ARight);

    TlkObjectTypePropertyRights FPropertiesRights;
    TlkObjectTypePropertyRights FTempPropertiesRights;
    TlkRoleDomainPositionKeys FCreationDomainKeys;

private:
    bool FRead = false;
};

// Reads an object's security data from the store (the object-security subsystem registers it).
class IlkObjectSecurityReader {
public:
    virtual ~IlkObjectSecurityReader() = default;
    // Fills ASecurity for the current user; 1, or the failure code.
    virtual int32_t ReadSecurity(TlkMeshvaultObject& AObject, TlkMeshvaultObjectSecurity& ASecurity) = 0;
};
// None registered: the data counts as read and grants nothing.
void RegisterObjectSecurityReader(IlkObjectSecurityReader* AReader);

class TlkMeshvaultObjectSecurityAccessProxy {
public:
    explicit TlkMeshvaultObjectSecurityAccessProxy(TlkMeshvaultObject* AObject) : FObject(AObject) {}

    // Nothing when the data is there; otherwise the registered reader reads it. A failed read
    // leaves the data unread, so that the next question tries again.
    int32_t EnsureSecurityRead();
    TlkMeshvaultObjectSecurity& ObjectSecurity() { return FObjectSecurity; }
    const TlkMeshvaultObjectSecurity& ObjectSecurity() const { return FObjectSecurity; }

private:
    TlkMeshvaultObject* FObject;
    TlkMeshvaultObjectSecurity FObjectSecurity;
};

class TlkMeshvault;
class TskObjectProperty;
class TskObjectType;

// The write check of one property value by its object-type property's rules (the object-type
// property registers it); none registered: every value may be written.
class IlkPropertyValueWriteCheck {
public:
    virtual ~IlkPropertyValueWriteCheck() = default;
    // 1, or the code of the refusal.
    virtual int32_t CanWriteValue(TlkMeshvault* AMeshvault, const TskObjectType& AObjectType,
                                  TskObjectProperty& AProperty) = 0;
};
void RegisterPropertyValueWriteCheck(IlkPropertyValueWriteCheck* ACheck);
IlkPropertyValueWriteCheck* PropertyValueWriteCheck();

// The security data of instances: adds an object to the objects a user may see.
class IlkSecurityData {
public:
    virtual ~IlkSecurityData() = default;
    virtual int32_t AddAt(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                          const TskObjectKey& AUserKey, const TskObjectKey& ARoleDomainKey, const TskObjectKey& AKey3,
                          const TskObjectKey& AKey4, bool AAtRootPositions) = 0;
};
using TlkSecurityDataFactory = std::function<std::unique_ptr<IlkSecurityData>(TlkMeshvault*)>;
// None registered: adding is refused with 1000.
void RegisterSecurityDataFactory(TlkSecurityDataFactory AFactory);
std::unique_ptr<IlkSecurityData> CreateSecurityData(TlkMeshvault* AMeshvault);
