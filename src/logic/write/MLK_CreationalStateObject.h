#pragma once
// The markers of objects written while still being created (creation state 1): each names the
// object, the associate who made it and the home organization, so that objects never finished
// can be deleted later. The writer's security-data step adds and removes markers; entering a
// home organization clears the user's unfinished objects.
//
// A clean-up deletes the marked objects one by one (each deletion commits on its own) and
// removes each one's marker after it; the first failure stops it, and the rows after it stay
// marked.
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

class TlkMeshvault;

class TlkCreationalStateObject : public TKernObject {
public:
    explicit TlkCreationalStateObject(TlkMeshvault* AMeshvault);

    int32_t Add(const TskObjectKey& AObjectKey);
    int32_t Remove(const TskObjectKey& AObjectKey);
    int32_t RemoveAllForCurrentHO();
    int32_t RemoveAllForCurrentUser();

private:
    int32_t RemoveAll(const QString& AProcedure, const QString& ABB, const QString& AID, const TskObjectKey& AKey,
                      const QString& ASite);

    TlkMeshvault* FMeshvault;
};
