#include "MSK_CaptionObjectType.h"

#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertyLinks.h"
#include "MSK_SortOrders.h"

namespace {

bool IsCustomClass(int8_t AClass)
{
    return AClass == 1 || AClass == 3 || AClass == 4 || AClass == 5;
}

bool IsLiveState(uint8_t AState)
{
    return AState == 1 || AState == 2;
}

}  // namespace

TskObjectType* TskCaptionObjectType::TypeOf(IskCaptionObjectType* AObjectType)
{
    auto* view = dynamic_cast<TskCaptionObjectType*>(AObjectType);
    return view ? &view->FObjectType : nullptr;
}

std::vector<IskCaptionObjectTypeProperty*> TskCaptionObjectType::GetProperties()
{
    std::vector<IskCaptionObjectTypeProperty*> result;
    TskObjectTypePropertyList* properties = FObjectType.Properties();
    for (int32_t i = 0; properties && i < properties->Count(); ++i)
        result.push_back(properties->ItemsByIndex(i));
    return result;
}

IskCaptionObjectTypeProperty* TskCaptionObjectType::GetCaptionProperty()
{
    TskObjectTypePropertyList* properties = FObjectType.Properties();
    for (int32_t i = 0; properties && i < properties->Count(); ++i)
        if (properties->ItemsByIndex(i)->IsCaption())
            return properties->ItemsByIndex(i);
    return nullptr;
}

bool TskCaptionObjectType::IsCaptionProperiesChanged() const
{
    return FObjectType.IsCaptionProperiesChanged();
}

bool TskCaptionObjectType::UseOnlyLinkBasedGenerators() const
{
    return FObjectType.UseOnlyLinkBasedGenerators();
}

void TskCaptionObjectType::GetOwnerLinks(TskObjectTypeObjectTypePropertyGuids& AOwnerLinks)
{
    TskObjectTypeList* model = FObjectType.ObjectTypeList();
    for (int32_t t = 0; model && t < model->Count(); ++t) {
        TskObjectType* type = model->ItemsByIndex(t);
        if (!IsCustomClass(type->Class()) || !IsLiveState(uint8_t(type->State())) || !type->Properties())
            continue;
        TskObjectTypePropertyList* properties = type->Properties();
        for (int32_t i = 0; i < properties->Count(); ++i) {
            TskObjectTypeProperty* property = properties->ItemsByIndex(i);
            const uint8_t kind = property->PropertyType()->_GetType();
            if (!IsCustomClass(property->CLSS) || !IsLiveState(property->_GetState(type)) ||
                (kind != PropertyKindObjectLink && kind != PropertyKindReverseLink))
                continue;
            bool owner = false;
            if (property->GetPropBoolean(QStringLiteral("Owner"), owner, type) != 1 || !owner)
                continue;
            const TskObjectType* linked = property->PropertyType()->LinkObjectType();
            if (MatchKeys(property->PropertyType()->LinkObjectTypeKey(), FObjectType.Key()) ||
                (linked && linked->Guid() == FObjectType.Guid()))
                AOwnerLinks.append({type->Guid(), property->Guid()});
        }
    }
}

IskGeneratedValueSetList& TskCaptionObjectType::GeneratedValueSetList()
{
    return *FObjectType.GeneratedValueSetList();
}

int TskCaptionObjectType::CompareOTPOrder(const IskCaptionObjectTypeProperty* A, const IskCaptionObjectTypeProperty* B) const
{
    const auto* a = dynamic_cast<const TskObjectTypeProperty*>(A);
    const auto* b = dynamic_cast<const TskObjectTypeProperty*>(B);
    if (!a || !b)
        return 0;
    return ComparePropertyOrder(*a, a->_GetOrder(&FObjectType), *b, b->_GetOrder(&FObjectType));
}
