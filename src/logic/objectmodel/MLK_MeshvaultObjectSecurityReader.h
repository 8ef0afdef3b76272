#pragma once
// Fills an object's rights cache from the rights services of the object's app, in its active
// mode: the instance security for an existing object, the definition security for a new one
// (its creation rights under the creation domain keys, or below each parent property of its
// birth place). The included objects then take copies of the rights of their own properties,
// and the temporary rights a write granted are merged in.
//
// The session registers one reader at start-up; objects without an app security, and objects
// that ignore security, get no rights from it.
#include "MLK_MeshvaultObjectSecurity.h"

class TlkAppModeSecurity;

class TlkMeshvaultObjectSecurityReader : public IlkObjectSecurityReader {
public:
    int32_t ReadSecurity(TlkMeshvaultObject& AObject, TlkMeshvaultObjectSecurity& ASecurity) override;

protected:
    // The active mode of the object's app security; none without one.
    virtual TlkAppModeSecurity* ActiveModeOf(TlkMeshvaultObject& AObject);

private:
    static int32_t ReadBaseRights(TlkMeshvaultObject& AObject, TlkAppModeSecurity& AMode,
                                  TlkMeshvaultObjectSecurity& ASecurity);
    static int32_t ReadCreationRights(TlkMeshvaultObject& AObject, TlkAppModeSecurity& AMode,
                                      TlkMeshvaultObjectSecurity& ASecurity);
    static int32_t ReadRelatedCreationRights(TlkMeshvaultObject& AObject, TlkAppModeSecurity& AMode,
                                             TlkMeshvaultObjectSecurity& ASecurity);
    static int32_t CopyToIncludedObjects(TlkMeshvaultObject& AObject, const TlkMeshvaultObjectSecurity& ASecurity);
};

// The reader and the security data the session uses; a reader or factory registered before
// (a test's double) is kept.
void RegisterObjectSecurityServices();
