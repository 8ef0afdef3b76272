#pragma once
// The text of a text value in one language. A translation knows the value it belongs to,
// whether the store holds a text in its language (FStatus), and whether it is the value's
// source text: a change of the source text makes a new version of the value, a change of any
// other translation updates its text row in place.
#include "MSK_ValueRecords.h"

class TskObject;
class TskObjectPropertyValue;
class TskObjectTypeProperty;

// FStatus of a translation.
inline constexpr uint8_t TranslationStatusPresent = 0;  // stored, or has a text
inline constexpr uint8_t TranslationStatusMissing = 1;  // the store has no text in the language
inline constexpr uint8_t TranslationStatusUnread = 255;

// Characters a short text keeps.
inline constexpr int32_t ShortTextMaxLength = 450;

class TskObjectPropertyValueTextTranslation : public TdbObjectPropertyValueTextTranslation {
public:
    // A long text unless the property's kind is the short text; the value's key and ALanguage.
    TskObjectPropertyValueTextTranslation(TskMeshvaultConnection* AMeshvaultConnection,
                                          TskObjectPropertyValue* AParentObjectPropertyValue, int32_t ALanguage);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPVTT"); }
    int32_t Delete(TskMeshvaultScript* AScript) override;
    int32_t Write(TskMeshvaultScript* AScript) override;
    void WriteFailed() override;
    void SetRecordChanged(bool Forced = false) override;
    void SetRecordNew() override;
    // The single read; FStatus 0 on 1, 1 on 22 (no text in the language), 255 otherwise.
    int32_t Read() override;
    // FStatus 0 on 1, else 255.
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TskObjectPropertyValueTextTranslation& Source);

    int32_t GetLanguage() const { return LANG; }
    QString GetText() const { return TXT; }
    // A short text keeps its first 450 characters; a change is recorded with the value.
    void SetText(const QString& AText);
    uint8_t GetFormat() const { return uint8_t(FMT); }
    void SetFormat(uint8_t AFormat);
    TskObjectPropertyValueTextTranslationKey GetKey() const;
    void SetKey(const TskObjectPropertyValueTextTranslationKey& AKey);
    TskObjectTypeProperty* GetObjectTypeProperty() const;
    int32_t GetObjectLanguage() const;
    bool GetIsSource() const;

    void CountNewIDs(int64_t& ANewShortTextIDCount, int64_t& ANewLongTextIDCount) const;
    void SetNewIDs(int64_t& ANewShortTextID, int64_t& ANewLongTextID);
    void ClearNewIDs();

    uint8_t FStatus = TranslationStatusUnread;

private:
    void TakeValueKey();

    TskObjectPropertyValue* FParentObjectPropertyValue = nullptr;
};

// The text kind (sub-kind of the property type) and the languages it implies.
namespace TextKinds {
// The source language of AKind: 0 for kinds 0 and 10, the property's source language for 1, 2,
// 11, 12, the object's language for 3 and 13, -1 for any other kind.
int32_t SourceLanguage(int16_t AKind, int32_t APropertySourceLanguage, int32_t AObjectLanguage);
// The language a reader prefers before the fallbacks: 0, the source language (1, 11), the
// current language (2, 3, 12, 13), -1.
int32_t PreferredLanguage(int16_t AKind, int32_t APropertySourceLanguage, int32_t ACurrentLanguage);
// Whether a reader falls back to the fallback language and then the source language.
bool HasFallbacks(int16_t AKind);
}  // namespace TextKinds
