#pragma once
// The property list of a logic-layer object type and the rules for deleting a property from
// it: only a custom property (or, asked for, a system one), only the list's own, only one
// without values; its entries in the types that include the owning type go first. Every
// refusal gives 53043 with its message in the list.
//
// The rules work on any type's store list, so that the session's types, which still keep store
// lists, follow them as well.
#include "MSK_ObjectTypePropertyList.h"

inline constexpr int32_t ObjectTypePropertyDeleteRefused = 53043;

class TlkObjectTypePropertyList : public TskObjectTypePropertyList {
public:
    using TskObjectTypePropertyList::TskObjectTypePropertyList;

    // A custom property (class 5).
    int32_t Delete(TskObjectType* AObjectType, TskObjectTypeProperty* AProperty)
    {
        return DeleteProperty(*this, AObjectType, AProperty, false);
    }
    // A system property (class 0).
    int32_t DeleteSystemProperty(TskObjectType* AObjectType, TskObjectTypeProperty* AProperty)
    {
        return DeleteProperty(*this, AObjectType, AProperty, true);
    }
    void ClearIncludeOTPReference(TskObjectTypeProperty* AProperty) { ClearIncludeOTPReference(*this, AProperty); }

    static int32_t DeleteProperty(TskObjectTypePropertyList& AList, TskObjectType* AObjectType,
                                  TskObjectTypeProperty* AProperty, bool ASystem);
    // In every other type that includes AObjectType: the last included entry of the property
    // loses its home-organization option and position in that type and leaves its list.
    static int32_t DeleteIncludeReferences(TskObjectType* AObjectType, TskObjectTypeProperty* AProperty);
    // Every included entry with the property's key leaves AList.
    static void ClearIncludeOTPReference(TskObjectTypePropertyList& AList, TskObjectTypeProperty* AProperty);
};
