#pragma once
// Before an object is written, the properties its type's visibility rules make invisible for it
// lose their values and override marks, and the spreadsheet controllers hear which ones, so that
// counters handed out for them can be returned. One clearer serves many objects, one pass each;
// five small parts do one job each.

#include "MSK_Globals.h"

#include <memory>

class TlkMeshvault;
class TlkMeshvaultObject;
class TskObjectProperty;

// The properties of the current object whose generated values use counters.
class TlkCounterBasedPropertyKeyCollector {
public:
    explicit TlkCounterBasedPropertyKeyCollector(TlkMeshvault* AMeshvault) : FMeshvault(AMeshvault) {}
    void Reset() { FKeys.clear(); }
    // The owner link's code when it fails; else 1.
    int32_t Execute(TlkMeshvaultObject& AObject);
    bool KeyExists(const TskObjectTypePropertyKey& AKey) const;

private:
    TlkMeshvault* FMeshvault;
    TskObjectTypePropertyKeys FKeys;
};

// Which property to clear: never a counter; an eligible one when invisible.
class TlkPropertyClearPolicy {
public:
    TlkPropertyClearPolicy(TlkMeshvault* AMeshvault, TlkCounterBasedPropertyKeyCollector* ACollector)
        : FMeshvault(AMeshvault), FCounterBasedPropertyKeyCollector(ACollector)
    {
    }
    bool IsExcludedType(const TskObjectProperty* AProperty) const;
    bool SimpleClearAllowed(const TskObjectProperty* AProperty) const;
    bool NeedsCounterReturn(const TskObjectProperty* AProperty) const;
    bool EligibilityCheck(const TskObjectProperty* AProperty) const;
    // 1 with AClear; the visibility test's code when it fails (AClear unset).
    int32_t Execute(TlkMeshvaultObject& AObject, TskObjectProperty* AProperty, bool& AClear);

private:
    TlkMeshvault* FMeshvault;
    TlkCounterBasedPropertyKeyCollector* FCounterBasedPropertyKeyCollector;
};

class TlkPropertyValueClearSystemCommand {
public:
    void Execute(TskObjectProperty* AProperty);
};

class TlkPropertyStateSystemCommand {
public:
    void SetGenerated(TskObjectProperty* AProperty, bool AValue);
    void SetOverriden(TskObjectProperty* AProperty, bool AValue);
};

// Tells the controllers which properties became invisible since the last reset.
class TlkSpreadsheetPropertyVisibilityNotifier {
public:
    explicit TlkSpreadsheetPropertyVisibilityNotifier(TlkMeshvault* AMeshvault) : FMeshvault(AMeshvault) {}
    void Reset() { FKeys.clear(); }
    void AddKey(const TskObjectTypePropertyKey& AKey) { FKeys.append(AKey); }
    const TskObjectTypePropertyKeys& Keys() const { return FKeys; }
    // The owner link's code.
    int32_t Execute(TlkMeshvaultObject& AObject);

private:
    TlkMeshvault* FMeshvault;
    TskObjectTypePropertyKeys FKeys;
};

class TlkInvisiblePropertyClearer {
public:
    explicit TlkInvisiblePropertyClearer(TlkMeshvault* AMeshvault);
    ~TlkInvisiblePropertyClearer();
    void Reset();
    // One pass over the object's properties in list order; the first failure ends it.
    int32_t Execute(TlkMeshvaultObject& AObject);

private:
    TlkMeshvault* FMeshvault;
    std::unique_ptr<TlkCounterBasedPropertyKeyCollector> FCounterBasedPropertyKeyCollector;
    std::unique_ptr<TlkPropertyClearPolicy> FPropertyClearPolicy;
    std::unique_ptr<TlkPropertyValueClearSystemCommand> FPropertyValueClearSystemCommand;
    std::unique_ptr<TlkPropertyStateSystemCommand> FPropertyStateSystemCommand;
    std::unique_ptr<TlkSpreadsheetPropertyVisibilityNotifier> FSpreadsheetPropertyVisibilityNotifier;
};
