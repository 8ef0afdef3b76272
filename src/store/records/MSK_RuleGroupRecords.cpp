#include "MSK_RuleGroupRecords.h"

// ---------------------------------------------------------------------------------------
// TdbObjectTypePropertyRuleGroup

TdbObjectTypePropertyRuleGroup::TdbObjectTypePropertyRuleGroup(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
}

void TdbObjectTypePropertyRuleGroup::Assign(const TdbObjectTypePropertyRuleGroup& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectTypePropertyRuleGroupFields&>(*this) = Source;
}

int32_t TdbObjectTypePropertyRuleGroup::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        OTPBB = R.Integer(QStringLiteral("OTPRG_OTPBB"));
        OTPID = R.Integer(QStringLiteral("OTPRG_OTPID"));
        ID = R.Integer(QStringLiteral("OTPRG_ID"));
        HB = R.Integer(QStringLiteral("OTPRG_HB"));
        HOBB = R.Integer(QStringLiteral("OTPRG_HOBB"));
        HOID = R.Largeint(QStringLiteral("OTPRG_HOID"));
        CLSS = R.Code(QStringLiteral("OTPRG_CLSS"));
        PGRP = R.Integer(QStringLiteral("OTPRG_PGRP"));
        OPER = R.Code(QStringLiteral("OTPRG_OPER"));
        SEL = R.Integer(QStringLiteral("OTPRG_SEL"));
    });
}

int32_t TdbObjectTypePropertyRuleGroup::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectTypePropertyRuleGroupWriteFailed))
        return *early;
    if (FirstFailedValidation(*this, {{IsUndefinedPair(OTPBB, OTPID), u"W1", u"ObjectTypeProperty key is missing"},
                                      {ID == -1, u"W2", u"Rule Group ID is missing"},
                                      {HB == -1, u"W3", u"HomeBase key is missing"},
                                      {CLSS == -1, u"W4", u"No Class defined"},
                                      {OPER == -1, u"W5", u"No Operator defined"}}))
        return ObjectTypePropertyRuleGroupWriteFailed;
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    TdbParameterList p;
    p.Integer(QStringLiteral("OTPBB"), OTPBB)
        .Integer(QStringLiteral("OTPID"), OTPID)
        .Smallint(QStringLiteral("ID"), ID)
        .Integer(QStringLiteral("HB"), HB)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Smallint(QStringLiteral("CLSS"), CLSS)
        .SmallintOrNull(QStringLiteral("PGRP"), PGRP)
        .Smallint(QStringLiteral("OPER"), OPER)
        .SmallintOrNull(QStringLiteral("SEL"), SEL);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.OTPRG_W"), p, AScript, QStringLiteral("W4"));
}

// ---------------------------------------------------------------------------------------
// TdbObjectTypePropertyRuleGroupRule

TdbObjectTypePropertyRuleGroupRule::TdbObjectTypePropertyRuleGroupRule(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
}

void TdbObjectTypePropertyRuleGroupRule::Assign(const TdbObjectTypePropertyRuleGroupRule& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectTypePropertyRuleGroupRuleFields&>(*this) = Source;
}

int32_t TdbObjectTypePropertyRuleGroupRule::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        OTPRGOTPBB = R.Integer(QStringLiteral("OTPRGR_OTPRGOTPBB"));
        OTPRGOTPID = R.Integer(QStringLiteral("OTPRGR_OTPRGOTPID"));
        OTPRGID = R.Integer(QStringLiteral("OTPRGR_OTPRGID"));
        ID = R.Integer(QStringLiteral("OTPRGR_ID"));
        HB = R.Integer(QStringLiteral("OTPRGR_HB"));
        HOBB = R.Integer(QStringLiteral("OTPRGR_HOBB"));
        HOID = R.Largeint(QStringLiteral("OTPRGR_HOID"));
        ORDR = R.Smallint(QStringLiteral("OTPRGR_ORDR"));
        OPER = R.Code(QStringLiteral("OTPRGR_OPER"));
        VFLT = R.Float(QStringLiteral("OTPRGR_VFLT"), 0.0);
        VDAT = R.Float(QStringLiteral("OTPRGR_VDAT"), -1.0);
        VCHC = R.Largeint(QStringLiteral("OTPRGR_VCHC"));
        PFQOTPS.SBB = R.Integer(QStringLiteral("OTPRGR_PFQOTPSSBB"));
        PFQOTPS.SID = R.Integer(QStringLiteral("OTPRGR_PFQOTPSSID"));
        VFQOTPS.SBB = R.Integer(QStringLiteral("OTPRGR_VFQOTPSSBB"));
        VFQOTPS.SID = R.Integer(QStringLiteral("OTPRGR_VFQOTPSSID"));
    });
}

int32_t TdbObjectTypePropertyRuleGroupRule::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectTypePropertyRuleGroupRuleWriteFailed))
        return *early;
    if (FirstFailedValidation(
            *this, {{OTPRGOTPBB == -1 || OTPRGOTPID == -1 || OTPRGID == -1, u"W1", u"Group key is missing"},
                    {ID == -1, u"W2", u"Rule ID is missing"},
                    {HB == -1, u"W3", u"HomeBase key is missing"},
                    {PFQOTPS.SBB == -1 && PFQOTPS.SID == -1, u"W4", u"No FQObjectTypePropertySet defined"},
                    {OPER == -1, u"W5", u"No Operator defined"}}))
        return ObjectTypePropertyRuleGroupRuleWriteFailed;
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    TdbParameterList p;
    p.Integer(QStringLiteral("OTPRGOTPBB"), OTPRGOTPBB)
        .Integer(QStringLiteral("OTPRGOTPID"), OTPRGOTPID)
        .Smallint(QStringLiteral("OTPRGID"), OTPRGID)
        .Smallint(QStringLiteral("ID"), ID)
        .Integer(QStringLiteral("HB"), HB)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Smallint(QStringLiteral("ORDR"), ORDR)
        .Integer(QStringLiteral("PFQOTPSSBB"), PFQOTPS.SBB)
        .Integer(QStringLiteral("PFQOTPSSID"), PFQOTPS.SID)
        .Smallint(QStringLiteral("OPER"), OPER)
        .Float(QStringLiteral("VFLT"), VFLT)
        .Float(QStringLiteral("VDAT"), VDAT)
        .Largeint(QStringLiteral("VCHC"), VCHC)
        .IntegerOrNull(QStringLiteral("VFQOTPSSBB"), VFQOTPS.SBB)
        .IntegerOrNull(QStringLiteral("VFQOTPSSID"), VFQOTPS.SID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.OTPRGR_W"), p, AScript, QStringLiteral("W4"));
}
