#pragma once
// Records of the object matching rules of an object type. The rule rows carry the header,
// group and rule columns alike (prefix "OMR_"); the header and the group read their part of
// a row and do not write; the rule writes.

#include "MSK_RecordMachinery.h"

inline constexpr int32_t ObjectMatchingRuleWriteFailed = 52047;

// ---------------------------------------------------------------------------------------
struct TdbObjectMatchingRuleFields {
    int32_t OTBB = -1;
    int32_t OTID = -1;
    int32_t HB = -1;
    int32_t HOBB = -1;
    int64_t HOID = -1;
    int32_t GID = -1;
    int32_t RID = -1;
    int32_t SBB = -1;  // full-qualified property set tested by the rule
    int32_t SID = -1;
    int16_t GORDR = -1;
    int16_t RORDR = -1;
    bool operator==(const TdbObjectMatchingRuleFields&) const = default;
};

class TdbObjectMatchingRule : public TdbBaseObject, public TdbObjectMatchingRuleFields {
public:
    explicit TdbObjectMatchingRule(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OMR"); }
    // dbo.OMR_W; HOBB/HOID must be set (neither copied nor compared).
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    // Every field -1, then new.
    virtual void Reset();
    void Assign(const TdbObjectMatchingRule& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbObjectMatchingRulesFields {
    int32_t OTBB = -1;
    int32_t OTID = -1;
    int32_t HB = -1;
    int32_t HOBB = -1;
    int64_t HOID = -1;
    int32_t SBB = -1;
    int32_t SID = -1;
    bool operator==(const TdbObjectMatchingRulesFields&) const = default;
};

class TdbObjectMatchingRules : public TdbBaseObject, public TdbObjectMatchingRulesFields {
public:
    explicit TdbObjectMatchingRules(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OMR"); }
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    // Every field -1; the record state stays.
    virtual void Reset();
    void Assign(const TdbObjectMatchingRules& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbObjectMatchingRuleGroupFields {
    int32_t GID = -1;
    int16_t GORDR = -1;
    bool operator==(const TdbObjectMatchingRuleGroupFields&) const = default;
};

class TdbObjectMatchingRuleGroup : public TdbBaseObject, public TdbObjectMatchingRuleGroupFields {
public:
    explicit TdbObjectMatchingRuleGroup(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OMRG"); }
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    // Both fields -1; the record state stays.
    virtual void Reset();
    void Assign(const TdbObjectMatchingRuleGroup& Source);
};
