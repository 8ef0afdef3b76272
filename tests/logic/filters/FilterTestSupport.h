#pragma once
// Filters on doubles: a session context whose reader answers from stored objects held in memory
// and counts its reads, with the rule, field and path contexts of the building blocks' tests.
#include "FilterRuleTestSupport.h"
#include "PathTestSupport.h"

#include "MLK_Field.h"
#include "MLK_Filter.h"
#include "MLK_FilterCache.h"
#include "MLK_FilterConnection.h"
#include "MLK_FilterReader.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace kvtest {

inline const TskObjectTypeKey FilterResultType{0, 7, 300};

class TFilterFieldContext : public IlkFieldContext {
public:
    TlkFieldTypeInfo ObjectTypeInfo(const TskObjectTypeKey&) override { return {}; }
    TlkFieldPropertyInfo PropertyInfo(const TskObjectTypeKey&, const TskObjectTypePropertyKey&) override { return {}; }
    int32_t CanViewObjectType(const TskObjectKey&, const TskObjectTypeKey&) override { return 1; }
    int32_t CanViewObjectTypeProperty(const TskObjectKey&, const TskObjectTypeKey&, const TskObjectTypePropertyKey&) override
    {
        return 1;
    }
};

// Stored objects by key; every read is counted, OnRead runs before the answer.
class TFilterReaderDouble : public IlkFilterReader {
public:
    int32_t ReadObject(const TskObjectKey& AKey, const TskObjectPropertyValueDateTime&, TlkStoredFilterObject& AObject) override
    {
        ++Reads;
        if (OnRead)
            OnRead(AKey);
        std::lock_guard<std::mutex> lock(Lock);
        const auto found = Objects.find({AKey.Birthbase, AKey.Identifier});
        if (found == Objects.end())
            return 140;
        AObject = found->second;
        return 1;
    }
    TlkStoredFilterObject& Object(const TskObjectKey& AKey) { return Objects[{AKey.Birthbase, AKey.Identifier}]; }

    std::atomic<int> Reads{0};
    std::function<void(const TskObjectKey&)> OnRead;
    std::mutex Lock;
    std::map<std::pair<int32_t, int64_t>, TlkStoredFilterObject> Objects;
};

class TFilterContextDouble : public IlkFilterContext {
public:
    IlkFilterRuleContext* RuleContext() override { return &Rules; }
    IlkFieldContext* FieldContext() override { return &Fields; }
    IlkPathContext* PathContext() override { return &Paths; }
    TlkFilterCache* FilterCache() override { return Cache; }
    IlkFilterReader* FilterReader() override { return &Reader; }
    bool ApplicationOverridesSecurity() override { return OverridesSecurity; }
    int32_t DefinitionRight(const TskObjectKey&, const TskObjectTypeKey&, bool AInstances) override
    {
        return AInstances ? InstancesAnswer : TypeAnswer;
    }
    TskObjectKey CurrentHomeOrganizationKey() override { return Home; }
    QList<TlkListFieldProperty> ListFieldProperties(const TskObjectTypeKey&) override { return TypeProperties; }

    TRuleContextDouble Rules;
    TFilterFieldContext Fields;
    TPathContextDouble Paths;
    TFilterReaderDouble Reader;
    TlkFilterCache* Cache = nullptr;
    bool OverridesSecurity = false;
    int32_t InstancesAnswer = 1;
    int32_t TypeAnswer = 1;
    TskObjectKey Home = TskObjectKey::Create(1, 77);
    QList<TlkListFieldProperty> TypeProperties;
};

// A stored filter of the type and kind with the given links.
inline void StoreFilter(TFilterReaderDouble& AReader, const TskObjectKey& AKey, uint8_t AType,
                        const std::map<int32_t, TskObjectKeys>& ALinks = {}, uint8_t AKind = 3)
{
    TlkStoredFilterObject& object = AReader.Object(AKey);
    object.ObjectTypeKey = FilterObjectTypeKey;
    object.Values[FilterTypeProperty] = int(AType);
    object.Values[FilterKindProperty] = int(AKind);
    object.TypeLinks[FilterResultOTProperty] = {FilterResultType};
    for (const auto& [property, keys] : ALinks)
        object.Links[property] = keys;
}

// A stored connection to the filter with its unique id and paths.
inline void StoreConnection(TFilterReaderDouble& AReader, const TskObjectKey& AKey, const TskObjectKey& AFilter,
                            double AUniqueID, const TskObjectKeys& APaths = {})
{
    TlkStoredFilterObject& object = AReader.Object(AKey);
    object.ObjectTypeKey = FilterConnectionObjectTypeKey;
    object.Values[ConnectionUniqueIDProperty] = AUniqueID;
    object.Links[ConnectionFilterProperty] = {AFilter};
    object.Links[ConnectionPathsProperty] = APaths;
}

}  // namespace kvtest
