#pragma once
// The link value objects of an object's properties: the object's own property first, then the
// first object along its chain of included objects that has the property; none when neither
// has one, or when the property holds no value of that kind.
#include "MSK_Globals.h"

class TlkMeshvaultObject;
class TskObjectPropertyValueObjectLinks;
class TskObjectPropertyValueReverseObjectLinks;

TskObjectPropertyValueObjectLinks* ValueObjectLinks(const TlkMeshvaultObject& AObject,
                                                    const TskObjectTypePropertyKey& AKey);
TskObjectPropertyValueReverseObjectLinks* ValueReverseObjectLinks(const TlkMeshvaultObject& AObject,
                                                                  const TskObjectTypePropertyKey& AKey);
