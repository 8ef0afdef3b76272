#pragma once
// What the objects ask of their object type about one of its properties. Until the object
// type answers these itself per type (options, positions, behaviour), they take the answer an
// object type gives for a property without options of its own.
#include <cstdint>
#include <functional>

class TdbGeneratorTargetAction;
class TskObjectType;
class TskObjectTypeProperty;

// The kind (TYP) of the property's type; 255 without a property type.
uint8_t ObjectPropertyKind(const TskObjectTypeProperty* AProperty);
// Whether the property keeps older versions of its values: always for events (kind 8),
// otherwise its option's history setting in the type, else the type's own.
int8_t ObjectPropertyHistoryState(const TskObjectTypeProperty& AProperty, const TskObjectType& AObjectType);
// Whether the property's values come from a generator or are created automatically; until the
// property answers it per type, its property type's value type says so.
bool IsGeneratedOrAutoCreatedProperty(const TskObjectTypeProperty& AProperty);
// Whether the property belongs to the object type itself rather than being included from
// another one.
bool IsOwnObjectTypeProperty(const TskObjectTypeProperty& AProperty, const TskObjectType& AObjectType);
// The list state of the property for the type (1 and 3: part of the caption) and its order
// there, from the property's option and position in the type; an installed provider, where
// one is installed, answers instead.
struct TskCaptionPlace {
    int8_t ListState = -1;
    int32_t Order = -1;
};
using TskCaptionPlaceProvider = std::function<TskCaptionPlace(const TskObjectTypeProperty&, const TskObjectType&)>;
void SetObjectPropertyCaptionPlaceProvider(TskCaptionPlaceProvider AProvider);
TskCaptionPlace ObjectPropertyCaptionPlace(const TskObjectTypeProperty& AProperty, const TskObjectType& AObjectType);
// The value a virtual object type fixes for one of its properties, as the type keeps it: a
// number (also a counter, and a choice as its identifier) and a date-time.
struct TskFixedPropertyValue {
    double VFLT = -1.0;
    double VDAT = -1.0;
};
// Whether a virtual object type fixes the value of the property, and which: the type's live
// fixed value of the property; an installed provider, where one is installed, answers instead.
using TskFixedValueProvider =
    std::function<bool(const TskObjectType&, int32_t AOTPBB, int32_t AOTPID, TskFixedPropertyValue&)>;
void SetObjectPropertyFixedValueProvider(TskFixedValueProvider AProvider);
bool ObjectPropertyFixedValue(const TskObjectType& AObjectType, int32_t AOTPBB, int32_t AOTPID,
                              TskFixedPropertyValue& AValue);
bool HasFixedPropertyValue(const TskObjectType& AObjectType, int32_t AOTPBB, int32_t AOTPID);
// The date-time default of a date-time property in the type (its "Default" setting's low
// byte; 0 when not set): 1 asks for the current date-time.
int32_t ObjectPropertyDateTimeDefault(const TskObjectTypeProperty& AProperty, const TskObjectType& AObjectType,
                                      uint8_t& AValue);

// The generator target action of the property with the target-action id, or nullptr: the
// action of the option that applies; an installed provider, where one is installed, answers
// instead.
using TskTargetActionProvider =
    std::function<const TdbGeneratorTargetAction*(const TskObjectTypeProperty&, uint8_t ATargetActionId)>;
void SetObjectPropertyTargetActionProvider(TskTargetActionProvider AProvider);
const TdbGeneratorTargetAction* ObjectPropertyTargetAction(const TskObjectTypeProperty& AProperty,
                                                           uint8_t ATargetActionId);
