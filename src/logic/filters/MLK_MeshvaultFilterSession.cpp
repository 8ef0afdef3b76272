#include "MLK_MeshvaultFilterSession.h"

#include "MLK_AppSecurity.h"
#include "MLK_Meshvault.h"
#include "MLK_Path.h"
#include "MLK_SessionLists.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"

namespace {

// Paths of a session without link steps: no type is known and no step is made.
class TlkNoPathSteps : public IlkPathContext {
public:
    bool IsKnownObjectType(const TskObjectTypeKey&) override { return false; }
    bool ForwardLinkProperty(const TskObjectTypeKey&, const TskObjectTypePropertyKey&, TskObjectTypePropertyKey&,
                             TskObjectTypeKey&) override
    {
        return false;
    }
    std::unique_ptr<IlkLink> CreateStep(const TskObjectTypePropertyKey&, const TskObjectTypeKey&, uint8_t, bool) override
    {
        return nullptr;
    }
};

}  // namespace

TlkMeshvaultFilterSession::TlkMeshvaultFilterSession(TlkMeshvault* AMeshvault, TlkAppSecurityLookup ALookup,
                                                     IlkPathContext* APaths)
    : FMeshvault(AMeshvault)
    , FLookup(ALookup)
    , FRules(AMeshvault, ALookup)
    , FReader(AMeshvault->Connection())
    , FOwnPaths(APaths ? nullptr : std::make_unique<TlkNoPathSteps>())
    , FPaths(APaths ? APaths : FOwnPaths.get())
    , FCache(std::make_unique<TlkFilterCache>(this, AMeshvault->Connection()))
{
}

TlkMeshvaultFilterSession::~TlkMeshvaultFilterSession()
{
    FCache.reset();  // its filters refer to this context
}

bool TlkMeshvaultFilterSession::ApplicationOverridesSecurity()
{
    return FMeshvault->Connection()->CanOverrideSecurityByApplication();
}

int32_t TlkMeshvaultFilterSession::DefinitionRight(const TskObjectKey& AAppKey, const TskObjectTypeKey& AType,
                                                   bool AInstances)
{
    const TlkAppSecurityPtr security = FLookup ? FLookup(FMeshvault, AAppKey) : nullptr;
    if (!security)
        return AppSecurityUndefined;
    TlkDefinitionSecurity& definitions = security->ActiveMode().Definitions();
    return AInstances ? definitions.CanViewInstancesOf(AType) : definitions.CanViewObjectType(AType);
}

TskObjectKey TlkMeshvaultFilterSession::CurrentHomeOrganizationKey()
{
    return FMeshvault->CurrentHomeOrganizationKey();
}

QList<TlkListFieldProperty> TlkMeshvaultFilterSession::ListFieldProperties(const TskObjectTypeKey& AType)
{
    QList<TlkListFieldProperty> result;
    TskObjectType* type =
        FMeshvault->ObjectTypeList() && !AType.IsUndefinedKey() ? FMeshvault->ObjectTypeList()->ItemsByKey(AType) : nullptr;
    if (!type)
        return result;
    TskObjectTypePropertyList* properties = type->Properties();
    for (int32_t i = 0; i < properties->Count(); ++i) {
        TskObjectTypeProperty* property = properties->ItemsByIndex(i);
        if (!property->PropertyType())
            continue;
        result.append({property->Key(), property->_GetState(type), property->CLSS, property->_GetListState(type),
                       property->PropertyType()->_GetType(), property->_GetOrder(type)});
    }
    return result;
}
