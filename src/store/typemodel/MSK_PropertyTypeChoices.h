#pragma once
// The choices of a property type of kind choice, event or multi-choice: an identifier, an
// order, an enabled flag and a text with optional icons each. A multi-choice value is a 64-bit
// set in which bit n stands for the choice with identifier n, so those identifiers stay within
// 0 to 63. The list keeps enabled choices first, then disabled ones, then those marked for
// deletion, each group by order, and numbers the orders 0, 1, 2 ... after every sort.

#include "MSK_ObjectTypeIDs.h"
#include "MSK_PropertyTypeRecords.h"
#include "MSK_Texts.h"

#include <QList>
#include <memory>

class TdbDefinitionDataSets;
class TskObjectTypePropertyType;

// Codes of the choice checks and the choice reads.
inline constexpr int32_t ChoicesAllDisabled = 250;
inline constexpr int32_t ChoicesDuplicate = 251;
inline constexpr int32_t ChoicesEmptyIcon = 252;
inline constexpr int32_t ChoicesTranslationMissing = 253;
inline constexpr int32_t ChoicesFallbackLanguageMissing = 254;
inline constexpr int32_t ChoicesReadFromObjectTypeDataSetsFailed = 53076;
inline constexpr int32_t ChoicesReadFromPropertyTypeDataSetsFailed = 53077;
inline constexpr int32_t ChoiceReadFromObjectTypeDataSetsFailed = 53078;
inline constexpr int32_t ChoiceReadFromPropertyTypeDataSetsFailed = 53079;
inline constexpr int32_t ChoiceWrongSubType = 53080;
inline constexpr int32_t ChoiceTextNotFound = 53081;
// A multi-choice type whose 64 identifiers are all taken refuses a further choice.
inline constexpr int32_t ChoicesNoIdentifierLeft = 53086;
inline constexpr int32_t MultiChoiceIdentifierCount = 64;

class TskObjectTypePropertyTypeChoice : public TdbObjectTypePropertyTypeChoice {
public:
    TskObjectTypePropertyTypeChoice(TskMeshvaultConnection* AMeshvaultConnection,
                                    TskObjectTypePropertyType* AParentObjectTypePropertyType);
    ~TskObjectTypePropertyTypeChoice() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPTC"); }
    void GetMessageList(QStringList& AList) const override;
    void ClearMessages() override;
    // The record (state included) and the text.
    void Assign(const TskObjectTypePropertyTypeChoice& Source);

    int32_t Identifier() const { return ID; }
    // A different identifier makes the choice new (the next write inserts it).
    void SetIdentifier(int32_t AValue);
    int16_t Order() const { return ORDR; }
    void SetOrder(int16_t AValue);
    bool Enabled() const { return ENBL; }
    void SetEnabled(bool AValue);
    TskText* Text() const { return FText.get(); }
    TskObjectTypePropertyType* ParentObjectTypePropertyType() const { return FParentObjectTypePropertyType; }
    // Moves the choice to AOrder; the choices in between shift by one, then the list sorts.
    void ChangeOrderTo(int16_t AOrder);

    bool HasIcons() const { return FText->HasIcons(); }
    QImage Icon(int16_t ASize) { return FText->Icon(ASize); }
    bool SetIcon(const QImage& AImage, const QString& AIconName) { return FText->SetIcon(AImage, AIconName); }
    // The first icon belongs to the session's home organization.
    bool ClearIconsPossible() const;
    void ClearIcons();
    bool ResetToOriginalIconsPossible() const;
    int32_t ResetToOriginalIcons();

    // dbo.SKOTPTC_IIU: whether values hold the choice; 12 when not logged in.
    int32_t IsInUse(bool& AInUse);

    // The current ObjectTypePropertyTypeChoices row, then the text; AFailCode for an exception.
    int32_t ReadFromDataSets(TdbDefinitionDataSets& ADataSets, int32_t AFailCode);
    int32_t UpdateLanguageFromDataSets(TdbDefinitionDataSets& ADataSets);
    // The text follows the owning type's sub-kind: language-neutral (30, 90) or translated
    // (31, 91); any other sub-kind fails with 53080.
    int32_t UpdateAfterSubTypeChange();

    // The text, then the row (dbo.OTPTC_WN or _WU); a choice marked for deletion is deleted.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.SKOTPTC_D; the text stays.
    int32_t Delete(TskMeshvaultScript* AScript) override;
    void WriteSucceeded() override;
    TdbRecordState RecordState() const override;
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const;
    void CountNewIDs(TskObjectTypeIDs& ACounts) const { FText->CountNewIDs(ACounts); }
    void SetNewIDs(TskObjectTypeIDs& ANextIDs) { FText->SetNewIDs(ANextIDs); }
    void ClearNewIDs() { FText->ClearNewIDs(); }

private:
    TskObjectTypePropertyType* FParentObjectTypePropertyType;
    std::unique_ptr<TskText> FText;
};

class TskObjectTypePropertyTypeChoiceList : public TdbBaseList {
public:
    TskObjectTypePropertyTypeChoiceList(TskMeshvaultConnection* AMeshvaultConnection,
                                        TskObjectTypePropertyType* AParentObjectTypePropertyType);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPTL"); }

    TskObjectTypePropertyTypeChoice* ItemsByIndex(int32_t Index) const
    {
        return static_cast<TskObjectTypePropertyTypeChoice*>(Items(Index));
    }
    // The first choice with that identifier, or nullptr.
    TskObjectTypePropertyTypeChoice* ItemsByID(int32_t AID) const;

    // A new choice with the next identifier and the highest order + 1, appended, then sorted;
    // 1. A multi-choice type without a free identifier refuses it: 53086 with a message (site
    // "N"), AChoice nullptr and the list unchanged.
    int32_t New(TskObjectTypePropertyTypeChoice*& AChoice);
    // The highest identifier of all choices (those marked for deletion too) + 1; 0 when empty.
    int32_t GenerateNewIdentifierForChoice() const;
    // The lowest of 0 to 63 that no live choice uses; -1 when all are used.
    int32_t GenerateNewIdentifierForMultiChoice() const;
    int32_t GetMaxID() const;
    int32_t GetMaxOrder() const;
    void SortByOrder();
    // Copies of the source's choices, in its order; no sort.
    void Assign(const TskObjectTypePropertyTypeChoiceList& Source);
    // Refuses a missing choice (D1) and one in use (D3), and when the store cannot tell; else
    // the list's delete without force, then a sort.
    bool DeleteChoice(int32_t AIndex);

    // Every enabled choice has icons (true when empty).
    bool HasIcons() const;
    void ClearIcons();

    // Checks: 1, or the code of the first failure.
    int32_t CheckDisabledChoices() const;
    int32_t CheckDuplicates();
    int32_t CheckIcons() const;
    QList<int32_t> UsedLanguages() const;
    int32_t CheckLanguages(const QList<int32_t>& ALanguageCodes);
    int32_t CheckFallbackLanguages(const QList<int32_t>& ALanguageCodes);
    bool HasLanguages(const QList<int32_t>& ALanguageCodes) const;
    int32_t IsValid(const QList<int32_t>& ALanguageCodes);
    // The texts of the choices whose bits AValue sets, in list order, joined by ADelimiter.
    QString GetDelimitedChoiceTexts(uint64_t AValue, const QString& ADelimiter) const;

    // The owning type's rows of ObjectTypePropertyTypeChoices. From the object-type data sets
    // the list sorts afterwards; from the property-type data sets it keeps the row order.
    int32_t ReadFromDataSets(TdbDefinitionDataSets& ADataSets, bool AFromPropertyTypeDataSets);
    int32_t UpdateLanguageFromDataSets(TdbDefinitionDataSets& ADataSets);
    int32_t UpdateAfterSubTypeChange();

    void CountNewIDs(TskObjectTypeIDs& ACounts) const;
    void SetNewIDs(TskObjectTypeIDs& ANextIDs);
    void ClearNewIDs();
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const;
    // The list write at write steps 0 to 4; 1 without writing at every other step.
    int32_t Write(int32_t AMode, TskMeshvaultScript* AScript, int32_t AWriteStep);
    using TdbBaseList::Write;

private:
    // Runs AStep on every choice in index order while it gives 1.
    int32_t ForEach(const std::function<int32_t(TskObjectTypePropertyTypeChoice&)>& AStep) const;

    TskObjectTypePropertyType* FParentObjectTypePropertyType;
};
