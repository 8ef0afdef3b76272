#pragma once
// What the property of an object type asks of the query generator, which comes later: the SQL
// of rules and value-selection rule groups. The generator's subsystem registers it at start-up;
// until then (and in tests without a double) none is there and what needs it fails with 53279.

#include "MSK_Globals.h"

#include <QString>
#include <cstdint>

class TlkMeshvault;
class TskObject;
class TskObjectTypeProperty;
class TskObjectTypePropertyRuleGroup;
class TskObjectTypePropertyRuleGroupRule;

// No query generator is registered.
inline constexpr int32_t RuleQueryGeneratorMissing = 53279;

// The rule and value-selection SQL of the query generator; every call gives 1 or a failure
// code, the SQL through ASQL.
class IlkRuleQueryGenerator {
public:
    virtual ~IlkRuleQueryGenerator() = default;
    // The rows that make the rule hold for the object; an empty text makes the rule false.
    virtual int32_t GetRuleResultSQL(TlkMeshvault* AMeshvault, TskObjectTypePropertyRuleGroupRule& ARule,
                                     TskObject& AObject, QString& ASQL) = 0;
    // The objects the property may link to, with the columns the caller shows.
    virtual int32_t GetValueSelectionSQL(TlkMeshvault* AMeshvault, TskObjectTypePropertyRuleGroup* AGroup,
                                         TskObject* AObject, const TskObjectPropertyValueDateTime& ADateTime,
                                         const QString& AColumnMetadata, QString& ASQL) = 0;
    // The keys of those objects only; AHexKeys off gives the keys as numbers.
    virtual int32_t GetValueSelectionSQLKeys(TlkMeshvault* AMeshvault, TskObjectTypePropertyRuleGroup* AGroup,
                                             TskObject* AObject, const TskObjectPropertyValueDateTime& ADateTime,
                                             bool AFlag, bool AHexKeys, QString& ASQL) = 0;
    // The rule group's SQL that a filter takes as its identifiers SQL.
    virtual int32_t GetRuleGroupSQL(TlkMeshvault* AMeshvault, TskObjectTypePropertyRuleGroup* AGroup, TskObject* AObject,
                                    const TskObjectPropertyValueDateTime& ADateTime, QString& ASQL) = 0;
};
void RegisterRuleQueryGenerator(IlkRuleQueryGenerator* AGenerator);
IlkRuleQueryGenerator* RuleQueryGenerator();
