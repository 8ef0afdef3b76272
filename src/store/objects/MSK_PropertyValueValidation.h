#pragma once
// Whether an object's value may be accepted: the bounds, lengths, link counts, enabled choices,
// file extensions, counter start and date-time position that the property's settings for the
// object type demand, and uniqueness among the store's values, which the store answers. A
// failed check returns the code that names the violation; codes 25, 26, 31, 34 and 35 are
// written to the store's error log for the object property, 28 for the object-type property.
//
// Text and link values keep their translations and links in sub-values of their own; the
// checks read what they need of them through the narrow interfaces below, which those values
// answer once they are installed.
#include "MSK_Globals.h"

#include <QList>
#include <QString>

#include <functional>

class TskMeshvaultConnection;
class TskObjectProperty;
class TskObjectPropertyValue;
class TskObjectType;
class TskObjectTypeProperty;

// Result codes of the checks.
inline constexpr int32_t ValueAboveMaximum = 25;
inline constexpr int32_t ValueBelowMinimum = 26;
inline constexpr int32_t ValueNotUnique = 28;
inline constexpr int32_t ValueLinkOfWrongObjectType = 30;
inline constexpr int32_t ValueChoiceNotAvailable = 31;
inline constexpr int32_t ValueFileExtensionNotAllowed = 34;
inline constexpr int32_t ValueCounterBelowStart = 35;
inline constexpr int32_t ValueBeforeObjectDateTime = 41;
inline constexpr int32_t ValuePropertyTypeUnknown = 121;
inline constexpr int32_t ValueTranslationsWithoutValue = 181;

// What the text checks read of a text value (kinds 0 and 11).
class IskTextValueTranslations {
public:
    virtual ~IskTextValueTranslations() = default;
    virtual int32_t TranslationCount() const = 0;
    virtual int32_t LongestTranslationLength() const = 0;
    virtual int32_t ShortestTranslationLength() const = 0;
    virtual QString SourceText() const = 0;
    virtual int32_t SourceLanguage() const = 0;
};

// What the link checks read of a link value (kinds 4 and 10).
class IskLinkValueLinks {
public:
    virtual ~IskLinkValueLinks() = default;
    virtual int32_t ActiveLinkCount() const = 0;
    // The linked objects of the new links among the changed links.
    virtual QList<TskObjectKey> NewLinkedObjects() const = 0;
    // Reverse links only: whether the linking objects are of the property type's link object
    // type (1, or 30).
    virtual int32_t CheckObjectTypes() { return 1; }
};

// The sub-value of a text or link value, or nullptr when the value has none.
using TskTextTranslationsOf = std::function<IskTextValueTranslations*(TskObjectPropertyValue&)>;
using TskLinkValueLinksOf = std::function<IskLinkValueLinks*(TskObjectPropertyValue&)>;
void SetTextValueTranslationsProvider(TskTextTranslationsOf AProvider);
void SetLinkValueLinksProvider(TskLinkValueLinksOf AProvider);
void SetReverseLinkValueLinksProvider(TskLinkValueLinksOf AProvider);

// Checks the value of AObjectProperty against what ADefinition demands for AObjectType: 1 when
// it passes, else the code of the first failed check (53052 to 53060 without the object
// property, 121 for an unknown kind).
int32_t IsValueValid(TskObjectTypeProperty& ADefinition, TskObjectType* AObjectType, TskObjectProperty* AObjectProperty);

// The uniqueness questions (1 unique, 28 not, or the failure's code). Mode 0 asks nothing; mode
// 1 asks the whole store, mode 2 the connection's home organisation.
int32_t IsNumberUnique(TskObjectTypeProperty& ADefinition, double AValue, const TskObjectTypePropertyKey& AOTPKey,
                       const TskObjectPropertyKey& AOPKey, int64_t AUniqueMode);
int32_t IsObjectLinkUnique(TskObjectTypeProperty& ADefinition, const TskObjectKey& ALinkedObject,
                           const TskObjectTypePropertyKey& AOTPKey, const TskObjectKey& AObjectKey, int64_t AUniqueMode);
int32_t IsShortTextUnique(TskObjectTypeProperty& ADefinition, const QString& AText, int32_t ALanguage,
                          const TskObjectTypePropertyKey& AOTPKey, const TskObjectPropertyKey& AOPKey, int64_t AUniqueMode);

// The extensions a file property allows: the "Extension" setting split at blanks, ";" and ",",
// each without its leading dots.
QStringList AllowedFileExtensions(const QString& ASetting);
// Whether the file name's extension (after its last ".") is one of AAllowed, letter case
// ignored; a name without extension never is.
bool FileExtensionAllowed(const QString& AFileName, const QStringList& AAllowed);
