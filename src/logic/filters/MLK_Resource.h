#pragma once
// The ordered resources of a calendar field: each entry names another field of the same list
// (type 0, a resource field) or a filter (type 1, a resource filter), with a position.
#include "MLK_FilterObjectValues.h"

#include <functional>
#include <memory>
#include <vector>

inline constexpr TskObjectTypeKey OrderedResourceObjectTypeKey{0, 0, 97};
inline constexpr int32_t ResourceFilterProperty = 728;
inline constexpr int32_t ResourceOrderProperty = 729;
inline constexpr int32_t ResourceFieldProperty = 730;
inline constexpr int32_t ResourceTypeProperty = 733;

inline constexpr uint8_t ResourceTypeField = 0;
inline constexpr uint8_t ResourceTypeFilter = 1;

class TlkOrderedResource {
public:
    TlkOrderedResource() = default;
    // The stored object's own code: the ordered resource has none of its own.
    QString GetMessageClassCode() const { return QStringLiteral("LK_MO"); }
    void Assign(const TlkOrderedResource& ASource);

    // The linked filter or field; without a link the undefined key and 1.
    int32_t GetResourceFilterKey(TskObjectKey& AKey) const;
    int32_t GetResourceFieldKey(TskObjectKey& AKey) const;
    // Without a value -1 (order) or 255 (type) and 1.
    int32_t GetOrder(int32_t& AOrder) const;
    int32_t GetType(uint8_t& AType) const;
    int32_t SetResourceFilterKey(const TskObjectKey& AKey);
    int32_t SetResourceFieldKey(const TskObjectKey& AKey);
    // Links a field that is not stored yet: the key reads as the field's key at the time it is read.
    void LinkResourceField(std::function<TskObjectKey()> AFieldKey);
    int32_t SetOrder(int32_t AOrder);
    int32_t SetType(uint8_t AType);

    TlkFilterObjectValues& Values() { return FValues; }
    const TlkFilterObjectValues& Values() const { return FValues; }
    TdbRecordState RecordState() const { return FValues.State; }
    void SetRecordState(TdbRecordState AState) { FValues.State = AState; }

private:
    int32_t GetLink(int32_t AProperty, TskObjectKey& AKey) const;

    TlkFilterObjectValues FValues;
    std::function<TskObjectKey()> FPendingField;
};

class TlkOrderedResources {
public:
    TlkOrderedResources() = default;
    // Copies of every source item, whatever its record state, in order.
    void Assign(const TlkOrderedResources& ASource);
    TlkOrderedResource* CreateAndAddObject();
    TlkOrderedResource* Add(std::unique_ptr<TlkOrderedResource> AResource);
    int32_t Count() const { return int32_t(FItems.size()); }
    TlkOrderedResource* Items(int32_t AIndex) const { return FItems.at(size_t(AIndex)).get(); }
    // The first item not marked for deletion of the type (0 field, 1 filter) linking AKey; none for another type.
    TlkOrderedResource* GetItem(uint8_t AType, const TskObjectKey& AKey) const;
    // Delete-all without force: items not stored yet are freed, stored ones marked for deletion.
    void DeleteAll();
    // drsSync when every item is, else drsChanged.
    TdbRecordState RecordState() const;

private:
    std::vector<std::unique_ptr<TlkOrderedResource>> FItems;
};
