#pragma once
// Records of the rule groups of a property (a tree per property) and of their rules. Both
// start with HOBB/HOID at -1; a write stamps the connection's home-organization key into them
// once the checks have passed.

#include "MSK_RecordMachinery.h"

inline constexpr int32_t ObjectTypePropertyRuleGroupWriteFailed = 52016;
inline constexpr int32_t ObjectTypePropertyRuleGroupRuleWriteFailed = 52018;

// ---------------------------------------------------------------------------------------
struct TdbObjectTypePropertyRuleGroupFields {
    int32_t OTPBB = -1;  // owning property
    int32_t OTPID = -1;
    int32_t ID = -1;     // group within the property (16 bits in the store)
    int32_t HB = -1;
    int32_t HOBB = -1;
    int64_t HOID = -1;
    int8_t CLSS = -1;
    int32_t PGRP = -1;   // parent group; -1 top level
    int8_t OPER = -1;
    int32_t SEL = -1;    // selector; -1 none
    bool operator==(const TdbObjectTypePropertyRuleGroupFields&) const = default;
};

class TdbObjectTypePropertyRuleGroup : public TdbBaseObject, public TdbObjectTypePropertyRuleGroupFields {
public:
    explicit TdbObjectTypePropertyRuleGroup(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OTPRG"); }
    // dbo.OTPRG_W; 52016 for a failed check or a state that does not write.
    int32_t Write(TskMeshvaultScript* AScript) override;
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbObjectTypePropertyRuleGroup& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbObjectTypePropertyRuleGroupRuleFields {
    int32_t OTPRGOTPBB = -1;  // owning group: property key and group id
    int32_t OTPRGOTPID = -1;
    int32_t OTPRGID = -1;
    int32_t ID = -1;          // rule within the group
    int32_t HB = -1;
    int32_t HOBB = -1;
    int64_t HOID = -1;
    int16_t ORDR = -1;
    int8_t OPER = -1;
    double VFLT = 0.0;
    double VDAT = -1.0;   // date-time, UTC; -1 undefined
    int64_t VCHC = -1;    // choice or multi-choice bits
    TskFullQualifiedObjectTypePropertySetKey PFQOTPS{-1, -1};  // path of the tested property
    TskFullQualifiedObjectTypePropertySetKey VFQOTPS{-1, -1};  // path of the compared value
    bool operator==(const TdbObjectTypePropertyRuleGroupRuleFields&) const = default;
};

class TdbObjectTypePropertyRuleGroupRule : public TdbBaseObject, public TdbObjectTypePropertyRuleGroupRuleFields {
public:
    explicit TdbObjectTypePropertyRuleGroupRule(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OTPRGR"); }
    // dbo.OTPRGR_W; 52018 for a failed check or a state that does not write.
    int32_t Write(TskMeshvaultScript* AScript) override;
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbObjectTypePropertyRuleGroupRule& Source);
};
