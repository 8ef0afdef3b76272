#include "MSK_ObjectTypeAnswers.h"

#include "MSK_GeneratorTargetActions.h"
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
    // Events always keep their history; otherwise the option's setting, else the type's.
    return int8_t(AProperty._GetHistoryState(const_cast<TskObjectType*>(&AObjectType)));
}

bool IsGeneratedOrAutoCreatedProperty(const TskObjectTypeProperty& AProperty)
{
    return AProperty.PropertyType() && AProperty.PropertyType()->IsGeneratedType();
}

bool IsOwnObjectTypeProperty(const TskObjectTypeProperty& AProperty, const TskObjectType& AObjectType)
{
    const TskObjectType* parent = AProperty.ParentObjectType();
    return parent && (parent == &AObjectType || parent->Guid() == AObjectType.Guid());
}

namespace {

std::mutex& ProviderLock()
{
    static std::mutex lock;
    return lock;
}

TskTargetActionProvider& TargetActionProvider()
{
    static TskTargetActionProvider provider;
    return provider;
}

TskCaptionPlaceProvider& CaptionPlaceProvider()
{
    static TskCaptionPlaceProvider provider;
    return provider;
}

TskFixedValueProvider& FixedValueProvider()
{
    static TskFixedValueProvider provider;
    return provider;
}

template <typename F>
void Install(F& AHeld, F AProvider)
{
    std::lock_guard<std::mutex> guard(ProviderLock());
    AHeld = std::move(AProvider);
}

// A copy, so that the call runs outside the lock.
template <typename F>
F Installed(const F& AHeld)
{
    std::lock_guard<std::mutex> guard(ProviderLock());
    return AHeld;
}

}  // namespace

void SetObjectPropertyTargetActionProvider(TskTargetActionProvider AProvider)
{
    Install(TargetActionProvider(), std::move(AProvider));
}

const TdbGeneratorTargetAction* ObjectPropertyTargetAction(const TskObjectTypeProperty& AProperty,
                                                           uint8_t ATargetActionId)
{
    if (const TskTargetActionProvider provider = Installed(TargetActionProvider()))
        return provider(AProperty, ATargetActionId);
    // The action of the option that applies to the property in its own type.
    auto& actions = static_cast<TskGeneratorTargetActionList&>(
        const_cast<TskObjectTypeProperty&>(AProperty).GetGeneratorTargetActionList());
    return actions._GetItemsByTargetActionType(ATargetActionId);
}

void SetObjectPropertyCaptionPlaceProvider(TskCaptionPlaceProvider AProvider)
{
    Install(CaptionPlaceProvider(), std::move(AProvider));
}

TskCaptionPlace ObjectPropertyCaptionPlace(const TskObjectTypeProperty& AProperty, const TskObjectType& AObjectType)
{
    if (const TskCaptionPlaceProvider provider = Installed(CaptionPlaceProvider()))
        return provider(AProperty, AObjectType);
    // The list state and order the property has in this type (its option and position; a
    // first read may make the home organisation's option).
    auto* type = const_cast<TskObjectType*>(&AObjectType);
    TskCaptionPlace place;
    place.ListState = int8_t(AProperty._GetListState(type));
    place.Order = AProperty._GetOrder(type);
    return place;
}

void SetObjectPropertyFixedValueProvider(TskFixedValueProvider AProvider)
{
    Install(FixedValueProvider(), std::move(AProvider));
}

bool ObjectPropertyFixedValue(const TskObjectType& AObjectType, int32_t AOTPBB, int32_t AOTPID,
                              TskFixedPropertyValue& AValue)
{
    AValue = TskFixedPropertyValue();
    if (!AObjectType.IsVirtual())
        return false;
    if (const TskFixedValueProvider provider = Installed(FixedValueProvider()))
        return provider(AObjectType, AOTPBB, AOTPID, AValue);
    const TskVirtualObjectTypePropertyValueList* values = AObjectType.PropertyValues();
    const TskVirtualObjectTypePropertyValue* value =
        values ? values->ItemsByObjectTypeProperty(TskObjectTypePropertyKey::Create(AOTPBB, AOTPID)) : nullptr;
    if (!value || !value->IsActive())
        return false;
    AValue.VFLT = value->VFLT;
    AValue.VDAT = value->VDAT;
    return true;
}

bool HasFixedPropertyValue(const TskObjectType& AObjectType, int32_t AOTPBB, int32_t AOTPID)
{
    TskFixedPropertyValue value;
    return ObjectPropertyFixedValue(AObjectType, AOTPBB, AOTPID, value);
}

int32_t ObjectPropertyDateTimeDefault(const TskObjectTypeProperty& AProperty, const TskObjectType& AObjectType,
                                      uint8_t& AValue)
{
    AValue = 0;
    int64_t stored = 0;
    const int32_t result =
        AProperty.GetPropInteger(QStringLiteral("Default"), stored, const_cast<TskObjectType*>(&AObjectType));
    if (result == 1)
        AValue = uint8_t(stored & 0xff);
    return result;
}
