#pragma once
// The definition data sets of the object-type model and the store cache's answers about them.
// The data sets are read-only snapshots: after Open every one that was read holds all its rows
// client-side, detached from the store, so that the model filters and walks them freely.

#include "MSK_BaseClasses.h"
#include "MSK_MeshvaultDatasets.h"

#include <array>
#include <cstdint>
#include <memory>

class TskMeshvaultCacheUseMode;

inline constexpr int32_t ObjectTypeDataSetsWriteNotSupported = 50014;
// Every kind of definition data set (bits 0 to 24).
inline constexpr uint32_t AllObjectTypeDataSetKinds = 0x01FFFFFF;
inline constexpr uint32_t ObjectTypeDataSetTexts = 0x1;

inline constexpr int32_t PropertyTypeDataSetsWriteNotSupported = 50015;
// The property-type data sets the store cache reads: all but GeneratedValueSets.
inline constexpr uint16_t DefaultPropertyTypeDataSetKinds = 0x027F;

// What the object-type data sets and the property-type data sets have in common: the data sets
// from which a property type reads its name, its choices and their texts.
class TdbDefinitionDataSets : public TdbBaseObject {
public:
    using TdbBaseObject::TdbBaseObject;

    TskMeshvaultADOStoredProc Texts;
    TskMeshvaultADOStoredProc TextIcons;
    TskMeshvaultADOStoredProc ObjectTypePropertyTypeChoices;
    TskMeshvaultADOStoredProc GeneratedValues;
    TskMeshvaultADOStoredProc InformationReferenceSets;
    TskMeshvaultADOStoredProc InformationReferenceSetItems;
    TskMeshvaultADOStoredProc GeneratedValueSets;
    TskMeshvaultADOStoredProc FullQualifiedObjectTypePropertySet;
};

class TdbObjectTypeDataSets : public TdbDefinitionDataSets {
public:
    explicit TdbObjectTypeDataSets(TskMeshvaultConnection* AMeshvaultConnection);
    ~TdbObjectTypeDataSets() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTDS"); }
    // The data sets are never written back: 50014.
    int32_t Write(TskMeshvaultScript* AScript) override;

    // Reads the data sets of the kinds selected by AKinds (bit n: kind n) from the store, in
    // their fixed order, the home organization's variants when one is entered. The first
    // failing step ends the read with its code (message with the step's site code); the data
    // sets read before it stay open. The local definition files are not used here, so
    // AFromCache and AUseMode only travel along.
    int32_t Open(uint32_t AKinds, bool AFromCache = false, TskMeshvaultCacheUseMode* AUseMode = nullptr);
    void EnableControls(bool AEnable) {}

    bool FHODataRead = false;
    TskMeshvaultCacheUseMode* FUseMode = nullptr;
    QString CacheFolderPath;

    TskMeshvaultADOStoredProc ObjectTypes;
    TskMeshvaultADOStoredProc VirtualObjectTypes;
    TskMeshvaultADOStoredProc ObjectTypeProperties;
    TskMeshvaultADOStoredProc VirtualObjectTypePropertyValues;
    TskMeshvaultADOStoredProc ObjectTypePropertyOptions;
    TskMeshvaultADOStoredProc ObjectTypePropertyPositions;
    TskMeshvaultADOStoredProc ObjectTypePropertyRuleGroups;
    TskMeshvaultADOStoredProc ObjectTypePropertyRuleGroupRules;
    TskMeshvaultADOStoredProc ObjectMatchingRules;
    TskMeshvaultADOStoredProc ObjectTypeExportModels;
    TskMeshvaultADOStoredProc GeneratorTargetAction;
    TskMeshvaultADOStoredProc GeneratedValueFilters;
    TskMeshvaultADOStoredProc Filters;
    TskMeshvaultADOStoredProc RuleGroups;
    TskMeshvaultADOStoredProc RuleGroupRules;
    TskMeshvaultADOStoredProc FilterParameters;
    TskMeshvaultADOStoredProc Conditions;
    TskMeshvaultADOStoredProc ResourceConnectors;

    // One step of Open: a data set, its procedures per level, parameters and site codes.
    struct TStep;

private:
    int32_t RunStep(const TStep& AStep, bool AHomeOrganization);
    void ResetAll();
};

// The data sets of the model's standard property types with their texts, icons, choices and
// generated values; read from the store, like the object-type data sets.
class TdbObjectTypePropertyTypeDataSets : public TdbDefinitionDataSets {
public:
    explicit TdbObjectTypePropertyTypeDataSets(TskMeshvaultConnection* AMeshvaultConnection);
    ~TdbObjectTypePropertyTypeDataSets() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPTDS"); }
    // Never written back: 50015.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // Reads the data sets of the kinds selected by AKinds (bit n: kind n, bits 0 to 9), in
    // their fixed order, at the level of the connection's home organization; the first failing
    // step ends the read with its code. The local definition files are not used here.
    int32_t Open(uint16_t AKinds = DefaultPropertyTypeDataSetKinds, bool AFromCache = false,
                 TskMeshvaultCacheUseMode* AUseMode = nullptr);

    TskMeshvaultCacheUseMode* FUseMode = nullptr;
    QString CacheFolderPath;
    TskMeshvaultADOStoredProc ObjectTypePropertyTypes;
};

// The home organization's security items, read in one go: the assignments (dbo.LKMV_GSI), the
// object types of each role's right nodes (dbo.LKMV_GROT) and the root-creation positions
// (dbo.LKMV_GRWCR). Like the definition data sets they are kept client-side, detached.
class TdbSecurityDataSets : public TdbBaseObject {
public:
    explicit TdbSecurityDataSets(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_SDS"); }
    // Each data set in turn, closed, unfiltered and emptied first, then read for the
    // connection's home organization; the first failure ends the read with its code (sites
    // "GSI", "GROT", "GRWCR").
    int32_t Open();
    // The three data sets are active.
    bool AllOpen() const;
    void Close();

    TskMeshvaultADOStoredProc SecurityItemsDataSet;
    TskMeshvaultADOStoredProc RoleObjectTypeDataSet;
    TskMeshvaultADOStoredProc RootCreationPositionsDataSet;
};

// What keeps security data of the local cache's own: it lets go of it when security is read
// afresh.
class IskSecurityCacheValidator {
public:
    virtual ~IskSecurityCacheValidator() = default;
    virtual int32_t RemoveSecurityCache() = 0;
};

// The store cache's answers that the object-type model needs: whether this application keeps
// an object cache, where the definition data sets come from, and whether definitions are
// instantiated on demand (only in the desktop client, application id 1).
class TskMeshvaultCache {
public:
    explicit TskMeshvaultCache(TskMeshvaultConnection* AMeshvaultConnection);

    bool IsObjectCacheApplicable() const;
    // Opens every kind of data set, from the store.
    int32_t ReadObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets) const;
    // Opens the default kinds of property-type data sets, from the store.
    int32_t ReadObjectTypePropertyTypeDataSets(TdbObjectTypePropertyTypeDataSets& ADataSets) const;
    // Opens the security data sets of the connection's home organization.
    int32_t ReadSecurityDataSets(TdbSecurityDataSets& ADataSets) const;
    // The security validator's answer; 1 without one (the cache keeps no security data itself).
    int32_t RemoveSecurityCache() const { return FSecurityValidator ? FSecurityValidator->RemoveSecurityCache() : 1; }
    void SetSecurityValidator(IskSecurityCacheValidator* AValidator) { FSecurityValidator = AValidator; }
    bool InstantiateDefinitionsOnDemand() const { return FInstantiateDefinitionsOnDemand; }
    void SetInstantiateDefinitionsOnDemand(bool AOn) { FInstantiateDefinitionsOnDemand = AOn; }

private:
    TskMeshvaultConnection* FMeshvaultConnection;
    bool FInstantiateDefinitionsOnDemand = false;
    IskSecurityCacheValidator* FSecurityValidator = nullptr;
};
