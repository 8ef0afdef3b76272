#pragma once
// What the rule-function generators read of the information-reference model: a rule of a
// filter's rule group, its two information references and the expanded property paths those
// reach. The information-reference model implements these interfaces; the generators know
// nothing else of it. (The caption generator builds references through
// IskInformationReferenceSetItem; the generators only read them, through the interfaces here.)
//
// Every pointer handed out stays owned by the model.

#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <QString>
#include <cstdint>
#include <vector>

// Result codes of the rule-function generators; the store's code table has no text for them.
inline constexpr int32_t IRRuleObjectTypePropertyTypeUndefined = 121;
inline constexpr int32_t IRRuleValueTypeUndefined = 39007;
inline constexpr int32_t IRRuleValueKindNotSupported = 39008;
inline constexpr int32_t IRRuleValueTypeUnknown = 39009;
inline constexpr int32_t IRRuleHasOperatorExpected = 39011;
inline constexpr int32_t IRRuleHasValueTypeNotSupported = 39012;
inline constexpr int32_t IRRuleFunctionIncomplete = 39015;
inline constexpr int32_t IRRuleKeysComparisonNotPossible = 39501;

// Rule value types (VTYP).
inline constexpr uint8_t IRRuleValueConstant = 0;
inline constexpr uint8_t IRRuleValueReference = 1;
inline constexpr uint8_t IRRuleValueGenerated = 2;
inline constexpr uint8_t IRRuleValueParameter = 3;
inline constexpr uint8_t IRRuleValueUndefined = 255;
// The operator asking whether a value exists.
inline constexpr uint8_t HasValueOperator = 18;

// One step of an expanded path: a property walked along its link (forward) or against it.
class IskIRRulePathStep {
public:
    virtual ~IskIRRulePathStep();
    virtual TdbRecordState RecordState() const = 0;
    // 1: walked in reverse, from the linked object to the object holding the link.
    virtual int8_t _GetDirection() const = 0;
    virtual TskObjectTypePropertyKey GetObjectTypePropertyKey() const = 0;
    // The property type's code (TYP) and sub-type (STYP).
    virtual uint8_t GetPropertyType() const = 0;
    virtual int16_t GetPropertySubType() const = 0;
    // The indexed view of the property's kind for the home organization.
    virtual QString IndexedViewName(const TskObjectKey& AHomeOrganizationKey) const = 0;
    // The object type that holds the property, and the type a link property points to.
    virtual TskObjectTypeKey GetParentObjectTypeKey() const = 0;
    virtual TskObjectTypeKey GetLinkObjectTypeKey() const = 0;
};

// One expanded path: its steps in order, whatever their states.
class IskIRRulePath {
public:
    virtual ~IskIRRulePath();
    virtual TdbRecordState RecordState() const = 0;
    virtual int32_t Count() const = 0;
    virtual IskIRRulePathStep* Step(int32_t AIndex) const = 0;
};

// An information reference of a rule.
class IskIRRuleInformationReference {
public:
    virtual ~IskIRRuleInformationReference();
    // The starting point: 0 the keys under test, 1 the user, 2 my organization, 3 the main
    // organization, 4 custom keys.
    virtual int8_t GetSP() const = 0;
    // The type code and sub-type of the path's last property (type 4 without a path); 1 when
    // determined, another code when not.
    virtual int32_t GetResultType(uint8_t& AType, uint16_t& ASubType, bool AExpand) = 0;
    // The paths of the expanded path set, in order (expanded once, later calls reuse it); 1, or
    // the expansion's code with no paths.
    virtual int32_t GetExpandedFQOTP(std::vector<IskIRRulePath*>& APaths) = 0;
    virtual TdbRecordState RecordState() const = 0;
};

// A rule of a filter's rule group.
class IskIRRuleGroupRule {
public:
    virtual ~IskIRRuleGroupRule();
    virtual int32_t GetBB() const = 0;
    virtual int32_t GetID() const = 0;
    virtual uint8_t GetVTYP() const = 0;
    virtual uint8_t GetOP() const = 0;
    virtual IskIRRuleInformationReference* GetPropertyInformationReference() = 0;
    // nullptr when the rule has none.
    virtual IskIRRuleInformationReference* GetValueInformationReference() = 0;
    // The constant values stored in the rule.
    virtual double GetValueNumber() const = 0;
    virtual double GetValueDateTime() const = 0;
    virtual int64_t GetValueChoice() const = 0;
    virtual uint64_t GetValueMultiChoice() const = 0;
    virtual QString GetValueText() const = 0;
    virtual int32_t GetValueTextLanguageCode() const = 0;
    // The identifier of the rule's value filter parameter; false when the rule has none.
    virtual bool GetValueParameterID(int16_t& AParameterID) const = 0;
    // The rule's own state, or that of what it refers to when it is synchronised itself.
    virtual TdbRecordState RecordState() const = 0;

    // "dbo.IRRULE_K_<BB>_<ID>" for the given-keys function, "dbo.IRRULE_A_<BB>_<ID>" for the
    // all-objects one.
    QString FunctionName(bool ALimitedKeys) const;
    // "@P" + the value filter parameter's identifier, "@P999" without one.
    QString GetValueParameter() const;
    // For generated values and filter parameters: the parameter name and the SQL type of the
    // property reference's result type (path expanded); empty for other value types (1). A
    // result type without SQL type gives an empty text and 39008. A has rule's answer is text.
    int32_t GetValueParameterWithType(QString& AText);
};
