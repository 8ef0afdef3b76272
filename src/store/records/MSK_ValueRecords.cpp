#include "MSK_ValueRecords.h"

#include "MSK_MeshvaultConnection.h"

using kvp::db::ftFloat;
using kvp::db::ftLargeint;

namespace {

bool IsValueKeyIncomplete(int32_t AOPVOPBB, int64_t AOPVOPID, int32_t AOPVDAT, int32_t AOPVTIM)
{
    return AOPVOPBB == -1 || AOPVOPID == -1 || AOPVDAT == -1 || AOPVTIM == -1;
}

// The value's identity as the translation and file procedures name it.
void AddValueKey(TdbParameterList& AParameters, const QString& ABBName, const QString& AIDName, int32_t AOPVOPBB,
                 int64_t AOPVOPID, int32_t AOPVDAT, int32_t AOPVTIM)
{
    AParameters.Integer(ABBName, AOPVOPBB)
        .Largeint(AIDName, AOPVOPID)
        .Integer(QStringLiteral("OPVDAT"), AOPVDAT)
        .Integer(QStringLiteral("OPVTIM"), AOPVTIM);
}

QVariant ValueOrNull(bool ASend, const QVariant& AValue)
{
    return ASend ? AValue : QVariant();
}

// The time half of a file time as the signed 32-bit integer of its bits, and back.
int32_t TimeHalfToColumn(uint32_t AHalf)
{
    return int32_t(AHalf);
}

uint32_t TimeHalfFromColumn(const TdbRowReader& R, const QString& AColumn)
{
    // The low 32 bits, whether the store answers with the signed or the unsigned form.
    return uint32_t(uint64_t(R.Largeint(AColumn, 0)));
}

}  // namespace

QString PropertyKindValueColumn(uint8_t AKind)
{
    switch (AKind) {
    case PropertyKindNumber:
    case PropertyKindCounter: return QStringLiteral("VFLT");
    case PropertyKindDateTime: return QStringLiteral("VDAT");
    case PropertyKindChoice:
    case PropertyKindChoiceAlternative:
    case PropertyKindMultiChoice: return QStringLiteral("VCHC");
    default: return QString();
    }
}

// ---------------------------------------------------------------------------------------
// TdbObjectPropertyValue

TdbObjectPropertyValue::TdbObjectPropertyValue(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectPropertyValue::Reset()
{
    static_cast<TdbObjectPropertyValueFields&>(*this) = TdbObjectPropertyValueFields();
    SetRecordNew();
}

void TdbObjectPropertyValue::Assign(const TdbObjectPropertyValue& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectPropertyValueFields&>(*this) = Source;
}

void TdbObjectPropertyValue::WriteSucceeded()
{
    TdbBaseObject::WriteSucceeded();
    FOriginalSTAT = STAT;
}

int32_t TdbObjectPropertyValue::ReadFromDataSet(const kvp::db::Dataset& ADataSet, bool)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        OPBB = R.Integer(QStringLiteral("OPV_OPBB"));
        OPID = R.Largeint(QStringLiteral("OPV_OPID"));
        DAT = R.Integer(QStringLiteral("OPV_DAT"));
        TIM = R.Integer(QStringLiteral("OPV_TIM"));
        OTPBB = R.Integer(QStringLiteral("OPV_OTPBB"));
        OTPID = R.Integer(QStringLiteral("OPV_OTPID"));
        HOBB = R.Integer(QStringLiteral("OPV_HOBB"));
        HOID = R.Largeint(QStringLiteral("OPV_HOID"));
        STAT = R.Code(QStringLiteral("OPV_STAT"));
        FOriginalSTAT = STAT;
        OBB = R.Integer(QStringLiteral("OPV_OBB"));
        OID = R.Largeint(QStringLiteral("OPV_OID"));
        VFLT = R.Float(QStringLiteral("OPV_VFLT"), -1.0);
        VDAT = R.Float(QStringLiteral("OPV_VDAT"), -1.0);
        VCHC = R.Largeint(QStringLiteral("OPV_VCHC"));
    });
}

int32_t TdbObjectPropertyValue::Read(bool AFlag)
{
    TdbParameterList key;
    key.Integer(QStringLiteral("OPBB"), OPBB)
        .Largeint(QStringLiteral("OPID"), OPID)
        .Integer(QStringLiteral("OPVDAT"), DAT)
        .Integer(QStringLiteral("OPVTIM"), TIM);
    return ReadRecordByKey(*this, QStringLiteral("dbo.OPV_R"), key, ObjectPropertyValueReadFailed,
                           [this, AFlag](const kvp::db::Dataset& D) { return ReadFromDataSet(D, AFlag); });
}

int32_t TdbObjectPropertyValue::Write(uint8_t AKind, TskMeshvaultScript* AScript, bool AForce)
{
    if (const auto early = BeginRecordWrite(*this, ObjectPropertyValueWriteFailed))
        return *early;
    if (FirstFailedValidation(*this, {{IsUndefinedPair(OPBB, OPID), u"W1", u"ObjectProperty key is missing"},
                                      {IsUndefinedPair(OTPBB, OTPID), u"W2", u"ObjectTypeProperty key is missing"},
                                      {IsUndefinedPair(HOBB, HOID), u"W3", u"HomeOrganization key is missing"},
                                      {DAT == -1 || TIM == -1, u"W4", u"Date and/or Time is not defined"},
                                      {STAT == -1, u"W5", u"Status is not defined"},
                                      {IsUndefinedPair(OBB, OID), u"W6", u"Object key is missing"}}))
        return ObjectPropertyValueWriteFailed;
    // Only a set value carries its value, and only in the column of its kind.
    const QString column = STAT == 1 ? PropertyKindValueColumn(AKind) : QString();
    TdbParameterList p;
    p.Integer(QStringLiteral("OPBB"), OPBB)
        .Largeint(QStringLiteral("OPID"), OPID)
        .Integer(QStringLiteral("OPVDAT"), DAT)
        .Integer(QStringLiteral("OPVTIM"), TIM)
        .Integer(QStringLiteral("OTPBB"), OTPBB)
        .Integer(QStringLiteral("OTPID"), OTPID)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Integer(QStringLiteral("STAT"), STAT)
        .Integer(QStringLiteral("OBB"), OBB)
        .Largeint(QStringLiteral("OID"), OID)
        .Add(QStringLiteral("VFLT"), ftFloat, 0, ValueOrNull(column == QLatin1String("VFLT"), VFLT))
        .Add(QStringLiteral("VDAT"), ftFloat, 0, ValueOrNull(column == QLatin1String("VDAT"), VDAT))
        .Add(QStringLiteral("VCHC"), ftLargeint, 0, ValueOrNull(column == QLatin1String("VCHC"), qint64(VCHC)))
        .Boolean(QStringLiteral("FRC"), AForce);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.OPV_WN"), p, AScript, QStringLiteral("W7"),
                                TdbScriptForm::TextLine, ObjectPropertyValueWriteTimeout);
}

// ---------------------------------------------------------------------------------------
// TdbVirtualObjectTypePropertyValue

TdbVirtualObjectTypePropertyValue::TdbVirtualObjectTypePropertyValue(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbVirtualObjectTypePropertyValue::Reset()
{
    static_cast<TdbVirtualObjectTypePropertyValueFields&>(*this) = TdbVirtualObjectTypePropertyValueFields();
    SetRecordNew();
}

void TdbVirtualObjectTypePropertyValue::Assign(const TdbVirtualObjectTypePropertyValue& Source)
{
    AssignRecordState(Source);
    static_cast<TdbVirtualObjectTypePropertyValueFields&>(*this) = Source;
}

int32_t TdbVirtualObjectTypePropertyValue::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        VOTBB = R.Integer(QStringLiteral("VOTPV_VOTBB"));
        VOTID = R.Integer(QStringLiteral("VOTPV_VOTID"));
        OTPBB = R.Integer(QStringLiteral("VOTPV_OTPBB"));
        OTPID = R.Integer(QStringLiteral("VOTPV_OTPID"));
        VFLT = R.Float(QStringLiteral("VOTPV_VFLT"), -1.0);
        VDAT = R.Float(QStringLiteral("VOTPV_VDAT"), -1.0);
    });
}

int32_t TdbVirtualObjectTypePropertyValue::Read()
{
    TdbParameterList key;
    key.Integer(QStringLiteral("VOTBB"), VOTBB)
        .Integer(QStringLiteral("VOTID"), VOTID)
        .Integer(QStringLiteral("OTPBB"), OTPBB)
        .Integer(QStringLiteral("OTPID"), OTPID);
    return ReadRecordByKey(*this, QStringLiteral("dbo.VOTPV_R"), key, VirtualObjectTypePropertyValueReadFailed,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbVirtualObjectTypePropertyValue::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, VirtualObjectTypePropertyValueWriteFailed))
        return *early;
    if (FirstFailedValidation(*this,
                              {{IsUndefinedPair(VOTBB, VOTID), u"W1", u"VirtualObjectType key is missing"},
                               {IsUndefinedPair(OTPBB, OTPID), u"W2", u"ObjectTypeProperty key is missing"}}))
        return VirtualObjectTypePropertyValueWriteFailed;
    TdbParameterList p;
    p.Integer(QStringLiteral("VOTBB"), VOTBB)
        .Integer(QStringLiteral("VOTID"), VOTID)
        .Integer(QStringLiteral("OTPBB"), OTPBB)
        .Integer(QStringLiteral("OTPID"), OTPID)
        .Float(QStringLiteral("VFLT"), VFLT)
        .Float(QStringLiteral("VDAT"), VDAT);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.VOTPV_W"), p, AScript, QStringLiteral("W3"));
}

// ---------------------------------------------------------------------------------------
// TdbObjectPropertyValueTextTranslation

TdbObjectPropertyValueTextTranslation::TdbObjectPropertyValueTextTranslation(
    TskMeshvaultConnection* AMeshvaultConnection, TdbObjectPropertyValueTextTranslationType ATextTranslationType)
    : TdbBaseObject(AMeshvaultConnection), TextTranslationType(ATextTranslationType)
{
    Reset();
}

void TdbObjectPropertyValueTextTranslation::Reset()
{
    static_cast<TdbObjectPropertyValueTextTranslationFields&>(*this) = TdbObjectPropertyValueTextTranslationFields();
    SetRecordNew();
}

void TdbObjectPropertyValueTextTranslation::Assign(const TdbObjectPropertyValueTextTranslation& Source)
{
    AssignRecordState(Source);
    TextTranslationType = Source.TextTranslationType;
    static_cast<TdbObjectPropertyValueTextTranslationFields&>(*this) = Source;
}

void TdbObjectPropertyValueTextTranslation::ReadValueKey(const TdbRowReader& R)
{
    OPVOPBB = R.Integer(QStringLiteral("OPVTT_OPVOPBB"));
    OPVOPID = R.Largeint(QStringLiteral("OPVTT_OPVOPID"));
    OPVDAT = R.Integer(QStringLiteral("OPVTT_OPVDAT"));
    OPVTIM = R.Integer(QStringLiteral("OPVTT_OPVTIM"));
    LANG = R.Integer(QStringLiteral("OPVTT_LANG"));
}

int32_t TdbObjectPropertyValueTextTranslation::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    const TdbRecordState stateBefore = RecordState();
    bool typesMismatch = false;
    const int32_t result = ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [&](const TdbRowReader& R) {
        ReadValueKey(R);
        if (TextTranslationType == tttLong) {
            const bool noLongText = R.IsNull(QStringLiteral("OPVTT_LTID"));
            LTID = noLongText ? -2 : R.Largeint(QStringLiteral("OPVTT_LTID"));
            STID = -1;
            TXT = noLongText ? QString() : R.Text(QStringLiteral("OPVTT_TXT"));
            FMT = noLongText ? int8_t(-1) : R.Code(QStringLiteral("OPVTT_FMT"));
            return;
        }
        if (R.IsNull(QStringLiteral("OPVTT_STID"))) {
            typesMismatch = true;
            return;
        }
        LTID = -1;
        STID = R.Largeint(QStringLiteral("OPVTT_STID"));
        TXT = R.Text(QStringLiteral("OPVTT_TXT"));
    });
    if (!typesMismatch)
        return result;
    FRecordState = stateBefore;
    AddMessage(QStringLiteral("Text Translation types do not match"), QStringLiteral("RFD2"));
    return ObjectPropertyValueTextTranslationReadFromDataSetFailed;
}

int32_t TdbObjectPropertyValueTextTranslation::Read()
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (IsValueKeyIncomplete(OPVOPBB, OPVOPID, OPVDAT, OPVTIM)) {
        AddMessage(QStringLiteral("ObjectPropertyValue is not available"), QStringLiteral("R"));
        return ObjectPropertyValueTextTranslationReadFailed;
    }
    TdbParameterList key;
    AddValueKey(key, QStringLiteral("OPVOPBB"), QStringLiteral("OPVOPID"), OPVOPBB, OPVOPID, OPVDAT, OPVTIM);
    key.Integer(QStringLiteral("LANG"), LANG);
    bool rowSeen = false;
    const int32_t result = ReadRecordByKey(*this, QStringLiteral("dbo.OPVTT_R"), key,
                                           mvrcObjectPropertyValueLanguageUnavailable,
                                           [&](const kvp::db::Dataset& D) {
                                               rowSeen = true;
                                               return ReadFromDataSet(D);
                                           });
    // No translation in this language: the record keeps its text and counts as read.
    if (!rowSeen && result == mvrcObjectPropertyValueLanguageUnavailable)
        SetRecordSync();
    return result;
}

int32_t TdbObjectPropertyValueTextTranslation::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectPropertyValueTextTranslationWriteFailed))
        return *early;
    if (FirstFailedValidation(
            *this, {{IsValueKeyIncomplete(OPVOPBB, OPVOPID, OPVDAT, OPVTIM), u"W1", u"ObjectPropertyValue key is missing"},
                    {LANG == -1, u"W2", u"Language is missing"},
                    {TXT.isEmpty(), u"W3", u"Text is missing"}}))
        return ObjectPropertyValueTextTranslationWriteFailed;
    const bool isNew = RecordState() == drsNew;
    const bool isShort = TextTranslationType == tttShort;
    TdbParameterList text;
    QString textProcedure;
    if (isShort) {
        textProcedure = isNew ? QStringLiteral("dbo.OPVTT_WN_ST") : QStringLiteral("dbo.OPVTT_WU_ST");
        text.Largeint(QStringLiteral("STID"), STID).WideString(QStringLiteral("TXT"), TXT, 450);
    } else {
        textProcedure = isNew ? QStringLiteral("dbo.OPVTT_WN_LT") : QStringLiteral("dbo.OPVTT_WU_LT");
        text.Largeint(QStringLiteral("LTID"), LTID)
            .WideString(QStringLiteral("TXT"), TXT, 2147483647)
            .Shortint(QStringLiteral("FMT"), FMT);
    }
    const int32_t result = WriteRecordProcedure(*this, textProcedure, text, AScript, QStringLiteral("W4"));
    if (result != 1 || !isNew)
        return result;
    TdbParameterList translation;
    AddValueKey(translation, QStringLiteral("OPBB"), QStringLiteral("OPID"), OPVOPBB, OPVOPID, OPVDAT, OPVTIM);
    translation.Integer(QStringLiteral("LANG"), LANG)
        .Add(QStringLiteral("STID"), ftLargeint, 0, ValueOrNull(isShort, qint64(STID)))
        .Add(QStringLiteral("LTID"), ftLargeint, 0, ValueOrNull(!isShort, qint64(LTID)));
    return WriteRecordProcedure(*this, QStringLiteral("dbo.OPVTT_WN"), translation, AScript, QStringLiteral("W4"));
}

// ---------------------------------------------------------------------------------------
// TdbObjectPropertyValueWindowsFile

TdbObjectPropertyValueWindowsFile::TdbObjectPropertyValueWindowsFile(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectPropertyValueWindowsFile::Reset()
{
    static_cast<TdbObjectPropertyValueWindowsFileFields&>(*this) = TdbObjectPropertyValueWindowsFileFields();
    SetRecordNew();
}

void TdbObjectPropertyValueWindowsFile::Assign(const TdbObjectPropertyValueWindowsFile& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectPropertyValueWindowsFileFields&>(*this) = Source;
}

int32_t TdbObjectPropertyValueWindowsFile::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        OPVOPBB = R.Integer(QStringLiteral("OPVWF_OPVOPBB"));
        OPVOPID = R.Largeint(QStringLiteral("OPVWF_OPVOPID"));
        OPVDAT = R.Integer(QStringLiteral("OPVWF_OPVDAT"));
        OPVTIM = R.Integer(QStringLiteral("OPVWF_OPVTIM"));
        STAT = R.Code(QStringLiteral("OPVWF_STAT"));
        SIZE = R.Largeint(QStringLiteral("OPVWF_SIZE"), 0);
        CTL = TimeHalfFromColumn(R, QStringLiteral("OPVWF_CTL"));
        CTH = TimeHalfFromColumn(R, QStringLiteral("OPVWF_CTH"));
        LWTL = TimeHalfFromColumn(R, QStringLiteral("OPVWF_LWTL"));
        LWTH = TimeHalfFromColumn(R, QStringLiteral("OPVWF_LWTH"));
        FNAM = R.Text(QStringLiteral("OPVWF_FNAM"));
        FID = R.Largeint(QStringLiteral("OPVWF_FID"));
    });
}

int32_t TdbObjectPropertyValueWindowsFile::Read()
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (IsValueKeyIncomplete(OPVOPBB, OPVOPID, OPVDAT, OPVTIM))
        return mvrcObjectPropertyValueNotAvailable;
    TdbParameterList key;
    AddValueKey(key, QStringLiteral("OPVOPBB"), QStringLiteral("OPVOPID"), OPVOPBB, OPVOPID, OPVDAT, OPVTIM);
    return ReadRecordByKey(*this, QStringLiteral("dbo.OPVWF_R"), key, mvrcObjectPropertyValueNotAvailable,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObjectPropertyValueWindowsFile::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectPropertyValueWindowsFileWriteFailed))
        return *early;
    if (FirstFailedValidation(
            *this, {{IsValueKeyIncomplete(OPVOPBB, OPVOPID, OPVDAT, OPVTIM), u"W1", u"ObjectPropertyValue key is missing"},
                    {STAT == -1, u"W2", u"Status is undefined"}}))
        return ObjectPropertyValueWindowsFileWriteFailed;
    TdbParameterList p;
    AddValueKey(p, QStringLiteral("OPVOPBB"), QStringLiteral("OPVOPID"), OPVOPBB, OPVOPID, OPVDAT, OPVTIM);
    p.Smallint(QStringLiteral("STAT"), STAT)
        .Largeint(QStringLiteral("SIZE"), SIZE)
        .Integer(QStringLiteral("CTL"), TimeHalfToColumn(CTL))
        .Integer(QStringLiteral("CTH"), TimeHalfToColumn(CTH))
        .Integer(QStringLiteral("LWTL"), TimeHalfToColumn(LWTL))
        .Integer(QStringLiteral("LWTH"), TimeHalfToColumn(LWTH))
        .WideString(QStringLiteral("FNAM"), FNAM, 450)
        .LargeintOrNull(QStringLiteral("FID"), FID);
    const QString procedure = RecordState() == drsNew ? QStringLiteral("dbo.OPVWF_WN") : QStringLiteral("dbo.OPVWF_WU");
    return WriteRecordProcedure(*this, procedure, p, AScript, QStringLiteral("W5"));
}
