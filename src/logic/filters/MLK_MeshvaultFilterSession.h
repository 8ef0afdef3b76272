#pragma once
// The session as filters use it: the rule and field context of the session's type model, the
// store reader of filter objects on the calling thread's connection, the session's filter
// cache, the app securities' definition rights and the current home organisation.
#include "MLK_FilterCache.h"
#include "MLK_FilterContext.h"
#include "MLK_FilterReader.h"
#include "MLK_MeshvaultFilterContext.h"

class TlkMeshvault;

class TlkMeshvaultFilterSession : public IlkFilterContext {
public:
    // ALookup gives the app security of an app key; without one (or when it gives none) the
    // rights questions answer 15001. APaths: the link steps of paths (none: paths without steps).
    TlkMeshvaultFilterSession(TlkMeshvault* AMeshvault, TlkAppSecurityLookup ALookup = nullptr,
                              IlkPathContext* APaths = nullptr);
    ~TlkMeshvaultFilterSession() override;

    IlkFilterRuleContext* RuleContext() override { return &FRules; }
    IlkFieldContext* FieldContext() override { return &FRules; }
    IlkPathContext* PathContext() override { return FPaths; }
    TlkFilterCache* FilterCache() override { return FCache.get(); }
    IlkFilterReader* FilterReader() override { return &FReader; }
    bool ApplicationOverridesSecurity() override;
    int32_t DefinitionRight(const TskObjectKey& AAppKey, const TskObjectTypeKey& AType, bool AInstances) override;
    TskObjectKey CurrentHomeOrganizationKey() override;
    QList<TlkListFieldProperty> ListFieldProperties(const TskObjectTypeKey& AType) override;

private:
    TlkMeshvault* FMeshvault;
    TlkAppSecurityLookup FLookup;
    TlkMeshvaultFilterContext FRules;
    TlkStoreFilterReader FReader;
    std::unique_ptr<IlkPathContext> FOwnPaths;
    IlkPathContext* FPaths;
    std::unique_ptr<TlkFilterCache> FCache;
};
