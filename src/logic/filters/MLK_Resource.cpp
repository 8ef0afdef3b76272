#include "MLK_Resource.h"

void TlkOrderedResource::Assign(const TlkOrderedResource& ASource)
{
    FValues = ASource.FValues;
    FPendingField = ASource.FPendingField;
}

int32_t TlkOrderedResource::GetLink(int32_t AProperty, TskObjectKey& AKey) const
{
    QVariant value;
    const int32_t result = FValues.Get(AProperty, value);
    if (result == ObjectPropertyValueNotAvailable) {
        AKey = UndefinedObjectKey;
        return 1;
    }
    if (result == 1)
        AKey = value.value<TskObjectKey>();
    return result;
}

int32_t TlkOrderedResource::GetResourceFilterKey(TskObjectKey& AKey) const
{
    return GetLink(ResourceFilterProperty, AKey);
}

int32_t TlkOrderedResource::GetResourceFieldKey(TskObjectKey& AKey) const
{
    if (FPendingField) {
        AKey = FPendingField();
        return 1;
    }
    return GetLink(ResourceFieldProperty, AKey);
}

int32_t TlkOrderedResource::GetOrder(int32_t& AOrder) const
{
    QVariant value;
    const int32_t result = FValues.Get(ResourceOrderProperty, value);
    if (result == ObjectPropertyValueNotAvailable) {
        AOrder = -1;
        return 1;
    }
    if (result == 1)
        AOrder = value.toInt();
    return result;
}

int32_t TlkOrderedResource::GetType(uint8_t& AType) const
{
    QVariant value;
    const int32_t result = FValues.Get(ResourceTypeProperty, value);
    if (result == ObjectPropertyValueNotAvailable) {
        AType = 255;
        return 1;
    }
    if (result == 1)
        AType = uint8_t(value.toInt());
    return result;
}

int32_t TlkOrderedResource::SetResourceFilterKey(const TskObjectKey& AKey)
{
    FValues.Set(ResourceFilterProperty, QVariant::fromValue(AKey));
    return 1;
}

int32_t TlkOrderedResource::SetResourceFieldKey(const TskObjectKey& AKey)
{
    FPendingField = nullptr;
    FValues.Set(ResourceFieldProperty, QVariant::fromValue(AKey));
    return 1;
}

void TlkOrderedResource::LinkResourceField(std::function<TskObjectKey()> AFieldKey)
{
    FPendingField = std::move(AFieldKey);
}

int32_t TlkOrderedResource::SetOrder(int32_t AOrder)
{
    FValues.Set(ResourceOrderProperty, AOrder);
    return 1;
}

int32_t TlkOrderedResource::SetType(uint8_t AType)
{
    FValues.Set(ResourceTypeProperty, int(AType));
    return 1;
}

// ---------------------------------------------------------------------------------------

void TlkOrderedResources::Assign(const TlkOrderedResources& ASource)
{
    FItems.clear();
    for (const auto& source : ASource.FItems)
        CreateAndAddObject()->Assign(*source);
}

TlkOrderedResource* TlkOrderedResources::CreateAndAddObject()
{
    return Add(std::make_unique<TlkOrderedResource>());
}

TlkOrderedResource* TlkOrderedResources::Add(std::unique_ptr<TlkOrderedResource> AResource)
{
    FItems.push_back(std::move(AResource));
    return FItems.back().get();
}

TlkOrderedResource* TlkOrderedResources::GetItem(uint8_t AType, const TskObjectKey& AKey) const
{
    if (AType != ResourceTypeField && AType != ResourceTypeFilter)
        return nullptr;
    for (const auto& item : FItems) {
        uint8_t type = 255;
        TskObjectKey key = UndefinedObjectKey;
        if (item->RecordState() == drsDelete || item->GetType(type) != 1 || type != AType)
            continue;
        const int32_t result = AType == ResourceTypeField ? item->GetResourceFieldKey(key) : item->GetResourceFilterKey(key);
        if (result == 1 && MatchKeys(key, AKey))
            return item.get();
    }
    return nullptr;
}

void TlkOrderedResources::DeleteAll()
{
    std::erase_if(FItems, [](const std::unique_ptr<TlkOrderedResource>& AItem) { return AItem->RecordState() == drsNew; });
    for (const auto& item : FItems)
        item->SetRecordState(drsDelete);
}

TdbRecordState TlkOrderedResources::RecordState() const
{
    for (const auto& item : FItems)
        if (item->RecordState() != drsSync)
            return drsChanged;
    return drsSync;
}
