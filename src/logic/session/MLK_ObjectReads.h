#pragma once
// The session's direct reads about objects: captions (the store's caption values where the type
// has a caption property, else composed from a filter's caption columns), bulk value reads,
// links to and from an object, linked objects and their types, home organizations and the
// instances time stamp that the refresh cycle polls. Each is one store procedure on the calling
// thread's connection; the operations are declared on the session.

#include "MLK_Globals.h"

#include <QString>
#include <cstdint>

// A key the question needs is undefined.
inline constexpr int32_t MeshvaultRequiredKeyUndefined = 53209;

// The keys as the store's key-list text: Birthbase then Identifier of each, joined by ";".
QString ObjectKeysToKeyListText(const TskObjectKeys& AKeys);
