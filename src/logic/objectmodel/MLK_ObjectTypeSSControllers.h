#pragma once
// What the object model asks of the generated-value spreadsheet controllers of the object types
// (their own subsystem builds them): which properties hand out counters, and that properties of
// an object became invisible so that their counters can be returned. The session's list is
// registered at start-up; without one, nothing uses counters and nobody is told.

#include "MSK_Globals.h"

#include "Guid.h"

#include <functional>

class TlkMeshvault;
class TlkMeshvaultObject;
class TskObjectType;

class IlkObjectTypeSSControllers {
public:
    virtual ~IlkObjectTypeSSControllers() = default;
    virtual void GetPropertyKeysThatUseCounters(TskObjectType* AObjectType,
                                                const TskObjectTypeObjectTypePropertyKey& AOwnerLink,
                                                TskObjectTypePropertyKeys& AKeys) = 0;
    virtual void PropertyMadeInvisible(TskObjectType* AObjectType, const TskObjectTypeObjectTypePropertyKey& AOwnerLink,
                                       const kvp::Guid& AObjectGuid, const TskObjectTypePropertyKeys& AKeys) = 0;
};

// The session's controller list, made on first use (nullptr: none).
using TlkObjectTypeSSControllersLookup = std::function<IlkObjectTypeSSControllers*(TlkMeshvault*)>;
void RegisterObjectTypeSSControllers(TlkObjectTypeSSControllersLookup ALookup);
IlkObjectTypeSSControllers* ObjectTypeSSControllers(TlkMeshvault* AMeshvault);

// Whether a property is visible for an object by its type's visibility rules (the object-type
// property's own operation, registered by the subsystem that evaluates rules; without one every
// property is visible).
using TlkPropertyVisibility =
    std::function<int32_t(TlkMeshvault* AMeshvault, const TskObjectTypePropertyKey& AKey, TlkMeshvaultObject& AObject,
                          bool& AVisible)>;
void RegisterPropertyVisibility(TlkPropertyVisibility AVisibility);
int32_t GetIsVisible(TlkMeshvault* AMeshvault, const TskObjectTypePropertyKey& AKey, TlkMeshvaultObject& AObject,
                     bool& AVisible);
