#pragma once
// The upkeep of the procedures the store answers filters, conditions, matching rules and the
// assign commands of templates and app actions with: which definitions are visited, in which
// order, how the collected procedure lists run and which result stops a run. The generators of
// the procedure texts come with their own subsystems and are reached through
// IlkProcedureGenerators.

#include "MLK_ProcedureList.h"

#include "MSK_Globals.h"

#include <QList>
#include <cstdint>

class TlkMeshvault;

// One assign command and the object type that owns it.
struct TlkACIRStoredProcedureInfo {
    TskAssignCommandKey AssignCommandKey;
    TskObjectTypeKey ObjectTypeKey;
};
using TlkACIRStoredProcedureInfos = QList<TlkACIRStoredProcedureInfo>;

class IlkProcedureGenerators {
public:
    virtual ~IlkProcedureGenerators() = default;
    // The procedures of one information-reference filter (for given keys and over all objects);
    // AFound false when the key names no filter.
    virtual int32_t AddIRFilterProcedures(const TskGenericTypeKey& AKey, TlkProcedureList& AList, bool& AFound) = 0;
    virtual int32_t AddConditionProcedures(const TskGenericTypeKey& AKey, TlkProcedureList& AList, bool& AFound) = 0;
    // Whether the session's object-type list knows the type (instantiating it when it reads on
    // demand).
    virtual bool ObjectTypeExists(const TskObjectTypeKey& AKey) = 0;
    // Reads the assign command of the type (ARead false and its code when it cannot be read) and
    // adds the information-reference procedures of its details.
    virtual int32_t AddAssignCommandIRProcedures(const TskObjectTypeKey& AObjectTypeKey,
                                                 const TskAssignCommandKey& AKey, TlkProcedureList& AList,
                                                 bool& ARead) = 0;
    // The IR GET procedures of every information-reference set item of every type.
    virtual int32_t CreateAllIRStoredProcedures() = 0;
    // The types whose object matching rules hold at least one rule group, in list order.
    virtual TskObjectTypeKeys ObjectTypesWithMatchingRules() = 0;
    virtual int32_t CreateMissingOMRStoredProcedures(const TskObjectTypeKeys& AKeys) = 0;
    // Reads the object types and then the property types again; the first result other than 1.
    virtual int32_t ReReadDefinitions() = 0;
};

class TlkGeneratedProcedures {
public:
    TlkGeneratedProcedures(TlkMeshvault& ASession, IlkProcedureGenerators& AGenerators)
        : FSession(ASession), FGenerators(AGenerators)
    {
    }

    int32_t CreateMissingIRFilterStoredProcedures(const TskGenericTypeKeys& AKeys);
    int32_t CreateMissingConditionStoredProcedures(const TskGenericTypeKeys& AKeys);
    int32_t CreateMissingAssignCommandIRStoredProcedures(const TlkACIRStoredProcedureInfos& AInfos);
    // The full run for a home organization; the first result other than 1 stops it. A failing
    // query or a key text that is not hexadecimal gives a code with its site (site "CIRSP").
    int32_t CreateIRStoredProcs(const TskObjectKey& AHomeOrganizationKey, bool AReRead);

    // The queries of the run, for a home organization.
    static QString FilterKeysSQL(const TskObjectKey& AHomeOrganizationKey);
    static QString ConditionKeysSQL(const TskObjectKey& AHomeOrganizationKey);
    static QString TemplatesSQL(const TskObjectKey& AHomeOrganizationKey);
    static QString AppActionsSQL(const TskObjectKey& AHomeOrganizationKey);

private:
    int32_t RunSteps(const TskObjectKey& AHomeOrganizationKey, bool AReRead);
    int32_t MatchingRuleStep();
    TskGenericTypeKeys ReadKeys(const QString& ASQL);
    TlkACIRStoredProcedureInfos ReadInfos(const QString& ASQL);

    TlkMeshvault& FSession;
    IlkProcedureGenerators& FGenerators;
};
