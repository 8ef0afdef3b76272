#include "MSK_ObjectPropertyValueTextTranslationList.h"

#include "MSK_GlobalRoutines.h"
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_Object.h"
#include "MSK_ObjectProperty.h"
#include "MSK_PropertyValue.h"
#include "MSK_RecordMachinery.h"

#include <algorithm>

inline constexpr int32_t TextTranslationValueNotAvailable = 53014;

TskObjectPropertyValueTextTranslationList::TskObjectPropertyValueTextTranslationList(
    TskMeshvaultConnection* AMeshvaultConnection, TskObjectPropertyValue* AParentObjectPropertyValue)
    : TdbBaseList(AMeshvaultConnection), FParentObjectPropertyValue(AParentObjectPropertyValue)
{
}

void TskObjectPropertyValueTextTranslationList::Clear()
{
    TdbBaseList::Clear();
    FListCleared = true;
}

void TskObjectPropertyValueTextTranslationList::SetRecordDelete()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->SetRecordDelete();
}

void TskObjectPropertyValueTextTranslationList::Assign(const TskObjectPropertyValueTextTranslationList& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i) {
        const TskObjectPropertyValueTextTranslation* source = Source.ItemsByIndex(i);
        TskObjectPropertyValueTextTranslation* copy = NewTranslation(source->GetLanguage());
        copy->Assign(*source);
        Add(copy);
    }
    FListCleared = Source.FListCleared;
}

TskObjectPropertyValueTextTranslation* TskObjectPropertyValueTextTranslationList::NewTranslation(int32_t ALanguage)
{
    return new TskObjectPropertyValueTextTranslation(FMeshvaultConnection, FParentObjectPropertyValue, ALanguage);
}

TskObjectPropertyValueTextTranslation* TskObjectPropertyValueTextTranslationList::ItemsByLanguage(int32_t ALanguage) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->GetLanguage() == ALanguage)
            return ItemsByIndex(i);
    return nullptr;
}

TskObjectPropertyValueTextTranslation* TskObjectPropertyValueTextTranslationList::ItemsByKey(
    const TskObjectPropertyValueTextTranslationKey& AKey) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (MatchKeys(ItemsByIndex(i)->GetKey(), AKey))
            return ItemsByIndex(i);
    return nullptr;
}

int16_t TskObjectPropertyValueTextTranslationList::TextKind() const
{
    return FParentObjectPropertyValue ? FParentObjectPropertyValue->SubKind() : -1;
}

// ---- finding and reading ------------------------------------------------------------------

int32_t TskObjectPropertyValueTextTranslationList::FindTranslation(int32_t ALanguage,
                                                                   TskObjectPropertyValueTextTranslation*& ATranslation)
{
    ATranslation = ItemsByLanguage(ALanguage);
    int32_t result = 1;
    if (!ATranslation) {
        // No text carries language -1: nothing to ask the store.
        if (ALanguage != -1 && FParentObjectPropertyValue && FParentObjectPropertyValue->KeyAvailable() && !FListCleared) {
            auto* translation = NewTranslation(ALanguage);
            result = translation->Read();
            if (result != 1 && result != mvrcObjectPropertyValueLanguageUnavailable) {
                delete translation;
                return result;
            }
            Add(translation);
            ATranslation = translation;
        } else
            result = mvrcObjectPropertyValueLanguageUnavailable;
    }
    if (ATranslation && ATranslation->FStatus != TranslationStatusPresent)
        result = mvrcObjectPropertyValueLanguageUnavailable;
    return result;
}

int32_t TskObjectPropertyValueTextTranslationList::GetTranslation(int32_t ALanguage, QString& AText)
{
    uint8_t format = 0;
    return GetTranslation(ALanguage, AText, format);
}

int32_t TskObjectPropertyValueTextTranslationList::GetTranslation(int32_t ALanguage, QString& AText, uint8_t& AFormat)
{
    TskObjectPropertyValueTextTranslation* translation = nullptr;
    const int32_t result = FindTranslation(ALanguage, translation);
    AText = result == 1 ? translation->GetText() : QString();
    AFormat = result == 1 ? translation->GetFormat() : 0;
    return result;
}

int32_t TskObjectPropertyValueTextTranslationList::GetTranslationRecordState(int32_t ALanguage, TdbRecordState& ARecordState)
{
    TskObjectPropertyValueTextTranslation* translation = nullptr;
    const int32_t result = FindTranslation(ALanguage, translation);
    if (translation && (result == 1 || result == mvrcObjectPropertyValueLanguageUnavailable)) {
        ARecordState = translation->RecordState();
        return 1;
    }
    ARecordState = drsUndefined;
    return result;
}

int32_t TskObjectPropertyValueTextTranslationList::ReadTranslation(int32_t ALanguage)
{
    TskObjectPropertyValueTextTranslation* translation = nullptr;
    return FindTranslation(ALanguage, translation);
}

namespace {

bool ValueKeyIncomplete(const TskObjectPropertyValue& AValue)
{
    return AValue.OPBB == -1 || AValue.OPID == -1 || AValue.DAT == -1 || AValue.TIM == -1;
}

TdbParameterList ValueKeyParameters(const TskObjectPropertyValue& AValue)
{
    TdbParameterList p;
    p.Integer(QStringLiteral("OPVOPBB"), AValue.OPBB)
        .Largeint(QStringLiteral("OPVOPID"), AValue.OPID)
        .Integer(QStringLiteral("OPVDAT"), AValue.DAT)
        .Integer(QStringLiteral("OPVTIM"), AValue.TIM);
    return p;
}

}  // namespace

int32_t TskObjectPropertyValueTextTranslationList::IsTranslationAvailable(int32_t ALanguage, bool& AAvailable)
{
    AAvailable = false;
    if (const int32_t connected = FMeshvaultConnection->IsConnected(); connected != 1)
        return connected;
    if (const TskObjectPropertyValueTextTranslation* translation = ItemsByLanguage(ALanguage)) {
        AAvailable = translation->FStatus == TranslationStatusPresent;
        return 1;
    }
    if (ValueKeyIncomplete(*FParentObjectPropertyValue)) {
        AddMessage(QStringLiteral("ObjectPropertyValue is not available"), QStringLiteral("ITA"));
        return TextTranslationValueNotAvailable;
    }
    try {
        TskMeshvaultADOStoredProc procedure(FMeshvaultConnection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.SKOPVTT_ITA"));
        ValueKeyParameters(*FParentObjectPropertyValue).ApplyTo(procedure);
        procedure.CreateParameter(QStringLiteral("LANG"), kvp::db::ftInteger, kvp::db::pdInput, 0, ALanguage);
        procedure.CreateParameter(QStringLiteral("AVL"), kvp::db::ftBoolean, kvp::db::pdInputOutput, 0, false);
        procedure.ExecProc();
        AAvailable = procedure.ParamByName(QStringLiteral("AVL")).value.toBool();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("ITA"));
    }
}

int32_t TskObjectPropertyValueTextTranslationList::ReadAllTranslations()
{
    if (FAllTranslationsRead)
        return 1;
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (ValueKeyIncomplete(*FParentObjectPropertyValue))
        return 1;
    // The reads below change the list, not the value: the object must not hear of them.
    TskObject* object = GetParentObject();
    const bool listening = object && object->ChangeListenerActive();
    if (object)
        object->ActivateChangeListener(false);
    int32_t result = 1;
    try {
        const std::unique_ptr<TskMeshvaultADOStoredProc> procedure = PreparedProcedure(
            FMeshvaultConnection, QStringLiteral("dbo.SKOPVTT_RA"), ValueKeyParameters(*FParentObjectPropertyValue));
        procedure->Open();
        procedure->Dataset().first();
        result = ReadFromDataSet(procedure->Dataset(), true);
        procedure->Close();
    } catch (const std::exception& E) {
        result = HandleException(E, QStringLiteral("RAT"));
    }
    if (object)
        object->ActivateChangeListener(listening);
    if (result == 1)
        FAllTranslationsRead = true;
    return result;
}

bool TskObjectPropertyValueTextTranslationList::BelongsToValue(const kvp::db::Dataset& ADataSet) const
{
    const TdbRowReader R(ADataSet);
    const TskObjectPropertyValue& value = *FParentObjectPropertyValue;
    return !R.IsNull(QStringLiteral("OPVTT_OPVOPBB")) && R.Integer(QStringLiteral("OPVTT_OPVOPBB")) == value.OPBB &&
           R.Largeint(QStringLiteral("OPVTT_OPVOPID")) == value.OPID && R.Integer(QStringLiteral("OPVTT_OPVDAT")) == value.DAT &&
           R.Integer(QStringLiteral("OPVTT_OPVTIM")) == value.TIM;
}

int32_t TskObjectPropertyValueTextTranslationList::ReadRows(kvp::db::Dataset& ADataSet)
{
    int32_t result = 1;
    int32_t consumed = 0;
    try {
        while (ADataSet.hasCurrentRecord() && !ADataSet.eof() && result == 1 && BelongsToValue(ADataSet)) {
            auto* translation = NewTranslation(-1);
            result = translation->ReadFromDataSet(ADataSet);
            if (result != 1) {
                QStringList messages;
                translation->GetMessageList(messages);
                FInternalMessageList += messages;
                delete translation;
                break;
            }
            if (ItemsByKey(translation->GetKey()))
                delete translation;
            else
                Add(translation);
            ++consumed;
            ADataSet.next();
        }
    } catch (const std::exception& E) {
        result = HandleException(E, QStringLiteral("RFD"));
    }
    // The caller's own step lands on the first row of the next value.
    if (consumed > 0 && result == 1 && !ADataSet.eof())
        ADataSet.prior();
    return result;
}

TskObjectPropertyValueTextTranslation* TskObjectPropertyValueTextTranslationList::SecureLanguage(int32_t ALanguage)
{
    if (TskObjectPropertyValueTextTranslation* present = ItemsByLanguage(ALanguage))
        return present;
    auto* translation = NewTranslation(ALanguage);
    if (ALanguage != -1 && !ValueKeyIncomplete(*FParentObjectPropertyValue))
        translation->Read();
    else
        translation->FStatus = TranslationStatusMissing;
    translation->SetRecordSync();
    Add(translation);
    return translation;
}

int32_t TskObjectPropertyValueTextTranslationList::ReadFromDataSet(kvp::db::Dataset& ADataSet, bool AReadAll)
{
    Clear();
    FListCleared = false;
    // A long text read with its object leaves its translations to be read on demand.
    if (!AReadAll && FParentObjectPropertyValue->Kind() != PropertyKindText)
        return 1;
    int32_t result = ReadRows(ADataSet);
    if (result != 1)
        return result;
    if (SecureLanguage(FMeshvaultConnection->GetLanguage())->FStatus == TranslationStatusPresent)
        return 1;
    if (SecureLanguage(FMeshvaultConnection->GetFallbackLanguage())->FStatus == TranslationStatusPresent)
        return 1;
    TskObjectPropertyValueTextTranslation* source = nullptr;
    result = FindTranslation(GetSourceTextLanguage(), source);
    return result == mvrcObjectPropertyValueLanguageUnavailable ? 1 : result;
}

// ---- what a reader sees -------------------------------------------------------------------

TskObjectPropertyValueTextTranslation* TskObjectPropertyValueTextTranslationList::CurrentTranslation()
{
    const int16_t kind = TextKind();
    const TskObjectPropertyValue& value = *FParentObjectPropertyValue;
    TskObjectPropertyValueTextTranslation* translation = nullptr;
    const int32_t preferred =
        TextKinds::PreferredLanguage(kind, value.PropertySourceLanguage(), FMeshvaultConnection->GetLanguage());
    if (FindTranslation(preferred, translation) == 1)
        return translation;
    if (!TextKinds::HasFallbacks(kind))
        return nullptr;
    if (FindTranslation(FMeshvaultConnection->GetFallbackLanguage(), translation) == 1)
        return translation;
    if (FindTranslation(GetSourceTextLanguage(), translation) == 1)
        return translation;
    return nullptr;
}

QString TskObjectPropertyValueTextTranslationList::GetText()
{
    const TskObjectPropertyValueTextTranslation* translation = CurrentTranslation();
    return translation ? translation->GetText() : QString();
}

uint8_t TskObjectPropertyValueTextTranslationList::GetCurrentFormat()
{
    const TskObjectPropertyValueTextTranslation* translation = CurrentTranslation();
    return translation ? translation->GetFormat() : 0;
}

int32_t TskObjectPropertyValueTextTranslationList::GetTextLanguage()
{
    const TskObjectPropertyValueTextTranslation* translation = CurrentTranslation();
    return translation ? translation->GetLanguage() : -1;
}

bool TskObjectPropertyValueTextTranslationList::GetIsTextAvailable()
{
    return CurrentTranslation() != nullptr;
}

bool TskObjectPropertyValueTextTranslationList::GetIsTextSource()
{
    const TskObjectPropertyValueTextTranslation* translation = CurrentTranslation();
    return translation && translation->GetIsSource();
}

int32_t TskObjectPropertyValueTextTranslationList::GetSourceTextLanguage() const
{
    return TextKinds::SourceLanguage(TextKind(), FParentObjectPropertyValue->PropertySourceLanguage(), GetObjectLanguage());
}

QString TskObjectPropertyValueTextTranslationList::GetSourceText()
{
    TskObjectPropertyValueTextTranslation* translation = nullptr;
    return FindTranslation(GetSourceTextLanguage(), translation) == 1 ? translation->GetText() : QString();
}

int32_t TskObjectPropertyValueTextTranslationList::ExtremeLength(bool ALargest)
{
    if (FParentObjectPropertyValue->Kind() != PropertyKindText)
        return 0;
    switch (TextKind()) {
    case 0: {
        const TskObjectPropertyValueTextTranslation* neutral = ItemsByLanguage(0);
        return neutral ? int32_t(neutral->GetText().size()) : 0;
    }
    case 1: return int32_t(GetSourceText().size());
    case 2:
    case 3: {
        const QString source = GetSourceText();
        if (source.isEmpty())
            return 0;
        int32_t length = int32_t(source.size());
        for (int32_t i = 0; i < Count(); ++i)
            if (ItemsByIndex(i)->FStatus == TranslationStatusPresent) {
                const int32_t own = int32_t(ItemsByIndex(i)->GetText().size());
                length = ALargest ? std::max(length, own) : std::min(length, own);
            }
        return length;
    }
    default: return 0;
    }
}

int32_t TskObjectPropertyValueTextTranslationList::GetMaxLength()
{
    return ExtremeLength(true);
}

int32_t TskObjectPropertyValueTextTranslationList::GetMinLength()
{
    return ExtremeLength(false);
}

// ---- setting ------------------------------------------------------------------------------

QString TskObjectPropertyValueTextTranslationList::FormatText(const QString& AText, uint8_t AFormat)
{
    if (AFormat != 1 || AText.isEmpty() || IsRtfText(AText))
        return AText;
    return PlainTextToRtfText(AText);
}

void TskObjectPropertyValueTextTranslationList::SetTranslation(int32_t ALanguage, const QString& AText, bool AMarkAllNew,
                                                               uint8_t AFormat)
{
    TskObjectPropertyValue& value = *FParentObjectPropertyValue;
    const int32_t sourceLanguage = GetSourceTextLanguage();
    if (AText.isEmpty() && ALanguage == sourceLanguage) {
        if (TskObjectPropertyValueTextTranslation* translation = ItemsByLanguage(ALanguage)) {
            translation->SetText(QString());
            translation->SetFormat(AFormat);
        }
        value.SetNoValue();
    } else if (sourceLanguage != 0 || ALanguage == 0) {
        TskObjectPropertyValueTextTranslation* translation = nullptr;
        FindTranslation(ALanguage, translation);
        if (translation) {
            if (translation->FStatus == TranslationStatusMissing)
                translation->SetRecordNew();
            if (AText.isEmpty()) {
                if (translation->FStatus == TranslationStatusPresent)
                    translation->SetRecordDelete();
                translation->FStatus = TranslationStatusMissing;
            } else
                translation->FStatus = TranslationStatusPresent;
            translation->SetText(FormatText(AText, AFormat));
            translation->SetFormat(AFormat);
            // A changed source text is a new row of a new version.
            if (translation->RecordState() == drsChanged && ALanguage == sourceLanguage)
                translation->SetRecordNew();
        } else {
            translation = NewTranslation(ALanguage);
            translation->FStatus = AText.isEmpty() ? TranslationStatusMissing : TranslationStatusPresent;
            translation->SetText(FormatText(AText, AFormat));
            translation->SetFormat(AFormat);
            Add(translation);
        }
        if (ALanguage == sourceLanguage || ALanguage == 0)
            value._SetState(1);
        // The whole text set goes into the new version.
        if (translation->RecordState() == drsNew && ALanguage == sourceLanguage && AMarkAllNew)
            for (int32_t i = 0; i < Count(); ++i)
                if (ItemsByIndex(i)->FStatus == TranslationStatusPresent)
                    ItemsByIndex(i)->SetRecordNew();
    }
    value.RecordTextChange(ALanguage, GetCurrentFormat());
}

void TskObjectPropertyValueTextTranslationList::SetSourceText(const QString& AText)
{
    SetTranslation(GetSourceTextLanguage(), AText, true, 0);
}

int32_t TskObjectPropertyValueTextTranslationList::CopyTexts(TskObjectPropertyValueTextTranslationList& ASource, bool AReadAll)
{
    if (AReadAll)
        if (const int32_t read = ASource.ReadAllTranslations(); read != 1)
            return read;
    TskObjectPropertyValue& value = *FParentObjectPropertyValue;
    const int32_t sourceLanguage = GetSourceTextLanguage();
    Clear();
    for (int32_t i = 0; i < ASource.Count(); ++i) {
        const TskObjectPropertyValueTextTranslation* source = ASource.ItemsByIndex(i);
        TskObjectPropertyValueTextTranslation* copy = NewTranslation(source->GetLanguage());
        copy->SetText(source->GetText());
        copy->SetFormat(source->GetFormat());
        copy->FStatus = source->FStatus;
        Add(copy);
        if (copy->GetLanguage() == sourceLanguage || copy->GetLanguage() == 0)
            value._SetState(1);
        value.RecordTextChange(copy->GetLanguage(), copy->GetFormat());
    }
    value._SetState(Count() > 0 ? 1 : 0);
    return 1;
}

bool TskObjectPropertyValueTextTranslationList::SourceTextChanged()
{
    TskObjectPropertyValueTextTranslation* translation = nullptr;
    FindTranslation(GetSourceTextLanguage(), translation);
    return !translation || translation->RecordState() == drsNew;
}

// ---- identifiers and owners ---------------------------------------------------------------

void TskObjectPropertyValueTextTranslationList::CountNewIDs(int64_t& ANewShortTextIDCount, int64_t& ANewLongTextIDCount) const
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->CountNewIDs(ANewShortTextIDCount, ANewLongTextIDCount);
}

void TskObjectPropertyValueTextTranslationList::SetNewIDs(int64_t& ANewShortTextID, int64_t& ANewLongTextID)
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->SetNewIDs(ANewShortTextID, ANewLongTextID);
}

void TskObjectPropertyValueTextTranslationList::ClearNewIDs()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->ClearNewIDs();
}

TskObjectTypePropertyKey TskObjectPropertyValueTextTranslationList::GetObjectTypePropertyKey() const
{
    const TskObjectProperty* property = FParentObjectPropertyValue->ParentObjectProperty();
    return property ? property->ObjectTypePropertyKey() : TskObjectTypePropertyKey::Create(-1, -1);
}

TskObject* TskObjectPropertyValueTextTranslationList::GetParentObject() const
{
    return FParentObjectPropertyValue->ParentObject();
}

int32_t TskObjectPropertyValueTextTranslationList::GetObjectLanguage() const
{
    const TskObject* object = GetParentObject();
    return object ? object->LANG : -1;
}
