#include "MSK_PropertyValue.h"

#include "MSK_InformationReferenceLists.h"
#include "MSK_Object.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectLinkComparison.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectPropertyValueReverseObjectLinks.h"
#include "MSK_ObjectPropertyValueTextTranslationList.h"
#include "MSK_PropertyLinks.h"
#include "MSK_ObjectPropertyValueWindowsFile.h"
#include "MSK_ObjectTypeLinkValue.h"
#include "MSK_ObjectTypePropertyLinkValue.h"
#include "MSK_ObjectTypeAnswers.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectType.h"
#include "MSK_RecordMachinery.h"
#include "MSK_ValueHistory.h"

#include <cmath>

namespace {

TskPropertyValueClasses& Classes()
{
    static TskPropertyValueClasses classes;
    return classes;
}

template <class T>
std::unique_ptr<T> Made(const TskPropertyValueFactory<T>& AFactory, TskMeshvaultConnection* AConnection,
                        TskObjectPropertyValue* AValue)
{
    return AFactory ? AFactory(AConnection, AValue) : std::make_unique<T>(AConnection, AValue);
}

}  // namespace

void RegisterPropertyValueClasses(const TskPropertyValueClasses& AClasses)
{
    Classes() = AClasses;
}

namespace {

bool SameFloat(double A, double B)
{
    return std::fabs(A - B) < 1e-10;
}

}  // namespace

TskObjectPropertyValue::TskObjectPropertyValue(TskMeshvaultConnection* AMeshvaultConnection,
                                               TskObjectProperty* AParentObjectProperty)
    : TdbObjectPropertyValue(AMeshvaultConnection), FParentObjectProperty(AParentObjectProperty)
{
    Clear();
    if (FParentObjectProperty && FParentObjectProperty->Parent() && FParentObjectProperty->Parent()->SupportsChangeTracking())
        FChanges = std::make_unique<TskObjectPropertyValueChanges>();
}

TskObjectPropertyValue::~TskObjectPropertyValue()
{
    FChanges.reset();
    FObjectTypePropertyLinks.reset();
    FObjectTypeLinks.reset();
    FWindowsFile.reset();
}

void TskObjectPropertyValue::ForEachSubValue(const std::function<void(TdbBaseObject&)>& ARecord,
                                             const std::function<void(TdbBaseList&)>& AList) const
{
    if (FTextTranslations)
        AList(*FTextTranslations);
    if (FObjectLinks)
        ARecord(*FObjectLinks);
    if (FReverseObjectLinks)
        ARecord(*FReverseObjectLinks);
    if (FWindowsFile)
        ARecord(*FWindowsFile);
    if (FObjectTypeLinks)
        AList(*FObjectTypeLinks);
    if (FObjectTypePropertyLinks)
        AList(*FObjectTypePropertyLinks);
}

void TskObjectPropertyValue::GetMessageList(QStringList& AList) const
{
    TdbObjectPropertyValue::GetMessageList(AList);
    ForEachSubValue([&](TdbBaseObject& R) { R.GetMessageList(AList); }, [&](TdbBaseList& L) { L.GetMessageList(AList); });
}

void TskObjectPropertyValue::ClearMessages()
{
    TdbObjectPropertyValue::ClearMessages();
    ForEachSubValue([](TdbBaseObject& R) { R.ClearMessages(); }, [](TdbBaseList& L) { L.ClearMessages(); });
}

TskObject* TskObjectPropertyValue::ParentObject() const
{
    return FParentObjectProperty ? FParentObjectProperty->Parent() : nullptr;
}

int16_t TskObjectPropertyValue::SubKind() const
{
    const TskObjectTypeProperty* definition = ObjectTypeProperty();
    return definition && definition->PropertyType() ? definition->PropertyType()->_GetSubType() : int16_t(-1);
}

int32_t TskObjectPropertyValue::PropertySourceLanguage() const
{
    const TskObjectTypeProperty* definition = ObjectTypeProperty();
    const TskObject* object = ParentObject();
    return definition && object ? definition->_GetSourceLanguage(object->ObjectType()) : -1;
}

void TskObjectPropertyValue::ActivateChangeListener(bool AValue)
{
    if (FChanges)
        FChanges->Activate(AValue);
}

void TskObjectPropertyValue::RecordChange()
{
    if (!FChanges || !FChanges->Activated())
        return;
    const TskObjectTypeProperty* definition = ObjectTypeProperty();
    const int8_t propertyClass = definition ? definition->CLSS : -1;
    // The local object cache would hear of the user's changes here; there is none yet.
    if (propertyClass == 1 || propertyClass == 3 || propertyClass == 4 || propertyClass == 5)
        FChanges->Add();
}

void TskObjectPropertyValue::RecordLinkChange(uint8_t, const TskObjectKey&, int32_t)
{
    // The local object cache would hear of the user's link changes here; there is none yet.
    if (FChanges && FChanges->Activated())
        FChanges->Add();
}

void TskObjectPropertyValue::RecordTextChange(int32_t, uint8_t)
{
    if (FChanges && FChanges->Activated())
        FChanges->Add();
}

void TskObjectPropertyValue::RecordStateChange()
{
    if (FChanges && FChanges->Activated())
        FChanges->Add();
}

void TskObjectPropertyValue::ReadSucceeded()
{
    if (FChanges)
        FChanges->ReadSucceeded();
}

TskObjectTypeProperty* TskObjectPropertyValue::ObjectTypeProperty() const
{
    return FParentObjectProperty ? FParentObjectProperty->ObjectTypeProperty() : nullptr;
}

uint8_t TskObjectPropertyValue::Kind() const
{
    return ObjectPropertyKind(ObjectTypeProperty());
}

int8_t TskObjectPropertyValue::GetHistoryState() const
{
    return FParentObjectProperty ? FParentObjectProperty->GetHistoryState() : 0;
}

void TskObjectPropertyValue::Clear()
{
    if (FParentObjectProperty) {
        OPBB = FParentObjectProperty->BB;
        OPID = FParentObjectProperty->ID;
    }
    // The links are forgotten first, so that emptying the value does not read the stored links
    // only to mark each of them for deletion.
    if (FObjectLinks)
        FObjectLinks->Clear();
    if (FReverseObjectLinks)
        FReverseObjectLinks->Clear();
    SetNoValue();
    Reset();
}

void TskObjectPropertyValue::Assign(const TskObjectPropertyValue& Source)
{
    TdbObjectPropertyValue::Assign(Source);
    if (FTextTranslations && Source.FTextTranslations)
        FTextTranslations->Assign(*Source.FTextTranslations);
    if (FObjectLinks && Source.FObjectLinks)
        FObjectLinks->Assign(*Source.FObjectLinks);
    if (FReverseObjectLinks && Source.FReverseObjectLinks)
        FReverseObjectLinks->Assign(*Source.FReverseObjectLinks);
    if (FWindowsFile && Source.FWindowsFile)
        FWindowsFile->Assign(*Source.FWindowsFile);
    if (FObjectTypeLinks && Source.FObjectTypeLinks)
        FObjectTypeLinks->Assign(*Source.FObjectTypeLinks);
    if (FObjectTypePropertyLinks && Source.FObjectTypePropertyLinks)
        FObjectTypePropertyLinks->Assign(*Source.FObjectTypePropertyLinks);
}

TdbRecordState TskObjectPropertyValue::RecordState() const
{
    if (FRecordState != drsSync)
        return FRecordState;
    // A synced value is as changed as its sub-value; a plain value is its row.
    return SubValueState();
}

TdbRecordState TskObjectPropertyValue::SubValueState() const
{
    switch (Kind()) {
    case PropertyKindText:
    case PropertyKindLongText: return FTextTranslations ? FTextTranslations->RecordState() : drsSync;
    case PropertyKindObjectLink: return FObjectLinks ? FObjectLinks->RecordState() : drsSync;
    case PropertyKindReverseLink: return FReverseObjectLinks ? FReverseObjectLinks->RecordState() : drsSync;
    case PropertyKindFile: return FWindowsFile ? FWindowsFile->RecordState() : drsSync;
    case PropertyKindObjectTypeLink: return FObjectTypeLinks ? FObjectTypeLinks->RecordState() : drsSync;
    case PropertyKindObjectTypePropertyLink: return FObjectTypePropertyLinks ? FObjectTypePropertyLinks->RecordState() : drsSync;
    default: return drsSync;
    }
}

void TskObjectPropertyValue::SetRecordSync()
{
    TdbObjectPropertyValue::SetRecordSync();
    ForEachSubValue([](TdbBaseObject& R) { R.SetRecordSync(); }, [](TdbBaseList& L) { L.SetRecordSync(); });
}

void TskObjectPropertyValue::SetRecordDelete()
{
    TdbObjectPropertyValue::SetRecordDelete();
    ForEachSubValue([](TdbBaseObject& R) { R.SetRecordDelete(); }, [](TdbBaseList& L) { L.SetRecordDelete(); });
}

void TskObjectPropertyValue::SetRecordChanged(bool Forced)
{
    // A value whose property has no row yet is a new value, not a changed one.
    if (!Forced && FRecordState == drsSync && FParentObjectProperty && FParentObjectProperty->Key().IsUndefinedKey()) {
        FRecordState = drsNew;
        return;
    }
    TdbObjectPropertyValue::SetRecordChanged(Forced);
}

bool TskObjectPropertyValue::KeyAvailable() const
{
    if (IsUndefinedPair(OPBB, OPID))
        return false;
    return !(DAT == -1 && TIM == -1);
}

TskObjectKey TskObjectPropertyValue::GetLastModifiedBy() const
{
    return KeyAvailable() ? TskObjectKey::Create(OBB, OID) : FMeshvaultConnection->CurrentAssociateKey;
}

void TskObjectPropertyValue::StoreChanged()
{
    SetRecordChanged(false);
}

void TskObjectPropertyValue::_SetState(int8_t AState)
{
    if (AState != STAT) {
        STAT = AState;
        StoreChanged();
        RecordChange();
    }
    if (FParentObjectProperty && FParentObjectProperty->TdbBaseObject::RecordState() == drsSync &&
        FParentObjectProperty->Key().IsUndefinedKey())
        FParentObjectProperty->SetRecordNew();
}

void TskObjectPropertyValue::TakeUserValue()
{
    StoreChanged();
    RecordChange();
    _SetState(1);
}

void TskObjectPropertyValue::SetValueNumber(double AValue)
{
    // -1.0 on an empty value is a number like any other: the value gets it.
    if (SameFloat(AValue, VFLT) && !(STAT == 0 && SameFloat(AValue, -1.0)))
        return;
    VFLT = AValue;
    TakeUserValue();
}

void TskObjectPropertyValue::SetValueDateTime(double AValue)
{
    if (SameFloat(AValue, VDAT))
        return;
    VDAT = AValue;
    TakeUserValue();
}

void TskObjectPropertyValue::SetValueChoice(int64_t AValue)
{
    // Setting the same event again is an event of its own.
    if (AValue == VCHC && Kind() != PropertyKindChoiceAlternative)
        return;
    VCHC = AValue;
    TakeUserValue();
}

void TskObjectPropertyValue::SetValueBitRange(const TskBitRange& AValue)
{
    if (AValue.Bits0 == ValueBitRange().Bits0)
        return;
    VCHC = AValue.Bits0;
    TakeUserValue();
}

void TskObjectPropertyValue::SetValueCounter(int64_t AValue)
{
    if (SameFloat(double(AValue), VFLT))
        return;
    VFLT = double(AValue);
    StoreChanged();
    _SetState(1);
}

void TskObjectPropertyValue::SetDateTime(const TskObjectPropertyValueDateTime& AValue)
{
    if (CompareOPVDateTime(AValue, DateTime()) == 0)
        return;
    DAT = AValue.Date;
    TIM = AValue.Time;
    StoreChanged();
}

void TskObjectPropertyValue::SetNoValue()
{
    const uint8_t kind = Kind();
    if (kind == PropertyKindNone) {
        STAT = -1;
        return;
    }
    switch (kind) {
    case PropertyKindNumber:
    case PropertyKindCounter: VFLT = -1.0; break;
    case PropertyKindDateTime: VDAT = -1.0; break;
    case PropertyKindChoice:
    case PropertyKindChoiceAlternative: VCHC = -1; break;
    case PropertyKindMultiChoice: VCHC = 0; break;
    case PropertyKindFile:
        if (FWindowsFile)
            FWindowsFile->Clear();
        else
            FWindowsFile = std::make_unique<TskObjectPropertyValueWindowsFile>(FMeshvaultConnection, this);
        break;
    case PropertyKindObjectTypeLink:
        if (FObjectTypeLinks)
            FObjectTypeLinks->Clear();
        else
            FObjectTypeLinks = Made<TskObjectPropertyValueObjectTypeLinkList>(Classes().ObjectTypeLinks, FMeshvaultConnection, this);
        break;
    case PropertyKindObjectTypePropertyLink:
        if (FObjectTypePropertyLinks)
            FObjectTypePropertyLinks->Clear();
        else
            FObjectTypePropertyLinks = Made<TskObjectPropertyValueObjectTypePropertyLinkList>(Classes().ObjectTypePropertyLinks, FMeshvaultConnection, this);
        break;
    default: ClearSubValue(kind); break;
    }
    _SetState(0);
}

void TskObjectPropertyValue::ClearSubValue(uint8_t AKind)
{
    if (AKind == PropertyKindText || AKind == PropertyKindLongText) {
        if (FTextTranslations)
            FTextTranslations->Clear();
        else
            FTextTranslations = Made<TskObjectPropertyValueTextTranslationList>(Classes().TextTranslations, FMeshvaultConnection, this);
        return;
    }
    if (AKind == PropertyKindObjectLink && !FObjectLinks)
        FObjectLinks = Made<TskObjectPropertyValueObjectLinks>(Classes().ObjectLinks, FMeshvaultConnection, this);
    if (AKind == PropertyKindReverseLink && !FReverseObjectLinks)
        FReverseObjectLinks = Made<TskObjectPropertyValueReverseObjectLinks>(Classes().ReverseObjectLinks, FMeshvaultConnection, this);
    if (AKind != PropertyKindObjectLink && AKind != PropertyKindReverseLink)
        return;
    // A single link is cleared with the value; more links are each deleted.
    int32_t maximum = -1;
    if (GetMaxNumberOfLinks(maximum) == 1 && maximum == 1)
        AKind == PropertyKindObjectLink ? FObjectLinks->Clear() : FReverseObjectLinks->Clear();
    else
        AKind == PropertyKindObjectLink ? FObjectLinks->DeleteAllLinks() : FReverseObjectLinks->DeleteAllLinks();
}

int32_t TskObjectPropertyValue::GetMaxNumberOfLinks(int32_t& AMaximum) const
{
    TskObjectTypeProperty* definition = ObjectTypeProperty();
    TskObject* object = ParentObject();
    AMaximum = -1;
    if (!definition || !object)
        return 131;
    const int32_t result = TskObjectTypePropertyLinks(*definition).GetMaxNumberOfLinks(AMaximum, object->ObjectType());
    if (result == 133) {
        AMaximum = -1;
        return 1;
    }
    return result;
}

int32_t TskObjectPropertyValue::ReadFromDataSet(kvp::db::Dataset& ADataSet)
{
    const int32_t result = TdbObjectPropertyValue::ReadFromDataSet(ADataSet);
    if (result != 1)
        return result;
    const TskObjectProperty& parent = *FParentObjectProperty;
    if (OTPBB != parent.OTPBB || OTPID != parent.OTPID || HOBB != parent.HOBB || HOID != parent.HOID) {
        AddMessage(QStringLiteral("ObjectProperty and ObjectPropertyValue mismatch"), QStringLiteral("RFD"));
        return ObjectPropertyValueMismatch;
    }
    if (STAT != 0 && STAT != 1)
        return ObjectPropertyValueUndefined;
    if (STAT == 1)
        return ReadSubValue(ADataSet);
    // A version without a value has no links: nothing read or changed is left over.
    if (FObjectLinks)
        FObjectLinks->Reset();
    if (FReverseObjectLinks)
        FReverseObjectLinks->Reset();
    return 1;
}

int32_t TskObjectPropertyValue::ReadReverseLinksFromDataset(const kvp::db::Dataset& ADataSet)
{
    if (Kind() != PropertyKindReverseLink || !FReverseObjectLinks) {
        AddMessage(QStringLiteral("ObjectTypeProperty mismatch"), QStringLiteral("RRLSFD"));
        return ObjectPropertyValueNotReverseLink;
    }
    const TdbRowReader R(ADataSet);
    STAT = R.Code(QStringLiteral("OPV_STAT"));
    FReverseObjectLinks->FLinksDateTimeCheckSum = R.Integer(QStringLiteral("DATTIME_CHECKSUM"), 0);
    FReverseObjectLinks->MarkUnread();
    return 1;
}

void TskObjectPropertyValue::CountNewIDs(TskObjectIDs& ACounts) const
{
    if (FTextTranslations)
        FTextTranslations->CountNewIDs(ACounts.ShortText, ACounts.LongText);
    if (FWindowsFile)
        FWindowsFile->CountNewIDs(ACounts.File);
}

void TskObjectPropertyValue::SetNewIDs(TskObjectIDs& ANextIDs)
{
    if (FTextTranslations)
        FTextTranslations->SetNewIDs(ANextIDs.ShortText, ANextIDs.LongText);
    if (FWindowsFile)
        FWindowsFile->SetNewIDs(ANextIDs.File);
}

void TskObjectPropertyValue::ClearNewIDs()
{
    if (FTextTranslations)
        FTextTranslations->ClearNewIDs();
    if (FWindowsFile)
        FWindowsFile->ClearNewIDs();
}

int32_t TskObjectPropertyValue::LinksDateTimeCheckSum() const
{
    return FReverseObjectLinks ? FReverseObjectLinks->FLinksDateTimeCheckSum : 0;
}

void TskObjectPropertyValue::MarkReverseLinksUnread()
{
    if (FReverseObjectLinks)
        FReverseObjectLinks->MarkUnread();
}

int32_t TskObjectPropertyValue::ReadSubValue(kvp::db::Dataset& ADataSet)
{
    // The lists take every row of the value and leave the cursor on its last one.
    switch (Kind()) {
    case PropertyKindText:
    case PropertyKindLongText:
        return FTextTranslations ? FTextTranslations->ReadFromDataSet(ADataSet, false) : ObjectPropertyValueSubValueMissing;
    case PropertyKindObjectLink:
        return FObjectLinks ? FObjectLinks->ReadFromDataSet(ADataSet) : ObjectPropertyValueSubValueMissing;
    case PropertyKindReverseLink:
        return FReverseObjectLinks ? FReverseObjectLinks->ReadFromDataSet(ADataSet) : ObjectPropertyValueSubValueMissing;
    case PropertyKindFile: return FWindowsFile ? FWindowsFile->ReadFromDataSet(ADataSet) : ObjectPropertyValueSubValueMissing;
    case PropertyKindObjectTypeLink:
        return FObjectTypeLinks ? FObjectTypeLinks->ReadFromDataSet(ADataSet) : ObjectPropertyValueSubValueMissing;
    case PropertyKindObjectTypePropertyLink:
        return FObjectTypePropertyLinks ? FObjectTypePropertyLinks->ReadFromDataSet(ADataSet) : ObjectPropertyValueSubValueMissing;
    default: return 1;
    }
}

int32_t TskObjectPropertyValue::Write(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                                      TskMeshvaultScript* AScript, bool AForce)
{
    TskObjectProperty& parent = *FParentObjectProperty;
    if (RecordState() != drsSync && parent.GetIsLocked() && !AForce && !parent.IsOpenToMutateValue()) {
        TskObjectTypeProperty* definition = ObjectTypeProperty();
        AddMessage((definition ? definition->GetNameText() : QString()) + QStringLiteral(" is locked and cannot be written."),
                   QStringLiteral("W"));
        const int8_t propertyClass = definition ? definition->CLSS : -1;
        return propertyClass == 0 || propertyClass == 2 ? 1 : ObjectPropertyValueLocked;
    }
    if (!AForce && RecordState() == drsSync)
        return 1;
    OPBB = parent.BB;
    OPID = parent.ID;
    OTPBB = parent.OTPBB;
    OTPID = parent.OTPID;
    HOBB = parent.HOBB;
    HOID = parent.HOID;
    const TskObjectKey writer = AWriterKey.IsUndefinedKey() ? NoActingAssociateObjectKey : AWriterKey;
    OBB = writer.Birthbase;
    OID = writer.Identifier;
    FPreviousDateTime = DateTime();
    FCanRestorePreviousDateTime = true;
    TskObjectPropertyValueDateTime next = ADateTime;
    if (CompareOPVDateTime(next, DateTime()) == 0)
        ++next.Time;
    // A reverse-link value keeps no row of its own; property links of which only the order
    // changed keep their version where versions are kept (without history the property's write
    // has removed the stored version first, so it is written again in full); a text gets a new
    // version only with a new source text, its other translations change in place.
    const uint8_t kind = Kind();
    const bool orderOnly = !AForce && kind == PropertyKindObjectTypePropertyLink && FObjectTypePropertyLinks &&
                           FObjectTypePropertyLinks->OnlyOrderChanged() && GetHistoryState() == 1;
    bool writeRow = kind != PropertyKindReverseLink && !orderOnly;
    bool newDateTime = !orderOnly;
    if (!AForce && (kind == PropertyKindText || kind == PropertyKindLongText) && FTextTranslations &&
        !FTextTranslations->SourceTextChanged())
        writeRow = newDateTime = false;
    if (newDateTime) {
        DAT = next.Date;
        TIM = next.Time;
    }
    int32_t result = 1;
    if (writeRow)
        result = TdbObjectPropertyValue::Write(kind, AScript, AForce);
    if (result == 1 && STAT != 0 && STAT != 1) {
        AddMessage(QStringLiteral("Value is undefined."), QStringLiteral("W"));
        result = ObjectPropertyValueUndefined;
    }
    if (result == 1)
        result = WriteSubValue(AScript);
    if (result == 1 && FChanges)
        FChanges->SetRequiresOutdation(writeRow);
    return result;
}

int32_t TskObjectPropertyValue::WriteSubValue(TskMeshvaultScript* AScript)
{
    const bool withHistory = GetHistoryState() == 1;
    switch (Kind()) {
    case PropertyKindObjectLink:
        // Without a value the links' write removes the stored ones from the new version.
        return FObjectLinks && (STAT == 1 || withHistory) ? FObjectLinks->Write(FPreviousDateTime, AScript) : 1;
    case PropertyKindReverseLink:
        return FReverseObjectLinks && (STAT == 1 || withHistory) ? FReverseObjectLinks->Write(FPreviousDateTime, AScript) : 1;
    case PropertyKindText:
    case PropertyKindLongText:
        if (STAT == 1)
            return FTextTranslations ? FTextTranslations->Write(DbListWriteAll, AScript) : 1;
        return withHistory ? WriteNoValueShortText(AScript) : 1;
    case PropertyKindFile:
        if (STAT == 1)
            return FWindowsFile ? FWindowsFile->Write(AScript) : 1;
        return withHistory ? WriteNoValueWindowsFile(AScript) : 1;
    case PropertyKindObjectTypeLink:
        if (STAT != 1 || !FObjectTypeLinks)
            return 1;
        // Without history the property's write has removed the stored links first.
        if (!withHistory)
            FObjectTypeLinks->SetSyncedLinksNew();
        return FObjectTypeLinks->Write(DbListWriteAll, AScript);
    case PropertyKindObjectTypePropertyLink:
        return STAT == 1 && FObjectTypePropertyLinks ? FObjectTypePropertyLinks->Write(DbListWriteAll, AScript) : 1;
    default: return 1;
    }
}

int32_t TskObjectPropertyValue::WriteNoValueShortText(TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    TdbParameterList p;
    p.Integer(QStringLiteral("OPBB"), OPBB)
        .Largeint(QStringLiteral("OPID"), OPID)
        .Integer(QStringLiteral("OPVDAT"), DAT)
        .Integer(QStringLiteral("OPVTIM"), TIM)
        .Integer(QStringLiteral("LANG"), FTextTranslations ? FTextTranslations->GetSourceTextLanguage() : -1)
        .Largeint(QStringLiteral("STID"), -2)
        .Add(QStringLiteral("LTID"), kvp::db::ftLargeint, 0, QVariant());
    try {
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.OPVTT_WN"), p, AScript);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("WNV_ST"));
    }
}

int32_t TskObjectPropertyValue::WriteNoValueWindowsFile(TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TdbParameterList p;
        p.Integer(QStringLiteral("OPVOPBB"), OPBB)
            .Largeint(QStringLiteral("OPVOPID"), OPID)
            .Integer(QStringLiteral("OPVDAT"), DAT)
            .Integer(QStringLiteral("OPVTIM"), TIM)
            .Smallint(QStringLiteral("STAT"), -1)
            .Largeint(QStringLiteral("SIZE"), 0)
            .Integer(QStringLiteral("CTL"), 0)
            .Integer(QStringLiteral("CTH"), 0)
            .Integer(QStringLiteral("LWTL"), 0)
            .Integer(QStringLiteral("LWTH"), 0)
            .WideString(QStringLiteral("FNAM"), QString(), 450)
            .LargeintOrNull(QStringLiteral("FID"), -1);
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.OPVWF_WN"), p, AScript);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("WNV_WF"));
    }
}

void TskObjectPropertyValue::WriteSucceeded()
{
    TdbObjectPropertyValue::WriteSucceeded();
    ForEachSubValue([](TdbBaseObject& R) { R.WriteSucceeded(); }, [](TdbBaseList& L) { L.WriteSucceeded(); });
    FCanRestorePreviousDateTime = false;
    if (FChanges)
        FChanges->WriteSucceeded();
}

void TskObjectPropertyValue::WriteFailed()
{
    TdbObjectPropertyValue::WriteFailed();
    if (FParentObjectProperty) {
        const TskObjectProperty& parent = *FParentObjectProperty;
        OPBB = parent.BB;
        OPID = parent.ID;
        OTPBB = parent.OTPBB;
        OTPID = parent.OTPID;
        HOBB = parent.HOBB;
        HOID = parent.HOID;
    }
    OBB = -1;
    OID = -1;
    if (FCanRestorePreviousDateTime) {
        SetDateTime(FPreviousDateTime);
        FCanRestorePreviousDateTime = false;
    }
    ForEachSubValue([](TdbBaseObject& R) { R.WriteFailed(); }, [](TdbBaseList& L) { L.WriteFailed(); });
    if (FChanges)
        FChanges->WriteFailed();
}

int32_t TskObjectPropertyValue::ReadHistory(TskMeshvaultADOStoredProc* ADataSet)
{
    return ReadValueHistory(*this, ADataSet);
}

// ---- dependents -------------------------------------------------------------------------

int32_t TskObjectPropertyValue::DoAfterWrite()
{
    switch (Kind()) {
    case PropertyKindText:
    case PropertyKindNumber:
    case PropertyKindDateTime:
    case PropertyKindChoice:
    case PropertyKindObjectLink:
    case PropertyKindMultiChoice:
    case PropertyKindReverseLink:
    case PropertyKindLongText: return _NotifyDependents();
    default: return 1;
    }
}

int32_t TskObjectPropertyValue::DoBeforeWrite()
{
    const uint8_t kind = Kind();
    if (kind != PropertyKindObjectLink && kind != PropertyKindReverseLink)
        return 1;
    return LinksRemoved() ? _NotifyDependents() : 1;
}

bool TskObjectPropertyValue::LinksRemoved() const
{
    const TskObject* object = ParentObject();
    if (!object || object->IsInCalculationMode() || !FChanges || !FChanges->CanOutdateDependents())
        return false;
    int32_t maximum = -1;
    if (GetMaxNumberOfLinks(maximum) != 1)
        return false;
    const uint8_t kind = Kind();
    if (maximum == 1) {
        const TdbRecordState state = kind == PropertyKindObjectLink ? (FObjectLinks ? FObjectLinks->RecordState() : drsSync)
                                                                    : (FReverseObjectLinks ? FReverseObjectLinks->RecordState() : drsSync);
        return FOriginalSTAT == 1 && state != drsSync;
    }
    auto anyRemoved = [](const TdbBaseList& AList) {
        return AList.RecordStateCount(drsDelete) + AList.RecordStateCount(drsDeleted) > 0;
    };
    if (kind == PropertyKindObjectLink)
        return FObjectLinks && anyRemoved(FObjectLinks->ChangedObjectLinkList());
    return FReverseObjectLinks && anyRemoved(FReverseObjectLinks->ChangedObjectLinkList());
}

bool TskObjectPropertyValue::_ContainsOnlyCreationStateChanges() const
{
    switch (Kind()) {
    case PropertyKindObjectLink: return FObjectLinks && FObjectLinks->ContainsOnlyCreationStateChanges();
    case PropertyKindReverseLink: return FReverseObjectLinks && FReverseObjectLinks->ContainsOnlyCreationStateChanges();
    default: return false;
    }
}

int32_t TskObjectPropertyValue::DeleteAllLinks()
{
    const TskObjectTypeProperty* definition = ObjectTypeProperty();
    int32_t result = 1;
    const uint8_t kind = Kind();
    if (!definition || !definition->PropertyType())
        result = 131;
    else if (kind == PropertyKindObjectLink || kind == PropertyKindReverseLink) {
        if (kind == PropertyKindObjectLink && !FObjectLinks)
            FObjectLinks = Made<TskObjectPropertyValueObjectLinks>(Classes().ObjectLinks, FMeshvaultConnection, this);
        if (kind == PropertyKindReverseLink && !FReverseObjectLinks)
            FReverseObjectLinks = Made<TskObjectPropertyValueReverseObjectLinks>(Classes().ReverseObjectLinks, FMeshvaultConnection, this);
        int32_t maximum = -1;
        result = GetMaxNumberOfLinks(maximum);
        if (result == 1 && maximum == 1)
            SetNoValue();
        else if (result == 1)
            result = kind == PropertyKindObjectLink ? FObjectLinks->DeleteAllLinks() : FReverseObjectLinks->DeleteAllLinks();
    } else if (kind == PropertyKindObjectTypeLink)
        SetNoValue();
    else
        result = 130;
    if (result != 1 && FParentObjectProperty)
        TskMeshvaultErrorLog::LogErrorDetails(result, *FParentObjectProperty);
    return result;
}

int32_t TskObjectPropertyValue::CompareLinks(const QVariant& AValue, uint8_t& ADifferenceFlags)
{
    ADifferenceFlags = 0;
    const uint8_t kind = Kind();
    QStringList keys;
    if (kind == PropertyKindObjectLink && FObjectLinks) {
        TskObjectPropertyValueObjectLinkList links(FMeshvaultConnection, this);
        if (const int32_t read = FObjectLinks->GetList(links); read != 1)
            return read;
        links.SortByLinkOrder();
        for (int32_t i = 0; i < links.Count(); ++i)
            keys << links.ItemsByIndex(i)->GetLinkedObjectKey().ToString();
    } else if (kind == PropertyKindReverseLink && FReverseObjectLinks) {
        TskObjectPropertyValueReverseObjectLinkList links(FMeshvaultConnection, this);
        if (const int32_t read = FReverseObjectLinks->GetList(links); read != 1)
            return read;
        for (int32_t i = 0; i < links.Count(); ++i)
            keys << links.ItemsByIndex(i)->GetLinkedObjectKey().ToString();
    } else
        return 1;
    ADifferenceFlags = CompareLinkKeyTexts(AValue, keys, kind == PropertyKindObjectLink);
    return 1;
}

int32_t TskObjectPropertyValue::_NotifyDependents()
{
    TskObject* object = FParentObjectProperty ? FParentObjectProperty->Parent() : nullptr;
    if (!object || object->IsInCalculationMode() || !FChanges || !FChanges->CanOutdateDependents())
        return 1;
    TskOutdatedGVMarker* marker = object->TargetOutdator();
    if (!marker || !marker->FIsActive)
        return 1;
    TskOTPChangeTrigger trigger;
    trigger.ObjectTypePropertyKey = FParentObjectProperty->ObjectTypePropertyKey();
    trigger.ObjectTypeKey = object->GetObjectTypeKey();
    if (!marker->CanTriggerChange(trigger))
        return 1;
    trigger.DateTimeUTC = DateTime();
    trigger.ObjectKeys = {object->Key()};
    return marker->NotifyPropertyChanged(trigger);
}

// ---- counters ---------------------------------------------------------------------------

namespace {

// Every failing counter result names the property and its object in the store's error log.
int32_t LoggedCounterResult(int32_t AResult, TskObjectProperty* AProperty)
{
    if (AResult != 1 && AProperty)
        TskMeshvaultErrorLog::LogErrorDetails(AResult, *AProperty);
    return AResult;
}

}  // namespace

int32_t TskObjectPropertyValue::CounterUsable() const
{
    return Kind() != PropertyKindCounter ? 130 : FMeshvaultConnection->IsConnected();
}

int32_t TskObjectPropertyValue::GetCounterValue(int64_t& ACounter)
{
    if (const int32_t usable = CounterUsable(); usable != 1)
        return LoggedCounterResult(usable, FParentObjectProperty);
    TskMeshvaultConnection& c = *FMeshvaultConnection;
    const TskObject& object = *FParentObjectProperty->Parent();
    try {
        TskMeshvaultADOStoredProc procedure(c.GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.SKOPV_GCV"));
        procedure.CreateParameter(QStringLiteral("OBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, object.BB);
        procedure.CreateParameter(QStringLiteral("OID"), kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(object.ID));
        procedure.CreateParameter(QStringLiteral("OTPBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, FParentObjectProperty->OTPBB);
        procedure.CreateParameter(QStringLiteral("OTPID"), kvp::db::ftInteger, kvp::db::pdInput, 0, FParentObjectProperty->OTPID);
        procedure.CreateParameter(QStringLiteral("UBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, c.CurrentAssociateKey.Birthbase);
        procedure.CreateParameter(QStringLiteral("UID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  qint64(c.CurrentAssociateKey.Identifier));
        procedure.CreateParameter(QStringLiteral("HOBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, c.HomeOrganizationKey.Birthbase);
        procedure.CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  qint64(c.HomeOrganizationKey.Identifier));
        procedure.CreateParameter(QStringLiteral("VALUE"), kvp::db::ftInteger, kvp::db::pdInputOutput, 0, QVariant());
        procedure.ExecProc();
        const kvp::db::Parameter& value = procedure.ParamByName(QStringLiteral("VALUE"));
        ACounter = value.isNull() ? -1 : value.value.toLongLong();
        return 1;
    } catch (const std::exception& E) {
        return LoggedCounterResult(HandleException(E, QStringLiteral("RC")), FParentObjectProperty);
    }
}

int32_t TskObjectPropertyValue::GetNewCounterValue(int64_t& ACounter)
{
    if (const int32_t usable = CounterUsable(); usable != 1)
        return LoggedCounterResult(usable, FParentObjectProperty);
    TskMeshvaultConnection& c = *FMeshvaultConnection;
    const TskObject& object = *FParentObjectProperty->Parent();
    TskMeshvaultADOConnection* ado = c.GetADOConnection();
    const bool ownTransaction = !ado->inTransaction();
    int32_t result = ObjectPropertyValueNoNewCounterValue;
    try {
        if (ownTransaction)
            ado->beginTrans();
        TdbParameterList p;
        p.Integer(QStringLiteral("BB"), object.BB)
            .Largeint(QStringLiteral("ID"), object.ID)
            .Integer(QStringLiteral("OTBB"), object.ObjectType()->BB)
            .Integer(QStringLiteral("OTID"), object.ObjectType()->ID)
            .Integer(QStringLiteral("OTPBB"), FParentObjectProperty->OTPBB)
            .Integer(QStringLiteral("OTPID"), FParentObjectProperty->OTPID)
            .Integer(QStringLiteral("UBB"), c.CurrentAssociateKey.Birthbase)
            .Largeint(QStringLiteral("UID"), c.CurrentAssociateKey.Identifier)
            .Integer(QStringLiteral("HOBB"), c.HomeOrganizationKey.Birthbase)
            .Largeint(QStringLiteral("HOID"), c.HomeOrganizationKey.Identifier);
        const std::unique_ptr<TskMeshvaultADOStoredProc> procedure =
            PreparedProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKOPV_GNCV"), p);
        procedure->Open();
        procedure->Dataset().first();
        if (!procedure->Dataset().eof() && procedure->Dataset().hasCurrentRecord()) {
            ACounter = int64_t(TdbRowReader(procedure->Dataset()).Float(QStringLiteral("VFLT"), -1.0));
            result = 1;
        }
        procedure->Close();
        if (ownTransaction)
            result == 1 ? ado->commitTrans() : ado->RollbackTrans();
    } catch (const std::exception& E) {
        if (ownTransaction)
            ado->RollbackTrans();
        result = HandleException(E, QStringLiteral("GNCV"));
    }
    return LoggedCounterResult(result, FParentObjectProperty);
}

void TskObjectPropertyValue::AddCustomValueGenerator(const TdbGeneratedValue& ADefinition, const TskObjectKey&)
{
    if (!FCustomGVDefinitions) {
        TskObjectType* owner = ObjectTypeProperty() ? ObjectTypeProperty()->ParentObjectType() : nullptr;
        FCustomGVDefinitions = std::make_unique<TskGeneratedValueList>(
            FMeshvaultConnection, owner ? owner->ObjectTypeList() : nullptr, owner ? owner->Guid() : QUuid());
    }
    auto* definition = new TdbGeneratedValue(FMeshvaultConnection);
    definition->Assign(ADefinition);
    FCustomGVDefinitions->Add(definition);
}

void TskObjectPropertyValue::ClearCustomValueGenerators()
{
    if (FCustomGVDefinitions)
        FCustomGVDefinitions->Clear();
}

bool TskObjectPropertyValue::IsGeneratedType() const
{
    const TskObjectTypeProperty* definition = ObjectTypeProperty();
    return (definition && IsGeneratedOrAutoCreatedProperty(*definition)) ||
           (FCustomGVDefinitions && FCustomGVDefinitions->Count() > 0);
}
