#include "MSK_MatchingRuleRecords.h"

#include "MSK_MeshvaultConnection.h"

// ---------------------------------------------------------------------------------------
// TdbObjectMatchingRule

TdbObjectMatchingRule::TdbObjectMatchingRule(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectMatchingRule::Reset()
{
    static_cast<TdbObjectMatchingRuleFields&>(*this) = TdbObjectMatchingRuleFields();
    SetRecordNew();
}

void TdbObjectMatchingRule::Assign(const TdbObjectMatchingRule& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectMatchingRuleFields&>(*this) = Source;
}

int32_t TdbObjectMatchingRule::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        OTBB = R.Integer(QStringLiteral("OMR_OTBB"));
        OTID = R.Integer(QStringLiteral("OMR_OTID"));
        HB = R.Integer(QStringLiteral("OMR_HB"));
        HOBB = R.Integer(QStringLiteral("OMR_HOBB"));
        HOID = R.Largeint(QStringLiteral("OMR_HOID"));
        SBB = R.Integer(QStringLiteral("OMR_SBB"));
        SID = R.Integer(QStringLiteral("OMR_SID"));
        GID = R.Integer(QStringLiteral("OMR_GID"));
        RID = R.Integer(QStringLiteral("OMR_RID"));
        GORDR = R.Smallint(QStringLiteral("OMR_GORDR"));
        RORDR = R.Smallint(QStringLiteral("OMR_RORDR"));
    });
}

int32_t TdbObjectMatchingRule::Write(TskMeshvaultScript* AScript)
{
    const int32_t connected = MeshvaultConnection()->IsConnected();
    if (connected != 1)
        return connected;
    if (const auto early = BeginRecordWrite(*this, ObjectMatchingRuleWriteFailed))
        return *early;
    if (FirstFailedValidation(*this,
                              {{IsUndefinedPair(OTBB, OTID), u"W1", u"Object type Key is missing"},
                               {IsUndefinedPair(HOBB, HOID), u"W2", u"Home organization key is missing"},
                               {HB == -1, u"W3", u"Home base key is missing"},
                               {IsUndefinedPair(SBB, SID), u"W4", u"FullQualifiedObjectTypePropertySetItemID is missing"},
                               {GID == -1 || GORDR == -1, u"W5", u"Group ID or Order order is missing"},
                               {RID == -1 || RORDR == -1, u"W6", u"Rule ID or Order is missing"}}))
        return ObjectMatchingRuleWriteFailed;
    TdbParameterList p;
    p.Integer(QStringLiteral("OTBB"), OTBB)
        .Integer(QStringLiteral("OTID"), OTID)
        .Largeint(QStringLiteral("HB"), HB)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Integer(QStringLiteral("SBB"), SBB)
        .Integer(QStringLiteral("SID"), SID)
        .Integer(QStringLiteral("GID"), GID)
        .Integer(QStringLiteral("RID"), RID)
        .Smallint(QStringLiteral("GORDR"), GORDR)
        .Smallint(QStringLiteral("RORDR"), RORDR);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.OMR_W"), p, AScript, QStringLiteral("W7"));
}

// ---------------------------------------------------------------------------------------
// TdbObjectMatchingRules

TdbObjectMatchingRules::TdbObjectMatchingRules(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectMatchingRules::Reset()
{
    static_cast<TdbObjectMatchingRulesFields&>(*this) = TdbObjectMatchingRulesFields();
}

void TdbObjectMatchingRules::Assign(const TdbObjectMatchingRules& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectMatchingRulesFields&>(*this) = Source;
}

int32_t TdbObjectMatchingRules::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        OTBB = R.Integer(QStringLiteral("OMR_OTBB"));
        OTID = R.Integer(QStringLiteral("OMR_OTID"));
        HB = R.Integer(QStringLiteral("OMR_HB"));
        HOBB = R.Integer(QStringLiteral("OMR_HOBB"));
        HOID = R.Largeint(QStringLiteral("OMR_HOID"));
        SBB = R.Integer(QStringLiteral("OMR_SBB"));
        SID = R.Integer(QStringLiteral("OMR_SID"));
    });
}

// ---------------------------------------------------------------------------------------
// TdbObjectMatchingRuleGroup

TdbObjectMatchingRuleGroup::TdbObjectMatchingRuleGroup(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectMatchingRuleGroup::Reset()
{
    static_cast<TdbObjectMatchingRuleGroupFields&>(*this) = TdbObjectMatchingRuleGroupFields();
}

void TdbObjectMatchingRuleGroup::Assign(const TdbObjectMatchingRuleGroup& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectMatchingRuleGroupFields&>(*this) = Source;
}

int32_t TdbObjectMatchingRuleGroup::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        GID = R.Integer(QStringLiteral("OMR_GID"));
        GORDR = R.Smallint(QStringLiteral("OMR_GORDR"));
    });
}
