#include "MLK_ObjectCaption.h"

#include "MLK_DisplayTextFormatter.h"
#include "MLK_MeshvaultObject.h"

#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueTextTranslationList.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_PropertyTypeChoices.h"
#include "MSK_PropertyValue.h"

#include <map>

namespace {

bool IsCaptionPart(const TlkCaptionPart& APart)
{
    return APart.Class >= 0 && APart.Class <= 5 && APart.Kind != 4 && APart.Kind != 10 &&
           (APart.ListState == 1 || APart.ListState == 3) && APart.State == 1;
}

QString PartText(const TlkCaptionPart& APart, const TlkFormatSettings& ASettings)
{
    const TlkDisplayTextFormatter formatter;
    switch (APart.Kind) {
    case 0:
        return APart.Text.value_or(QString());
    case 1:
        return APart.Number ? formatter.FormatNumber(APart.ObjectType, APart.Property, *APart.Number,
                                                     ASettings.NumberSettings)
                            : QString();
    case 2:
        if (!APart.DateTime)
            return QString();
        switch (APart.SubKind) {
        case DateTimeSubKindTime:
            return formatter.FormatUTCTime(*APart.DateTime, ASettings.DateTimeSettings);
        case DateTimeSubKindDate:
            return formatter.FormatUTCDate(*APart.DateTime, ASettings.DateTimeSettings);
        case DateTimeSubKindDateTime:
            return formatter.FormatUTCDateTime(*APart.DateTime, ASettings.DateTimeSettings);
        default:
            return QString();
        }
    case 3:
        return APart.ChoiceText;
    default:
        return QString();
    }
}

// The value's text in the connection's language, else its fallback, else the neutral one.
std::optional<QString> TextValue(TskObjectProperty& AProperty)
{
    TskObjectPropertyValue* value = AProperty.PropertyValue();
    TskObjectPropertyValueTextTranslationList* texts = value ? value->TextTranslations() : nullptr;
    TskMeshvaultConnection* connection = AProperty.MeshvaultConnection();
    if (!texts || !connection)
        return std::nullopt;
    QString text;
    for (int32_t language : {connection->Language(), connection->FallbackLanguage(), 0})
        if (texts->GetTranslation(language, text) == 1)
            return text;
    return std::nullopt;
}

}  // namespace

TskObjectTypeProperty* CaptionPropertyOf(TskObjectType* AType)
{
    TskObjectTypePropertyList* properties = AType ? AType->Properties() : nullptr;
    for (int32_t i = 0; properties && i < properties->Count(); ++i)
        if (properties->ItemsByIndex(i)->IsCaption())
            return properties->ItemsByIndex(i);
    return nullptr;
}

QString ComposeObjectCaption(const QList<TlkCaptionPart>& AParts, const TlkFormatSettings& ASettings)
{
    std::map<int32_t, QString> positions;
    for (const TlkCaptionPart& part : AParts) {
        if (!IsCaptionPart(part))
            continue;
        const int32_t position = part.Order != -1 ? part.Order : (positions.empty() ? 0 : positions.rbegin()->first + 1);
        positions[position] = PartText(part, ASettings);
    }
    QStringList texts;
    for (const auto& [position, text] : positions)
        if (!text.isEmpty())
            texts << text;
    return texts.isEmpty() ? QString::fromUtf16(EmptyObjectCaption) : texts.join(u' ');
}

QList<TlkCaptionPart> CaptionPartsOf(TlkMeshvaultObject& AObject)
{
    QList<TlkCaptionPart> parts;
    TskObjectType* type = AObject.ObjectType();
    if (!type || !type->Properties())
        return parts;
    for (TskObjectTypeProperty* property : type->Properties()->SortedByOrder(type)) {
        TlkCaptionPart part;
        part.Class = int8_t(property->CLSS);
        part.Kind = property->PropertyType()->_GetType();
        part.SubKind = property->PropertyType()->_GetSubType();
        part.ListState = property->_GetListState(type);
        part.State = property->_GetState(type);
        part.Order = property->_GetOrder(type);
        part.ObjectType = type;
        part.Property = property;
        const TskObjectTypePropertyKey key = property->Key();
        double number = 0;
        int32_t choice = 0;
        if (part.Kind == 0)
            if (TskObjectProperty* value = AObject.PropertyByTypeKey(key))
                part.Text = TextValue(*value);
        if (part.Kind == 1 && AObject.GetValueNumberFloat(key, number) == 1)
            part.Number = number;
        if (part.Kind == 2 && AObject.GetValueDateTime(key, number) == 1)
            part.DateTime = number;
        if (part.Kind == 3 && AObject.GetValueChoice(key, choice) == 1)
            if (TskObjectTypePropertyTypeChoice* item = property->PropertyType()->Choices()->ItemsByID(choice))
                part.ChoiceText = item->Text()->Text();
        parts.append(part);
    }
    return parts;
}

int32_t GetObjectCaption(TlkMeshvaultObject& AObject, const TlkFormatSettings& ASettings, QString& ACaption)
{
    if (TskObjectTypeProperty* captionProperty = CaptionPropertyOf(AObject.ObjectType())) {
        TskObjectProperty* value = AObject.PropertyByTypeKey(captionProperty->Key());
        ACaption = value ? TextValue(*value).value_or(QString()) : QString();
        return 1;
    }
    ACaption = ComposeObjectCaption(CaptionPartsOf(AObject), ASettings);
    return 1;
}
