#pragma once
// Where a new object is created: below which parent objects (the undefined key marks a parent
// that is itself new), of which type, through which of the parent's link properties, and the
// rights the current user holds on those properties. Instance security decides from it whether
// the object may be created there.
//
// Only the part that the rights questions read lives here; the object model's birth place (its
// parent object in memory, linking a new object into it) extends it when the object model is
// built.

#include "MLK_SecurityRights.h"

struct TlkMeshvaultObjectBirthPlace {
    TskObjectKeys ParentObjectsKeys;
    TskObjectTypeKey ParentObjectTypeKey = UndefinedObjectTypeKey;
    TskObjectTypePropertyKeys ParentPropertyKeys;
    TlkObjectTypePropertyRights ParentPropertyRights;

    // A copy of the rights of that parent property, or a right of undefined keys with no rights
    // and no role positions.
    TlkObjectTypePropertyRight GetPropertyRight(const TskObjectTypePropertyKey& APropertyKey) const
    {
        for (const TlkObjectTypePropertyRight& right : ParentPropertyRights)
            if (MatchKeys(right.ObjectTypePropertyKey, APropertyKey))
                return right;
        return TlkObjectTypePropertyRight{UndefinedObjectTypeKey, UndefinedObjectTypePropertyKey, {}, {}};
    }
};
