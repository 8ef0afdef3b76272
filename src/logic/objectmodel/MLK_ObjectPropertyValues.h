#pragma once
// The logic layer's link and text values. Every value a logic-layer object holds is made of
// these classes (they are registered with the store's values when the session starts); they
// add no data, only what needs the logic layer: captions of linked objects, comparison of two
// values, the state of one link, the value-selection check and, for texts, the texts of
// built-in objects that come from the session's system texts. Everything else is the store
// class's own operation.
#include "MLK_Globals.h"

#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectPropertyValueReverseObjectLinks.h"
#include "MSK_ObjectPropertyValueTextTranslationList.h"
#include "MSK_ObjectTypeLinkValue.h"
#include "MSK_ObjectTypePropertyLinkValue.h"

class TlkMeshvault;
class TlkMeshvaultObject;
class TskObjectTypeProperty;

inline constexpr int32_t LinkNotAvailable = 191;
inline constexpr int32_t FilterInvalidName = 3000;
// The filter-name property, whose names may not start with the built-in marker "__".
inline constexpr TskObjectTypePropertyKey FilterNamePropertyKey{0, 39};

class TlkObjectPropertyValueObjectLinks : public TskObjectPropertyValueObjectLinks {
public:
    using TskObjectPropertyValueObjectLinks::TskObjectPropertyValueObjectLinks;

    // Clears only when there are links, so an empty value stays unchanged; 1.
    int32_t Clear();
    // The record state of the first changed link (language 0) to the object; 191 without one.
    int32_t GetLinkRecordState(const TskObjectKey& AObjectKey, TdbRecordState& AState);
    QString GetLinkedObjectCaption();
    // Same links in the same order, each with the same language, order, key and object state.
    bool MatchLinks(TskObjectPropertyValueObjectLinks* AOther);
    // 53290 when an argument is missing; see MLK_ValueSelection.
    int32_t IsValueSelectionRulesApplicable(TlkMeshvault* AMeshvault, const TskObjectTypeProperty* AProperty,
                                            TlkMeshvaultObject* AObject);
    // The keys of the last check as text keys, in order; 1.
    int32_t GetValueSelectionViolatedKeys(TlkMeshvaultObjectKeys& AKeys) const;
};

class TlkObjectPropertyValueReverseObjectLinks : public TskObjectPropertyValueReverseObjectLinks {
public:
    using TskObjectPropertyValueReverseObjectLinks::TskObjectPropertyValueReverseObjectLinks;

    // Always clears; 1.
    int32_t Clear();
    int32_t GetLinkRecordState(const TskObjectKey& AObjectKey, TdbRecordState& AState);
    QString GetLinkedObjectCaption();
    // 53318 when an argument is missing.
    int32_t IsValueSelectionRulesApplicable(TlkMeshvault* AMeshvault, const TskObjectTypeProperty* AProperty,
                                            TlkMeshvaultObject* AObject);
    int32_t GetValueSelectionViolatedKeys(TlkMeshvaultObjectKeys& AKeys) const;
};

class TlkObjectPropertyValueObjectTypeLinkList : public TskObjectPropertyValueObjectTypeLinkList {
public:
    using TskObjectPropertyValueObjectTypeLinkList::TskObjectPropertyValueObjectTypeLinkList;

    // Clear is the list's own: it empties the list.
    bool MatchLinks(const TskObjectPropertyValueObjectTypeLinkList* AOther) const;
};

class TlkObjectPropertyValueObjectTypePropertyLinkList : public TskObjectPropertyValueObjectTypePropertyLinkList {
public:
    using TskObjectPropertyValueObjectTypePropertyLinkList::TskObjectPropertyValueObjectTypePropertyLinkList;

    bool MatchLinks(const TskObjectPropertyValueObjectTypePropertyLinkList* AOther) const;
};

class TlkObjectPropertyValueTextTranslationList : public TskObjectPropertyValueTextTranslationList {
public:
    using TskObjectPropertyValueTextTranslationList::TskObjectPropertyValueTextTranslationList;

    // The text a built-in object shows in place of its stored marker, in ALanguage (-1: the
    // session's current language); empty when the value holds no marker.
    QString GetFixedText(int32_t ALanguage);
    QString GetText();
    int32_t GetText(QString& AText);
    int32_t GetTranslation(int32_t ALanguage, QString& AText);
    int32_t GetTranslation(int32_t ALanguage, QString& AText, uint8_t& AFormat);
    uint8_t GetTextFormat();
    // A filter name starting with "__" (any case) is refused with 3000 and nothing changes.
    int32_t SetTranslation(int32_t ALanguage, const QString& AText);
    // Stored with the format as given, without the marker check.
    int32_t SetTranslation(int32_t ALanguage, const QString& AText, uint8_t AFormat);
    int32_t CopyTexts(TskObjectPropertyValueTextTranslationList& ASource, bool AReadAll);
    // The translations as loaded: same count, and position by position the same text (exact)
    // and language.
    bool MatchTexts(const TskObjectPropertyValueTextTranslationList* AOther) const;

private:
    TlkMeshvault* Meshvault() const;
};

// Makes the store's values of these classes from now on (the session does it when it starts).
void RegisterLogicPropertyValueClasses();
