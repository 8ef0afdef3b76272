#include "MLK_DataObjectTexts.h"

#include "MSK_Object.h"
#include "MSK_ObjectProperty.h"
#include "MSK_PropertyValue.h"

TlkObjectPropertyValueTextTranslationList* TextTranslationsOf(const TskObject& AObject,
                                                              const TskObjectTypePropertyKey& AKey)
{
    TskObjectProperty* property = AObject.PropertyByTypeKey(AKey);
    TskObjectPropertyValue* value = property ? property->PropertyValue() : nullptr;
    // The session makes every text value of the logic layer's class; a value made before that
    // (or by another class registry) is not handed out as one.
    return value ? dynamic_cast<TlkObjectPropertyValueTextTranslationList*>(value->TextTranslations()) : nullptr;
}
