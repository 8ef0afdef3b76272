#include "MSK_LinkRecords.h"

#include "MSK_MeshvaultConnection.h"

namespace {

// The value key columns of a link row: APrefix + "OPVOPBB" and so on.
void ReadValueKey(const TdbRowReader& R, const QString& APrefix, TdbLinkValueKeyFields& AFields)
{
    AFields.OPVOPBB = R.Integer(APrefix + QStringLiteral("OPVOPBB"));
    AFields.OPVOPID = R.Largeint(APrefix + QStringLiteral("OPVOPID"));
    AFields.OPVDAT = R.Integer(APrefix + QStringLiteral("OPVDAT"));
    AFields.OPVTIM = R.Integer(APrefix + QStringLiteral("OPVTIM"));
}

// The value key as the link procedures name it.
TdbParameterList ValueKeyParameters(const TdbLinkValueKeyFields& AFields)
{
    TdbParameterList p;
    p.Integer(QStringLiteral("OPBB"), AFields.OPVOPBB)
        .Largeint(QStringLiteral("OPID"), AFields.OPVOPID)
        .Integer(QStringLiteral("OPVDAT"), AFields.OPVDAT)
        .Integer(QStringLiteral("OPVTIM"), AFields.OPVTIM);
    return p;
}

bool IsValueKeyIncomplete(const TdbLinkValueKeyFields& AFields)
{
    return AFields.OPVOPBB == -1 || AFields.OPVOPID == -1 || AFields.OPVDAT == -1 || AFields.OPVTIM == -1;
}

// An object-link row, for the link and for the reverse link alike.
int32_t ReadObjectLinkRow(TdbBaseObject& ARecord, TdbObjectLinkFields& AFields, const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(ARecord, ADataSet, QStringLiteral("RFD"), [&AFields](const TdbRowReader& R) {
        ReadValueKey(R, QStringLiteral("OPVOL_"), AFields);
        AFields.OBB = R.Integer(QStringLiteral("OPVOL_OBB"));
        AFields.OID = R.Largeint(QStringLiteral("OPVOL_OID"));
        AFields.LANG = R.Integer(QStringLiteral("OPVOL_LANG"));
        AFields.ORDR = R.Smallint(QStringLiteral("OPVOL_ORDR"));
        AFields.DAT = R.Integer(QStringLiteral("OPVOL_DAT"));
        AFields.TIM = R.Integer(QStringLiteral("OPVOL_TIM"));
    });
}

QString NewOrUpdate(const TdbBaseObject& ARecord, const QString& ATable)
{
    return ATable + (ARecord.RecordState() == drsNew ? QStringLiteral("_WN") : QStringLiteral("_WU"));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TdbObjectPropertyValueObjectLink

TdbObjectPropertyValueObjectLink::TdbObjectPropertyValueObjectLink(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
}

bool TdbObjectPropertyValueObjectLink::IsAppend() const
{
    return false;
}

void TdbObjectPropertyValueObjectLink::Assign(const TdbObjectPropertyValueObjectLink& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectLinkFields&>(*this) = Source;
}

int32_t TdbObjectPropertyValueObjectLink::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadObjectLinkRow(*this, *this, ADataSet);
}

int32_t TdbObjectPropertyValueObjectLink::Read()
{
    TdbParameterList key = ValueKeyParameters(*this);
    key.Integer(QStringLiteral("OBB"), OBB).Largeint(QStringLiteral("OID"), OID).Integer(QStringLiteral("LANG"), LANG);
    return ReadRecordByKey(*this, QStringLiteral("dbo.OPVOL_R"), key, ObjectLinkReadFailed,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObjectPropertyValueObjectLink::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectLinkWriteFailed))
        return *early;
    if (FirstFailedValidation(*this, {{IsValueKeyIncomplete(*this), u"W1", u"ObjectPropertyValue is missing"},
                                      {OBB == -1 || OID == -1, u"W2", u"Object key is missing"},
                                      {LANG == -1, u"W3", u"Language is missing"},
                                      {ORDR == -1, u"W4", u"Order is missing"}}))
        return ObjectLinkWriteFailed;
    const bool isNew = RecordState() == drsNew;
    TdbParameterList p = ValueKeyParameters(*this);
    p.Integer(QStringLiteral("OBB"), OBB)
        .Largeint(QStringLiteral("OID"), OID)
        .Integer(QStringLiteral("LANG"), LANG)
        .Smallint(QStringLiteral("ORDR"), ORDR)
        .IntegerOrNull(QStringLiteral("DAT"), DAT)
        .IntegerOrNull(QStringLiteral("TIM"), TIM);
    if (isNew)
        p.Smallint(QStringLiteral("APPEND"), IsAppend() ? 1 : 0);
    return WriteRecordProcedure(*this, NewOrUpdate(*this, QStringLiteral("dbo.OPVOL")), p, AScript,
                                QStringLiteral("W5"));
}

// ---------------------------------------------------------------------------------------
// TdbObjectPropertyValueReverseObjectLink

TdbObjectPropertyValueReverseObjectLink::TdbObjectPropertyValueReverseObjectLink(
    TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
}

void TdbObjectPropertyValueReverseObjectLink::Assign(const TdbObjectPropertyValueReverseObjectLink& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectLinkFields&>(*this) = Source;
}

int32_t TdbObjectPropertyValueReverseObjectLink::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadObjectLinkRow(*this, *this, ADataSet);
}

int32_t TdbObjectPropertyValueReverseObjectLink::Read()
{
    return 1;
}

int32_t TdbObjectPropertyValueReverseObjectLink::Write(TskMeshvaultScript*)
{
    return 1;
}

// ---------------------------------------------------------------------------------------
// TdbObjectPropertyValueObjectTypeLink

TdbObjectPropertyValueObjectTypeLink::TdbObjectPropertyValueObjectTypeLink(
    TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
}

void TdbObjectPropertyValueObjectTypeLink::Assign(const TdbObjectPropertyValueObjectTypeLink& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectTypeLinkFields&>(*this) = Source;
}

int32_t TdbObjectPropertyValueObjectTypeLink::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        ReadValueKey(R, QStringLiteral("OPVOTL_"), *this);
        OTBB = R.Integer(QStringLiteral("OPVOTL_OTBB"));
        OTID = R.Integer(QStringLiteral("OPVOTL_OTID"));
    });
}

int32_t TdbObjectPropertyValueObjectTypeLink::Read()
{
    TdbParameterList key = ValueKeyParameters(*this);
    key.Integer(QStringLiteral("OTBB"), OTBB).Integer(QStringLiteral("OTID"), OTID);
    return ReadRecordByKey(*this, QStringLiteral("dbo.OPVOTL_R"), key, ObjectTypeLinkReadFailed,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObjectPropertyValueObjectTypeLink::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectTypeLinkWriteFailed, TdbWriteStates::NewOnly))
        return *early;
    TdbParameterList p = ValueKeyParameters(*this);
    p.Integer(QStringLiteral("OTBB"), OTBB).Integer(QStringLiteral("OTID"), OTID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.OPVOTL_WN"), p, AScript, QStringLiteral("W"));
}

// ---------------------------------------------------------------------------------------
// TdbObjectPropertyValueObjectTypePropertyLink

TdbObjectPropertyValueObjectTypePropertyLink::TdbObjectPropertyValueObjectTypePropertyLink(
    TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
}

void TdbObjectPropertyValueObjectTypePropertyLink::Assign(const TdbObjectPropertyValueObjectTypePropertyLink& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectTypePropertyLinkFields&>(*this) = Source;
}

int32_t TdbObjectPropertyValueObjectTypePropertyLink::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        ReadValueKey(R, QStringLiteral("OPVOTPL_"), *this);
        OTPBB = R.Integer(QStringLiteral("OPVOTPL_OTPBB"));
        OTPID = R.Integer(QStringLiteral("OPVOTPL_OTPID"));
        ORDR = R.Smallint(QStringLiteral("OPVOTPL_ORDR"));
    });
}

int32_t TdbObjectPropertyValueObjectTypePropertyLink::Read()
{
    TdbParameterList key = ValueKeyParameters(*this);
    key.Integer(QStringLiteral("OTPBB"), OTPBB).Integer(QStringLiteral("OTPID"), OTPID);
    return ReadRecordByKey(*this, QStringLiteral("dbo.OPVOTPL_R"), key, ObjectTypePropertyLinkReadFailed,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObjectPropertyValueObjectTypePropertyLink::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectTypePropertyLinkWriteFailed))
        return *early;
    TdbParameterList p = ValueKeyParameters(*this);
    p.Integer(QStringLiteral("OTPBB"), OTPBB)
        .Integer(QStringLiteral("OTPID"), OTPID)
        .Smallint(QStringLiteral("ORDR"), ORDR);
    return WriteRecordProcedure(*this, NewOrUpdate(*this, QStringLiteral("dbo.OPVOTPL")), p, AScript,
                                QStringLiteral("W"));
}
