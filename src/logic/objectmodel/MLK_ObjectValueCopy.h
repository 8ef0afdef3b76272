#pragma once
// Copying and comparing the values of two logic-layer objects, property by property, by the
// property's kind: texts by their translations, single values through the getter and setter of
// their kind (a missing value copied as no value), object links as key lists; reverse links are
// copied every time and never equal, files never copied and always equal.

#include <cstdint>

class TlkMeshvaultObject;
class TskObjectProperty;
struct TskObjectTypePropertyKey;

inline constexpr int32_t ObjectValueCopyNoProperty = 121;
inline constexpr int32_t ObjectValueCopyOtherType = 170;

enum class TlkValueCopy : uint8_t { Texts, Value, Links, Nothing };
enum class TlkValueMatch : uint8_t { Texts, Value, Links, AlwaysEqual, NeverEqual };

struct TlkValueKindRule {
    TlkValueCopy Copy;
    TlkValueMatch Match;
};

// The rule of a property kind (TYP); kinds without a rule copy nothing and never match.
TlkValueKindRule ValueKindRule(uint8_t AKind);

// One value of ASource into AProperty of ATarget (the target's own property of that key).
int32_t CopyPropertyValue(TlkMeshvaultObject& ATarget, TlkMeshvaultObject& ASource, TskObjectProperty* AProperty);
// Every property of the source by index; 170 for another type. A failure goes to the error log.
int32_t CopyValues(TlkMeshvaultObject& ATarget, TlkMeshvaultObject& ASource);
int32_t CopyValuesByProperty(TlkMeshvaultObject& ATarget, TlkMeshvaultObject& ASource,
                             const TskObjectTypePropertyKey& AKey);
// Only the properties whose values do not match.
int32_t CopyChangedValues(TlkMeshvaultObject& ATarget, TlkMeshvaultObject& ASource);

bool MatchPropertyValue(TlkMeshvaultObject& AObject, TlkMeshvaultObject& AOther, TskObjectProperty* AProperty);
// Same type and every property of AObject by index matching.
bool MatchPropertyValues(TlkMeshvaultObject& AObject, TlkMeshvaultObject& AOther);
