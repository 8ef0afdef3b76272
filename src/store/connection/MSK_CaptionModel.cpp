#include "MSK_CaptionModel.h"

// The interfaces' destructors, defined once here.
IskCaptionObjectTypeList::~IskCaptionObjectTypeList() = default;
IskCaptionPropertyType::~IskCaptionPropertyType() = default;
IskCaptionObjectType::~IskCaptionObjectType() = default;
IskCaptionObjectTypeProperty::~IskCaptionObjectTypeProperty() = default;
IskFullQualifiedObjectTypePropertyItem::~IskFullQualifiedObjectTypePropertyItem() = default;
IskFullQualifiedObjectTypeProperty::~IskFullQualifiedObjectTypeProperty() = default;
IskFullQualifiedObjectTypePropertyList::~IskFullQualifiedObjectTypePropertyList() = default;
IskInformationReferenceSetItem::~IskInformationReferenceSetItem() = default;
IskInformationReferenceSetItemList::~IskInformationReferenceSetItemList() = default;
IskInformationReferenceSet::~IskInformationReferenceSet() = default;
IskInformationReferenceSetList::~IskInformationReferenceSetList() = default;
IskGeneratedValue::~IskGeneratedValue() = default;
IskGeneratedValueList::~IskGeneratedValueList() = default;
IskGeneratedValueSet::~IskGeneratedValueSet() = default;
IskGeneratedValueSetList::~IskGeneratedValueSetList() = default;
IskGeneratorTargetAction::~IskGeneratorTargetAction() = default;
IskGeneratorTargetActionList::~IskGeneratorTargetActionList() = default;
