#pragma once
// The views asked for by key during the stay in a home organization, each read once. Views
// come with the view model; they are read through IlkViewReader. The cache is guarded: it may
// be filled from any thread and is cleared on the session's thread when the organization is
// left; callers hold shared views, so a clear never frees a view still in use.

#include "MSK_BaseClasses.h"

#include <memory>
#include <mutex>
#include <vector>

class IlkCachedView {
public:
    virtual ~IlkCachedView() = default;
    virtual TskObjectKey Key() const = 0;
};

class IlkViewReader {
public:
    virtual ~IlkViewReader() = default;
    // Reads the view at the current time for the undefined app key; nullptr when it cannot be
    // read (an exception counts the same).
    virtual std::shared_ptr<IlkCachedView> ReadView(const TskObjectKey& AKey) = 0;
};

class TlkViewCacheList : public TKernObject {
public:
    TlkViewCacheList(TskMeshvaultConnection* AMeshvaultConnection, IlkViewReader& AReader)
        : TKernObject(AMeshvaultConnection), FReader(AReader)
    {
    }

    QString GetMessageClassCode() const override { return QStringLiteral("LK_VCL"); }
    // The cached view, else the view read now and cached; none when it cannot be read (then
    // nothing is cached and the next request reads again).
    std::shared_ptr<IlkCachedView> ItemsByKey(const TskObjectKey& AKey);
    std::shared_ptr<IlkCachedView> ItemsByIndex(int32_t AIndex) const;
    int32_t Count() const;
    void Clear();

private:
    IlkViewReader& FReader;
    mutable std::recursive_mutex FLock;
    std::vector<std::shared_ptr<IlkCachedView>> FItems;
};
