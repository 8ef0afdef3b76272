#pragma once
// The whole translation list of a data object's text property (every language with its text,
// format and status), where the data objects' plain accessors give only the source text.
#include "MLK_ObjectPropertyValues.h"

#include "MSK_Globals.h"

class TskObject;

// The object's text list of AKey as the logic layer's class; nullptr when the object lacks the
// property or its value holds no texts.
TlkObjectPropertyValueTextTranslationList* TextTranslationsOf(const TskObject& AObject,
                                                              const TskObjectTypePropertyKey& AKey);
