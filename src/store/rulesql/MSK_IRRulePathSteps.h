#pragma once
// The rule functions' view of the object-type model's property paths: each expanded path of a
// path set, with its steps, as the rule operators read them. The information-reference items
// hand these to the operators (IskIRRuleInformationReference::GetExpandedFQOTP).
//
// A step whose property no longer resolves has the undefined kind (255), so that a rule over
// it is refused with 121 instead of writing SQL over a missing view.

#include "MSK_IRRuleModel.h"

#include <memory>
#include <vector>

class TskFullQualifiedObjectTypeProperty;
class TskFullQualifiedObjectTypePropertyItem;
class TskFullQualifiedObjectTypePropertySet;
class TskObjectTypeProperty;

class TskIRRulePathStep : public IskIRRulePathStep {
public:
    explicit TskIRRulePathStep(TskFullQualifiedObjectTypePropertyItem* AItem) : FItem(AItem) {}

    TdbRecordState RecordState() const override;
    int8_t _GetDirection() const override;
    TskObjectTypePropertyKey GetObjectTypePropertyKey() const override;
    uint8_t GetPropertyType() const override;
    int16_t GetPropertySubType() const override;
    QString IndexedViewName(const TskObjectKey& AHomeOrganizationKey) const override;
    TskObjectTypeKey GetParentObjectTypeKey() const override;
    TskObjectTypeKey GetLinkObjectTypeKey() const override;

private:
    TskObjectTypeProperty* Property() const;

    TskFullQualifiedObjectTypePropertyItem* FItem;
};

class TskIRRulePath : public IskIRRulePath {
public:
    explicit TskIRRulePath(TskFullQualifiedObjectTypeProperty* APath);

    TdbRecordState RecordState() const override;
    int32_t Count() const override { return int32_t(FSteps.size()); }
    IskIRRulePathStep* Step(int32_t AIndex) const override { return FSteps.at(size_t(AIndex)).get(); }

private:
    TskFullQualifiedObjectTypeProperty* FPath;
    std::vector<std::unique_ptr<TskIRRulePathStep>> FSteps;
};

// The paths of an expanded path set, in order; the set stays owned by its owner and must
// outlive this view.
class TskIRRulePathSet {
public:
    explicit TskIRRulePathSet(TskFullQualifiedObjectTypePropertySet* ASet);
    void GetPaths(std::vector<IskIRRulePath*>& APaths) const;

private:
    std::vector<std::unique_ptr<TskIRRulePath>> FPaths;
};
