#include "MSK_IRRulePathSteps.h"

#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyPaths.h"
#include "MSK_PropertyTypes.h"

namespace {

constexpr uint8_t UndefinedKind = 255;

}  // namespace

TskObjectTypeProperty* TskIRRulePathStep::Property() const { return FItem->ObjectTypeProperty(); }

TdbRecordState TskIRRulePathStep::RecordState() const { return FItem->RecordState(); }

int8_t TskIRRulePathStep::_GetDirection() const { return FItem->_GetDirection(); }

TskObjectTypePropertyKey TskIRRulePathStep::GetObjectTypePropertyKey() const
{
    TskObjectTypeProperty* property = Property();
    return property ? property->Key() : FItem->ObjectTypePropertyKey();
}

uint8_t TskIRRulePathStep::GetPropertyType() const
{
    TskObjectTypeProperty* property = Property();
    return property ? property->PropertyType()->_GetType() : UndefinedKind;
}

int16_t TskIRRulePathStep::GetPropertySubType() const
{
    TskObjectTypeProperty* property = Property();
    return property ? property->PropertyType()->_GetSubType() : int16_t(-1);
}

QString TskIRRulePathStep::IndexedViewName(const TskObjectKey& AHomeOrganizationKey) const
{
    TskObjectTypeProperty* property = Property();
    return property ? property->PropertyType()->IndexedViewName(AHomeOrganizationKey) : QString();
}

TskObjectTypeKey TskIRRulePathStep::GetParentObjectTypeKey() const
{
    TskObjectTypeProperty* property = Property();
    TskObjectType* parent = property ? property->ParentObjectType() : nullptr;
    return parent ? parent->Key() : UndefinedObjectTypeKey;
}

TskObjectTypeKey TskIRRulePathStep::GetLinkObjectTypeKey() const
{
    TskObjectTypeProperty* property = Property();
    return property ? property->PropertyType()->LinkObjectTypeKey() : UndefinedObjectTypeKey;
}

TskIRRulePath::TskIRRulePath(TskFullQualifiedObjectTypeProperty* APath) : FPath(APath)
{
    TskFullQualifiedObjectTypePropertyItems* items = APath->PropertyItems();
    for (int32_t i = 0; i < items->Count(); ++i)
        FSteps.push_back(std::make_unique<TskIRRulePathStep>(items->ItemsByIndex(i)));
}

TdbRecordState TskIRRulePath::RecordState() const { return FPath->RecordState(); }

TskIRRulePathSet::TskIRRulePathSet(TskFullQualifiedObjectTypePropertySet* ASet)
{
    TskFullQualifiedObjectTypePropertyList* paths = ASet->Properties();
    for (int32_t i = 0; i < paths->Count(); ++i)
        FPaths.push_back(std::make_unique<TskIRRulePath>(paths->ItemsByIndex(i)));
}

void TskIRRulePathSet::GetPaths(std::vector<IskIRRulePath*>& APaths) const
{
    APaths.clear();
    for (const auto& path : FPaths)
        APaths.push_back(path.get());
}
