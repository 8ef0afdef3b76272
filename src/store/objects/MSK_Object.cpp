#include "MSK_Object.h"

#include "Exception.h"
#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeAnswers.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_PropertyValue.h"
#include "MSK_GlobalRoutines.h"
#include "MSK_PropertyTypeChoices.h"
#include "MSK_PropertyTypes.h"
#include "MSK_RecordMachinery.h"
#include "MSK_Texts.h"

#include "FormatSettings.h"
#include "FormatUtils.h"

#include <QMap>

#include <cmath>

namespace {

// Seconds a delete of an object's rows may take, and the whole delete as one command.
constexpr int32_t ObjectDeleteCallTimeout = 120;
constexpr int32_t ObjectDeleteTimeout = 300;
// Milliseconds the writer waits for the object's lock before it takes over property keys.
constexpr int32_t ResolveKeysLockTimeout = 15000;
constexpr int32_t PropertyKeysTimeout = 180;

// The rows of an object without history, removed in this order: the associate map, the
// object's own links, the sub-values, the values, the property rows and the object row.
const char16_t* const kObjectDeletes[] = {u"dbo.SKO_DLTO",     u"dbo.SKO_OPVWF_D",  u"dbo.SKO_OPVTT_D",
                                          u"dbo.SKO_OPVOTPL_D", u"dbo.SKO_OPVVOTL_D", u"dbo.SKO_OPVOTL_D",
                                          u"dbo.SKO_OPVOL_D",  u"dbo.SKO_OPR_D",    u"dbo.SKO_OPV_D",
                                          u"dbo.SKO_OP_D",     u"dbo.SKO_O_D"};

bool IsTrackedClass(int8_t AClass)
{
    return AClass == 1 || AClass == 3 || AClass == 4 || AClass == 5;
}

const TskObjectTypeKey PersonObjectTypeKey = TskObjectTypeKey::Create(0, 0, 1);

}  // namespace

TskObject::TskObject(TskMeshvaultConnection* AMeshvaultConnection, TskObjectType* AObjectType,
                     TskObject* ABasedOnObject)
    : TdbObject(AMeshvaultConnection)
{
    if (!AObjectType) {
        AddMessage(QStringLiteral("ObjectType cannot be nil!"), QStringLiteral("C"));
        throw kvp::Exception(QStringLiteral("ObjectType cannot be nil!"));
    }
    OTBB = AObjectType->BB;
    OTID = AObjectType->ID;
    FObjectType = AObjectType;
    if (AObjectType->Key().IsUndefinedKey()) {
        AddMessage(QStringLiteral("ObjectType cannot be undefined!"), QStringLiteral("C"));
        throw kvp::Exception(QStringLiteral("ObjectType cannot be undefined!"));
    }
    if (ABasedOnObject && ABasedOnObject->RecordState() == drsSync &&
        MatchKeys(ABasedOnObject->GetObjectTypeKey(), GetObjectTypeKey()))
        FBasedOnObject = ABasedOnObject;
    FProperties = std::make_unique<TskObjectPropertyList>(AMeshvaultConnection, this);
    FTargetOutdator = std::make_unique<TskOutdatedGVMarker>(AMeshvaultConnection, AObjectType->ObjectTypeList());
    if (CanActivateChangeListener()) {
        FMeshvaultConnection->CurrentDateTimeUTC(FDateTimeUTC);
        ActivateChangeListener(true);
    }
}

TskObject::~TskObject()
{
    // Links to this object keep its key when told: they read it while the object is whole.
    NotifyFreeNotifications();
}

void TskObject::GetMessageList(QStringList& AList) const
{
    TdbObject::GetMessageList(AList);
    FObjectType->GetMessageList(AList);
    FProperties->GetMessageList(AList);
}

void TskObject::ClearMessages()
{
    TdbObject::ClearMessages();
    FProperties->ClearMessages();
    FObjectType->ClearMessages();
}

TskObjectTypeKey TskObject::GetObjectTypeKey()
{
    return FObjectType->Key();
}

bool TskObject::IsOfTrackedClass() const
{
    return IsTrackedClass(FObjectType->Class());
}

bool TskObject::CanActivateChangeListener() const
{
    return IsOfTrackedClass() || MatchKeys(FObjectType->Key(), PersonObjectTypeKey);
}

void TskObject::ActivateChangeListener(bool AValue)
{
    FChangeListenerActive = AValue;
    for (int32_t i = 0; FProperties && i < FProperties->Count(); ++i)
        FProperties->ItemsByIndex(i)->PropertyValue()->ActivateChangeListener(AValue);
}

int32_t TskObject::GetMeshvaultID() const
{
    return FMeshvaultConnection->MeshvaultID();
}

bool TskObject::HasFixedValue(const TskObjectTypePropertyKey& AKey) const
{
    return FObjectType->IsVirtual() && HasFixedPropertyValue(*FObjectType, AKey.Birthbase, AKey.Identifier);
}

void TskObject::SetDefaultValueBasedOnVisibility(const TskObjectTypePropertyKey& AKey, bool ASetAsVisible)
{
    if (TskObjectProperty* property = FProperties->ItemsByTypeKey(AKey))
        property->SetDefaultValueBasedOnVisibility(ASetAsVisible);
}

TdbRecordState TskObject::RecordState() const
{
    if (FRecordState != drsSync)
        return FRecordState;
    return FProperties->RecordState();
}

void TskObject::Reset()
{
    TdbObject::Reset();
    if (FProperties)
        FProperties->Clear();
}

void TskObject::Assign(const TskObject& Source)
{
    if (!MatchKeys(Source.FObjectType->Key(), FObjectType->Key())) {
        AddMessage(QStringLiteral("ObjectTypes do not match!"), QStringLiteral("A"));
        throw kvp::Exception(QStringLiteral("ObjectTypes do not match!"));
    }
    TdbObject::Assign(Source);
    FProperties->Assign(*Source.FProperties);
    FDateTimeUTC = Source.FDateTimeUTC;
    FAllowCaching = Source.FAllowCaching;
}

void TskObject::SetKey(const TskObjectKey& AKey)
{
    BB = AKey.Birthbase;
    ID = AKey.Identifier;
    SetRecordUndefined();
}

// ---- reading ----------------------------------------------------------------------------

int32_t TskObject::ReadRowAndProperties(const QString& AMismatchSite, const std::function<int32_t()>& AReadRow,
                                        const std::function<int32_t()>& AReadProperties)
{
    int32_t result = AReadRow();
    if (result == 1) {
        if (MatchKeys(TskObjectTypeKey::Create(0, OTBB, OTID), FObjectType->NormalKey()) ||
            (OTBB == FObjectType->NormalKey().Birthbase && OTID == FObjectType->NormalKey().Identifier)) {
            result = AReadProperties();
            if (result == 1 && FProperties->Count() == 0)
                result = ObjectEmpty;
        } else {
            AddMessage(QStringLiteral("ObjectTypes do not match"), AMismatchSite);
            result = ObjectTypeMismatch;
        }
    }
    if (result != 1) {
        FDateTimeUTC = UndefinedObjectPropertyValueDateTime;
        SetRecordUndefined();
    } else {
        ReadSucceeded();
    }
    return result;
}

int32_t TskObject::Read(const TskObjectPropertyValueDateTime& ADateTime)
{
    ActivateChangeListener(false);
    int32_t result = 1;
    if (CompareOPVDateTime(ADateTime, UnsetObjectPropertyValueDateTime) != 0)
        FDateTimeUTC = ADateTime;
    else
        result = FMeshvaultConnection->CurrentDateTimeUTC(FDateTimeUTC);
    if (result != 1) {
        AddMessage(QStringLiteral("Unable to get current date and time from Meshvault server."), QStringLiteral("R1"));
    } else {
        result = ReadRowAndProperties(
            QStringLiteral("R2"), [this]() { return TdbObject::Read(); },
            [this]() { return FProperties->Read(FDateTimeUTC, Key()); });
    }
    ActivateChangeListener(FChangeListenerActive);
    return result;
}

int32_t TskObject::ReadFromDataSet(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset& ADataSet)
{
    ActivateChangeListener(false);
    int32_t result = 1;
    if (!ADataSet.active()) {
        AddMessage(QStringLiteral("DataSet not active"), QStringLiteral("RFDS0"));
        result = ObjectDataSetNotUsable;
    } else if (CompareOPVDateTime(ADateTime, UndefinedObjectPropertyValueDateTime) == 0 ||
               CompareOPVDateTime(ADateTime, UnsetObjectPropertyValueDateTime) == 0) {
        AddMessage(QStringLiteral("DateTime not set"), QStringLiteral("RFDS1"));
        result = ObjectDataSetNotUsable;
    }
    if (result == 1) {
        FDateTimeUTC = ADateTime;
        ADataSet.setFilter(QStringLiteral("O_BB = %1 AND O_ID = %2").arg(BB).arg(ID));
        ADataSet.setFiltered(true);
        ADataSet.first();
        result = ReadRowAndProperties(
            QStringLiteral("RFDS3"),
            [&]() { return ADataSet.eof() || !ADataSet.hasCurrentRecord() ? mvrcObjectNotAvailable : TdbObject::ReadFromDataSet(ADataSet); },
            [&]() { return FProperties->ReadFromDataSet(ADataSet, Key()); });
    } else {
        FDateTimeUTC = UndefinedObjectPropertyValueDateTime;
        SetRecordUndefined();
    }
    ActivateChangeListener(FChangeListenerActive);
    return result;
}

int32_t TskObject::ReadObjectProperties(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AObjectKey)
{
    return FProperties->Read(ADateTime, AObjectKey);
}

void TskObject::ReadSucceeded()
{
    FProperties->ReadSucceeded();
}

bool TskObject::HasValues() const
{
    for (int32_t i = 0; i < FProperties->Count(); ++i)
        if (FProperties->ItemsByIndex(i)->HasValue())
            return true;
    return false;
}

int32_t TskObject::IsCurrent(bool& AIsCurrent, bool AIgnoreReverseLinks)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    TskMeshvaultConnection& c = *FMeshvaultConnection;
    try {
        TskMeshvaultADOStoredProc procedure(c.GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.SKO_GLV"));
        procedure.CreateParameter(QStringLiteral("OBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, BB);
        procedure.CreateParameter(QStringLiteral("OID"), kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(ID));
        procedure.CreateParameter(QStringLiteral("HOBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, c.HomeOrganizationKey.Birthbase);
        procedure.CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  qint64(c.HomeOrganizationKey.Identifier));
        procedure.CreateParameter(QStringLiteral("LatestValueDAT"), kvp::db::ftInteger, kvp::db::pdInputOutput, 0, -1);
        procedure.CreateParameter(QStringLiteral("LatestValueTIM"), kvp::db::ftInteger, kvp::db::pdInputOutput, 0, -1);
        procedure.ExecProc();
        const TskObjectPropertyValueDateTime stored{procedure.ParamByName(QStringLiteral("LatestValueDAT")).value.toInt(),
                                                    procedure.ParamByName(QStringLiteral("LatestValueTIM")).value.toInt()};
        AIsCurrent = CompareOPVDateTime(stored, FProperties->LatestValue()) == 0;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GIC"));
    }
    if (AIsCurrent && !AIgnoreReverseLinks && HasReverseLinkProperty())
        return CheckReverseLinkChecksums(AIsCurrent);
    return 1;
}

bool TskObject::HasReverseLinkProperty() const
{
    for (int32_t i = 0; i < FProperties->Count(); ++i)
        if (FProperties->ItemsByIndex(i)->Kind() == PropertyKindReverseLink)
            return true;
    return false;
}

int32_t TskObject::CheckReverseLinkChecksums(bool& AIsCurrent)
{
    TskMeshvaultConnection& c = *FMeshvaultConnection;
    if (!c.LoggedIn())
        return MeshvaultNotConnected;
    TskObjectPropertyValueDateTime now;
    int32_t result = c.CurrentDateTimeUTC(now);
    if (result != 1)
        return result;
    AIsCurrent = true;
    try {
        const QString keys = FProperties->GetReverseLinkPropertyKeys();
        // Persons are shared by every home organisation, and so are the links to them.
        const TskObjectKey owner =
            MatchKeys(FObjectType->Key(), PersonObjectTypeKey) ? TskObjectKey::Create(0, 0) : c.HomeOrganizationKey;
        TdbParameterList p;
        p.Integer(QStringLiteral("OBB"), BB)
            .Largeint(QStringLiteral("OID"), ID)
            .Integer(QStringLiteral("HOBB"), owner.Birthbase)
            .Largeint(QStringLiteral("HOID"), owner.Identifier)
            .String(QStringLiteral("OTPKEYS"), keys, int32_t(keys.size()))
            .Integer(QStringLiteral("DAT"), now.Date)
            .Integer(QStringLiteral("TIM"), now.Time);
        const std::unique_ptr<TskMeshvaultADOStoredProc> procedure =
            PreparedProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKO_ROL_GVDTCS_ALL"), p);
        procedure->Open();
        kvp::db::Dataset& rows = procedure->Dataset();
        for (int32_t i = 0; i < FProperties->Count() && AIsCurrent; ++i) {
            const TskObjectProperty* property = FProperties->ItemsByIndex(i);
            if (property->Kind() == PropertyKindReverseLink)
                AIsCurrent = ReverseLinksUnchanged(*property, rows);
        }
        procedure->Close();
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("IRLCSM"));
    }
    return 1;
}

bool TskObject::ReverseLinksUnchanged(const TskObjectProperty& AProperty, kvp::db::Dataset& ARows)
{
    const TskObjectTypePropertyKey linked = AProperty.LinkedPropertyKey();
    const TdbRowReader R(ARows);
    for (ARows.first(); ARows.hasCurrentRecord() && !ARows.eof(); ARows.next()) {
        if (R.IsNull(QStringLiteral("OP_OTPBB")) || R.IsNull(QStringLiteral("OP_OTPID")) ||
            R.Integer(QStringLiteral("OP_OTPBB")) != linked.Birthbase || R.Integer(QStringLiteral("OP_OTPID")) != linked.Identifier)
            continue;
        const int32_t stored = R.IsNull(QStringLiteral("DATTIME_CHECKSUM")) ? 0 : R.Integer(QStringLiteral("DATTIME_CHECKSUM"));
        return stored == AProperty.PropertyValue()->LinksDateTimeCheckSum();
    }
    // The store knows no links: current only while the object knows none either.
    return AProperty.IsNoValue() || AProperty.RecordState() == drsNew;
}

// ---- typed values -----------------------------------------------------------------------

int32_t TskObject::Logged(int32_t AResult, const TskObjectTypePropertyKey& AKey)
{
    if (AResult != 1)
        if (TskObjectTypeProperty* definition = FObjectType->Properties()->ItemsByKey(AKey))
            TskMeshvaultErrorLog::LogErrorDetails(AResult, *definition, *this);
    return AResult;
}

int32_t TskObject::CheckedProperty(const TskObjectTypePropertyKey& AKey, std::initializer_list<uint8_t> AKinds,
                                   bool ALogMismatch)
{
    TskObjectTypePropertyList* definitions = FObjectType->Properties();
    TskObjectTypeProperty* definition = definitions ? definitions->ItemsByKey(AKey) : nullptr;
    if (!definition)
        return ObjectTypePropertyNotAvailable;
    const uint8_t kind = ObjectPropertyKind(definition);
    for (uint8_t allowed : AKinds)
        if (kind == allowed)
            return 1;
    return ALogMismatch ? Logged(ObjectTypePropertyMismatch, AKey) : ObjectTypePropertyMismatch;
}

int32_t TskObject::GetPlain(const TskObjectTypePropertyKey& AKey, std::initializer_list<uint8_t> AKinds, bool ALog,
                            TskPlainValue& AValue)
{
    const int32_t result = CheckedProperty(AKey, AKinds, ALog);
    return result == 1 ? FProperties->GetValue(AKey, AValue) : result;
}

int32_t TskObject::SetPlain(const TskObjectTypePropertyKey& AKey, std::initializer_list<uint8_t> AKinds, bool ALog,
                            const TskPlainValue& AValue)
{
    const int32_t result = CheckedProperty(AKey, AKinds, ALog);
    if (result != 1)
        return result;
    const int32_t set = FProperties->SetValue(AKey, AValue);
    return ALog ? Logged(set, AKey) : set;
}

int32_t TskObject::GetValueNumberFloat(const TskObjectTypePropertyKey& AKey, double& AValue)
{
    TskPlainValue value;
    const int32_t result = GetPlain(AKey, {PropertyKindNumber}, true, value);
    AValue = value.Number;
    return result;
}

int32_t TskObject::GetValueNumberInteger(const TskObjectTypePropertyKey& AKey, int32_t& AValue)
{
    double number = -1.0;
    const int32_t result = GetValueNumberFloat(AKey, number);
    AValue = result == 1 ? int32_t(std::trunc(number)) : -1;
    return result;
}

int32_t TskObject::GetValueChoice(const TskObjectTypePropertyKey& AKey, int32_t& AValue)
{
    TskPlainValue value;
    value.Choice = AValue;
    const int32_t result = GetPlain(AKey, {PropertyKindChoice, PropertyKindChoiceAlternative}, true, value);
    AValue = int32_t(value.Choice);
    return result;
}

int32_t TskObject::GetValueMultiChoice(const TskObjectTypePropertyKey& AKey, TskBitRange& AValue)
{
    TskPlainValue value;
    const int32_t result = GetPlain(AKey, {PropertyKindMultiChoice}, true, value);
    AValue = value.BitRange;
    return result;
}

int32_t TskObject::GetValueDateTime(const TskObjectTypePropertyKey& AKey, double& AValue)
{
    TskPlainValue value;
    const int32_t result = GetPlain(AKey, {PropertyKindDateTime}, false, value);
    AValue = value.DateTime;
    return result;
}

int32_t TskObject::GetValueCounter(const TskObjectTypePropertyKey& AKey, int64_t& AValue)
{
    TskPlainValue value;
    const int32_t result = GetPlain(AKey, {PropertyKindCounter}, true, value);
    AValue = value.Counter;
    return result;
}

int32_t TskObject::SetValueNumberFloat(const TskObjectTypePropertyKey& AKey, double AValue)
{
    TskPlainValue value;
    value.Number = AValue;
    return SetPlain(AKey, {PropertyKindNumber}, true, value);
}

int32_t TskObject::SetValueNumberInteger(const TskObjectTypePropertyKey& AKey, int32_t AValue)
{
    return SetValueNumberFloat(AKey, double(AValue));
}

int32_t TskObject::SetValueChoice(const TskObjectTypePropertyKey& AKey, int32_t AValue)
{
    TskPlainValue value;
    value.Choice = AValue;
    return SetPlain(AKey, {PropertyKindChoice, PropertyKindChoiceAlternative}, true, value);
}

int32_t TskObject::SetValueMultiChoice(const TskObjectTypePropertyKey& AKey, const TskBitRange& AValue)
{
    const int32_t result = CheckedProperty(AKey, {PropertyKindMultiChoice}, false);
    if (result != 1)
        return result;
    // No choice chosen is no value, never an empty set of choices.
    if (AValue.IsEmpty())
        return SetNoValue(AKey);
    TskPlainValue value;
    value.BitRange = AValue;
    return FProperties->SetValue(AKey, value);
}

int32_t TskObject::SetValueDateTime(const TskObjectTypePropertyKey& AKey, double AValue)
{
    TskPlainValue value;
    value.DateTime = AValue;
    return SetPlain(AKey, {PropertyKindDateTime}, false, value);
}

int32_t TskObject::SetValueCounter(const TskObjectTypePropertyKey& AKey, int64_t AValue)
{
    TskPlainValue value;
    value.Counter = AValue;
    return SetPlain(AKey, {PropertyKindCounter}, true, value);
}

int32_t TskObject::SetNoValue(const TskObjectTypePropertyKey& AKey)
{
    return FProperties->SetNoValue(AKey);
}

int32_t TskObject::GetNoValue(const TskObjectTypePropertyKey& AKey, bool& ANoValue)
{
    return FProperties->GetNoValue(AKey, ANoValue);
}

void TskObject::SetObjectLanguage(int32_t ALanguage)
{
    if (LANG == ALanguage)
        return;
    LANG = ALanguage;
    SetRecordChanged(false);
}

int32_t TskObject::GetValueMutationDateTime(const TskObjectTypePropertyKey& AKey,
                                            TskObjectPropertyValueDateTime& ADateTime) const
{
    const TskObjectProperty* property = FProperties->ItemsByTypeKey(AKey);
    if (!property)
        return ObjectTypePropertyNotAvailable;
    ADateTime = property->PropertyValue()->DateTime();
    return 1;
}

int32_t TskObject::GetOwnerLink(TskObjectTypeObjectTypePropertyKey& AOwnerLink) const
{
    AOwnerLink = TskObjectTypeObjectTypePropertyKey();
    AOwnerLink.ObjectTypeKey = TskObjectTypeKey::Create(0, -1, -1);
    AOwnerLink.ObjectTypePropertyKey = TskObjectTypePropertyKey::Create(-1, -1);
    return 1;
}

int32_t TskObject::PropertyHasValue(const TskObjectTypePropertyKey& AKey, bool& AHasValue) const
{
    const TskObjectProperty* property = FProperties->ItemsByTypeKey(AKey);
    if (!property)
        return ObjectTypePropertyNotAvailable;
    AHasValue = property->HasValue();
    return 1;
}

void TskObject::ResetAllOwnerKeys(const TskObjectKey& AOwnerKey)
{
    if (!MatchKeys(OwnerKey(), AOwnerKey)) {
        HOBB = AOwnerKey.Birthbase;
        HOID = AOwnerKey.Identifier;
        SetRecordChanged(false);
    }
    FProperties->ResetOwnerKeys(AOwnerKey);
}

// ---- caption ----------------------------------------------------------------------------

QString TskObject::CaptionPart(TskObjectTypeProperty& AProperty)
{
    const TskObjectTypePropertyKey key = AProperty.Key();
    switch (ObjectPropertyKind(&AProperty)) {
    case PropertyKindNumber: {
        double number = 0;
        return GetValueNumberFloat(key, number) == 1 ? FloatToStr(number) : QString();
    }
    case PropertyKindDateTime: {
        double at = 0;
        return GetValueDateTime(key, at) == 1 ? kvp::FormatDateTime(kvp::FormatSettings::system().ShortDateFormat, at)
                                              : QString();
    }
    case PropertyKindChoice: {
        // The choice named by its identifier, wherever the sorted list keeps it.
        int32_t choice = -1;
        if (GetValueChoice(key, choice) != 1 || choice < 0 || !AProperty.PropertyType())
            return QString();
        const TskObjectTypePropertyTypeChoice* item = AProperty.PropertyType()->Choices()->ItemsByID(choice);
        return item ? item->Text()->Text() : QString();
    }
    default: return QString();
    }
}

QString TskObject::GetCaption()
{
    // The caption property's text and the text parts join here with the text values.
    TskObjectTypePropertyList* definitions = FObjectType->Properties();
    QMap<int32_t, QString> parts;
    for (int32_t i = 0; definitions && i < definitions->Count(); ++i) {
        TskObjectTypeProperty* definition = definitions->ItemsByIndex(i);
        const TskCaptionPlace place = ObjectPropertyCaptionPlace(*definition, *FObjectType);
        if ((place.ListState != 1 && place.ListState != 3) || place.Order < 0)
            continue;
        const QString part = CaptionPart(*definition);
        if (!part.isEmpty())
            parts.insert(place.Order, part);
    }
    QStringList joined;
    for (const QString& part : parts)
        joined << part;
    return joined.join(u' ');
}

// ---- writing ----------------------------------------------------------------------------

int32_t TskObject::CheckWrite()
{
    switch (RecordState()) {
    case drsNew:
    case drsChanged: {
        const int32_t rights = CheckWriteRights();
        if (rights != 1)
            return rights;
        return HasValues() ? 1 : ObjectEmpty;
    }
    case drsSync:
    case drsDelete:
    case drsDeleted: return 1;
    default:
        AddMessage(QStringLiteral("Object is in an undefined Record State"), QStringLiteral("CW"));
        return ObjectUndefinedRecordState;
    }
}

void TskObject::CountNewIDs(TskObjectIDs& ACounts) const
{
    if (TdbBaseObject::RecordState() == drsNew)
        ++ACounts.Object;
    FProperties->CountNewIDs(ACounts);
}

void TskObject::SetNewIDs(TskObjectIDs& ANextIDs)
{
    if (TdbBaseObject::RecordState() == drsNew) {
        BB = GetMeshvaultID();
        HB = BB;
        ID = ANextIDs.Object++;
    }
    FProperties->SetNewIDs(ANextIDs);
}

void TskObject::ClearNewIDs()
{
    if (TdbBaseObject::RecordState() == drsNew) {
        BB = -1;
        ID = -1;
        HB = -1;
    }
    FProperties->ClearNewIDs();
}

void TskObject::AddObjectComment(TskMeshvaultScript* AScript, const QString& AFormat) const
{
    if (AScript && FMeshvaultConnection->DebugMessagesOn())
        AScript->append(AFormat.arg(ScriptCommentText(FObjectType->Name() ? FObjectType->Name()->Text() : QString()),
                                    QString::number(BB), QString::number(ID)));
}

int32_t TskObject::WriteWithScript(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                                   TskMeshvaultScript* AScript, int32_t AMode)
{
    FNewDateTimeUTC = ADateTime;
    int32_t result = 1;
    if (AMode == ObjectWriteAll || AMode == ObjectWriteRowOnly) {
        AddObjectComment(AScript, QStringLiteral("\r\n/* Object (%1 OBB=%2 OID=%3) */"));
        FTargetOutdator->Reset();
        result = TdbObject::Write(AScript);
    }
    if ((AMode == ObjectWriteAll || AMode == ObjectWritePropertiesOnly) && result == 1) {
        AddObjectComment(AScript, QStringLiteral("\r\n/* Properties of Object (%1 OBB=%2 OID=%3) */"));
        result = FProperties->Write(FNewDateTimeUTC, AWriterKey, AScript);
    }
    return result;
}

int32_t TskObject::DoBeforeWrite(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                                 QStringList& ASQL)
{
    return FProperties->DoBeforeWrite(ADateTime, AWriterKey, ASQL);
}

int32_t TskObject::DoAfterWrite(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                                QStringList& ASQL)
{
    const int32_t result = FProperties->DoAfterWrite(ADateTime, AWriterKey, ASQL);
    return result == 1 ? NotifyQueuedPropertyChanges() : result;
}

void TskObject::QueuePropertyChangeNotification(const TskOTPChangeTrigger& AChange)
{
    TskOTPChangeTrigger queued = AChange;
    queued.Notified = false;
    FPropertyChangeNotifications.append(queued);
}

int32_t TskObject::NotifyQueuedPropertyChanges()
{
    if (!FTargetOutdator)
        return 65;
    if (FPropertyChangeNotifications.isEmpty() || IsInCreationState())
        return 1;
    int32_t result = 1;
    for (TskOTPChangeTrigger& trigger : FPropertyChangeNotifications) {
        if (result != 1)
            break;
        if (trigger.Notified || !FProperties->ItemsByTypeKey(trigger.ObjectTypePropertyKey))
            continue;
        result = FTargetOutdator->NotifyPropertyChanged(trigger);
        if (result == 1)
            trigger.Notified = true;
    }
    return result;
}

void TskObject::GetLastOutdatedObjectKeys(TskObjectKeys& AObjectKeys) const
{
    if (FTargetOutdator)
        AObjectKeys = FTargetOutdator->FLastOutdatedObjectKeys;
}

void TskObject::CreateCustomGVDependencyHandler()
{
    if (FDependencyTreeHandler)
        return;
    FDependencyTreeHandler =
        std::make_unique<TskCustomGVDependencyTreeHandler>(FMeshvaultConnection, FObjectType->ObjectTypeList());
    FDependencyTreeHandler->SetObjectReference(this);
}

void TskObject::ClearCustomValueGenerators()
{
    for (int32_t i = 0; i < FProperties->Count(); ++i)
        FProperties->ItemsByIndex(i)->PropertyValue()->ClearCustomValueGenerators();
}

void TskObject::WriteSucceeded()
{
    TdbObject::WriteSucceeded();
    if (FRecordState == drsSync && Key().IsUndefinedKey()) {
        SetRecordNew();
        return;
    }
    FProperties->WriteSucceeded();
    if (CompareOPVDateTime(FNewDateTimeUTC, UndefinedObjectPropertyValueDateTime) != 0)
        FDateTimeUTC = FNewDateTimeUTC;
}

void TskObject::WriteFailed()
{
    TdbObject::WriteFailed();
    FProperties->WriteFailed();
}

void TskObject::SetRecordNew()
{
    TdbObject::SetRecordNew();
    BB = -1;
    ID = -1;
    HB = -1;
    if (FProperties)
        FProperties->Clear();
}

void TskObject::SetRecordDelete()
{
    TdbObject::SetRecordDelete();
    FProperties->SetRecordDelete();
}

void TskObject::SetRecordDeleted()
{
    SetRecordNew();
    TdbObject::SetRecordDeleted();
}

void TskObject::SetState(int8_t AState)
{
    if (STAT == AState)
        return;
    STAT = AState;
    SetRecordChanged(false);
    if (AState == 2)
        FProperties->SetState(2);
}

int32_t TskObject::WriteObjectState(TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    TdbParameterList p;
    p.Integer(QStringLiteral("OBB"), BB).Largeint(QStringLiteral("OID"), ID).Smallint(QStringLiteral("STAT"), STAT);
    try {
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKOP_SS"), p, AScript);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("SKOP_OP_SS"));
    }
}

int32_t TskObject::RunDeleteCalls(TskMeshvaultScript* AScript)
{
    AddObjectComment(AScript, QStringLiteral("\r\n-- Delete Object (%1 OBB=%2 OID=%3)"));
    try {
        TdbParameterList associate;
        associate.Integer(QStringLiteral("NOBB"), BB).Largeint(QStringLiteral("NOID"), ID);
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.SK_OAM_D"), associate, AScript,
                             TdbScriptForm::TextLine, ObjectDeleteCallTimeout);
        TdbParameterList key;
        key.Integer(QStringLiteral("OBB"), BB).Largeint(QStringLiteral("OID"), ID);
        for (const char16_t* procedure : kObjectDeletes)
            RunOrAppendProcedure(FMeshvaultConnection, QString::fromUtf16(procedure), key, AScript,
                                 TdbScriptForm::TextLine, ObjectDeleteCallTimeout);
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("D"));
    }
    SetRecordDelete();
    return 1;
}

int32_t TskObject::Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    const TdbRecordState state = RecordState();
    if ((state != drsSync && state != drsChanged && state != drsDelete) || Key().IsUndefinedKey())
        return 1;
    if (FObjectType->History() != 1)
        return RunDeleteCalls(AScript);
    TskObjectPropertyValueDateTime now;
    int32_t result = FMeshvaultConnection->CurrentDateTimeUTC(now);
    if (result != 1)
        return result;
    SetState(2);
    result = WriteObjectState(AScript);
    if (result == 1)
        result = WriteWithScript(now, AWriterKey, AScript, ObjectWriteAll);
    SetRecordDelete();
    return result;
}

int32_t TskObject::DeleteComplete(const TskObjectKey& AWriterKey)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    ClearMessages();
    TskMeshvaultScript script;
    int32_t result = Delete(AWriterKey, &script);
    if (result != 1 || script.isEmpty())
        return result;
    try {
        if (FileDumpLogger)
            FileDumpLogger->DumpData(QStringLiteral("ObjectDelete.txt"), static_cast<const TWideStringList&>(script));
        ExecuteMeshvaultScript(FMeshvaultConnection, script, ObjectDeleteTimeout);
        WriteSucceeded();
    } catch (const std::exception& E) {
        ClearNewIDs();
        result = HandleException(E, QStringLiteral("WC"));
    }
    return result;
}

int32_t TskObject::DeleteUsingFQOTPSSet(TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    const TdbRecordState state = RecordState();
    if ((state != drsSync && state != drsChanged && state != drsDelete) || Key().IsUndefinedKey())
        return 1;
    if (FObjectType->History() == 1) {
        AddMessage(QStringLiteral("Object can not be deleted using FQOTPS Set!"), QStringLiteral("SKO_D_SO_FQOTPS1"));
        return ObjectFQOTPSDeleteRefused;
    }
    AddObjectComment(AScript, QStringLiteral("\r\n-- Delete Object (%1 OBB=%2 OID=%3)"));
    TdbParameterList p;
    p.Integer(QStringLiteral("OBB"), BB)
        .Largeint(QStringLiteral("OID"), ID)
        .Integer(QStringLiteral("DAT"), FDateTimeUTC.Date)
        .Integer(QStringLiteral("TIM"), FDateTimeUTC.Time);
    try {
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKO_D_SO_FQOTPS"), p, AScript,
                             TdbScriptForm::TextLine, ObjectDeleteCallTimeout);
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("SKO_D_SO_FQOTPS2"));
    }
    SetRecordDelete();
    return 1;
}

int32_t TskObject::Archive(const TskObjectKey& AWriterKey)
{
    TskObjectPropertyValueDateTime now;
    int32_t result = FMeshvaultConnection->CurrentDateTimeUTC(now);
    if (result != 1)
        return result;
    SetState(0);
    result = WriteObjectState(nullptr);
    if (result == 1)
        result = WriteWithScript(now, AWriterKey, nullptr, ObjectWriteAll);
    return result;
}

int32_t TskObject::ClaimLock(int32_t ATimeout)
{
    return FMeshvaultConnection->GetAppLock(KeyToMeshvaultLockIdentifier(Key()), ATimeout, QStringLiteral("Transaction"));
}

int32_t TskObject::ResolveNewPropertyKeys(bool AClaimLock)
{
    bool hasNewKeyedProperty = false;
    for (int32_t i = 0; i < FProperties->Count(); ++i) {
        const TskObjectProperty* property = FProperties->ItemsByIndex(i);
        hasNewKeyedProperty |= property->TdbBaseObject::RecordState() == drsNew && !property->Key().IsUndefinedKey();
    }
    if (!hasNewKeyedProperty)
        return 1;
    if (AClaimLock) {
        const int32_t locked = ClaimLock(ResolveKeysLockTimeout);
        if (locked != 1 && locked != 2000 && locked != 2001)
            return locked;
    }
    try {
        TdbParameterList p;
        p.Integer(QStringLiteral("OBB"), BB).Largeint(QStringLiteral("OID"), ID);
        p.Integer(QStringLiteral("HOBB"), FMeshvaultConnection->HomeOrganizationKey.Birthbase)
            .Largeint(QStringLiteral("HOID"), FMeshvaultConnection->HomeOrganizationKey.Identifier);
        const std::unique_ptr<TskMeshvaultADOStoredProc> procedure =
            PreparedProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKO_OP_R"), p);
        procedure->Command().setCommandTimeout(PropertyKeysTimeout);
        procedure->Open();
        const int32_t result = FProperties->TakeOverPropertyKeys(procedure->Dataset());
        procedure->Close();
        return result;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("RPI"));
    }
}

bool TskObject::GetVersionDateTimes(QList<TskObjectPropertyValueDateTime>& AMutationDateTimes) const
{
    AMutationDateTimes.clear();
    return FProperties->GetVersionDateTimes(AMutationDateTimes);
}
