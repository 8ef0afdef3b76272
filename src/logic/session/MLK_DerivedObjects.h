#pragma once
// The objects the store records as derived from an object: which they are, and whether one or
// several objects have any. The store's procedures decide what counts as derived; the handler
// passes keys and reads results on the calling thread's connection.

#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <QString>
#include <cstdint>

class TlkDerivedObjectsHandler : public TKernObject {
public:
    using TKernObject::TKernObject;

    // One element per derived object, in the store's order (site "GDO" for a failure).
    int32_t GetDerivedObjects(const TskObjectKey& AObjectKey, TskObjectTypeObjectKeys& AKeys);
    // Whether the object has derived objects (site "HDO").
    int32_t HasDerivedObjects(const TskObjectKey& AObjectKey, bool& AExists);
    // Whether any of the objects has: none answers false and runs nothing, one asks as above.
    int32_t HasDerivedObjects(const TskObjectKeys& AObjectKeys, bool& AExists);

    // The keys as the store takes them: Birthbase and Identifier of each, all joined by ";".
    static QString ObjectKeysText(const TskObjectKeys& AObjectKeys);
};
