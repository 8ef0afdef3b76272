#include "MSK_ObjectTypeAnswers.h"

#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypes.h"

#include <mutex>

uint8_t ObjectPropertyKind(const TskObjectTypeProperty* AProperty)
{
    if (!AProperty || !AProperty->PropertyType())
        return PropertyKindNone;
    return AProperty->PropertyType()->_GetType();
}

int8_t ObjectPropertyHistoryState(const TskObjectTypeProperty& AProperty, const TskObjectType& AObjectType)
{
    if (ObjectPropertyKind(&AProperty) == PropertyKindChoiceAlternative)
        return 1;
    return AObjectType.History();
}

bool IsOwnObjectTypeProperty(const TskObjectTypeProperty& AProperty, const TskObjectType& AObjectType)
{
    const TskObjectType* parent = AProperty.ParentObjectType();
    return parent && (parent == &AObjectType || parent->Guid() == AObjectType.Guid());
}

int8_t ObjectPropertyListState(const TskObjectTypeProperty&, const TskObjectType&)
{
    return -1;
}

int32_t ObjectPropertyOrder(const TskObjectTypeProperty&, const TskObjectType&)
{
    return -1;
}

bool HasFixedPropertyValue(const TskObjectType&, int32_t, int32_t)
{
    return false;
}

namespace {

std::mutex& ProviderLock()
{
    static std::mutex lock;
    return lock;
}

TskTargetActionProvider& Provider()
{
    static TskTargetActionProvider provider;
    return provider;
}

}  // namespace

void SetObjectPropertyTargetActionProvider(TskTargetActionProvider AProvider)
{
    std::lock_guard<std::mutex> guard(ProviderLock());
    Provider() = std::move(AProvider);
}

const TdbGeneratorTargetAction* ObjectPropertyTargetAction(const TskObjectTypeProperty& AProperty,
                                                           uint8_t ATargetActionId)
{
    TskTargetActionProvider provider;
    {
        std::lock_guard<std::mutex> guard(ProviderLock());
        provider = Provider();
    }
    return provider ? provider(AProperty, ATargetActionId) : nullptr;
}
