#include "MSK_ObjectPropertyValueTextTranslation.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_Object.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyValue.h"
#include "MSK_RecordMachinery.h"

namespace TextKinds {

int32_t SourceLanguage(int16_t AKind, int32_t APropertySourceLanguage, int32_t AObjectLanguage)
{
    switch (AKind) {
    case 0:
    case 10: return 0;
    case 1:
    case 2:
    case 11:
    case 12: return APropertySourceLanguage;
    case 3:
    case 13: return AObjectLanguage;
    default: return -1;
    }
}

int32_t PreferredLanguage(int16_t AKind, int32_t APropertySourceLanguage, int32_t ACurrentLanguage)
{
    switch (AKind) {
    case 0:
    case 10: return 0;
    case 1:
    case 11: return APropertySourceLanguage;
    case 2:
    case 3:
    case 12:
    case 13: return ACurrentLanguage;
    default: return -1;
    }
}

bool HasFallbacks(int16_t AKind)
{
    return AKind == 2 || AKind == 3 || AKind == 12 || AKind == 13;
}

}  // namespace TextKinds

namespace {

TdbObjectPropertyValueTextTranslationType TypeOfValue(const TskObjectPropertyValue* AValue)
{
    return AValue && AValue->Kind() == PropertyKindText ? tttShort : tttLong;
}

}  // namespace

TskObjectPropertyValueTextTranslation::TskObjectPropertyValueTextTranslation(
    TskMeshvaultConnection* AMeshvaultConnection, TskObjectPropertyValue* AParentObjectPropertyValue, int32_t ALanguage)
    : TdbObjectPropertyValueTextTranslation(AMeshvaultConnection, TypeOfValue(AParentObjectPropertyValue)),
      FParentObjectPropertyValue(AParentObjectPropertyValue)
{
    TakeValueKey();
    LANG = ALanguage;
}

void TskObjectPropertyValueTextTranslation::TakeValueKey()
{
    if (!FParentObjectPropertyValue)
        return;
    OPVOPBB = FParentObjectPropertyValue->OPBB;
    OPVOPID = FParentObjectPropertyValue->OPID;
    OPVDAT = FParentObjectPropertyValue->DAT;
    OPVTIM = FParentObjectPropertyValue->TIM;
}

void TskObjectPropertyValueTextTranslation::Assign(const TskObjectPropertyValueTextTranslation& Source)
{
    TdbObjectPropertyValueTextTranslation::Assign(Source);
    FStatus = Source.FStatus;
}

int32_t TskObjectPropertyValueTextTranslation::Read()
{
    const int32_t result = TdbObjectPropertyValueTextTranslation::Read();
    FStatus = result == 1 ? TranslationStatusPresent
              : result == mvrcObjectPropertyValueLanguageUnavailable ? TranslationStatusMissing
                                                                     : TranslationStatusUnread;
    return result;
}

int32_t TskObjectPropertyValueTextTranslation::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    const int32_t result = TdbObjectPropertyValueTextTranslation::ReadFromDataSet(ADataSet);
    FStatus = result == 1 ? TranslationStatusPresent : TranslationStatusUnread;
    return result;
}

void TskObjectPropertyValueTextTranslation::SetText(const QString& AText)
{
    const QString text = TextTranslationType == tttShort ? AText.left(ShortTextMaxLength) : AText;
    if (text == TXT)
        return;
    TXT = text;
    SetRecordChanged(false);
    if (FParentObjectPropertyValue)
        FParentObjectPropertyValue->RecordTextChange(LANG, GetFormat());
}

void TskObjectPropertyValueTextTranslation::SetFormat(uint8_t AFormat)
{
    if (AFormat == GetFormat())
        return;
    FMT = int8_t(AFormat);
    SetRecordChanged(false);
    if (FParentObjectPropertyValue)
        FParentObjectPropertyValue->RecordTextChange(LANG, AFormat);
}

TskObjectPropertyValueTextTranslationKey TskObjectPropertyValueTextTranslation::GetKey() const
{
    return {{TskObjectPropertyKey{OPVOPBB, OPVOPID}, TskObjectPropertyValueDateTime{OPVDAT, OPVTIM}}, LANG};
}

void TskObjectPropertyValueTextTranslation::SetKey(const TskObjectPropertyValueTextTranslationKey& AKey)
{
    OPVOPBB = AKey.ObjectPropertyValueKey.ObjectPropertyKey.Birthbase;
    OPVOPID = AKey.ObjectPropertyValueKey.ObjectPropertyKey.Identifier;
    OPVDAT = AKey.ObjectPropertyValueKey.DateTimeUTC.Date;
    OPVTIM = AKey.ObjectPropertyValueKey.DateTimeUTC.Time;
    LANG = AKey.Language;
}

TskObjectTypeProperty* TskObjectPropertyValueTextTranslation::GetObjectTypeProperty() const
{
    return FParentObjectPropertyValue ? FParentObjectPropertyValue->ObjectTypeProperty() : nullptr;
}

int32_t TskObjectPropertyValueTextTranslation::GetObjectLanguage() const
{
    const TskObject* object = FParentObjectPropertyValue ? FParentObjectPropertyValue->ParentObject() : nullptr;
    return object ? object->LANG : -1;
}

bool TskObjectPropertyValueTextTranslation::GetIsSource() const
{
    if (!FParentObjectPropertyValue)
        return false;
    const int16_t kind = FParentObjectPropertyValue->SubKind();
    // Short texts use kinds 0 to 3, long texts 10 to 13.
    const int16_t offset = TextTranslationType == tttShort ? 0 : 10;
    if (kind < offset || kind > offset + 3)
        return false;
    return LANG == TextKinds::SourceLanguage(kind, FParentObjectPropertyValue->PropertySourceLanguage(), GetObjectLanguage());
}

void TskObjectPropertyValueTextTranslation::SetRecordChanged(bool Forced)
{
    const TskObjectProperty* property = FParentObjectPropertyValue ? FParentObjectPropertyValue->ParentObjectProperty() : nullptr;
    // A text of a property that has no row yet is a new text.
    if (!Forced && RecordState() == drsSync && property && property->Key().IsUndefinedKey()) {
        FRecordState = drsNew;
        return;
    }
    TdbObjectPropertyValueTextTranslation::SetRecordChanged(Forced);
}

void TskObjectPropertyValueTextTranslation::SetRecordNew()
{
    TdbObjectPropertyValueTextTranslation::SetRecordNew();
    STID = -1;
    LTID = -1;
}

void TskObjectPropertyValueTextTranslation::CountNewIDs(int64_t& ANewShortTextIDCount, int64_t& ANewLongTextIDCount) const
{
    if (RecordState() != drsNew || !FParentObjectPropertyValue)
        return;
    const uint8_t kind = FParentObjectPropertyValue->Kind();
    if (kind == PropertyKindText)
        ++ANewShortTextIDCount;
    else if (kind == PropertyKindLongText)
        ++ANewLongTextIDCount;
}

void TskObjectPropertyValueTextTranslation::SetNewIDs(int64_t& ANewShortTextID, int64_t& ANewLongTextID)
{
    if (RecordState() != drsNew)
        return;
    if (TextTranslationType == tttShort)
        STID = ANewShortTextID++;
    else
        LTID = ANewLongTextID++;
}

void TskObjectPropertyValueTextTranslation::ClearNewIDs()
{
    if (RecordState() == drsNew && TextTranslationType == tttShort)
        STID = -1;
}

int32_t TskObjectPropertyValueTextTranslation::Write(TskMeshvaultScript* AScript)
{
    // Only a text the language has is written; a missing one is no row.
    if (FStatus != TranslationStatusPresent)
        return 1;
    TakeValueKey();
    return TdbObjectPropertyValueTextTranslation::Write(AScript);
}

void TskObjectPropertyValueTextTranslation::WriteFailed()
{
    TdbObjectPropertyValueTextTranslation::WriteFailed();
    TakeValueKey();
}

int32_t TskObjectPropertyValueTextTranslation::Delete(TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    const bool isLong = TextTranslationType == tttLong;
    TdbParameterList p;
    p.Integer(QStringLiteral("OPVOPBB"), FParentObjectPropertyValue->OPBB)
        .Largeint(QStringLiteral("OPVOPID"), FParentObjectPropertyValue->OPID)
        .Integer(QStringLiteral("OPVDAT"), FParentObjectPropertyValue->DAT)
        .Integer(QStringLiteral("OPVTIM"), FParentObjectPropertyValue->TIM)
        .Integer(QStringLiteral("LANG"), LANG)
        .Largeint(isLong ? QStringLiteral("LTID") : QStringLiteral("STID"), isLong ? LTID : STID);
    try {
        RunOrAppendProcedure(FMeshvaultConnection, isLong ? QStringLiteral("dbo.SKOPVTT_LT_D") : QStringLiteral("dbo.SKOPVTT_ST_D"),
                             p, AScript);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R"));
    }
}
