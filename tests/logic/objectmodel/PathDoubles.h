#pragma once
// A path and a path list standing in for the filter subsystem's, for the tests and the
// benchmark of link paths and search spaces.
#include "MLK_Links.h"
#include "MLK_PathInterfaces.h"

#include <memory>
#include <vector>

namespace kvtest {

// A path as the filter subsystem keeps one: its steps, compared step by step; its SQL the
// steps' SQL one after the other.
class PathDouble : public IlkPath {
public:
    explicit PathDouble(TlkMeshvault*) {}
    TlkLinks& Links() override { return FLinks; }
    const TlkLinks& Links() const override { return FLinks; }
    void Assign(const IlkPath& ASource) override { FLinks.Assign(ASource.Links()); }
    TskObjectKey Key() const override { return UndefinedObjectKey; }
    TdbRecordState RecordState() const override { return drsNew; }
    int32_t Read(const TskObjectPropertyValueDateTime&, kvp::db::Dataset*) override { return 1; }
    QString SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTime, int32_t ASequence) override
    {
        QString sql;
        for (int32_t i = 0; i < FLinks.Count(); ++i)
            sql += FLinks.Items(i)->SQL(AAppKey, ADateTime, ASequence);
        return sql;
    }
    void AddToObjectWriteQueue() override {}

private:
    TlkLinks FLinks;
};

class PathListDouble : public IlkPathList {
public:
    explicit PathListDouble(TlkMeshvault* AMeshvault) : FMeshvault(AMeshvault) {}
    int32_t Count() const override { return int32_t(FPaths.size()); }
    IlkPath* ItemsByIndex(int32_t AIndex) const override { return FPaths.at(size_t(AIndex)).get(); }
    IlkPath* NewPath() override
    {
        FPaths.push_back(std::make_unique<PathDouble>(FMeshvault));
        return FPaths.back().get();
    }
    void Add(std::unique_ptr<IlkPath> APath) override { FPaths.push_back(std::move(APath)); }
    void Clear() override { FPaths.clear(); }
    bool Exists(const IlkPath& APath) const override
    {
        for (const auto& path : FPaths)
            if (Same(path->Links(), APath.Links()))
                return true;
        return false;
    }
    void AddToObjectWriteQueue() override {}

    static bool Same(const TlkLinks& A, const TlkLinks& B)
    {
        if (A.Count() != B.Count())
            return false;
        for (int32_t i = 0; i < A.Count(); ++i)
            if (!A.Items(i)->IsSameLink(*B.Items(i)))
                return false;
        return true;
    }

private:
    TlkMeshvault* FMeshvault;
    std::vector<std::unique_ptr<IlkPath>> FPaths;
};

}  // namespace kvtest
