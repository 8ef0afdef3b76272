#pragma once
// What the property of an object type asks of subsystems that come later: the query generator
// that turns rules and value-selection rule groups into SQL, and the object rights that decide
// whether a value may be changed. Each is registered at start-up by its subsystem; until then
// (and in tests without a double) none is there and the property answers conservatively.

#include "MSK_Globals.h"

#include <QString>
#include <cstdint>

class TlkMeshvault;
class TlkMeshvaultObject;
class TskObject;
class TskObjectProperty;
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

// The object rights a value change needs.
class IlkPropertyValueRights {
public:
    virtual ~IlkPropertyValueRights() = default;
    // The object's user may change the value (the strict question).
    virtual bool HasRightToChangeValue(TlkMeshvaultObject& AObject, TskObjectTypeProperty& AProperty) = 0;
    // The object skips rights checks for the property; ACountCreation counts an object in its
    // creation as exempt too.
    virtual bool IsExemptFromRightsCheck(TlkMeshvaultObject& AObject, TskObjectTypeProperty& AProperty,
                                         bool ACountCreation) = 0;
};
// None registered: no right of its own, exempt only when the object may override security.
void RegisterPropertyValueRights(IlkPropertyValueRights* ARights);
IlkPropertyValueRights* PropertyValueRights();
