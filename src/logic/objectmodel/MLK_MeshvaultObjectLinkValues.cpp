#include "MLK_MeshvaultObjectLinkValues.h"

#include "MLK_MeshvaultObject.h"

#include "MSK_ObjectProperty.h"
#include "MSK_PropertyValue.h"

namespace {

template <typename F>
auto AlongChain(const TlkMeshvaultObject& AObject, const TskObjectTypePropertyKey& AKey, F AValueOf)
    -> decltype(AValueOf(std::declval<TskObjectPropertyValue&>()))
{
    for (const TlkMeshvaultObject* object = &AObject; object; object = object->IncludedObject())
        if (TskObjectProperty* property = object->TskObject::PropertyByTypeKey(AKey))
            if (TskObjectPropertyValue* value = property->PropertyValue())
                if (auto* found = AValueOf(*value))
                    return found;
    return nullptr;
}

}  // namespace

TskObjectPropertyValueObjectLinks* ValueObjectLinks(const TlkMeshvaultObject& AObject,
                                                    const TskObjectTypePropertyKey& AKey)
{
    return AlongChain(AObject, AKey, [](TskObjectPropertyValue& AValue) { return AValue.ObjectLinks(); });
}

TskObjectPropertyValueReverseObjectLinks* ValueReverseObjectLinks(const TlkMeshvaultObject& AObject,
                                                                  const TskObjectTypePropertyKey& AKey)
{
    return AlongChain(AObject, AKey, [](TskObjectPropertyValue& AValue) { return AValue.ReverseObjectLinks(); });
}
