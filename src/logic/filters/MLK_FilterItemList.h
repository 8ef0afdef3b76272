#pragma once
// The owning list that rules and rule groups share: lookup by key, deletion by identity, the
// combined record state and the questions a group asks of all its active members.
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <algorithm>
#include <memory>
#include <vector>

class IlkFilterRuleContext;

template <typename TItem>
class TlkFilterItemList {
public:
    explicit TlkFilterItemList(IlkFilterRuleContext* AContext) : FContext(AContext) {}

    TItem* Add(std::unique_ptr<TItem> AItem)
    {
        FItems.push_back(std::move(AItem));
        return FItems.back().get();
    }
    int32_t Count() const { return int32_t(FItems.size()); }
    TItem* Items(int32_t AIndex) const { return FItems.at(size_t(AIndex)).get(); }
    TItem* ItemsByKey(const TskObjectKey& AKey) const
    {
        for (const auto& item : FItems)
            if (MatchKeys(item->Key(), AKey))
                return item.get();
        return nullptr;
    }
    void Delete(TItem* AItem)
    {
        std::erase_if(FItems, [AItem](const std::unique_ptr<TItem>& AEntry) { return AEntry.get() == AItem; });
    }
    void Clear() { FItems.clear(); }

    // drsSync when every item is; drsChanged otherwise.
    TdbRecordState RecordState() const
    {
        for (const auto& item : FItems)
            if (item->RecordState() != drsSync)
                return drsChanged;
        return drsSync;
    }
    // The first refusal of an active item, else 1.
    int32_t HasRightToView(const TskObjectKey& AAppKey) const
    {
        for (const auto& item : FItems) {
            if (!item->GetIsActive())
                continue;
            const int32_t result = item->HasRightToView(AAppKey);
            if (result != 1)
                return result;
        }
        return 1;
    }
    bool ContainsNonCaptionFields() const
    {
        return AnyActive([](const TItem& AItem) { return AItem.ContainsNonCaptionFields(); });
    }
    bool ContainsGeneratedFields() const
    {
        return AnyActive([](const TItem& AItem) { return AItem.ContainsGeneratedFields(); });
    }

protected:
    template <typename TTest>
    bool AnyActive(TTest ATest) const
    {
        return std::any_of(FItems.begin(), FItems.end(),
                           [&](const std::unique_ptr<TItem>& AItem) { return AItem->GetIsActive() && ATest(*AItem); });
    }

    IlkFilterRuleContext* FContext;
    std::vector<std::unique_ptr<TItem>> FItems;
};
