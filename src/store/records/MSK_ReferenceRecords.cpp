#include "MSK_ReferenceRecords.h"

#include "MSK_CodedValidations.h"

// ---------------------------------------------------------------------------------------
// TdbInformationReferenceSet

TdbInformationReferenceSet::TdbInformationReferenceSet(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbInformationReferenceSet::Reset()
{
    static_cast<TdbInformationReferenceSetFields&>(*this) = TdbInformationReferenceSetFields();
    SetRecordNew();
}

void TdbInformationReferenceSet::Assign(const TdbInformationReferenceSet& Source)
{
    AssignRecordState(Source);
    static_cast<TdbInformationReferenceSetFields&>(*this) = Source;
}

int32_t TdbInformationReferenceSet::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        BB = R.Integer(QStringLiteral("IRS_BB"));
        ID = R.Integer(QStringLiteral("IRS_ID"));
    });
}

int32_t TdbInformationReferenceSet::Write(uint8_t /*AWriteMode*/, TskMeshvaultScript* AScript)
{
    if (const auto early = BeginCodedRecordWrite(*this))
        return *early;
    if (const int32_t failed = FirstFailedCodedValidation(
            *this, {{IsUndefinedPair(BB, ID), InformationReferenceSetKeyNotFound, u"W1",
                     u"Information reference set key not found"}});
        failed != 1)
        return failed;
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB).Integer(QStringLiteral("ID"), ID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.IRS_W"), p, AScript, QStringLiteral("W2"));
}

// ---------------------------------------------------------------------------------------
// TdbInformationReferenceSetItem

TdbInformationReferenceSetItem::TdbInformationReferenceSetItem(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbInformationReferenceSetItem::Reset()
{
    static_cast<TdbInformationReferenceSetItemFields&>(*this) = TdbInformationReferenceSetItemFields();
    SetRecordNew();
}

void TdbInformationReferenceSetItem::Assign(const TdbInformationReferenceSetItem& Source)
{
    AssignRecordState(Source);
    static_cast<TdbInformationReferenceSetItemFields&>(*this) = Source;
}

int32_t TdbInformationReferenceSetItem::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        IRSBB = R.Integer(QStringLiteral("IRSI_IRSBB"));
        IRSID = R.Integer(QStringLiteral("IRSI_IRSID"));
        ID = R.Smallint(QStringLiteral("IRSI_ID"));
        ORDR = R.Smallint(QStringLiteral("IRSI_ORDR"));
        SP = R.Code(QStringLiteral("IRSI_SP"));
        R.Pair(QStringLiteral("IRSI_FQOTPSBB"), QStringLiteral("IRSI_FQOTPSID"), FQOTPSBB, FQOTPSID);
        R.Pair(QStringLiteral("IRSI_SPOTBB"), QStringLiteral("IRSI_SPOTID"), SPOTBB, SPOTID);
        R.Pair(QStringLiteral("IRSI_SPIDTBB"), QStringLiteral("IRSI_SPIDTID"), SPIDTBB, SPIDTID);
        INCNV = R.Boolean(QStringLiteral("IRSI_INCNV"), false) ? irinvYes : irinvNo;
        OLC = R.Boolean(QStringLiteral("IRSI_OLC"), false) ? irolcYes : irolcNo;
    });
}

int32_t TdbInformationReferenceSetItem::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginCodedRecordWrite(*this))
        return *early;
    if (const int32_t failed = FirstFailedCodedValidation(
            *this, {{IsUndefinedPair(IRSBB, IRSID), InformationReferenceSetItemSetKeyNotFound, u"W1",
                     u"Information reference set key not found"},
                    {ID == -1, InformationReferenceSetItemIDNotFound, u"W2", u"Information reference set ID not found"},
                    {SP == -1, InformationReferenceSetItemStartingPointNotFound, u"W3",
                     u"Information reference set starting point not found"},
                    {ORDR == -1, InformationReferenceSetItemOrderNotFound, u"W4",
                     u"Information reference set order not found"}});
        failed != 1)
        return failed;
    TdbParameterList p;
    p.Integer(QStringLiteral("IRSBB"), IRSBB)
        .Integer(QStringLiteral("IRSID"), IRSID)
        .Integer(QStringLiteral("ID"), ID)
        .Smallint(QStringLiteral("ORDR"), ORDR)
        .Smallint(QStringLiteral("SP"), SP)
        .IntegerPair(QStringLiteral("FQOTPSBB"), QStringLiteral("FQOTPSID"), FQOTPSBB, FQOTPSID)
        .IntegerPair(QStringLiteral("SPOTBB"), QStringLiteral("SPOTID"), SPOTBB, SPOTID)
        .IntegerPair(QStringLiteral("SPIDTBB"), QStringLiteral("SPIDTID"), SPIDTBB, SPIDTID)
        .Boolean(QStringLiteral("INCNV"), INCNV == irinvYes)
        .Boolean(QStringLiteral("OLC"), OLC == irolcYes);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.IRSI_W"), p, AScript, QStringLiteral("W5"));
}

// ---------------------------------------------------------------------------------------
// TdbGeneratedValueSet

TdbGeneratedValueSet::TdbGeneratedValueSet(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbGeneratedValueSet::Reset()
{
    static_cast<TdbGeneratedValueSetFields&>(*this) = TdbGeneratedValueSetFields();
    SetRecordNew();
}

void TdbGeneratedValueSet::Assign(const TdbGeneratedValueSet& Source)
{
    AssignRecordState(Source);
    static_cast<TdbGeneratedValueSetFields&>(*this) = Source;
}

int32_t TdbGeneratedValueSet::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        BB = R.Integer(QStringLiteral("GVS_BB"));
        ID = R.Integer(QStringLiteral("GVS_ID"));
        R.Pair(QStringLiteral("GVS_TBB"), QStringLiteral("GVS_TID"), TBB, TID);
        OTBB = R.Integer(QStringLiteral("GVS_OTBB"));
        OTID = R.Integer(QStringLiteral("GVS_OTID"));
        TA = R.Code(QStringLiteral("GVS_TA"));
    });
}

int32_t TdbGeneratedValueSet::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginCodedRecordWrite(*this))
        return *early;
    if (const int32_t failed = FirstFailedCodedValidation(
            *this,
            {{IsUndefinedPair(BB, ID), GeneratedValueSetKeyNotFound, u"W1", u"Generated value set key not found"},
             {IsUndefinedPair(OTBB, OTID), GeneratedValueSetObjectTypeKeyNotFound, u"W2",
              u"Generated value set object type key not found"},
             {TA == -1, GeneratedValueSetTargetActionUndefined, u"W3", u"Generated value set target action is undefined"}});
        failed != 1)
        return failed;
    const bool noName = IsUndefinedPair(TBB, TID);
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB)
        .Integer(QStringLiteral("ID"), ID)
        .IntegerOrNull(QStringLiteral("TBB"), noName ? -1 : TBB)
        .LargeintOrNull(QStringLiteral("TID"), noName ? -1 : TID)
        .Integer(QStringLiteral("OTBB"), OTBB)
        .Integer(QStringLiteral("OTID"), OTID)
        .Integer(QStringLiteral("TA"), TA);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.GVS_W"), p, AScript, QStringLiteral("W4"));
}

// ---------------------------------------------------------------------------------------
// TdbGeneratedValue

TdbGeneratedValue::TdbGeneratedValue(TskMeshvaultConnection* AMeshvaultConnection) : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbGeneratedValue::Reset()
{
    static_cast<TdbGeneratedValueFields&>(*this) = TdbGeneratedValueFields();
    SetRecordNew();
}

void TdbGeneratedValue::Assign(const TdbGeneratedValue& Source)
{
    AssignRecordState(Source);
    static_cast<TdbGeneratedValueFields&>(*this) = Source;
}

int32_t TdbGeneratedValue::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        BB = R.Integer(QStringLiteral("GV_BB"));
        ID = R.Integer(QStringLiteral("GV_ID"));
        R.Pair(QStringLiteral("GV_IRSBB"), QStringLiteral("GV_IRSID"), IRSBB, IRSID);
        R.Pair(QStringLiteral("GV_OIRSBB"), QStringLiteral("GV_OIRSID"), OIRSBB, OIRSID);
        FRMLTBB = R.Integer(QStringLiteral("GV_FRMLTBB"));
        FRMLTID = R.Integer(QStringLiteral("GV_FRMLTID"));
        TYP = R.Code(QStringLiteral("GV_TYP"));
        DEF = R.Code(QStringLiteral("GV_DEF"));
        R.Pair(QStringLiteral("GV_TBB"), QStringLiteral("GV_TID"), TBB, TID);
        DTYP = R.Code(QStringLiteral("GV_DTYP"));
        R.Pair(QStringLiteral("GV_OLOTPBB"), QStringLiteral("GV_OLOTPID"), OLOTPBB, OLOTPID);
        R.Pair(QStringLiteral("GV_OLOTBB"), QStringLiteral("GV_OLOTID"), OLOTBB, OLOTID);
        R.Pair(QStringLiteral("GV_GVSBB"), QStringLiteral("GV_GVSID"), GVSBB, GVSID);
    });
}

int32_t TdbGeneratedValue::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginCodedRecordWrite(*this))
        return *early;
    if (const int32_t failed = FirstFailedCodedValidation(
            *this, {{IsUndefinedPair(BB, ID), GeneratedValueKeyNotFound, u"W1", u"Generated value key not found"},
                    {IsUndefinedPair(FRMLTBB, FRMLTID), GeneratedValueFormulaNotFound, u"W2",
                     u"Generated value formula not found"},
                    {TYP == -1, GeneratedValueTypeUndefined, u"W3", u"Generated value type is undefined"}});
        failed != 1)
        return failed;
    const bool noName = IsUndefinedPair(TBB, TID);
    const bool noOwnerLink = IsUndefinedPair(OLOTPBB, OLOTPID) || IsUndefinedPair(OLOTBB, OLOTID);
    const bool noSet = IsUndefinedPair(GVSBB, GVSID);
    auto ownerLinkPart = [noOwnerLink](int32_t AValue) { return noOwnerLink ? -1 : AValue; };
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB)
        .Integer(QStringLiteral("ID"), ID)
        .IntegerPair(QStringLiteral("IRSBB"), QStringLiteral("IRSID"), IRSBB, IRSID)
        .IntegerPair(QStringLiteral("OIRSBB"), QStringLiteral("OIRSID"), OIRSBB, OIRSID)
        .Integer(QStringLiteral("FRMLTBB"), FRMLTBB)
        .Largeint(QStringLiteral("FRMLTID"), FRMLTID)
        .Smallint(QStringLiteral("TYP"), TYP)
        .SmallintOrNull(QStringLiteral("DEF"), DEF)
        .IntegerOrNull(QStringLiteral("TBB"), noName ? -1 : TBB)
        .LargeintOrNull(QStringLiteral("TID"), noName ? -1 : TID)
        .SmallintOrNull(QStringLiteral("DTYP"), DTYP)
        .IntegerOrNull(QStringLiteral("OLOTPBB"), ownerLinkPart(OLOTPBB))
        .IntegerOrNull(QStringLiteral("OLOTPID"), ownerLinkPart(OLOTPID))
        .IntegerOrNull(QStringLiteral("OLOTBB"), ownerLinkPart(OLOTBB))
        .IntegerOrNull(QStringLiteral("OLOTID"), ownerLinkPart(OLOTID))
        .IntegerOrNull(QStringLiteral("GVSBB"), noSet ? -1 : GVSBB)
        .LargeintOrNull(QStringLiteral("GVSID"), noSet ? -1 : GVSID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.GV_W"), p, AScript, QStringLiteral("W4"));
}

// ---------------------------------------------------------------------------------------
// TdbGeneratedValueFilter

TdbGeneratedValueFilter::TdbGeneratedValueFilter(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbGeneratedValueFilter::Reset()
{
    static_cast<TdbGeneratedValueFilterFields&>(*this) = TdbGeneratedValueFilterFields();
    SetRecordNew();
}

void TdbGeneratedValueFilter::Assign(const TdbGeneratedValueFilter& Source)
{
    AssignRecordState(Source);
    static_cast<TdbGeneratedValueFilterFields&>(*this) = Source;
}

int32_t TdbGeneratedValueFilter::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        ID = R.Smallint(QStringLiteral("GVFLT_ID"));
        GVBB = R.Integer(QStringLiteral("GVFLT_GVBB"));
        GVID = R.Integer(QStringLiteral("GVFLT_GVID"));
        FLTBB = R.Integer(QStringLiteral("GVFLT_FLTBB"));
        FLTID = R.Integer(QStringLiteral("GVFLT_FLTID"));
        INCNV = R.Boolean(QStringLiteral("GVFLT_INCNV"), false) ? fltinvYes : fltinvNo;
    });
}

int32_t TdbGeneratedValueFilter::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginCodedRecordWrite(*this))
        return *early;
    if (const int32_t failed = FirstFailedCodedValidation(
            *this, {{IsUndefinedPair(GVBB, GVID) || IsUndefinedPair(FLTBB, FLTID), GeneratedValueFilterKeyNotFound, u"W1",
                     u"Generated value filter key not found"}});
        failed != 1)
        return failed;
    TdbParameterList p;
    p.Integer(QStringLiteral("ID"), ID)
        .Integer(QStringLiteral("GVBB"), GVBB)
        .Integer(QStringLiteral("GVID"), GVID)
        .Integer(QStringLiteral("FLTBB"), FLTBB)
        .Integer(QStringLiteral("FLTID"), FLTID)
        .Boolean(QStringLiteral("INCNV"), INCNV == fltinvYes);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.GVFLT_W"), p, AScript, QStringLiteral("W2"));
}

// ---------------------------------------------------------------------------------------
// TdbGeneratorTargetAction

TdbGeneratorTargetAction::TdbGeneratorTargetAction(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbGeneratorTargetAction::Reset()
{
    static_cast<TdbGeneratorTargetActionFields&>(*this) = TdbGeneratorTargetActionFields();
    SetRecordNew();
}

void TdbGeneratorTargetAction::Assign(const TdbGeneratorTargetAction& Source)
{
    AssignRecordState(Source);
    static_cast<TdbGeneratorTargetActionFields&>(*this) = Source;
}

int32_t TdbGeneratorTargetAction::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        GVSBB = R.Integer(QStringLiteral("GTA_GVSBB"));
        GVSID = R.Integer(QStringLiteral("GTA_GVSID"));
        OTPOOTBB = R.Integer(QStringLiteral("GTA_OTPOOTBB"));
        OTPOOTID = R.Integer(QStringLiteral("GTA_OTPOOTID"));
        OTPOOTPBB = R.Integer(QStringLiteral("GTA_OTPOOTPBB"));
        OTPOOTPID = R.Integer(QStringLiteral("GTA_OTPOOTPID"));
        OTPOHOBB = R.Integer(QStringLiteral("GTA_OTPOHOBB"));
        OTPOHOID = R.Largeint(QStringLiteral("GTA_OTPOHOID"));
        TA = R.Code(QStringLiteral("GTA_TA"));
        POTPBB = R.Integer(QStringLiteral("GTA_POTPBB"));
        POTPID = R.Integer(QStringLiteral("GTA_POTPID"));
        PRSST = R.Code(QStringLiteral("GTA_PRSST"), 0);
        OVRD = R.Code(QStringLiteral("GTA_OVRD"), 0);
    });
}

TdbParameterList TdbGeneratorTargetAction::KeyParameters() const
{
    TdbParameterList p;
    p.Integer(QStringLiteral("GVSBB"), GVSBB)
        .Integer(QStringLiteral("GVSID"), GVSID)
        .Integer(QStringLiteral("OTPOOTBB"), OTPOOTBB)
        .Integer(QStringLiteral("OTPOOTID"), OTPOOTID)
        .Integer(QStringLiteral("OTPOOTPBB"), OTPOOTPBB)
        .Integer(QStringLiteral("OTPOOTPID"), OTPOOTPID)
        .Integer(QStringLiteral("OTPOHOBB"), OTPOHOBB)
        .Largeint(QStringLiteral("OTPOHOID"), OTPOHOID)
        .Shortint(QStringLiteral("TA"), TA)
        .Integer(QStringLiteral("POTPBB"), POTPBB)
        .Integer(QStringLiteral("POTPID"), POTPID);
    return p;
}

int32_t TdbGeneratorTargetAction::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginCodedRecordWrite(*this))
        return *early;
    const bool noOption = IsUndefinedPair(OTPOOTBB, OTPOOTID) || IsUndefinedPair(OTPOOTPBB, OTPOOTPID) ||
                          IsUndefinedPair(OTPOHOBB, OTPOHOID);
    if (const int32_t failed = FirstFailedCodedValidation(
            *this, {{IsUndefinedPair(GVSBB, GVSID), GeneratedValueSetKeyNotFound, u"W1", u"Generated value key not found"},
                    {noOption, GeneratorTargetActionOTPOKeyNotFound, u"W1", u"OTPO key not found"},
                    {TA == -1, GeneratorTargetActionUndefined, u"W1", u"Target action is undefined"}});
        failed != 1)
        return failed;
    CopyHomeOrganizationKey(*this, OTPOHOBB, OTPOHOID);
    TdbParameterList p = KeyParameters();
    p.Integer(QStringLiteral("PRSST"), PRSST).Integer(QStringLiteral("OVRD"), OVRD);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.GTA_W"), p, AScript, QStringLiteral("W4"));
}
