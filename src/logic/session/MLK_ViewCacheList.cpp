#include "MLK_ViewCacheList.h"

std::shared_ptr<IlkCachedView> TlkViewCacheList::ItemsByKey(const TskObjectKey& AKey)
{
    // The read runs under the lock, so two threads asking for one view read it once.
    std::lock_guard lock(FLock);
    for (const std::shared_ptr<IlkCachedView>& view : FItems)
        if (MatchKeys(view->Key(), AKey))
            return view;
    std::shared_ptr<IlkCachedView> view;
    try {
        view = FReader.ReadView(AKey);
    } catch (const std::exception&) {
        view.reset();
    }
    if (view)
        FItems.push_back(view);
    return view;
}

std::shared_ptr<IlkCachedView> TlkViewCacheList::ItemsByIndex(int32_t AIndex) const
{
    std::lock_guard lock(FLock);
    return AIndex >= 0 && size_t(AIndex) < FItems.size() ? FItems[size_t(AIndex)] : nullptr;
}

int32_t TlkViewCacheList::Count() const
{
    std::lock_guard lock(FLock);
    return int32_t(FItems.size());
}

void TlkViewCacheList::Clear()
{
    std::lock_guard lock(FLock);
    FItems.clear();
}
