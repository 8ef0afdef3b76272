#include "KD_DemoObjects.h"

#include "MSK_Object.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectPropertyValueTextTranslationList.h"
#include "MSK_PropertyValue.h"

namespace kd {

namespace {

// Links take the neutral language and the value's date-time of the write.
constexpr int32_t NeutralLinkLanguage = 0;
constexpr TskObjectPropertyValueDateTime LinkDateTimeOfWrite{-1, -1};

int32_t SetValue(TskObject& AObject, const TskObjectTypePropertyKey& AKey, const DemoProperty& AProperty,
                 const DemoValue& AValue, const DemoObjectTargets& ATargets)
{
    TskObjectProperty* property = AObject.PropertyByTypeKey(AKey);
    if (!property)
        return 0;
    switch (AProperty.kind) {
        case DemoKind::ShortText:
        case DemoKind::LongText: {
            TskObjectPropertyValueTextTranslationList* texts = property->PropertyValue()->TextTranslations();
            texts->SetSourceText(AValue.text);
            if (!AValue.secondText.isEmpty())
                texts->SetTranslation(kDemoSecondLanguage, AValue.secondText, false, 0);
            return 1;
        }
        case DemoKind::Number:
            return AObject.SetValueNumberFloat(AKey, AValue.number);
        case DemoKind::DateTime:
            return AObject.SetValueDateTime(AKey, AValue.number);
        case DemoKind::Choice:
            return AObject.SetValueChoice(AKey, AValue.choice);
        case DemoKind::Link: {
            TskObjectPropertyValueObjectLinks* links = property->PropertyValue()->ObjectLinks();
            const std::vector<TskObjectKey>& linked = ATargets.objects->at(size_t(AProperty.linkedType));
            int32_t result = 1;
            for (int index : AValue.links)
                if (result == 1)
                    result = links->AddLink(linked.at(size_t(index)), NeutralLinkLanguage, LinkDateTimeOfWrite);
            return result;
        }
        case DemoKind::ReverseLink:
            return 1;
    }
    return 0;
}

}  // namespace

std::unique_ptr<TskObject> NewDemoObject(TskMeshvaultConnection* AConnection, const DemoPlan& APlan,
                                         const DemoObjectTargets& ATargets, const DemoObject& AObject, QString& AError)
{
    const size_t type = size_t(AObject.type);
    auto object = std::make_unique<TskObject>(AConnection, ATargets.types.at(type));
    object->SetObjectLanguage(kDemoLanguage);
    for (const DemoValue& value : AObject.values) {
        const DemoProperty& property = APlan.types[type].properties.at(size_t(value.property));
        const int32_t result =
            SetValue(*object, ATargets.properties[type].at(size_t(value.property)), property, value, ATargets);
        if (result != 1) {
            QStringList messages;
            object->GetMessageList(messages);
            AError = QStringLiteral("The value of \"%1\" failed (%2) %3")
                         .arg(property.name)
                         .arg(result)
                         .arg(messages.join(u' '));
            return nullptr;
        }
    }
    return object;
}

}  // namespace kd
