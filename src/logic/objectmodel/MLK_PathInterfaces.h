#pragma once
// What the object model needs of link paths and path lists, which the filter subsystem builds:
// a path is an ordered list of link steps (TlkLinks) that can be copied, compared, turned into
// SQL, read and queued for writing; a path list owns its paths. The search space and the
// include wrapping of link steps use paths only through these interfaces; the filter
// subsystem's TlkPath and TlkPathList implement them.
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <QString>
#include <functional>
#include <memory>

class TlkLinks;
class TlkMeshvault;
namespace kvp::db {
class Dataset;
}

class IlkPath {
public:
    virtual ~IlkPath() = default;
    // The steps from the path's start, owned by the path.
    virtual TlkLinks& Links() = 0;
    virtual const TlkLinks& Links() const = 0;
    // The steps become copies of ASource's.
    virtual void Assign(const IlkPath& ASource) = 0;
    virtual TskObjectKey Key() const = 0;
    virtual TdbRecordState RecordState() const = 0;
    // Reads the stored path (and its steps) at ADateTime, from ADataSet when given.
    virtual int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet) = 0;
    // The joined derived tables of the steps for the app at ADateTimeUTC.
    virtual QString SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTimeUTC,
                        int32_t APathSequenceID) = 0;
    // Queues the path and its steps on the calling thread's write queue.
    virtual void AddToObjectWriteQueue() = 0;
};

class IlkPathList {
public:
    virtual ~IlkPathList() = default;
    virtual int32_t Count() const = 0;
    virtual IlkPath* ItemsByIndex(int32_t AIndex) const = 0;
    // Appends a new, empty path for the session and returns it.
    virtual IlkPath* NewPath() = 0;
    // Appends APath; the list owns it.
    virtual void Add(std::unique_ptr<IlkPath> APath) = 0;
    virtual void Clear() = 0;
    // The list holds a path with the same steps (same property, type, level and direction each).
    virtual bool Exists(const IlkPath& APath) const = 0;
    // Queues every path of the list.
    virtual void AddToObjectWriteQueue() = 0;
};

// Made by the filter subsystem at start-up (tests: their double); AKey: a stored path to read
// later, or the undefined key for a new one.
using TlkPathFactory = std::function<std::unique_ptr<IlkPath>(TlkMeshvault*, const TskObjectKey& AKey)>;
using TlkPathListFactory = std::function<std::unique_ptr<IlkPathList>(TlkMeshvault*)>;
void RegisterPathFactories(TlkPathFactory APathFactory, TlkPathListFactory AListFactory);
std::unique_ptr<IlkPath> CreatePath(TlkMeshvault* AMeshvault, const TskObjectKey& AKey);
std::unique_ptr<IlkPathList> CreatePathList(TlkMeshvault* AMeshvault);
