#pragma once
// The translations of a text value, one per language. The list reads them lazily, one
// language at a time or all at once, picks the text a reader sees by the property's text kind
// with its fallbacks, reports every change to the value, and tells the value's write whether
// the source text changed (only then does the value get a new version).
#include "MSK_ObjectPropertyValueTextTranslation.h"

namespace kvp::db {
class Dataset;
}

class TskObjectPropertyValueTextTranslationList : public TdbBaseList {
public:
    TskObjectPropertyValueTextTranslationList(TskMeshvaultConnection* AMeshvaultConnection,
                                              TskObjectPropertyValue* AParentObjectPropertyValue);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPVTTL"); }
    // Frees every translation; missing languages are no longer asked of the store.
    void Clear() override;
    void SetRecordDelete() override;
    void Assign(const TskObjectPropertyValueTextTranslationList& Source);

    TskObjectPropertyValueTextTranslation* ItemsByIndex(int32_t AIndex) const
    {
        return static_cast<TskObjectPropertyValueTextTranslation*>(Items(AIndex));
    }
    TskObjectPropertyValueTextTranslation* ItemsByLanguage(int32_t ALanguage) const;
    TskObjectPropertyValueTextTranslation* ItemsByKey(const TskObjectPropertyValueTextTranslationKey& AKey) const;
    bool ListCleared() const { return FListCleared; }
    bool AllTranslationsRead() const { return FAllTranslationsRead; }

    // 22: the language has no text.
    int32_t GetTranslation(int32_t ALanguage, QString& AText);
    int32_t GetTranslation(int32_t ALanguage, QString& AText, uint8_t& AFormat);
    int32_t GetTranslationRecordState(int32_t ALanguage, TdbRecordState& ARecordState);
    int32_t ReadTranslation(int32_t ALanguage);
    int32_t IsTranslationAvailable(int32_t ALanguage, bool& AAvailable);
    // Every stored translation (dbo.SKOPVTT_RA), with the object's change listener off.
    int32_t ReadAllTranslations();
    // The value's rows from the current row on (all of them with AReadAll or for a short
    // text), then the current and the fallback language secured.
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet, bool AReadAll);

    // What a reader sees: the text of the preferred language, else of the fallbacks.
    QString GetText();
    uint8_t GetCurrentFormat();
    int32_t GetTextLanguage();
    bool GetIsTextAvailable();
    bool GetIsTextSource();
    QString GetSourceText();
    int32_t GetSourceTextLanguage() const;
    int32_t GetMaxLength();
    int32_t GetMinLength();

    void SetTranslation(int32_t ALanguage, const QString& AText, bool AMarkAllNew, uint8_t AFormat);
    void SetSourceText(const QString& AText);
    // Copies ASource's translations as new ones (read completely first with AReadAll).
    int32_t CopyTexts(TskObjectPropertyValueTextTranslationList& ASource, bool AReadAll);
    bool SourceTextChanged();
    // Format 1 makes plain text rich text; every other case passes the text unchanged.
    static QString FormatText(const QString& AText, uint8_t AFormat);

    void CountNewIDs(int64_t& ANewShortTextIDCount, int64_t& ANewLongTextIDCount) const;
    void SetNewIDs(int64_t& ANewShortTextID, int64_t& ANewLongTextID);
    void ClearNewIDs();

    TskObjectTypePropertyKey GetObjectTypePropertyKey() const;
    TskObject* GetParentObject() const;
    int32_t GetObjectLanguage() const;

private:
    TskObjectPropertyValueTextTranslation* NewTranslation(int32_t ALanguage);
    int32_t FindTranslation(int32_t ALanguage, TskObjectPropertyValueTextTranslation*& ATranslation);
    TskObjectPropertyValueTextTranslation* CurrentTranslation();
    bool BelongsToValue(const kvp::db::Dataset& ADataSet) const;
    int32_t ReadRows(kvp::db::Dataset& ADataSet);
    // The language's translation, read singly from the store when the list lacks it.
    TskObjectPropertyValueTextTranslation* SecureLanguage(int32_t ALanguage);
    int32_t ExtremeLength(bool ALargest);
    int16_t TextKind() const;

    TskObjectPropertyValue* FParentObjectPropertyValue = nullptr;
    bool FListCleared = false;
    bool FAllTranslationsRead = false;
};
