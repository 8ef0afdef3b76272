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

class TdbObjectTypeDataSets : public TdbBaseObject {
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

    TskMeshvaultADOStoredProc Texts;
    TskMeshvaultADOStoredProc ObjectTypes;
    TskMeshvaultADOStoredProc VirtualObjectTypes;
    TskMeshvaultADOStoredProc TextIcons;
    TskMeshvaultADOStoredProc ObjectTypeProperties;
    TskMeshvaultADOStoredProc VirtualObjectTypePropertyValues;
    TskMeshvaultADOStoredProc ObjectTypePropertyOptions;
    TskMeshvaultADOStoredProc ObjectTypePropertyPositions;
    TskMeshvaultADOStoredProc ObjectTypePropertyRuleGroups;
    TskMeshvaultADOStoredProc ObjectTypePropertyRuleGroupRules;
    TskMeshvaultADOStoredProc ObjectTypePropertyTypeChoices;
    TskMeshvaultADOStoredProc FullQualifiedObjectTypePropertySet;
    TskMeshvaultADOStoredProc ObjectMatchingRules;
    TskMeshvaultADOStoredProc ObjectTypeExportModels;
    TskMeshvaultADOStoredProc InformationReferenceSets;
    TskMeshvaultADOStoredProc InformationReferenceSetItems;
    TskMeshvaultADOStoredProc GeneratedValues;
    TskMeshvaultADOStoredProc GeneratedValueSets;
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

// The store cache's answers that the object-type model needs: whether this application keeps
// an object cache, where the definition data sets come from, and whether definitions are
// instantiated on demand (only in the desktop client, application id 1).
class TskMeshvaultCache {
public:
    explicit TskMeshvaultCache(TskMeshvaultConnection* AMeshvaultConnection);

    bool IsObjectCacheApplicable() const;
    // Opens every kind of data set, from the store.
    int32_t ReadObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets) const;
    bool InstantiateDefinitionsOnDemand() const { return FInstantiateDefinitionsOnDemand; }
    void SetInstantiateDefinitionsOnDemand(bool AOn) { FInstantiateDefinitionsOnDemand = AOn; }

private:
    TskMeshvaultConnection* FMeshvaultConnection;
    bool FInstantiateDefinitionsOnDemand = false;
};
