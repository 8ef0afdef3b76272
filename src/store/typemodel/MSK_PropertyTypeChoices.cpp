#include "MSK_PropertyTypeChoices.h"

#include "MSK_DefinitionQueries.h"
#include "MSK_DeletedLogEntries.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_PropertyTypes.h"
#include "MSK_SortOrders.h"

#include <algorithm>

namespace {

bool IsTranslatedChoiceSubType(int16_t ASubType)
{
    return ASubType == 31 || ASubType == 91;
}

bool IsNeutralChoiceSubType(int16_t ASubType)
{
    return ASubType == 30 || ASubType == 90;
}

bool MarkedForDeletion(const TdbBaseObject& AItem)
{
    const TdbRecordState state = AItem.RecordState();
    return state == drsDelete || state == drsDeleted;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TskObjectTypePropertyTypeChoice

TskObjectTypePropertyTypeChoice::TskObjectTypePropertyTypeChoice(TskMeshvaultConnection* AMeshvaultConnection,
                                                                 TskObjectTypePropertyType* AParentObjectTypePropertyType)
    : TdbObjectTypePropertyTypeChoice(AMeshvaultConnection),
      FParentObjectTypePropertyType(AParentObjectTypePropertyType),
      FText(std::make_unique<TskText>(AMeshvaultConnection, AParentObjectTypePropertyType->OwnerKey()))
{
}

TskObjectTypePropertyTypeChoice::~TskObjectTypePropertyTypeChoice() = default;

void TskObjectTypePropertyTypeChoice::GetMessageList(QStringList& AList) const
{
    TdbObjectTypePropertyTypeChoice::GetMessageList(AList);
    FText->GetMessageList(AList);
}

void TskObjectTypePropertyTypeChoice::ClearMessages()
{
    TdbObjectTypePropertyTypeChoice::ClearMessages();
    FText->ClearMessages();
}

void TskObjectTypePropertyTypeChoice::Assign(const TskObjectTypePropertyTypeChoice& Source)
{
    TdbObjectTypePropertyTypeChoice::Assign(Source);
    FText->Assign(*Source.FText);
}

void TskObjectTypePropertyTypeChoice::SetIdentifier(int32_t AValue)
{
    if (ID == AValue)
        return;
    ID = AValue;
    SetRecordNew();
}

void TskObjectTypePropertyTypeChoice::SetOrder(int16_t AValue)
{
    if (ORDR == AValue)
        return;
    ORDR = AValue;
    SetRecordChanged();
}

void TskObjectTypePropertyTypeChoice::SetEnabled(bool AValue)
{
    if (ENBL == AValue)
        return;
    ENBL = AValue;
    SetRecordChanged();
}

void TskObjectTypePropertyTypeChoice::ChangeOrderTo(int16_t AOrder)
{
    const int16_t old = ORDR;
    if (AOrder == old)
        return;
    TskObjectTypePropertyTypeChoiceList* list = FParentObjectTypePropertyType->Choices();
    for (int32_t i = 0; list && i < list->Count(); ++i) {
        TskObjectTypePropertyTypeChoice* other = list->ItemsByIndex(i);
        if (other == this)
            continue;
        const int16_t order = other->Order();
        if (order >= AOrder && order < old)
            other->SetOrder(int16_t(order + 1));
        else if (order > old && order <= AOrder)
            other->SetOrder(int16_t(order - 1));
    }
    SetOrder(AOrder);
    if (list)
        list->SortByOrder();
}

bool TskObjectTypePropertyTypeChoice::ClearIconsPossible() const
{
    TskTextIconList* icons = FText->TextIcons();
    return FText->HasIcons() && icons->Count() > 0 &&
           MatchKeys(icons->ItemsByIndex(0)->OwnerKey(), MeshvaultConnection()->HomeOrganizationKey);
}

void TskObjectTypePropertyTypeChoice::ClearIcons()
{
    if (ClearIconsPossible())
        FText->ClearIcons();
}

bool TskObjectTypePropertyTypeChoice::ResetToOriginalIconsPossible() const
{
    return FText->ResetToOriginalIconsPossible(FParentObjectTypePropertyType->OwnerKey());
}

int32_t TskObjectTypePropertyTypeChoice::ResetToOriginalIcons()
{
    return FText->ResetToOriginalIcons(FParentObjectTypePropertyType->OwnerKey());
}

int32_t TskObjectTypePropertyTypeChoice::IsInUse(bool& AInUse)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TdbParameterList p;
        p.Integer(QStringLiteral("OTPTBB"), FParentObjectTypePropertyType->BB)
            .Integer(QStringLiteral("OTPTID"), FParentObjectTypePropertyType->ID);
        const uint8_t kind = FParentObjectTypePropertyType->_GetType();
        const QVariant none(QMetaType(QMetaType::LongLong));
        if (kind == PropertyKindChoice) {
            p.Largeint(QStringLiteral("ID"), ID).Add(QStringLiteral("MID"), kvp::db::ftLargeint, 0, none);
        } else if (kind == PropertyKindMultiChoice) {
            p.Add(QStringLiteral("ID"), kvp::db::ftLargeint, 0, none)
                .Largeint(QStringLiteral("MID"), int64_t(uint64_t(1) << (ID & 63)));
        }
        AInUse = StoredInUse(MeshvaultConnection(), QStringLiteral("dbo.SKOTPTC_IIU"), p);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("IIU"));
    }
}

int32_t TskObjectTypePropertyTypeChoice::ReadFromDataSets(TdbDefinitionDataSets& ADataSets, int32_t AFailCode)
{
    try {
        int32_t result = ReadFromDataSet(ADataSets.ObjectTypePropertyTypeChoices.Dataset());
        if (result != 1)
            return result;
        // A missing text row leaves the text empty.
        return WithFilteredDataSet(ADataSets.Texts, KeyFilter(QStringLiteral("T_BB"), TBB, QStringLiteral("T_ID"), TID),
                                   [&](bool AHasRow) {
                                       return AHasRow ? FText->ReadFromObjectTypeDataSets(
                                                            ADataSets, FParentObjectTypePropertyType->OwnerKey())
                                                      : 1;
                                   });
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("RFD1"));
        return AFailCode;
    }
}

int32_t TskObjectTypePropertyTypeChoice::UpdateLanguageFromDataSets(TdbDefinitionDataSets& ADataSets)
{
    return WithFilteredDataSet(ADataSets.Texts, KeyFilter(QStringLiteral("T_BB"), TBB, QStringLiteral("T_ID"), TID),
                               [&](bool AHasRow) {
                                   if (!AHasRow) {
                                       AddMessage(QStringLiteral("Text not found"), QStringLiteral("UL"));
                                       return ChoiceTextNotFound;
                                   }
                                   return FText->UpdateLanguageFromObjectTypeDataSets(
                                       ADataSets, FParentObjectTypePropertyType->OwnerKey());
                               });
}

int32_t TskObjectTypePropertyTypeChoice::UpdateAfterSubTypeChange()
{
    const int16_t subType = FParentObjectTypePropertyType->_GetSubType();
    if (IsNeutralChoiceSubType(subType))
        return FText->ConvertToLanguageIndependent();
    if (IsTranslatedChoiceSubType(subType))
        return FText->ConvertToMultiLanguage();
    AddMessage(QStringLiteral("Wrong SubType"), QStringLiteral("UASTC"));
    return ChoiceWrongSubType;
}

int32_t TskObjectTypePropertyTypeChoice::Write(TskMeshvaultScript* AScript)
{
    if (TdbObjectTypePropertyTypeChoice::RecordState() == drsDelete)
        return Delete(AScript);
    if (FText->Write(AScript) != 1) {
        QStringList messages;
        FText->GetMessageList(messages);
        for (const QString& message : messages)
            FInternalMessageList.append(message);
        return ObjectTypePropertyTypeChoiceWriteFailed;
    }
    OTPTBB = FParentObjectTypePropertyType->BB;
    OTPTID = FParentObjectTypePropertyType->ID;
    const TskTextKey text = FText->Key();
    TBB = text.Birthbase;
    TID = text.Identifier;
    return TdbObjectTypePropertyTypeChoice::Write(AScript);
}

int32_t TskObjectTypePropertyTypeChoice::Delete(TskMeshvaultScript* AScript)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TdbParameterList p;
        p.Integer(QStringLiteral("OTPTBB"), OTPTBB)
            .Integer(QStringLiteral("OTPTID"), OTPTID)
            .Smallint(QStringLiteral("ID"), ID)
            .Integer(QStringLiteral("TBB"), TBB)
            .Integer(QStringLiteral("TID"), TID);
        RunOrAppendProcedure(MeshvaultConnection(), QStringLiteral("dbo.SKOTPTC_D"), p, AScript);
        SetRecordDelete();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("D"));
    }
}

void TskObjectTypePropertyTypeChoice::WriteSucceeded()
{
    TdbObjectTypePropertyTypeChoice::WriteSucceeded();
    FText->WriteSucceeded();
}

TdbRecordState TskObjectTypePropertyTypeChoice::RecordState() const
{
    const TdbRecordState own = TdbObjectTypePropertyTypeChoice::RecordState();
    return own != drsSync ? own : FText->RecordState();
}

void TskObjectTypePropertyTypeChoice::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    const TdbRecordState state = RecordState();
    if (state == drsDelete || state == drsDeleted)
        TskDeletedLogEntries::Instance().Add(
            AKey, QStringLiteral("OTPTC"), QStringLiteral("OTPTBB=%1|OTPTID=%2|ID=%3").arg(OTPTBB).arg(OTPTID).arg(ID));
    FText->AddDeletedLogEntries(AKey);
}

// ---------------------------------------------------------------------------------------
// TskObjectTypePropertyTypeChoiceList

TskObjectTypePropertyTypeChoiceList::TskObjectTypePropertyTypeChoiceList(
    TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypePropertyType* AParentObjectTypePropertyType)
    : TdbBaseList(AMeshvaultConnection), FParentObjectTypePropertyType(AParentObjectTypePropertyType)
{
}

int32_t TskObjectTypePropertyTypeChoiceList::ForEach(
    const std::function<int32_t(TskObjectTypePropertyTypeChoice&)>& AStep) const
{
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i)
        result = AStep(*ItemsByIndex(i));
    return result;
}

TskObjectTypePropertyTypeChoice* TskObjectTypePropertyTypeChoiceList::ItemsByID(int32_t AID) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->Identifier() == AID)
            return ItemsByIndex(i);
    return nullptr;
}

int32_t TskObjectTypePropertyTypeChoiceList::New(TskObjectTypePropertyTypeChoice*& AChoice)
{
    AChoice = nullptr;
    const bool multi = FParentObjectTypePropertyType->_GetType() == PropertyKindMultiChoice;
    const int32_t identifier = multi ? GenerateNewIdentifierForMultiChoice() : GenerateNewIdentifierForChoice();
    if (identifier < 0) {
        AddMessage(QStringLiteral("All %1 choices of the multi-choice type are in use").arg(MultiChoiceIdentifierCount),
                   QStringLiteral("N"));
        return ChoicesNoIdentifierLeft;
    }
    auto choice = std::make_unique<TskObjectTypePropertyTypeChoice>(MeshvaultConnection(), FParentObjectTypePropertyType);
    choice->SetIdentifier(identifier);
    choice->SetOrder(int16_t(GetMaxOrder() + 1));
    choice->SetRecordNew();
    AChoice = choice.release();
    Add(AChoice);
    SortByOrder();
    return 1;
}

int32_t TskObjectTypePropertyTypeChoiceList::GenerateNewIdentifierForChoice() const
{
    return GetMaxID() + 1;
}

int32_t TskObjectTypePropertyTypeChoiceList::GenerateNewIdentifierForMultiChoice() const
{
    uint64_t used = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const TskObjectTypePropertyTypeChoice* choice = ItemsByIndex(i);
        if (!MarkedForDeletion(*choice) && choice->Identifier() >= 0 && choice->Identifier() < MultiChoiceIdentifierCount)
            used |= uint64_t(1) << choice->Identifier();
    }
    for (int32_t id = 0; id < MultiChoiceIdentifierCount; ++id)
        if ((used & (uint64_t(1) << id)) == 0)
            return id;
    return -1;
}

int32_t TskObjectTypePropertyTypeChoiceList::GetMaxID() const
{
    int32_t result = -1;
    for (int32_t i = 0; i < Count(); ++i)
        result = std::max(result, ItemsByIndex(i)->Identifier());
    return result;
}

int32_t TskObjectTypePropertyTypeChoiceList::GetMaxOrder() const
{
    int32_t result = -1;
    for (int32_t i = 0; i < Count(); ++i)
        result = std::max(result, int32_t(ItemsByIndex(i)->Order()));
    return result;
}

void TskObjectTypePropertyTypeChoiceList::SortByOrder()
{
    std::stable_sort(FItems.begin(), FItems.end(), [](TKernObject* A, TKernObject* B) {
        return CompareChoiceOrder(*static_cast<TskObjectTypePropertyTypeChoice*>(A),
                                  *static_cast<TskObjectTypePropertyTypeChoice*>(B)) < 0;
    });
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->SetOrder(int16_t(i));
}

void TskObjectTypePropertyTypeChoiceList::Assign(const TskObjectTypePropertyTypeChoiceList& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i) {
        auto choice = std::make_unique<TskObjectTypePropertyTypeChoice>(MeshvaultConnection(), FParentObjectTypePropertyType);
        choice->Assign(*Source.ItemsByIndex(i));
        Add(choice.release());
    }
}

bool TskObjectTypePropertyTypeChoiceList::DeleteChoice(int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= Count()) {
        AddMessage(QStringLiteral("ObjectTypePropertyTypeChoice not found"), QStringLiteral("D1"));
        return false;
    }
    TskObjectTypePropertyTypeChoice* choice = ItemsByIndex(AIndex);
    bool inUse = false;
    if (choice->IsInUse(inUse) != 1)
        return false;
    if (inUse) {
        AddMessage(QStringLiteral("ObjectTypePropertyTypeChoice is in use"), QStringLiteral("D3"));
        return false;
    }
    const bool deleted = TdbBaseList::Delete(choice, false) == 1;
    if (deleted)
        SortByOrder();
    return deleted;
}

bool TskObjectTypePropertyTypeChoiceList::HasIcons() const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->Enabled() && !ItemsByIndex(i)->HasIcons())
            return false;
    return true;
}

void TskObjectTypePropertyTypeChoiceList::ClearIcons()
{
    ForEach([](TskObjectTypePropertyTypeChoice& C) { C.ClearIcons(); return 1; });
}

int32_t TskObjectTypePropertyTypeChoiceList::CheckDisabledChoices() const
{
    if (Count() == 0)
        return 1;
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->Enabled())
            return 1;
    return ChoicesAllDisabled;
}

int32_t TskObjectTypePropertyTypeChoiceList::CheckDuplicates()
{
    for (int32_t i = 0; i < Count(); ++i) {
        TskObjectTypePropertyTypeChoice* first = ItemsByIndex(i);
        if (!first->Enabled())
            continue;
        for (int32_t j = i + 1; j < Count(); ++j) {
            TskObjectTypePropertyTypeChoice* second = ItemsByIndex(j);
            if (second->Enabled() && first->Text()->CheckDuplicateTranslations(second->Text())) {
                AddMessage(second->Text()->Text() + QStringLiteral(" is duplicate"), QStringLiteral("CD"));
                return ChoicesDuplicate;
            }
        }
    }
    return 1;
}

int32_t TskObjectTypePropertyTypeChoiceList::CheckIcons() const
{
    int32_t counted = 0;
    int32_t withoutIcons = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const TskObjectTypePropertyTypeChoice* choice = ItemsByIndex(i);
        if (!choice->Enabled())
            continue;
        ++counted;
        if (!choice->HasIcons())
            ++withoutIcons;
        if (counted > withoutIcons && withoutIcons > 1)
            return ChoicesEmptyIcon;
    }
    return 1;
}

QList<int32_t> TskObjectTypePropertyTypeChoiceList::UsedLanguages() const
{
    QList<int32_t> languages;
    for (int32_t i = 0; i < Count(); ++i) {
        if (!ItemsByIndex(i)->Enabled())
            continue;
        for (int32_t language : ItemsByIndex(i)->Text()->UsedLanguages())
            if (!languages.contains(language))
                languages.append(language);
    }
    return languages;
}

int32_t TskObjectTypePropertyTypeChoiceList::CheckLanguages(const QList<int32_t>& ALanguageCodes)
{
    const QList<int32_t> used = UsedLanguages();
    for (int32_t i = 0; i < Count(); ++i) {
        TskObjectTypePropertyTypeChoice* choice = ItemsByIndex(i);
        if (!choice->Enabled())
            continue;
        for (int32_t language : used) {
            QString text;
            if (choice->Text()->GetTranslation(language, text, false) != 1)
                return ChoicesTranslationMissing;
        }
    }
    return CheckFallbackLanguages(ALanguageCodes);
}

int32_t TskObjectTypePropertyTypeChoiceList::CheckFallbackLanguages(const QList<int32_t>& ALanguageCodes)
{
    if (!IsTranslatedChoiceSubType(FParentObjectTypePropertyType->_GetSubType()))
        return 1;
    return ForEach([&](TskObjectTypePropertyTypeChoice& C) {
        return C.Text()->HasLanguages(ALanguageCodes) ? 1 : ChoicesFallbackLanguageMissing;
    });
}

bool TskObjectTypePropertyTypeChoiceList::HasLanguages(const QList<int32_t>& ALanguageCodes) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->Enabled() && !ItemsByIndex(i)->Text()->HasLanguages(ALanguageCodes))
            return false;
    return true;
}

int32_t TskObjectTypePropertyTypeChoiceList::IsValid(const QList<int32_t>& ALanguageCodes)
{
    int32_t result = CheckDisabledChoices();
    if (result == 1)
        result = CheckDuplicates();
    if (result == 1)
        result = CheckFallbackLanguages(ALanguageCodes);
    return result;
}

QString TskObjectTypePropertyTypeChoiceList::GetDelimitedChoiceTexts(uint64_t AValue, const QString& ADelimiter) const
{
    QStringList texts;
    for (int32_t i = 0; i < Count(); ++i) {
        const int32_t id = ItemsByIndex(i)->Identifier();
        if (id >= 0 && id < MultiChoiceIdentifierCount && (AValue & (uint64_t(1) << id)) != 0)
            texts.append(ItemsByIndex(i)->Text()->Text());
    }
    return texts.join(ADelimiter);
}

int32_t TskObjectTypePropertyTypeChoiceList::ReadFromDataSets(TdbDefinitionDataSets& ADataSets,
                                                              bool AFromPropertyTypeDataSets)
{
    const int32_t choiceFailure =
        AFromPropertyTypeDataSets ? ChoiceReadFromPropertyTypeDataSetsFailed : ChoiceReadFromObjectTypeDataSetsFailed;
    try {
        Clear();
        const int32_t result = WithFilteredDataSet(
            ADataSets.ObjectTypePropertyTypeChoices,
            KeyFilter(QStringLiteral("OTPTC_OTPTBB"), FParentObjectTypePropertyType->BB, QStringLiteral("OTPTC_OTPTID"),
                      FParentObjectTypePropertyType->ID),
            [&](bool) {
                kvp::db::Dataset& rows = ADataSets.ObjectTypePropertyTypeChoices.Dataset();
                int32_t step = 1;
                for (; !rows.eof() && step == 1; rows.next()) {
                    auto choice =
                        std::make_unique<TskObjectTypePropertyTypeChoice>(MeshvaultConnection(), FParentObjectTypePropertyType);
                    step = choice->ReadFromDataSets(ADataSets, choiceFailure);
                    if (step == 1) {
                        Add(choice.release());
                    } else {
                        QStringList messages;
                        choice->GetMessageList(messages);
                        FInternalMessageList.append(messages);
                    }
                }
                return step;
            });
        if (!AFromPropertyTypeDataSets)
            SortByOrder();
        return result;
    } catch (const std::exception& E) {
        AddExceptionMessage(E, AFromPropertyTypeDataSets ? QStringLiteral("RFOTPTDS") : QStringLiteral("RFOTDS"));
        return AFromPropertyTypeDataSets ? ChoicesReadFromPropertyTypeDataSetsFailed
                                         : ChoicesReadFromObjectTypeDataSetsFailed;
    }
}

int32_t TskObjectTypePropertyTypeChoiceList::UpdateLanguageFromDataSets(TdbDefinitionDataSets& ADataSets)
{
    return ForEach([&](TskObjectTypePropertyTypeChoice& C) { return C.UpdateLanguageFromDataSets(ADataSets); });
}

int32_t TskObjectTypePropertyTypeChoiceList::UpdateAfterSubTypeChange()
{
    return ForEach([](TskObjectTypePropertyTypeChoice& C) { return C.UpdateAfterSubTypeChange(); });
}

void TskObjectTypePropertyTypeChoiceList::CountNewIDs(TskObjectTypeIDs& ACounts) const
{
    ForEach([&](TskObjectTypePropertyTypeChoice& C) { C.CountNewIDs(ACounts); return 1; });
}

void TskObjectTypePropertyTypeChoiceList::SetNewIDs(TskObjectTypeIDs& ANextIDs)
{
    ForEach([&](TskObjectTypePropertyTypeChoice& C) { C.SetNewIDs(ANextIDs); return 1; });
}

void TskObjectTypePropertyTypeChoiceList::ClearNewIDs()
{
    ForEach([](TskObjectTypePropertyTypeChoice& C) { C.ClearNewIDs(); return 1; });
}

void TskObjectTypePropertyTypeChoiceList::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    ForEach([&](TskObjectTypePropertyTypeChoice& C) { C.AddDeletedLogEntries(AKey); return 1; });
}

int32_t TskObjectTypePropertyTypeChoiceList::Write(int32_t AMode, TskMeshvaultScript* AScript, int32_t AWriteStep)
{
    if (AWriteStep < 0 || AWriteStep > 4)
        return 1;
    return TdbBaseList::Write(AMode, AScript);
}
