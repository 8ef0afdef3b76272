#include "MSK_PropertyTypeRecords.h"

#include "MSK_MeshvaultConnection.h"

#include <limits>

int16_t AcceptedPropertySubType(int8_t AType, int16_t ASubType)
{
    auto within = [ASubType](int16_t ALow, int16_t AHigh) { return ASubType >= ALow && ASubType <= AHigh; };
    bool accepted = false;
    switch (AType) {
    case 0: accepted = within(0, 3); break;
    case 1: accepted = ASubType >= 1000; break;
    case 2: accepted = within(20, 22); break;
    case 3: accepted = within(30, 31); break;
    case 4: accepted = within(40, 41); break;
    case 9: accepted = within(90, 91); break;
    case 11: accepted = within(10, 13); break;
    default: break;
    }
    return accepted ? ASubType : int16_t(-1);
}

// ---------------------------------------------------------------------------------------
// TdbObjectTypePropertyType

TdbObjectTypePropertyType::TdbObjectTypePropertyType(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectTypePropertyType::Reset()
{
    static_cast<TdbObjectTypePropertyTypeFields&>(*this) = TdbObjectTypePropertyTypeFields();
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    SetRecordNew();
}

void TdbObjectTypePropertyType::Assign(const TdbObjectTypePropertyType& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectTypePropertyTypeFields&>(*this) = Source;
}

bool TdbObjectTypePropertyType::WriteSystemClassOTPT()
{
    return false;
}

int32_t TdbObjectTypePropertyType::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        BB = R.Integer(QStringLiteral("OTPT_BB"));
        ID = R.Integer(QStringLiteral("OTPT_ID"));
        HB = R.Integer(QStringLiteral("OTPT_HB"));
        HOBB = R.Integer(QStringLiteral("OTPT_HOBB"));
        HOID = R.Largeint(QStringLiteral("OTPT_HOID"));
        TYP = R.Code(QStringLiteral("OTPT_TYP"));
        STYP = AcceptedPropertySubType(TYP, R.Smallint(QStringLiteral("OTPT_STYP")));
        CLSS = R.Code(QStringLiteral("OTPT_CLSS"));
        TBB = R.Integer(QStringLiteral("OTPT_TBB"));
        TID = R.Integer(QStringLiteral("OTPT_TID"));
        PROP = R.Text(QStringLiteral("OTPT_PROP"));
        VTYP = R.Code(QStringLiteral("OTPT_VTYP"));
        GVBB = R.Integer(QStringLiteral("OTPT_GVBB"));
        GVID = R.Integer(QStringLiteral("OTPT_GVID"));
        OTBB = R.Integer(QStringLiteral("OTPT_OTBB"));
        OTID = R.Integer(QStringLiteral("OTPT_OTID"));
        VOTBB = R.Integer(QStringLiteral("OTPT_VOTBB"));
        VOTID = R.Integer(QStringLiteral("OTPT_VOTID"));
        OTPBB = R.Integer(QStringLiteral("OTPT_OTPBB"));
        OTPID = R.Integer(QStringLiteral("OTPT_OTPID"));
    });
}

int32_t TdbObjectTypePropertyType::Read()
{
    TdbParameterList key;
    key.Integer(QStringLiteral("BB"), BB).Integer(QStringLiteral("ID"), ID);
    return ReadRecordByKey(*this, QStringLiteral("dbo.OTPT_R"), key, ObjectTypePropertyTypeReadFailed,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObjectTypePropertyType::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectTypePropertyTypeWriteFailed))
        return *early;
    const bool classWrites = CLSS == 1 || CLSS == 3 || CLSS == 4 || CLSS == 5;
    const bool systemOwned = HOBB == 0 && HOID == 0;
    if (FirstFailedValidation(
            *this, {{!classWrites && !WriteSystemClassOTPT(), u"W1", u"Only Custom class is allowed to write"},
                    {TYP == -1, u"W2", u"Type is not defined"},
                    {!systemOwned && !IsConnectionHomeOrganization(*this, HOBB, HOID), u"W4",
                     u"Home Organization mismatch"}}))
        return ObjectTypePropertyTypeWriteFailed;
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB)
        .Integer(QStringLiteral("ID"), ID)
        .Integer(QStringLiteral("HB"), HB)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Smallint(QStringLiteral("TYP"), TYP)
        .SmallintOrNull(QStringLiteral("STYP"), STYP)
        .Smallint(QStringLiteral("CLSS"), CLSS)
        .IntegerPair(QStringLiteral("TBB"), QStringLiteral("TID"), TBB, TID)
        .WideString(QStringLiteral("PROP"), PROP, std::numeric_limits<int32_t>::max(), true)
        .Smallint(QStringLiteral("VTYP"), VTYP)
        .IntegerPair(QStringLiteral("GVBB"), QStringLiteral("GVID"), GVBB, GVID)
        .IntegerPair(QStringLiteral("OTBB"), QStringLiteral("OTID"), OTBB, OTID)
        .IntegerPair(QStringLiteral("VOTBB"), QStringLiteral("VOTID"), VOTBB, VOTID)
        .IntegerPair(QStringLiteral("OTPBB"), QStringLiteral("OTPID"), OTPBB, OTPID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.OTPT_W"), p, AScript, QStringLiteral("W4"));
}

// ---------------------------------------------------------------------------------------
// TdbObjectTypePropertyTypeChoice

TdbObjectTypePropertyTypeChoice::TdbObjectTypePropertyTypeChoice(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
}

void TdbObjectTypePropertyTypeChoice::Assign(const TdbObjectTypePropertyTypeChoice& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectTypePropertyTypeChoiceFields&>(*this) = Source;
}

int32_t TdbObjectTypePropertyTypeChoice::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        OTPTBB = R.Integer(QStringLiteral("OTPTC_OTPTBB"));
        OTPTID = R.Integer(QStringLiteral("OTPTC_OTPTID"));
        ID = R.Integer(QStringLiteral("OTPTC_ID"));
        ORDR = R.Smallint(QStringLiteral("OTPTC_ORDR"));
        ENBL = R.Boolean(QStringLiteral("OTPTC_ENBL"), true);
        TBB = R.Integer(QStringLiteral("OTPTC_TBB"));
        TID = R.Integer(QStringLiteral("OTPTC_TID"));
    });
}

int32_t TdbObjectTypePropertyTypeChoice::Read()
{
    TdbParameterList key;
    key.Integer(QStringLiteral("OTPTBB"), OTPTBB)
        .Integer(QStringLiteral("OTPTID"), OTPTID)
        .Integer(QStringLiteral("ID"), ID);
    return ReadRecordByKey(*this, QStringLiteral("dbo.OTPTC_R"), key, ObjectTypePropertyTypeChoiceReadFailed,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObjectTypePropertyTypeChoice::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectTypePropertyTypeChoiceWriteFailed))
        return *early;
    if (FirstFailedValidation(*this,
                              {{IsUndefinedPair(OTPTBB, OTPTID), u"W1", u"ObjectTypePropertyType key is missing"},
                               {IsUndefinedPair(TBB, TID), u"W2", u"Text key is missing"},
                               {ID == -1, u"W3", u"Choice ID is missing"}}))
        return ObjectTypePropertyTypeChoiceWriteFailed;
    TdbParameterList p;
    p.Integer(QStringLiteral("OTPTBB"), OTPTBB)
        .Integer(QStringLiteral("OTPTID"), OTPTID)
        .Smallint(QStringLiteral("ID"), ID)
        .Smallint(QStringLiteral("ORDR"), ORDR)
        .Boolean(QStringLiteral("ENBL"), ENBL)
        .Integer(QStringLiteral("TBB"), TBB)
        .Integer(QStringLiteral("TID"), TID);
    const QString procedure = RecordState() == drsNew ? QStringLiteral("dbo.OTPTC_WN") : QStringLiteral("dbo.OTPTC_WU");
    return WriteRecordProcedure(*this, procedure, p, AScript, QStringLiteral("W4"));
}
