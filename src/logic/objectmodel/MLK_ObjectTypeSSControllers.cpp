#include "MLK_ObjectTypeSSControllers.h"

#include <mutex>

namespace {

std::mutex RegistryLock;

TlkObjectTypeSSControllersLookup& ControllersLookup()
{
    static TlkObjectTypeSSControllersLookup lookup;
    return lookup;
}

TlkPropertyVisibility& Visibility()
{
    static TlkPropertyVisibility visibility;
    return visibility;
}

}  // namespace

void RegisterObjectTypeSSControllers(TlkObjectTypeSSControllersLookup ALookup)
{
    std::lock_guard lock(RegistryLock);
    ControllersLookup() = std::move(ALookup);
}

IlkObjectTypeSSControllers* ObjectTypeSSControllers(TlkMeshvault* AMeshvault)
{
    std::lock_guard lock(RegistryLock);
    return ControllersLookup() ? ControllersLookup()(AMeshvault) : nullptr;
}

void RegisterPropertyVisibility(TlkPropertyVisibility AVisibility)
{
    std::lock_guard lock(RegistryLock);
    Visibility() = std::move(AVisibility);
}

int32_t GetIsVisible(TlkMeshvault* AMeshvault, const TskObjectTypePropertyKey& AKey, TlkMeshvaultObject& AObject,
                     bool& AVisible)
{
    TlkPropertyVisibility visibility;
    {
        std::lock_guard lock(RegistryLock);
        visibility = Visibility();
    }
    AVisible = true;
    return visibility ? visibility(AMeshvault, AKey, AObject, AVisible) : 1;
}
