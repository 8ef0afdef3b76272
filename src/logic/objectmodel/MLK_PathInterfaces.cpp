#include "MLK_PathInterfaces.h"

namespace {

struct TlkPathFactories {
    TlkPathFactory Path;
    TlkPathListFactory List;
};

TlkPathFactories& Factories()
{
    static TlkPathFactories factories;
    return factories;
}

}  // namespace

void RegisterPathFactories(TlkPathFactory APathFactory, TlkPathListFactory AListFactory)
{
    Factories() = TlkPathFactories{std::move(APathFactory), std::move(AListFactory)};
}

std::unique_ptr<IlkPath> CreatePath(TlkMeshvault* AMeshvault, const TskObjectKey& AKey)
{
    return Factories().Path ? Factories().Path(AMeshvault, AKey) : nullptr;
}

std::unique_ptr<IlkPathList> CreatePathList(TlkMeshvault* AMeshvault)
{
    return Factories().List ? Factories().List(AMeshvault) : nullptr;
}
