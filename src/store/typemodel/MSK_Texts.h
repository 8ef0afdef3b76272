#pragma once
// The multilingual texts of the object-type model: every name and description is a TskText
// with its translations (one per language and owner) and its icons (one per size and owner).
// The owner of a translation or icon is a home organization; the shared definitions belong to
// the key (0, 0), and a home organization may override the shared translation of a language or
// the shared icon of a size with its own.

#include "MSK_ObjectTypeIDs.h"
#include "MSK_TextRecords.h"

#include <QImage>
#include <QList>
#include <memory>

class TdbDefinitionDataSets;
class TdbObjectTypeDataSets;
class TskMeshvaultADOStoredProc;
class TskText;

// How a translation list takes rows: a read adds what it lacks; an update refreshes only
// translations that are not being edited (new or sync).
enum class TskTextReadMode : uint8_t { Read, Update };

// Codes of the texts.
inline constexpr int32_t TextTranslationNotAvailable = 180;
inline constexpr int32_t TextsDataSetNotActive = 53026;
inline constexpr int32_t TextsUpdateLanguageFailed = 53028;
inline constexpr int32_t TextKeysDoNotMatch = 53030;
inline constexpr int32_t TextIconSizesIncomplete = 53031;

// The seven icon sizes, in the order in which they are checked.
inline constexpr int16_t TextIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The icon status: available, not found in the store, not read yet.
inline constexpr uint8_t TextIconAvailable = 0;
inline constexpr uint8_t TextIconNotFound = 1;
inline constexpr uint8_t TextIconNotRead = 255;

// ---------------------------------------------------------------------------------------
class TskTextTranslation : public TdbTextTranslation {
public:
    TskTextTranslation(TskMeshvaultConnection* AMeshvaultConnection, TskText* AParentText);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_TT"); }
    void Assign(const TskTextTranslation& Source) { TdbTextTranslation::Assign(Source); }

    QString Text() const { return TXT; }
    QString LongText() const { return LTXT; }
    int32_t Language() const { return LANG; }
    TskObjectKey OwnerKey() const { return TskObjectKey::Create(HOBB, HOID); }
    // Each setter marks the record changed (not forced) when the value differs.
    void SetText(const QString& AText);
    void SetLongText(const QString& AText);
    void SetLanguage(int32_t ALanguage);
    void SetOwnerKey(const TskObjectKey& AOwnerKey);

    using TdbTextTranslation::Read;
    // The translation of the parent text in ALanguage owned by AOwnerKey (dbo.TT_R).
    int32_t Read(int32_t ALanguage, const TskObjectKey& AOwnerKey);
    // The text key comes from the parent text, then the record write (dbo.TT_W).
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.SKTT_D for the session's home organization; the record becomes delete.
    int32_t Delete(TskMeshvaultScript* AScript) override;

private:
    TskText* FParentText;
};

// ---------------------------------------------------------------------------------------
class TskTextTranslationList : public TdbBaseList {
public:
    TskTextTranslationList(TskMeshvaultConnection* AMeshvaultConnection, TskText* AParentText);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_TTL"); }
    void Assign(const TskTextTranslationList& Source);

    TskTextTranslation* ItemsByIndex(int32_t Index) const { return static_cast<TskTextTranslation*>(Items(Index)); }
    // The first translation in ALanguage, whatever its record state; null when none.
    TskTextTranslation* ItemsByLanguage(int32_t ALanguage) const;

    // The translation in ALanguage (null when it is marked for deletion); without one, a new
    // translation owned by AOwnerKey is read from the store and kept when found.
    TskTextTranslation* GetTranslation(int32_t ALanguage, const TskObjectKey& AOwnerKey);
    // A non-empty text sets (or adds) the translation, owned by the session's home
    // organization; an empty text deletes the existing one (not forced).
    void SetTranslation(int32_t ALanguage, const QString& ATranslation, bool ALongText);
    // Every language of the text (dbo.SKT_RA), once per list.
    int32_t ReadAllTranslations();
    // Takes the rows of the parent text from the data set's current row on; leaves the
    // cursor on the text's last row so that the caller's next row starts the following text.
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet, TskTextReadMode AMode);

    int32_t ConvertToLanguageIndependent();
    int32_t ConvertToMultiLanguage();
    // The languages of the active translations after reading all of them; empty on failure.
    QList<int32_t> UsedLanguages();

    // New translations get the store id as home base, then the list write.
    int32_t Write(int32_t AMode, TskMeshvaultScript* AScript) override;
    using TdbBaseList::Delete;
    // Not forced: an unsaved translation is freed, a stored one marked for deletion.
    int32_t Delete(TskTextTranslation* ATranslation);
    int32_t DeleteLanguage(int32_t ALanguage);

    bool AllTranslationsAreRead() const { return FAllTranslationsAreRead; }

private:
    int32_t TakeRow(kvp::db::Dataset& ADataSet, TskTextReadMode AMode);
    // Deletes (not forced) every active translation but AKeep; the first failing code or 1.
    int32_t DeleteActiveExcept(const TskTextTranslation* AKeep);

    TskText* FParentText;
    bool FAllTranslationsAreRead = false;
};

// ---------------------------------------------------------------------------------------
class TskTextIcon : public TdbTextIcon {
public:
    TskTextIcon(TskMeshvaultConnection* AMeshvaultConnection, TskText* AParentText);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTI"); }
    // Status and record columns; the image bytes come along.
    void Assign(const TskTextIcon& Source);

    uint8_t Status() const { return FStatus; }
    bool Available() const { return FStatus == TextIconAvailable; }
    QString IconName() const { return ICONAM; }
    TskObjectKey OwnerKey() const { return TskObjectKey::Create(HOBB, HOID); }

    // The session's home organization's icon of this size; without one, the original (the
    // parent text owner's). The record is in sync afterwards; the last read's result.
    int32_t Read() override;
    int32_t ReadOriginal();
    // Reads a data-set row: available on success, not found otherwise.
    int32_t ReadRow(const kvp::db::Dataset& ADataSet);
    // An image of an unsupported size adds "Unsupported bitmap size" (SI) and changes nothing.
    bool SetImage(const QImage& AImage);
    void SetIconName(const QString& AIconName);
    // The text key from the parent text, then the record write (dbo.TI_W).
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.SKTI_D for the icon's own owner; the record becomes delete and the status not read.
    int32_t Delete(TskMeshvaultScript* AScript) override;

private:
    friend class TskTextIconList;  // a new icon made from an image is available at once

    void TakeParentKey();
    void TakeReadStatus(int32_t AReadResult);

    TskText* FParentText;
    uint8_t FStatus = TextIconNotRead;
};

// ---------------------------------------------------------------------------------------
class TskTextIconList : public TdbBaseList {
public:
    TskTextIconList(TskMeshvaultConnection* AMeshvaultConnection, TskText* AParentText);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTIL"); }
    void Assign(const TskTextIconList& Source);

    TskTextIcon* ItemsByIndex(int32_t Index) const { return static_cast<TskTextIcon*>(Items(Index)); }
    // Active and available icons.
    int32_t CountAvailable() const;
    // The first active icon of that size; null when none.
    TskTextIcon* FindBySize(int16_t ASize) const;
    // FindBySize, or else a new icon of that size that reads itself and is added: never null.
    TskTextIcon* ItemsBySize(int16_t ASize);
    // The image of ItemsBySize; null when that icon is not available.
    QImage Images(int16_t ASize);
    bool AllSizesAvailable();
    bool SetImage(const QImage& AImage, const QString& AIconName);
    // Reads the originals of all seven sizes; the first failure ends it.
    int32_t ReadOriginals();
    // Only when all sizes are available.
    void DeleteAll(bool Forced) override;
    // dbo.SKT_DTI: the session's home organization's icons of the text.
    int32_t DeleteHomeOrganizationIcons(TskMeshvaultScript* AScript);
    // The icons of the parent text from the TextIcons data set: a home organization's icon of a
    // size replaces the shared one. The data set's filter and position are restored.
    int32_t ReadFromObjectTypeDataSets(TskMeshvaultADOStoredProc& ATextIcons);
    int32_t Write(TskMeshvaultScript* AScript);
    // The owner of the first active icon; the undefined key when none.
    TskObjectKey OwnerKey() const;

private:
    void TakeRow(const kvp::db::Dataset& ARow);

    TskText* FParentText;
};

// ---------------------------------------------------------------------------------------
class TskText : public TdbText {
public:
    TskText(TskMeshvaultConnection* AMeshvaultConnection, const TskObjectKey& AOwner);
    ~TskText() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_T"); }
    void GetMessageList(QStringList& AList) const override;
    void ClearMessages() override;
    void Assign(const TskText& Source);

    TskTextKey Key() const;
    // Sets the key; the record state becomes undefined.
    void SetKey(const TskTextKey& AKey);
    TskObjectKey OwnerKey() const { return FOwnerKey; }
    void SetOwnerKey(const TskObjectKey& AOwnerKey) { FOwnerKey = AOwnerKey; }

    // The translation in the session language, else the language-independent one, else the
    // one in the fallback language (none marked for deletion); "<!>" and -1 without any.
    void GetTextAndLanguage(QString& AText, int32_t& ALanguage) const;
    QString Text() const;
    int32_t Language() const;
    bool Available() const { return Language() != -1; }

    // The translation of the session's home organization, else of the text's owner: 1, or an
    // empty text and 180.
    int32_t GetTranslation(int32_t ALanguage, QString& AText, bool ALongText);
    // Language -2 stands for the session language.
    void SetTranslation(int32_t ALanguage, const QString& ATranslation, bool ALongText);
    int32_t DeleteTranslation(int32_t ALanguage);
    int32_t ClearTranslations();
    int32_t Clear();
    int32_t ConvertToLanguageIndependent() { return FTextTranslations->ConvertToLanguageIndependent(); }
    int32_t ConvertToMultiLanguage() { return FTextTranslations->ConvertToMultiLanguage(); }
    QList<int32_t> UsedLanguages() { return FTextTranslations->UsedLanguages(); }
    // Active translations after reading them all; -1 when the read failed.
    int32_t TranslationCount();
    bool HasLanguages(const QList<int32_t>& ALanguageCodes);
    // Some translation equals (ignoring letter case) AText's translation of its language.
    bool CheckDuplicateTranslations(TskText* AText);

    QImage Icon(int16_t ASize) { return FTextIcons->Images(ASize); }
    bool SetIcon(const QImage& AImage, const QString& AIconName) { return FTextIcons->SetImage(AImage, AIconName); }
    void ClearIcons() { FTextIcons->DeleteAll(false); }
    bool HasIcons() const { return FTextIcons->CountAvailable() > 0; }
    // At least one icon is available and the icons belong to another owner than AOwner (the
    // home organization replaced the original ones).
    bool ResetToOriginalIconsPossible(const TskObjectKey& AOwner) const;
    // When possible, drops the icons (AForced: at once) and reads the original ones again.
    int32_t ResetToOriginalIcons(const TskObjectKey& AOwner, bool AForced = false);
    QString IconName() const;

    // dbo.SKT_R: the text in the session and fallback languages.
    int32_t Read() override;
    // The key, then the translations of this text from the data set's current row on.
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet);
    // The same from the definition data sets' current Texts row, then the icons; the text takes
    // AOwner as its owner key. 53026 when the Texts data set is not open.
    int32_t ReadFromObjectTypeDataSets(TdbDefinitionDataSets& ADataSets, const TskObjectKey& AOwner);
    // Refreshes the translations from the current Texts row after a change of language; the
    // translations being edited stay. 53028 for another owner or a closed Texts data set.
    int32_t UpdateLanguageFromObjectTypeDataSets(TdbDefinitionDataSets& ADataSets, const TskObjectKey& AOwner);

    int32_t Write(TskMeshvaultScript* AScript) override;
    void WriteSucceeded() override;
    void WriteFailed() override;
    int32_t Delete(TskMeshvaultScript* AScript) override;
    TdbRecordState RecordState() const override;
    void Reset() override;

    // A new text with an active translation needs one text identifier.
    void CountNewIDs(TskObjectTypeIDs& ACounts) const;
    // Such a text takes the store id as BB and the next text identifier as ID.
    void SetNewIDs(TskObjectTypeIDs& ANextIDs);
    // Such a text's key back to (-1, -1).
    void ClearNewIDs();
    // Translations and icons marked for deletion enter the deleted-item log under AKey.
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const;

    TskTextTranslationList* TextTranslations() const { return FTextTranslations.get(); }
    TskTextIconList* TextIcons() const { return FTextIcons.get(); }

private:
    std::unique_ptr<TskTextTranslationList> FTextTranslations;
    std::unique_ptr<TskTextIconList> FTextIcons;
    TskObjectKey FOwnerKey;
};
