#pragma once
// The object-type links and object-type-property links of the rights model's records as the
// store-level object holds them: the first active link of a value, and a value's links replaced
// by one key.
#include "MSK_Globals.h"

#include <optional>

class TskObject;

// The first active object-type link of the property; none without a value or link.
std::optional<TskObjectTypeKey> FirstObjectTypeLink(const TskObject& AObject, const TskObjectTypePropertyKey& AProperty);
// Every other active link deleted, then the key added unless it is there; 20 without a value.
int32_t ReplaceObjectTypeLinks(TskObject& AObject, const TskObjectTypePropertyKey& AProperty, const TskObjectTypeKey& AKey);

std::optional<TskObjectTypePropertyKey> FirstObjectTypePropertyLink(const TskObject& AObject,
                                                                    const TskObjectTypePropertyKey& AProperty);
int32_t ReplaceObjectTypePropertyLinks(TskObject& AObject, const TskObjectTypePropertyKey& AProperty,
                                       const TskObjectTypePropertyKey& AKey);
