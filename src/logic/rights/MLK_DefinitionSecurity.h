#pragma once
// Definition security answers, for one app and the associate logged in, the questions about
// definitions: which object types may be seen and have instances created, which properties and
// values may be seen (also in the history of values), with which rights a new object is made at
// the app's root or below a parent, and where in the security tree a parent object is linked.
//
// It reads the associate's rights once per app mode into its rights cache and answers most
// questions from it under the cache's lock; the related-information creation rights and the
// security-node link positions are asked from the store at the moment of the question.
//
// Rights checks are overridden (answered 1) in the administration and service applications,
// without an app, and for object types of class 0 or 2.

#include "MLK_SecurityRights.h"

#include "MSK_BaseClasses.h"

#include <functional>
#include <memory>
#include <vector>

class TlkMeshvault;
class TskObjectType;
class TskObjectTypeProperty;
class TskMeshvaultADOStoredProc;

// Result codes of definition security.
inline constexpr int32_t DefinitionSecurityNotInUse = 176;
inline constexpr int32_t DefinitionSecurityFilterOnly = 177;
inline constexpr int32_t DefinitionSecurityTypeNotAvailable = 300;
inline constexpr int32_t DefinitionSecurityPropertyNotAvailable = 131;
inline constexpr int32_t DefinitionSecurityAccessDenied = 1000;
inline constexpr int32_t DefinitionSecurityCreateDenied = 1001;
inline constexpr int32_t DefinitionSecurityViewDenied = 1004;
inline constexpr int32_t DefinitionSecurityOverridden = 1012;
inline constexpr int32_t DefinitionSecurityNotOverridden = 1013;
inline constexpr int32_t DefinitionSecurityValueViewDenied = 1014;
inline constexpr int32_t DefinitionSecurityResultSetNotOpen = 53216;

class TlkDefinitionSecurity : public TKernObject {
public:
    TlkDefinitionSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey);

    // 1, or the first failing step's code; the lists of the steps before keep their contents.
    virtual int32_t Read();
    int32_t Refresh() { return Read(); }

    virtual int32_t CanViewInstancesOf(const TskObjectTypeKey& AObjectTypeKey);
    virtual int32_t CanViewValuesOf(const TskObjectTypeKey& AObjectTypeKey, const TskObjectTypePropertyKey& APropertyKey);
    virtual int32_t CanViewObjectType(const TskObjectTypeKey& AObjectTypeKey);
    virtual int32_t CanViewObjectTypeProperty(const TskObjectTypeKey& AObjectTypeKey,
                                              const TskObjectTypePropertyKey& APropertyKey);
    virtual int32_t CanViewHistoryValuesOf(const TskObjectTypeKey& AObjectTypeKey,
                                           const TskObjectTypePropertyKey& APropertyKey);
    virtual int32_t CanCreateInstancesOf(const TskObjectTypeKey& AObjectTypeKey);
    // ACategories: bit n = object-type category n.
    virtual int32_t CanCreateAnyInstance(uint8_t ACategories);
    virtual int32_t CanViewAnyInstance(uint8_t ACategories);
    // 1 values visible, 0 not (1014), 255 any other answer.
    virtual uint8_t GetPropertyClassification(const TskObjectTypeKey& AObjectTypeKey,
                                              const TskObjectTypePropertyKey& APropertyKey);
    virtual int32_t GetMainInformationRights(const TskObjectTypeKey& AObjectTypeKey, TlkObjectTypePropertyRights& ARights);
    virtual int32_t GetMainInformationCreationRights(const TskObjectTypeKey& AObjectTypeKey,
                                                     const TlkRoleDomainPositionKey& AKey,
                                                     TlkObjectTypePropertyRights& ARights);
    virtual int32_t GetRelatedInformationCreationRights(const TlkRoleDomainPositionKeys& AKeys,
                                                        const TskObjectTypePropertyKey& AParentPropertyKey,
                                                        const TskObjectTypeKey& ALinkedObjectTypeKey,
                                                        TlkObjectTypePropertyRights& ARights);
    virtual int32_t GetAnInformationCreationRightRolePositionKey(const TskObjectTypeKey& AObjectTypeKey,
                                                                 const TskObjectTypePropertyKey& APropertyKey,
                                                                 TlkRolePositionKey& AKey);
    // One position per given object (the undefined key where the store has none), in order.
    int32_t GetSecurityNodeLinkPosition(const TskObjectKeys& AObjectKeys, TskObjectTypeProperty* AProperty,
                                        TskObjectKeys& APositionKeys);
    int32_t GetAvailableObjectTypeKeys(TskObjectTypeKeys& AKeys);

    // 1012 in the administration and service applications and without an app, else 1013.
    int32_t CheckAppSecurityOverridden() const;
    // As the app check, and 1012 for an existing object type of class 0 or 2.
    int32_t CheckSecurityOverridden(const TskObjectTypeKey& AObjectTypeKey) const;

    TlkThreadedSecurityRights& ThreadedSecurityRights() { return FThreadedSecurityRights; }

protected:
    using TRightsList = TlkObjectTypePropertyRights TlkSecurityRights::*;
    // A key sent as two parameters: "<BB name>" int and "<ID name>" bigint.
    struct TKeyParameter {
        QString BB, ID;
        TskObjectKey Key;
    };
    using TKeyParameters = std::vector<TKeyParameter>;

    // A procedure on the calling thread's connection, opened with the key parameters.
    std::unique_ptr<TskMeshvaultADOStoredProc> OpenProcedure(const QString& AName, const TKeyParameters& AKeys);
    // The object-type rights of a result set (CR 1 wins over 0).
    int32_t ReadObjectTypeRights(TskMeshvaultADOStoredProc& ARows);
    // The rights rows of a result set into one of the cache's lists.
    int32_t ReadRightsRows(TskMeshvaultADOStoredProc& ARows, TRightsList AList);
    // Connection check, the procedure opened with the keys, then AReader; an exception's code
    // with the site ASite.
    int32_t ReadStep(const QString& AProcedure, const TKeyParameters& AKeys, const QString& ASite,
                     const std::function<int32_t(TskMeshvaultADOStoredProc&)>& AReader);
    TKeyParameter AppParameter() const { return {QStringLiteral("ABB"), QStringLiteral("AID"), FAppKey}; }
    TKeyParameter UserParameter(const char* ABB, const char* AID) const;
    TskObjectType* ObjectType(const TskObjectTypeKey& AObjectTypeKey) const;
    int32_t PropertyRightCheck(TlkPropertyRightRights ARights, const TskObjectTypeKey& AObjectTypeKey,
                               const TskObjectTypePropertyKey& APropertyKey);
    // A property that is part of the type's caption or of class 0 or 2 is visible with its type.
    bool IsAlwaysVisible(const TskObjectTypeKey& AObjectTypeKey, const TskObjectTypePropertyKey& APropertyKey,
                         bool ACaptionCounts) const;

    TlkThreadedSecurityRights FThreadedSecurityRights;
    TlkMeshvault* FMeshvault;
    TskObjectKey FAppKey;
};

// The use mode also reads the object types of the app that other apps reach as well.
class TlkUseModeDefinitionSecurity : public TlkDefinitionSecurity {
public:
    using TlkDefinitionSecurity::TlkDefinitionSecurity;

    int32_t Read() override;
    // The type byte is compared too.
    bool IsAvailableElseWhere(const TskObjectTypeKey& AObjectTypeKey) const;

private:
    TskObjectTypeKeys FOTKeysAvailableElseWhere;
};

// The design mode reads the app's design rights and denies every instance question.
class TlkDesignModeDefinitionSecurity : public TlkDefinitionSecurity {
public:
    using TlkDefinitionSecurity::TlkDefinitionSecurity;

    int32_t Read() override;
    int32_t CanViewInstancesOf(const TskObjectTypeKey&) override { return DefinitionSecurityAccessDenied; }
    int32_t CanViewValuesOf(const TskObjectTypeKey&, const TskObjectTypePropertyKey&) override
    {
        return DefinitionSecurityAccessDenied;
    }
    int32_t CanViewHistoryValuesOf(const TskObjectTypeKey&, const TskObjectTypePropertyKey&) override
    {
        return DefinitionSecurityAccessDenied;
    }
    int32_t CanCreateInstancesOf(const TskObjectTypeKey&) override { return DefinitionSecurityAccessDenied; }
    int32_t CanCreateAnyInstance(uint8_t) override { return DefinitionSecurityAccessDenied; }
    int32_t CanViewAnyInstance(uint8_t) override { return DefinitionSecurityAccessDenied; }
};
