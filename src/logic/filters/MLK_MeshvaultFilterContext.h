#pragma once
// The session as filter rules and fields see it: the result types and their properties from
// the session's object-type list, the indexed-view names of the current home organisation,
// the local time offset, the store clock and texts of rule values, and the rights of an app's
// active mode.
#include "MLK_Field.h"
#include "MLK_FilterRule.h"
#include "MLK_MeshvaultObject.h"

class TlkMeshvault;

class TlkMeshvaultFilterContext : public IlkFilterRuleContext, public IlkFieldContext {
public:
    // ALookup gives the app security of an app key; without one every rights question gives 1000.
    explicit TlkMeshvaultFilterContext(TlkMeshvault* AMeshvault, TlkAppSecurityLookup ALookup = nullptr);

    bool RuleProperty(const TskObjectTypeKey& AResultOTKey, const TskObjectTypePropertyKey& APropertyKey,
                      TlkRulePropertyInfo& AInfo) override;
    double LocalTimeOffset() override;
    std::shared_ptr<IlkRuleValueSource> RuleValueSource() override { return FRuleValueSource; }
    int32_t CanViewObjectTypeProperty(const TskObjectKey& AAppKey, const TskObjectTypeKey& AResultOTKey,
                                      const TskObjectTypePropertyKey& APropertyKey) override;

    TlkFieldTypeInfo ObjectTypeInfo(const TskObjectTypeKey& AKey) override;
    TlkFieldPropertyInfo PropertyInfo(const TskObjectTypeKey& AType, const TskObjectTypePropertyKey& AKey) override;
    int32_t CanViewObjectType(const TskObjectKey& AAppKey, const TskObjectTypeKey& AType) override;

private:
    TskObjectType* TypeOf(const TskObjectTypeKey& AKey) const;

    TlkMeshvault* FMeshvault;
    TlkAppSecurityLookup FLookup;
    std::shared_ptr<IlkRuleValueSource> FRuleValueSource;
};
