#pragma once
// The search space of an object type: the link paths of a few steps that lead from the type to
// other types, generated breadth first over every link property of the session's types, kept
// as a stored object so that it can be saved and read back. Screens ask it which paths lead to
// a target type and whether any does; the questions walk the paths in memory and ask only the
// in-memory rights of the app.
#include "MLK_MeshvaultObject.h"
#include "MLK_PathInterfaces.h"

inline constexpr TskObjectTypeKey SearchSpaceObjectTypeKey{0, 0, 33};
inline constexpr TskObjectTypePropertyKey SearchSpacePathsPropertyKey{0, 197};
inline constexpr TskObjectTypePropertyKey SearchSpaceParentTypePropertyKey{0, 211};

// Bits of the search flags.
inline constexpr int32_t SearchForwardSteps = 1;
inline constexpr int32_t SearchBackwardSteps = 2;

class TlkSearchSpace : public TlkMeshvaultObject {
public:
    explicit TlkSearchSpace(TlkMeshvault* AMeshvault);
    ~TlkSearchSpace() override;

    IlkPathList* Paths() const { return FPaths.get(); }
    // Replaces the content of property 211 by the one key.
    void SetParentObjectTypeKey(const TskObjectTypeKey& AKey);
    // The first entry of property 211, or the undefined key.
    TskObjectTypeKey GetParentObjectTypeKey() const;
    // The object, then a new path list of its stored paths (property 197, in order), each read at
    // the search space's date-time; the first path that fails ends the read with its code, the
    // paths before it staying.
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                 const TlkMadeUptoDateNotification& ANotification) override;
    using TlkMeshvaultObject::Read;
    // The key of the stored search space of the parent type (dbo.LKMV_GSSK); undefined when
    // not logged in, when there is none, or after an exception (site "GK").
    TskObjectKey GetKey();
    // Replaces the paths by those of exactly ADepth steps from AOTKey.
    void Generate(const TskObjectTypeKey& AOTKey, int32_t ADepth);
    // Adds to APaths every path (a prefix of a stored path) that leads to AToObjectTypeKey and
    // that the flags and the app's rights allow; a path APaths holds already is not added twice.
    void GetPathsToOT(const TskObjectKey& AAppKey, const TskObjectTypeKey& AToObjectTypeKey, int32_t AMaxLevel,
                      IlkPathList* APaths, int32_t AFlags);
    bool PathsExistsToOT(const TskObjectKey& AAppKey, const TskObjectTypeKey& AToObjectTypeKey, int32_t AMaxLevel,
                         int32_t AFlags, bool AIncludeReverseLinks);

private:
    std::unique_ptr<IlkPathList> FPaths;
};
