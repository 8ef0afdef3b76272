#pragma once
// The session as a filter, its connections and the filter cache use it: the contexts of the
// rules and fields, the shared filter cache, the reader of stored filter objects, the rights of
// an app on a type and the session's home organisation. The session adapter gives the real
// one; unit tests give doubles.
#include "MLK_Globals.h"
#include "MSK_Globals.h"

class IlkFieldContext;
class IlkFilterReader;
class IlkFilterRuleContext;
class IlkPathContext;
class TlkFilterCache;

// Codes of the filter subsystem's own answers.
inline constexpr int32_t FilterNotAvailable = 140;          // a connection or key that yields no filter
inline constexpr int32_t FilterTooManyRuleGroups = 53244;
inline constexpr int32_t FilterConnectionNotRemoved = 53245;
inline constexpr int32_t FilterSystemNotDeletable = 53246;
inline constexpr int32_t FilterRefersToItself = 53247;      // a filter reached again through its own connections

// A property of an object type as AddListFields looks at it.
struct TlkListFieldProperty {
    TskObjectTypePropertyKey Key;
    int32_t State = 0;       // its state for the type
    int32_t Class = 0;       // CLSS
    int32_t ListState = 0;   // its list state for the type
    int32_t Kind = 0;        // the property type's kind (TYP)
    int32_t Order = -1;      // its order in the type; -1 when it has none
};

class IlkFilterContext {
public:
    virtual ~IlkFilterContext() = default;
    virtual IlkFilterRuleContext* RuleContext() = 0;
    virtual IlkFieldContext* FieldContext() = 0;
    virtual IlkPathContext* PathContext() = 0;
    // The session's shared filters; none while the session has no cache.
    virtual TlkFilterCache* FilterCache() = 0;
    virtual IlkFilterReader* FilterReader() = 0;
    // The running application may override security (new filters then ignore it).
    virtual bool ApplicationOverridesSecurity() = 0;
    // The definition security of the app's active mode: with AInstances whether the user may view
    // instances of the type, else the type itself; 15001 when the app security cannot be had.
    virtual int32_t DefinitionRight(const TskObjectKey& AAppKey, const TskObjectTypeKey& AType, bool AInstances) = 0;
    virtual TskObjectKey CurrentHomeOrganizationKey() = 0;
    // The properties of the type in the type's order.
    virtual QList<TlkListFieldProperty> ListFieldProperties(const TskObjectTypeKey& AType) = 0;
};
