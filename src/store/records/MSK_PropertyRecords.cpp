#include "MSK_PropertyRecords.h"

#include "MSK_MeshvaultConnection.h"

// ---------------------------------------------------------------------------------------
// TdbObjectTypeProperty

TdbObjectTypeProperty::TdbObjectTypeProperty(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectTypeProperty::Reset()
{
    static_cast<TdbObjectTypePropertyFields&>(*this) = TdbObjectTypePropertyFields();
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    SetRecordNew();
}

void TdbObjectTypeProperty::Assign(const TdbObjectTypeProperty& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectTypePropertyFields&>(*this) = Source;
}

int32_t TdbObjectTypeProperty::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        BB = R.Integer(QStringLiteral("OTP_BB"));
        ID = R.Integer(QStringLiteral("OTP_ID"));
        OTBB = R.Integer(QStringLiteral("OTP_OTBB"));
        OTID = R.Integer(QStringLiteral("OTP_OTID"));
        HB = R.Integer(QStringLiteral("OTP_HB"));
        HOBB = R.Integer(QStringLiteral("OTP_HOBB"));
        HOID = R.Largeint(QStringLiteral("OTP_HOID"));
        CLSS = R.Code(QStringLiteral("OTP_CLSS"));
        TBB = R.Integer(QStringLiteral("OTP_TBB"));
        TID = R.Integer(QStringLiteral("OTP_TID"));
        R.Pair(QStringLiteral("OTP_STBB"), QStringLiteral("OTP_STID"), STBB, STID);
        R.Pair(QStringLiteral("OTP_DTBB"), QStringLiteral("OTP_DTID"), DTBB, DTID);
        OTPTBB = R.Integer(QStringLiteral("OTP_OTPTBB"));
        OTPTID = R.Integer(QStringLiteral("OTP_OTPTID"));
        PSID = R.Integer(QStringLiteral("OTP_PSID"));
    });
}

int32_t TdbObjectTypeProperty::Read()
{
    TdbParameterList key;
    key.Integer(QStringLiteral("BB"), BB).Integer(QStringLiteral("ID"), ID);
    return ReadRecordByKey(*this, QStringLiteral("dbo.OTP_R"), key, ObjectTypePropertyReadFailed,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObjectTypeProperty::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectTypePropertyWriteFailed))
        return *early;
    if (FirstFailedValidation(*this,
                              {{CLSS != 0 && CLSS != 5, u"W1", u"Only Custom class is allowed to write"},
                               {IsUndefinedPair(BB, ID), u"W2", u"ObjectTypeProperty key missing"},
                               {IsUndefinedPair(OTBB, OTID), u"W3", u"ObjectType key missing"},
                               {HB == -1, u"W4", u"HomeBase key missing"},
                               {IsUndefinedPair(TBB, TID), u"W5", u"Text key missing"},
                               {IsUndefinedPair(OTPTBB, OTPTID), u"W6", u"ObjectTypePropertyType key missing"},
                               {!IsConnectionHomeOrganization(*this, HOBB, HOID), u"W7", u"Home Organization mismatch"}}))
        return ObjectTypePropertyWriteFailed;
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB)
        .Integer(QStringLiteral("ID"), ID)
        .Integer(QStringLiteral("OTBB"), OTBB)
        .Integer(QStringLiteral("OTID"), OTID)
        .Integer(QStringLiteral("HB"), HB)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Smallint(QStringLiteral("CLSS"), CLSS)
        .Integer(QStringLiteral("TBB"), TBB)
        .Integer(QStringLiteral("TID"), TID)
        .IntegerPair(QStringLiteral("STBB"), QStringLiteral("STID"), STBB, STID)
        .IntegerPair(QStringLiteral("DTBB"), QStringLiteral("DTID"), DTBB, DTID)
        .Integer(QStringLiteral("OTPTBB"), OTPTBB)
        .Integer(QStringLiteral("OTPTID"), OTPTID)
        .IntegerOrNull(QStringLiteral("PSID"), PSID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.OTP_W"), p, AScript, QStringLiteral("W6"));
}

// ---------------------------------------------------------------------------------------
// TdbObjectTypePropertyOptions

TdbObjectTypePropertyOptions::TdbObjectTypePropertyOptions(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectTypePropertyOptions::Reset()
{
    static_cast<TdbObjectTypePropertyOptionsFields&>(*this) = TdbObjectTypePropertyOptionsFields();
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    LANG = MeshvaultConnection()->GetLanguage();
    SetRecordNew();
}

void TdbObjectTypePropertyOptions::Assign(const TdbObjectTypePropertyOptions& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectTypePropertyOptionsFields&>(*this) = Source;
}

int32_t TdbObjectTypePropertyOptions::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        OTBB = R.Integer(QStringLiteral("OTPO_OTBB"));
        OTID = R.Integer(QStringLiteral("OTPO_OTID"));
        OTPBB = R.Integer(QStringLiteral("OTPO_OTPBB"));
        OTPID = R.Integer(QStringLiteral("OTPO_OTPID"));
        HOBB = R.Integer(QStringLiteral("OTPO_HOBB"));
        HOID = R.Largeint(QStringLiteral("OTPO_HOID"));
        HB = R.Integer(QStringLiteral("OTPO_HB"));
        STAT = R.Code(QStringLiteral("OTPO_STAT"));
        VSBL = R.Code(QStringLiteral("OTPO_VSBL"));
        MAND = R.Code(QStringLiteral("OTPO_MAND"));
        LCK = R.Code(QStringLiteral("OTPO_LCK"));
        LST = R.Code(QStringLiteral("OTPO_LST"));
        VTYP = R.Code(QStringLiteral("OTPO_VTYP"), 0);  // a missing value type is the ordinary one
        LANG = R.Integer(QStringLiteral("OTPO_LANG"));
        HIST = R.Code(QStringLiteral("OTPO_HIST"));
        PROP = R.Text(QStringLiteral("OTPO_PROP"));
    });
}

int32_t TdbObjectTypePropertyOptions::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectTypePropertyOptionsWriteFailed))
        return *early;
    if (FirstFailedValidation(*this, {{IsUndefinedPair(OTBB, OTID), u"W1", u"ObjectType Key is missing"},
                                      {IsUndefinedPair(OTPBB, OTPID), u"W2", u"ObjectTypeProperty Key is missing"},
                                      {HB == -1, u"W3", u"HomeBase key is missing"},
                                      {MAND == 1 && VSBL != 1, u"W4",
                                       u"A Mandatory Foreced ObjectTypeProperty must be visible"}}))
        return ObjectTypePropertyOptionsWriteFailed;
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    TdbParameterList p;
    p.Integer(QStringLiteral("OTBB"), OTBB)
        .Integer(QStringLiteral("OTID"), OTID)
        .Integer(QStringLiteral("OTPBB"), OTPBB)
        .Integer(QStringLiteral("OTPID"), OTPID)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Integer(QStringLiteral("HB"), HB)
        .IntegerOrNull(QStringLiteral("STAT"), STAT)
        .IntegerOrNull(QStringLiteral("VSBL"), VSBL)
        .IntegerOrNull(QStringLiteral("MAND"), MAND)
        .IntegerOrNull(QStringLiteral("LCK"), LCK)
        .IntegerOrNull(QStringLiteral("LST"), LST)
        .SmallintOrNull(QStringLiteral("VTYP"), VTYP)
        .IntegerOrNull(QStringLiteral("LANG"), LANG)
        .SmallintOrNull(QStringLiteral("HIST"), HIST)
        .WideString(QStringLiteral("PROP"), PROP, 512, true);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.OTPO_W"), p, AScript, QStringLiteral("W3"));
}

// ---------------------------------------------------------------------------------------
// TdbObjectTypePropertyPositions

TdbObjectTypePropertyPositions::TdbObjectTypePropertyPositions(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectTypePropertyPositions::Reset()
{
    static_cast<TdbObjectTypePropertyPositionsFields&>(*this) = TdbObjectTypePropertyPositionsFields();
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    SetRecordNew();
}

void TdbObjectTypePropertyPositions::Assign(const TdbObjectTypePropertyPositions& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectTypePropertyPositionsFields&>(*this) = Source;
}

int32_t TdbObjectTypePropertyPositions::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        OTBB = R.Integer(QStringLiteral("OTPP_OTBB"));
        OTID = R.Integer(QStringLiteral("OTPP_OTID"));
        OTPBB = R.Integer(QStringLiteral("OTPP_OTPBB"));
        OTPID = R.Integer(QStringLiteral("OTPP_OTPID"));
        HOBB = R.Integer(QStringLiteral("OTPP_HOBB"));
        HOID = R.Largeint(QStringLiteral("OTPP_HOID"));
        HB = R.Integer(QStringLiteral("OTPP_HB"));
        ORDR = R.Smallint(QStringLiteral("OTPP_ORDR"));
        POTPBB = R.Integer(QStringLiteral("OTPP_POTPBB"));
        POTPID = R.Integer(QStringLiteral("OTPP_POTPID"));
    });
}

int32_t TdbObjectTypePropertyPositions::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectTypePropertyPositionsWriteFailed))
        return *early;
    if (FirstFailedValidation(*this, {{IsUndefinedPair(OTBB, OTID), u"W1", u"ObjectType Key is missing"},
                                      {IsUndefinedPair(OTPBB, OTPID), u"W2", u"ObjectTypeProperty Key is missing"},
                                      {HB == -1, u"W3", u"HomeBase Key is missing"}}))
        return ObjectTypePropertyPositionsWriteFailed;
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    TdbParameterList p;
    p.Integer(QStringLiteral("OTBB"), OTBB)
        .Integer(QStringLiteral("OTID"), OTID)
        .Integer(QStringLiteral("OTPBB"), OTPBB)
        .Integer(QStringLiteral("OTPID"), OTPID)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Integer(QStringLiteral("HB"), HB)
        .Smallint(QStringLiteral("ORDR"), ORDR)
        .IntegerPair(QStringLiteral("POTPBB"), QStringLiteral("POTPID"), POTPBB, POTPID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.OTPP_W"), p, AScript, QStringLiteral("W3"));
}
