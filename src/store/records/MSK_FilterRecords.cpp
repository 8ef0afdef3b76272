#include "MSK_FilterRecords.h"

#include "MSK_CodedValidations.h"

// ---------------------------------------------------------------------------------------
// TdbIRFilterRecord, TdbIRFilter, TdbCondition

TdbIRFilterRecord::TdbIRFilterRecord(TskMeshvaultConnection* AMeshvaultConnection, const char* ATable,
                                     const TdbFilterChecks& AChecks)
    : TdbBaseObject(AMeshvaultConnection), FTable(QString::fromLatin1(ATable)), FChecks(AChecks)
{
    Reset();
}

TdbIRFilter::TdbIRFilter(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbIRFilterRecord(AMeshvaultConnection, "FLT",
                        {IRFilterKeyNotFound, IRFilterNameKeyNotFound, IRFilterHOKeyUndefined, IRFilterOTKeyUndefined,
                         u"IR Filter key not found", u"Filter Name key not found", u"Filter HO key is undefined",
                         u"Filter OT key is undefined"})
{
}

TdbCondition::TdbCondition(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbIRFilterRecord(AMeshvaultConnection, "CND",
                        {ConditionKeyNotFound, ConditionNameKeyNotFound, ConditionHOKeyUndefined, ConditionOTKeyUndefined,
                         u"Condition key not found", u"Condition Name key not found", u"Condition HO key is undefined",
                         u"Condition OT key is undefined"})
{
}

void TdbIRFilterRecord::Reset()
{
    static_cast<TdbIRFilterFields&>(*this) = TdbIRFilterFields();
}

void TdbIRFilterRecord::AssignFilter(const TdbIRFilterRecord& Source)
{
    AssignRecordState(Source);
    static_cast<TdbIRFilterFields&>(*this) = Source;
}

int32_t TdbIRFilterRecord::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    const QString prefix = FTable + u'_';
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this, &prefix](const TdbRowReader& R) {
        BB = R.Integer(prefix + QStringLiteral("BB"));
        ID = R.Integer(prefix + QStringLiteral("ID"));
        NAME_BB = R.Integer(prefix + QStringLiteral("NAM_BB"));
        NAME_ID = R.Integer(prefix + QStringLiteral("NAM_ID"));
        R.Pair(prefix + QStringLiteral("DESC_BB"), prefix + QStringLiteral("DESC_ID"), DESC_BB, DESC_ID);
        HOBB = R.Integer(prefix + QStringLiteral("HOBB"));
        HOID = R.Largeint(prefix + QStringLiteral("HOID"));
        OTBB = R.Integer(prefix + QStringLiteral("OTBB"));
        OTID = R.Integer(prefix + QStringLiteral("OTID"));
        R.Pair(prefix + QStringLiteral("IRSBB"), prefix + QStringLiteral("IRSID"), IRSBB, IRSID);
        R.Pair(prefix + QStringLiteral("RGBB"), prefix + QStringLiteral("RGID"), RGBB, RGID);
    });
}

int32_t TdbIRFilterRecord::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginCodedRecordWrite(*this))
        return *early;
    if (const int32_t failed = FirstFailedCodedValidation(
            *this, {{IsUndefinedPair(BB, ID), FChecks.KeyCode, u"W1", FChecks.KeyMessage},
                    {IsUndefinedPair(NAME_BB, NAME_ID), FChecks.NameCode, u"W2", FChecks.NameMessage},
                    {IsUndefinedPair(HOBB, HOID), FChecks.HOCode, u"W3", FChecks.HOMessage},
                    {IsUndefinedPair(OTBB, OTID), FChecks.OTCode, u"W4", FChecks.OTMessage}});
        failed != 1)
        return failed;
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB)
        .Integer(QStringLiteral("ID"), ID)
        .Integer(QStringLiteral("NAME_BB"), NAME_BB)
        .Integer(QStringLiteral("NAME_ID"), NAME_ID)
        .IntegerPair(QStringLiteral("DESC_BB"), QStringLiteral("DESC_ID"), DESC_BB, DESC_ID)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)  // 64 bits all the way, never cut to 32
        .Integer(QStringLiteral("OTBB"), OTBB)
        .Integer(QStringLiteral("OTID"), OTID)
        .IntegerPair(QStringLiteral("IRSBB"), QStringLiteral("IRSID"), IRSBB, IRSID)
        .IntegerPair(QStringLiteral("RGBB"), QStringLiteral("RGID"), RGBB, RGID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.%1_W").arg(FTable), p, AScript, QStringLiteral("W5"));
}

// ---------------------------------------------------------------------------------------
// TdbIRRuleGroup

TdbIRRuleGroup::TdbIRRuleGroup(TskMeshvaultConnection* AMeshvaultConnection) : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbIRRuleGroup::Reset()
{
    static_cast<TdbIRRuleGroupFields&>(*this) = TdbIRRuleGroupFields();
}

void TdbIRRuleGroup::Assign(const TdbIRRuleGroup& Source)
{
    AssignRecordState(Source);
    static_cast<TdbIRRuleGroupFields&>(*this) = Source;
}

int32_t TdbIRRuleGroup::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        BB = R.Integer(QStringLiteral("RG_BB"));
        ID = R.Integer(QStringLiteral("RG_ID"));
        HOBB = R.Integer(QStringLiteral("RG_HOBB"));
        HOID = R.Largeint(QStringLiteral("RG_HOID"));
        ORDR = R.Smallint(QStringLiteral("RG_ORDR"));
        CND = R.Code(QStringLiteral("RG_CND"));
        R.Pair(QStringLiteral("RG_PBB"), QStringLiteral("RG_PID"), PBB, PID);
    });
}

int32_t TdbIRRuleGroup::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginCodedRecordWrite(*this))
        return *early;
    if (const int32_t failed = FirstFailedCodedValidation(
            *this, {{IsUndefinedPair(BB, ID), IRRuleGroupKeyNotFound, u"W1", u"IR Rule group key not found"},
                    {IsUndefinedPair(HOBB, HOID), IRRuleGroupHOKeyNotFound, u"W2", u"IR Rule group HO Key not found"},
                    {ORDR == -1, IRRuleGroupOrderNotFound, u"W3", u"IR Rule group order not found"},
                    {CND == -1, IRRuleGroupConditionNotFound, u"W4", u"IR Rule group condition not found"}});
        failed != 1)
        return failed;
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB)
        .Integer(QStringLiteral("ID"), ID)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Integer(QStringLiteral("ORDR"), ORDR)
        .Integer(QStringLiteral("CND"), CND)
        .IntegerPair(QStringLiteral("PBB"), QStringLiteral("PID"), PBB, PID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.RG_W"), p, AScript, QStringLiteral("W5"));
}

// ---------------------------------------------------------------------------------------
// TdbIRRuleGroupRule

TdbIRRuleGroupRule::TdbIRRuleGroupRule(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbIRRuleGroupRule::Reset()
{
    static_cast<TdbIRRuleGroupRuleFields&>(*this) = TdbIRRuleGroupRuleFields();
}

void TdbIRRuleGroupRule::Assign(const TdbIRRuleGroupRule& Source)
{
    AssignRecordState(Source);
    static_cast<TdbIRRuleGroupRuleFields&>(*this) = Source;
}

int32_t TdbIRRuleGroupRule::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        BB = R.Integer(QStringLiteral("RGR_BB"));
        ID = R.Integer(QStringLiteral("RGR_ID"));
        PRGBB = R.Integer(QStringLiteral("RGR_PRGBB"));
        PRGID = R.Integer(QStringLiteral("RGR_PRGID"));
        HOBB = R.Integer(QStringLiteral("RGR_HOBB"));
        HOID = R.Largeint(QStringLiteral("RGR_HOID"));
        ORDR = R.Smallint(QStringLiteral("RGR_ORDR"));
        PIRSIIRSBB = R.Integer(QStringLiteral("RGR_PIRSIIRSBB"));
        PIRSIIRSID = R.Integer(QStringLiteral("RGR_PIRSIIRSID"));
        PIRSIID = R.Smallint(QStringLiteral("RGR_PIRSIID"));
        OP = R.Code(QStringLiteral("RGR_OP"));
        VTYP = R.Code(QStringLiteral("RGR_VTYP"));
        VNUM = R.Float(QStringLiteral("RGR_VNUM"), -1.0);
        VDAT = R.Float(QStringLiteral("RGR_VDAT"), -1.0);
        VCHC = R.Largeint(QStringLiteral("RGR_VCHC"));
        VTXT = R.Text(QStringLiteral("RGR_VTXT"));
        VTXTLANG = R.Integer(QStringLiteral("RGR_VTXTLANG"));
        VIRSIIRSBB = R.Integer(QStringLiteral("RGR_VIRSIIRSBB"));
        VIRSIIRSID = R.Integer(QStringLiteral("RGR_VIRSIIRSID"));
        VIRSIID = R.Smallint(QStringLiteral("RGR_VIRSIID"));
        VPARAMBB = R.Integer(QStringLiteral("RGR_VPARAMBB"));
        VPARAMID = R.Integer(QStringLiteral("RGR_VPARAMID"));
        VPARAMFLTBB = R.Integer(QStringLiteral("RGR_VPARAMFLTBB"));
        VPARAMFLTID = R.Integer(QStringLiteral("RGR_VPARAMFLTID"));
        R.Pair(QStringLiteral("RGR_VGVBB"), QStringLiteral("RGR_VGVID"), VGVBB, VGVID);
    });
}

int32_t TdbIRRuleGroupRule::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginCodedRecordWrite(*this))
        return *early;
    if (const int32_t failed = FirstFailedCodedValidation(
            *this, {{IsUndefinedPair(BB, ID), IRRuleGroupRuleKeyNotFound, u"W1", u"IR Rule group rule key not found"},
                    {IsUndefinedPair(HOBB, HOID), IRRuleGroupRuleHOKeyNotFound, u"W2",
                     u"IR Rule group rule home organization key not found"},
                    {IsUndefinedPair(PRGBB, PRGID), IRRuleGroupRuleGroupKeyNotFound, u"W3",
                     u"IR Rule group rule ID not found"},
                    {IsUndefinedPair(PIRSIIRSBB, PIRSIIRSID) || PIRSIID == -1, IRRuleGroupRulePropertyIRNotFound, u"W4",
                     u"IR Rule group rule property IR not found"},
                    {OP == -1, IRRuleGroupRuleOperatorNotFound, u"W5", u"IR Rule group rule operator not found"},
                    {VTYP == -1, IRRuleGroupRuleValueTypeNotFound, u"W6", u"IR Rule group rule value type not found"}});
        failed != 1)
        return failed;
    const bool noReference = IsUndefinedPair(VIRSIIRSBB, VIRSIIRSID) || VIRSIID == -1;
    const bool noParameter = IsUndefinedPair(VPARAMBB, VPARAMID);
    auto unless = [](bool AUndefined, int32_t AValue) { return AUndefined ? -1 : AValue; };
    // A parameter's filter key is sent as it is (even -1) once the parameter key is set.
    auto parameterPart = [&](TdbParameterList& AList, const char* AName, int32_t AValue) -> TdbParameterList& {
        return noParameter ? AList.Add(QString::fromLatin1(AName), kvp::db::ftInteger, 0, QVariant()) : AList.Integer(QString::fromLatin1(AName), AValue);
    };
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB)
        .Integer(QStringLiteral("ID"), ID)
        .Integer(QStringLiteral("PRGBB"), PRGBB)
        .Integer(QStringLiteral("PRGID"), PRGID)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Integer(QStringLiteral("ORDR"), ORDR)
        .Integer(QStringLiteral("PIRSIIRSBB"), PIRSIIRSBB)
        .Integer(QStringLiteral("PIRSIIRSID"), PIRSIIRSID)
        .Integer(QStringLiteral("PIRSIID"), PIRSIID)
        .Integer(QStringLiteral("OP"), OP)
        .Smallint(QStringLiteral("VTYP"), VTYP)
        .Add(QStringLiteral("VNUM"), kvp::db::ftFloat, 0, VNUM == -1.0 ? QVariant() : QVariant(VNUM))
        .Add(QStringLiteral("VDAT"), kvp::db::ftFloat, 0, VDAT == -1.0 ? QVariant() : QVariant(VDAT))
        .LargeintOrNull(QStringLiteral("VCHC"), VCHC)
        .WideString(QStringLiteral("VTXT"), VTXT, std::max<int32_t>(1, int32_t(VTXT.size())), true, 1)
        .IntegerOrNull(QStringLiteral("VTXTLANG"), VTXTLANG)
        .IntegerOrNull(QStringLiteral("VIRSIIRSBB"), unless(noReference, VIRSIIRSBB))
        .IntegerOrNull(QStringLiteral("VIRSIIRSID"), unless(noReference, VIRSIIRSID))
        .IntegerOrNull(QStringLiteral("VIRSIID"), unless(noReference, VIRSIID));
    parameterPart(p, "VPARAMBB", VPARAMBB);
    parameterPart(p, "VPARAMID", VPARAMID);
    parameterPart(p, "VPARAMFLTBB", VPARAMFLTBB);
    parameterPart(p, "VPARAMFLTID", VPARAMFLTID);
    p.IntegerPair(QStringLiteral("VGVBB"), QStringLiteral("VGVID"), VGVBB, VGVID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.RGR_W"), p, AScript, QStringLiteral("W7"));
}

// ---------------------------------------------------------------------------------------
// TdbIRFilterParameter

TdbIRFilterParameter::TdbIRFilterParameter(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbIRFilterParameter::Reset()
{
    static_cast<TdbIRFilterParameterFields&>(*this) = TdbIRFilterParameterFields();
}

void TdbIRFilterParameter::Assign(const TdbIRFilterParameter& Source)
{
    AssignRecordState(Source);
    static_cast<TdbIRFilterParameterFields&>(*this) = Source;
}

int32_t TdbIRFilterParameter::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        BB = R.Integer(QStringLiteral("PARAM_BB"));
        ID = R.Integer(QStringLiteral("PARAM_ID"));
        FLTBB = R.Integer(QStringLiteral("PARAM_FLTBB"));
        FLTID = R.Integer(QStringLiteral("PARAM_FLTID"));
        PARAMID = R.Integer(QStringLiteral("PARAM_PARAMID"));
    });
}

int32_t TdbIRFilterParameter::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginCodedRecordWrite(*this))
        return *early;
    if (const int32_t failed = FirstFailedCodedValidation(
            *this, {{IsUndefinedPair(BB, ID) || PARAMID == -1, IRFilterParameterIDNotFound, u"W1",
                     u"IR Filter Parameter ID not found"},
                    {IsUndefinedPair(FLTBB, FLTID), IRFilterParameterFilterKeyNotFound, u"W2",
                     u"IR Filter Parameter filter key not found"}});
        failed != 1)
        return failed;
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB)
        .Integer(QStringLiteral("ID"), ID)
        .Integer(QStringLiteral("FLTBB"), FLTBB)
        .Integer(QStringLiteral("FLTID"), FLTID)
        .Integer(QStringLiteral("PARAMID"), PARAMID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.FLTPARAM_W"), p, AScript, QStringLiteral("W4"));
}
