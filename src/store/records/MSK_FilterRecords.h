#pragma once
// Records of information-reference filters and conditions (one shape, two tables), of the
// rule groups and rules of their rule trees, and of filter parameters.
//
// Every check of these writes has a result code of its own, and every record state that does
// not write answers 1 without a message and without a store call. Reset sets the fields only:
// the record state stays as it was. The home-organization keys are written as the records
// hold them; none of these writes stamps the connection's key.

#include "MSK_RecordMachinery.h"

// Result codes of the failed checks.
inline constexpr int32_t IRFilterKeyNotFound = 37001;
inline constexpr int32_t IRFilterNameKeyNotFound = 37002;
inline constexpr int32_t IRFilterHOKeyUndefined = 37003;
inline constexpr int32_t IRFilterOTKeyUndefined = 37004;
inline constexpr int32_t ConditionKeyNotFound = 44001;
inline constexpr int32_t ConditionNameKeyNotFound = 44002;
inline constexpr int32_t ConditionHOKeyUndefined = 44003;
inline constexpr int32_t ConditionOTKeyUndefined = 44004;
inline constexpr int32_t IRRuleGroupKeyNotFound = 38001;
inline constexpr int32_t IRRuleGroupOrderNotFound = 38002;
inline constexpr int32_t IRRuleGroupConditionNotFound = 38003;
inline constexpr int32_t IRRuleGroupHOKeyNotFound = 38004;
inline constexpr int32_t IRRuleGroupRuleKeyNotFound = 39001;
inline constexpr int32_t IRRuleGroupRulePropertyIRNotFound = 39002;
inline constexpr int32_t IRRuleGroupRuleOperatorNotFound = 39003;
inline constexpr int32_t IRRuleGroupRuleGroupKeyNotFound = 39004;
inline constexpr int32_t IRRuleGroupRuleHOKeyNotFound = 39005;
inline constexpr int32_t IRRuleGroupRuleValueTypeNotFound = 39006;
inline constexpr int32_t IRFilterParameterIDNotFound = 40001;
inline constexpr int32_t IRFilterParameterFilterKeyNotFound = 40002;

// ---------------------------------------------------------------------------------------
// A filter and a condition: the same fields, their own table, procedure, codes and messages.
struct TdbIRFilterFields {
    int32_t BB = -1;
    int32_t ID = -1;
    int32_t NAME_BB = -1;  // name text
    int32_t NAME_ID = -1;
    int32_t DESC_BB = -1;  // description text; -1 none
    int32_t DESC_ID = -1;
    int32_t HOBB = -1;
    int64_t HOID = -1;
    int32_t OTBB = -1;     // object type worked on
    int32_t OTID = -1;
    int32_t IRSBB = -1;    // information-reference set used; -1 none
    int32_t IRSID = -1;
    int32_t RGBB = -1;     // top rule group; -1 none
    int32_t RGID = -1;
};

// The shared working of the two; ATable is "FLT" or "CND".
class TdbIRFilterRecord : public TdbBaseObject, public TdbIRFilterFields {
public:
    // Columns P_BB, P_ID, P_NAM_BB, P_NAM_ID, ... with P the table code.
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    // dbo.<table>_W; checks W1..W4 with the codes and messages of the kind.
    int32_t Write(TskMeshvaultScript* AScript) override;

protected:
    struct TdbFilterChecks {
        int32_t KeyCode, NameCode, HOCode, OTCode;
        const char16_t *KeyMessage, *NameMessage, *HOMessage, *OTMessage;
    };
    TdbIRFilterRecord(TskMeshvaultConnection* AMeshvaultConnection, const char* ATable, const TdbFilterChecks& AChecks);
    void AssignFilter(const TdbIRFilterRecord& Source);

private:
    QString FTable;
    TdbFilterChecks FChecks;
};

class TdbIRFilter : public TdbIRFilterRecord {
public:
    explicit TdbIRFilter(TskMeshvaultConnection* AMeshvaultConnection);
    QString GetMessageClassCode() const override { return QStringLiteral("FLT"); }
    void Assign(const TdbIRFilter& Source) { AssignFilter(Source); }
};

class TdbCondition : public TdbIRFilterRecord {
public:
    explicit TdbCondition(TskMeshvaultConnection* AMeshvaultConnection);
    QString GetMessageClassCode() const override { return QStringLiteral("CND"); }
    void Assign(const TdbCondition& Source) { AssignFilter(Source); }
};

// ---------------------------------------------------------------------------------------
struct TdbIRRuleGroupFields {
    int32_t BB = -1;
    int32_t ID = -1;
    int32_t HOBB = -1;
    int64_t HOID = -1;
    int16_t ORDR = -1;
    int8_t CND = -1;   // how the members combine
    int32_t PBB = -1;  // parent group; -1 top group
    int32_t PID = -1;
};

class TdbIRRuleGroup : public TdbBaseObject, public TdbIRRuleGroupFields {
public:
    explicit TdbIRRuleGroup(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("RG"); }
    // dbo.RG_W; checks 38001, 38004, 38002, 38003 in this order.
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    void Assign(const TdbIRRuleGroup& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbIRRuleGroupRuleFields {
    int32_t BB = -1;
    int32_t ID = -1;
    int32_t PRGBB = -1;        // owning rule group
    int32_t PRGID = -1;
    int32_t HOBB = -1;
    int64_t HOID = -1;
    int16_t ORDR = -1;
    int32_t PIRSIIRSBB = -1;   // tested reference: set key and number in the set
    int32_t PIRSIIRSID = -1;
    int16_t PIRSIID = -1;
    int8_t VTYP = -1;          // which kind of value is compared with
    int8_t OP = -1;
    double VNUM = -1.0;        // -1.0 none (so -1 cannot be a stored rule value)
    double VDAT = -1.0;
    int64_t VCHC = -1;
    QString VTXT;
    int32_t VTXTLANG = -1;
    int32_t VIRSIIRSBB = -1;   // a reference as the value
    int32_t VIRSIIRSID = -1;
    int16_t VIRSIID = -1;
    int32_t VPARAMBB = -1;     // a filter parameter as the value, with its filter
    int32_t VPARAMID = -1;
    int32_t VPARAMFLTBB = -1;
    int32_t VPARAMFLTID = -1;
    int32_t VGVBB = -1;        // a generated value as the value
    int32_t VGVID = -1;
};

class TdbIRRuleGroupRule : public TdbBaseObject, public TdbIRRuleGroupRuleFields {
public:
    explicit TdbIRRuleGroupRule(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("RGR"); }
    // dbo.RGR_W; checks 39001, 39005, 39004, 39002, 39003, 39006 in this order. Every value
    // parameter is sent, with its value or NULL; the choice travels as 64 bits and the text
    // as Unicode.
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    void Assign(const TdbIRRuleGroupRule& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbIRFilterParameterFields {
    int32_t BB = -1;
    int32_t ID = -1;
    int32_t FLTBB = -1;   // owning filter
    int32_t FLTID = -1;
    int32_t PARAMID = -1; // identifier within the filter
};

class TdbIRFilterParameter : public TdbBaseObject, public TdbIRFilterParameterFields {
public:
    explicit TdbIRFilterParameter(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("PARAM"); }
    // dbo.FLTPARAM_W; checks 40001, 40002.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // Columns "PARAM_BB" ... "PARAM_PARAMID".
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    void Assign(const TdbIRFilterParameter& Source);
};
