#include "MSK_CaptionGenerator.h"

#include "MSK_ReturnCodes.h"

#include <algorithm>

namespace {

// A generated value built by the generator (rebuilt at every run), and its type.
constexpr uint8_t CaptionDefinitionType = 0;
constexpr uint8_t CaptionValueType = 1;
constexpr uint8_t ValueTypeGenerated = 1;

void AddGeneratedValue(IskGeneratedValueSet& ASet, const TskObjectTypeObjectTypePropertyGuid& AOwnerLink,
                       IskGeneratedValue*& AValue)
{
    AValue = ASet.GeneratedValueList().AddItem();
    AValue->SetDTYP(CaptionDefinitionType);
    AValue->SetTYP(CaptionValueType);
    AValue->SetOwnerLinkOTGuid(AOwnerLink.ObjectTypeGuid);
    AValue->SetOwnerLinkOTPGuid(AOwnerLink.ObjectTypePropertyGuid);
}

// A new value set of the value action for the action's parent type, tied to the action.
IskGeneratedValueSet* AddValueSet(IskGeneratorTargetAction& AAction)
{
    IskCaptionObjectType* parent = AAction.ParentObjectType();
    IskGeneratedValueSet* set = parent ? parent->GeneratedValueSetList().AddItem() : nullptr;
    if (!set)
        return nullptr;
    set->SetTA(GeneratorTargetActionValue);
    AAction.SetGeneratedValueSetGuid(set->Guid());
    return set;
}

// An item of S with starting point 0 and the path of the given steps, each forward.
void AddCaptionItem(IskInformationReferenceSet& ASet,
                    std::initializer_list<std::pair<IskCaptionObjectTypeProperty*, IskCaptionObjectType*>> ASteps)
{
    IskInformationReferenceSetItem* item = ASet.Items().AddItem();
    item->SetSP(0);
    IskFullQualifiedObjectTypeProperty* path = item->PathItems().Add();
    for (const auto& [property, objectType] : ASteps)
        path->AddItem(property, objectType)->_SetDirection(0);
}

bool TakesPartInFormula(const IskInformationReferenceSetItem& AItem)
{
    const TdbRecordState state = AItem.RecordState();
    return state == drsNew || state == drsSync || state == drsChanged;
}

}  // namespace

TskCaptionGenerator::TskCaptionGenerator(TskMeshvaultConnection* AMeshvaultConnection, IskCaptionObjectTypeList* AObjectTypeList)
    : TKernObject(AMeshvaultConnection), FObjectTypeList(AObjectTypeList), FFormatSettings(kvp::FormatSettings::system())
{
}

int32_t TskCaptionGenerator::Execute(IskCaptionObjectType* AObjectType)
{
    if (!AObjectType->IsCaptionProperiesChanged())
        return 1;
    return GenerateCaption(AObjectType);
}

int32_t TskCaptionGenerator::GenerateCaption(IskCaptionObjectType* AObjectType)
{
    IskCaptionObjectTypeProperty* captionProperty = AObjectType->GetCaptionProperty();
    if (!captionProperty)
        return mvrcCaptionGeneratorCaptionPropertyNotAvailable;
    captionProperty->SetValueType(ValueTypeGenerated, AObjectType);  // its result is not examined
    IskGeneratorTargetActionList& actions = captionProperty->GetGeneratorTargetActionList();

    TskObjectTypeObjectTypePropertyGuids ownerLinks;
    if (AObjectType->UseOnlyLinkBasedGenerators())
        AObjectType->GetOwnerLinks(ownerLinks);
    else
        ownerLinks.push_back(TskObjectTypeObjectTypePropertyGuid{});

    int32_t result = 1;
    for (const TskObjectTypeObjectTypePropertyGuid& ownerLink : ownerLinks) {
        if (result != 1)
            break;
        IskGeneratedValue* value = CaptionValue(actions, ownerLink);
        if (!value) {
            // Without a type that can hold a new value set the caption cannot be generated.
            AddMessage(QStringLiteral("No generated value set available for the caption"), QStringLiteral("GC"));
            return mvrcCaptionGeneratorCaptionPropertyNotAvailable;
        }
        if (value->GetDTYP() != CaptionDefinitionType)
            continue;  // not the generator's: left as it is
        value->FilterList().DeleteAll(false);
        IskInformationReferenceSetList& sets = value->InformationReferenceSetList();
        IskInformationReferenceSet* set = sets.Count() > 0 ? sets._GetItemsByIndex(0) : sets.AddItem();
        set->Items().DeleteAll(false);
        result = FillCaptionParts(AObjectType, *set);
        if (result == 1)
            result = WriteCaptionFormula(*value);
    }
    return result;
}

IskGeneratedValue* TskCaptionGenerator::CaptionValue(IskGeneratorTargetActionList& AActions,
                                                     const TskObjectTypeObjectTypePropertyGuid& AOwnerLink)
{
    IskGeneratedValue* value = nullptr;
    IskGeneratorTargetAction* action = AActions._GetItemsByTargetActionType(GeneratorTargetActionValue);
    if (action) {
        IskGeneratedValueSet* set = action->GetGeneratedValueSet();
        if (!set)
            set = AddValueSet(*action);  // an action whose set is gone gets a new one
        if (!set)
            return nullptr;
        value = set->GeneratedValueList()._GetItemsByOwnerLinkGuid(AOwnerLink);
        if (!value)
            AddGeneratedValue(*set, AOwnerLink, value);
        return value;
    }
    action = AActions.AddItem();
    action->SetTA(GeneratorTargetActionValue);
    IskGeneratedValueSet* set = AddValueSet(*action);
    if (set)
        AddGeneratedValue(*set, AOwnerLink, value);
    return value;
}

IskCaptionObjectType* TskCaptionGenerator::LinkedObjectType(IskCaptionPropertyType& APropertyType)
{
    TskObjectTypeKey key = UndefinedObjectTypeKey;
    APropertyType.GetLinkObjectTypeKey(key);
    if (key.IsUndefinedKey())
        return APropertyType.GetLinkObjectType();
    return FObjectTypeList ? FObjectTypeList->_GetItemsByKey(key) : nullptr;
}

int32_t TskCaptionGenerator::FillCaptionParts(IskCaptionObjectType* AObjectType, IskInformationReferenceSet& ASet)
{
    std::vector<IskCaptionObjectTypeProperty*> properties = AObjectType->GetProperties();
    std::stable_sort(properties.begin(), properties.end(),
                     [AObjectType](const IskCaptionObjectTypeProperty* A, const IskCaptionObjectTypeProperty* B) {
                         return AObjectType->CompareOTPOrder(A, B) < 0;
                     });
    for (IskCaptionObjectTypeProperty* property : properties) {
        if (property->_GetState(AObjectType) == 0 || !property->IsPartOfCaption(AObjectType))
            continue;
        IskCaptionPropertyType* propertyType = property->GetPropertyType();
        if (!propertyType)
            continue;
        const uint8_t kind = propertyType->_GetType();
        if (kind != PropertyTypeObjectLink && kind != PropertyTypeReverseLink) {
            AddCaptionItem(ASet, {{property, AObjectType}});
            continue;
        }
        IskCaptionObjectType* linked = LinkedObjectType(*propertyType);
        IskCaptionObjectTypeProperty* linkedCaption = linked ? linked->GetCaptionProperty() : nullptr;
        if (!linkedCaption)
            continue;
        AddCaptionItem(ASet, {{property, AObjectType}, {linkedCaption, linked}});
    }
    return 1;
}

QChar TskCaptionGenerator::CaptionListSeparator(const kvp::FormatSettings& AFormatSettings)
{
    if (AFormatSettings.ListSeparator != AFormatSettings.DecimalSeparator)
        return AFormatSettings.ListSeparator;
    return AFormatSettings.DecimalSeparator == u',' ? QChar(u';') : QChar(u',');
}

int32_t TskCaptionGenerator::WriteCaptionFormula(IskGeneratedValue& AValue)
{
    IskInformationReferenceSetList& sets = AValue.InformationReferenceSetList();
    if (sets.Count() == 0)
        return mvrcCaptionGeneratorCaptionPropertyIRSetUndefined;
    const QString separator(CaptionListSeparator(FFormatSettings));
    const QString emptyText = QStringLiteral("\"\"");
    QStringList parts;
    IskInformationReferenceSetItemList& items = sets._GetItemsByIndex(0)->Items();
    for (int32_t i = 0; i < items.Count(); ++i) {
        IskInformationReferenceSetItem* item = items._GetItemsByIndex(i);
        if (!TakesPartInFormula(*item))
            continue;
        uint8_t resultType = 0;
        uint16_t subType = 0;
        if (item->GetResultType(resultType, subType, false) != 1)
            continue;  // a part whose type cannot be determined is left out
        const QString reference = u'[' + QString::number(item->GetIdentifier());
        const QString value = resultType == PropertyTypeDateTime || resultType == PropertyTypeChoice
                                  ? reference + QStringLiteral(":T]")
                                  : reference + u']';
        parts << QStringLiteral(" IF(ISBLANK(") + reference + QStringLiteral("])") + separator + emptyText + separator +
                     value + QStringLiteral(") ");
    }
    const QString formula = parts.isEmpty() ? emptyText : parts.join(QStringLiteral(" & \" \" & "));
    int32_t result = AValue.ClearFormula();
    if (result == 1)
        result = AValue.SetLocaleRawFormula(0, formula);
    if (result == 1)
        result = AValue.ConvertFormulaToNative();
    return result;
}
