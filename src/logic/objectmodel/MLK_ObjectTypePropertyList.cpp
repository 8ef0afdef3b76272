#include "MLK_ObjectTypePropertyList.h"

#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_ObjectTypeProperty.h"

namespace {

int32_t Refused(TskObjectTypePropertyList& AList, const char* AText, const char* ASite)
{
    AList.AddMessage(QString::fromUtf8(AText), QString::fromUtf8(ASite));
    return ObjectTypePropertyDeleteRefused;
}

// The last entry of AList that is included and is the property.
TskObjectTypeProperty* IncludedEntry(TskObjectTypePropertyList& AList, const TskObjectTypeProperty& AProperty)
{
    for (int32_t i = AList.Count() - 1; i >= 0; --i) {
        TskObjectTypeProperty* entry = AList.ItemsByIndex(i);
        if (!AList.IsOwnProperty(entry) && entry->Guid() == AProperty.Guid())
            return entry;
    }
    return nullptr;
}

}  // namespace

int32_t TlkObjectTypePropertyList::DeleteProperty(TskObjectTypePropertyList& AList, TskObjectType* AObjectType,
                                                  TskObjectTypeProperty* AProperty, bool ASystem)
{
    if (!AProperty)
        return Refused(AList, "ObjectTypeProperty not found", "D1");
    if (ASystem && AProperty->CLSS != 0)
        return Refused(AList, "Only System ObjectTypeProperties can be deleted", "D2");
    if (!ASystem && AProperty->CLSS != 5)
        return Refused(AList, "Only Custom ObjectTypeProperties can be deleted", "D2");
    if (!AList.IsOwnProperty(AProperty))
        return Refused(AList, "ObjectTypeProperty is an included property", "D3");
    bool inUse = false;
    if (const int32_t asked = AProperty->IsInUse(inUse); asked != 1)
        return asked;
    if (inUse)
        return Refused(AList, "ObjectTypeProperty is in use", "D4");
    if (const int32_t removed = DeleteIncludeReferences(AObjectType, AProperty); removed != 1) {
        AList.AddMessage(QStringLiteral("Deleting reference to Include  ObjectTypeProperty failed"), QStringLiteral("D4"));
        return removed;
    }
    return AList.Delete(AObjectType, AProperty);
}

int32_t TlkObjectTypePropertyList::DeleteIncludeReferences(TskObjectType* AObjectType, TskObjectTypeProperty* AProperty)
{
    if (!AObjectType || !AProperty || !AObjectType->ObjectTypeList())
        return 1;
    TskObjectTypeList& types = *AObjectType->ObjectTypeList();
    for (int32_t t = 0; t < types.Count(); ++t) {
        TskObjectType* type = types.ItemsByIndex(t);
        TskObjectType* included = type == AObjectType ? nullptr : type->IncludedObjectType();
        if (!included || included->GetGuid() != AObjectType->GetGuid() || !type->Properties())
            continue;
        TskObjectTypeProperty* entry = IncludedEntry(*type->Properties(), *AProperty);
        if (!entry)
            continue;
        int32_t result = entry->DeleteOption(type, false);
        if (result == 1)
            result = entry->DeletePosition(type, false);
        if (result != 1)
            return result;
        type->Properties()->TKernList::Delete(type->Properties()->IndexOf(entry));
    }
    return 1;
}

void TlkObjectTypePropertyList::ClearIncludeOTPReference(TskObjectTypePropertyList& AList,
                                                         TskObjectTypeProperty* AProperty)
{
    if (!AProperty)
        return;
    for (int32_t i = AList.Count() - 1; i >= 0; --i) {
        TskObjectTypeProperty* entry = AList.ItemsByIndex(i);
        if (!AList.IsOwnProperty(entry) && MatchKeys(entry->Key(), AProperty->Key()))
            AList.TKernList::Delete(i);
    }
}
