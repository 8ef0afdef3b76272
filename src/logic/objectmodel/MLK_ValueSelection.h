#pragma once
// The check of a link value against its property's value-selection rules: every link added or
// changed since the read must point to one of the objects the rules allow for the object that
// holds the value. Links only read from the store are not checked again. The keys of the links
// that break the rules stay in the value until the next check.
#include "MLK_Globals.h"

#include <QStringList>
#include <optional>

class TlkMeshvault;
class TlkMeshvaultObject;
class TskObjectTypeProperty;
class TskObjectPropertyValueObjectLinks;
class TskObjectPropertyValueReverseObjectLinks;

inline constexpr int32_t ValueSelectionRulesViolated = 32;
inline constexpr int32_t ValueSelectionObjectLinksArgumentMissing = 53290;
inline constexpr int32_t ValueSelectionReverseLinksArgumentMissing = 53318;

// The value-selection rules of a property (the object-type property registers them).
class IlkValueSelectionRules {
public:
    virtual ~IlkValueSelectionRules() = default;
    // The property has value-selection rules and a value-selection rule group.
    virtual bool Applies(TlkMeshvault* AMeshvault, const TskObjectTypeProperty& AProperty) = 0;
    // The 24-character text keys of the objects allowed for AObject (the first column of the
    // rules' data set); nullopt for a data set without columns. 1, or the failure code.
    virtual int32_t AllowedKeys(TlkMeshvault* AMeshvault, const TskObjectTypeProperty& AProperty,
                                TlkMeshvaultObject& AObject, std::optional<QStringList>& AKeys) = 0;
};
// None registered: no property has value-selection rules.
void RegisterValueSelectionRules(IlkValueSelectionRules* ARules);

// 1 when every new or changed link is allowed (or the rules do not apply, or the value has no
// value); 32 with the violated keys kept in the value and an error-log entry otherwise.
int32_t IsValueSelectionRulesApplicable(TskObjectPropertyValueObjectLinks& AValue, TlkMeshvault* AMeshvault,
                                        const TskObjectTypeProperty* AProperty, TlkMeshvaultObject* AObject);
int32_t IsValueSelectionRulesApplicable(TskObjectPropertyValueReverseObjectLinks& AValue, TlkMeshvault* AMeshvault,
                                        const TskObjectTypeProperty* AProperty, TlkMeshvaultObject* AObject);

// The check of the object's value of a link property as a write asks it: a value that is
// missing or unchanged passes.
int32_t CheckValueSelection(TlkMeshvault* AMeshvault, const TskObjectTypeProperty& AProperty,
                            TlkMeshvaultObject& AObject);
