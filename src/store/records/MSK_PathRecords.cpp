#include "MSK_PathRecords.h"

// ---------------------------------------------------------------------------------------
// TdbFullQualifiedObjectTypePropertySet

TdbFullQualifiedObjectTypePropertySet::TdbFullQualifiedObjectTypePropertySet(
    TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbFullQualifiedObjectTypePropertySet::Reset()
{
    static_cast<TdbFullQualifiedObjectTypePropertySetFields&>(*this) = TdbFullQualifiedObjectTypePropertySetFields();
    SetRecordNew();
}

void TdbFullQualifiedObjectTypePropertySet::Assign(const TdbFullQualifiedObjectTypePropertySet& Source)
{
    AssignRecordState(Source);
    static_cast<TdbFullQualifiedObjectTypePropertySetFields&>(*this) = Source;
}

int32_t TdbFullQualifiedObjectTypePropertySet::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        SBB = R.Integer(QStringLiteral("FQOTPS_SBB"));
        SID = R.Integer(QStringLiteral("FQOTPS_SID"));
    });
}

// ---------------------------------------------------------------------------------------
// TdbFullQualifiedObjectTypeProperty

TdbFullQualifiedObjectTypeProperty::TdbFullQualifiedObjectTypeProperty(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbFullQualifiedObjectTypeProperty::Reset()
{
    static_cast<TdbFullQualifiedObjectTypePropertyFields&>(*this) = TdbFullQualifiedObjectTypePropertyFields();
    SetRecordNew();
}

void TdbFullQualifiedObjectTypeProperty::Assign(const TdbFullQualifiedObjectTypeProperty& Source)
{
    AssignRecordState(Source);
    static_cast<TdbFullQualifiedObjectTypePropertyFields&>(*this) = Source;
}

int32_t TdbFullQualifiedObjectTypeProperty::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"),
                         [this](const TdbRowReader& R) { ID = R.Integer(QStringLiteral("FQOTPS_ID")); });
}

// ---------------------------------------------------------------------------------------
// TdbFullQualifiedObjectTypePropertyItem

TdbFullQualifiedObjectTypePropertyItem::TdbFullQualifiedObjectTypePropertyItem(
    TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbFullQualifiedObjectTypePropertyItem::Reset()
{
    static_cast<TdbFullQualifiedObjectTypePropertyItemFields&>(*this) = TdbFullQualifiedObjectTypePropertyItemFields();
    SetRecordNew();
}

void TdbFullQualifiedObjectTypePropertyItem::Assign(const TdbFullQualifiedObjectTypePropertyItem& Source)
{
    AssignRecordState(Source);
    static_cast<TdbFullQualifiedObjectTypePropertyItemFields&>(*this) = Source;
}

int32_t TdbFullQualifiedObjectTypePropertyItem::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        SBB = R.Integer(QStringLiteral("FQOTPS_SBB"));
        SID = R.Integer(QStringLiteral("FQOTPS_SID"));
        ID = R.Integer(QStringLiteral("FQOTPS_ID"));
        ORDR = R.Smallint(QStringLiteral("FQOTPS_ORDR"));
        OTPBB = R.Integer(QStringLiteral("FQOTPS_OTPBB"));
        OTPID = R.Integer(QStringLiteral("FQOTPS_OTPID"));
        OTBB = R.Integer(QStringLiteral("FQOTPS_OTBB"));
        OTID = R.Integer(QStringLiteral("FQOTPS_OTID"));
        DIR = R.Code(QStringLiteral("FQOTPS_DIR"));
        SUBSBB = R.Integer(QStringLiteral("FQOTPS_SUBSBB"));
        SUBSID = R.Integer(QStringLiteral("FQOTPS_SUBSID"));
    });
}

int32_t TdbFullQualifiedObjectTypePropertyItem::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, FullQualifiedObjectTypePropertyItemWriteFailed))
        return *early;
    if (FirstFailedValidation(
            *this, {{IsUndefinedPair(SBB, SID), u"W1", u"FullQualifiedObjectTypePropertySet Key is missing"},
                    {ID == -1, u"W2", u"FullQualifiedObjectTypePropertySetItemID is missing"},
                    {ORDR == -1, u"W3", u"FullQualifiedObjectTypePropertySetItem order is missing"},
                    {IsUndefinedPair(OTPBB, OTPID), u"W4", u"ObjectTypeProperty Key is missing"}}))
        return FullQualifiedObjectTypePropertyItemWriteFailed;
    TdbParameterList p;
    p.Integer(QStringLiteral("SBB"), SBB)
        .Integer(QStringLiteral("SID"), SID)
        .Integer(QStringLiteral("ID"), ID)
        .Smallint(QStringLiteral("ORDR"), ORDR)
        .Integer(QStringLiteral("OTPBB"), OTPBB)
        .Integer(QStringLiteral("OTPID"), OTPID)
        .IntegerPair(QStringLiteral("OTBB"), QStringLiteral("OTID"), OTBB, OTID)
        .SmallintOrNull(QStringLiteral("DIR"), DIR)
        .IntegerPair(QStringLiteral("SUBSBB"), QStringLiteral("SUBSID"), SUBSBB, SUBSID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.FQOTPS_W"), p, AScript, QStringLiteral("W2"));
}
