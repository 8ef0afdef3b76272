#pragma once
// Records of information-reference sets and their items, generated-value sets, generated
// values, their filters and the target actions of generated-value sets.
//
// Unlike the definition records, every check of these writes has a result code of its own,
// and every record state that does not write (sync, undefined, delete, deleted) answers 1
// without a message and without a store call. Reset sets the defaults and the state new.

#include "MSK_RecordMachinery.h"

// Result codes of the failed checks.
inline constexpr int32_t InformationReferenceSetKeyNotFound = 20001;
inline constexpr int32_t InformationReferenceSetItemSetKeyNotFound = 18001;
inline constexpr int32_t InformationReferenceSetItemIDNotFound = 18002;
inline constexpr int32_t InformationReferenceSetItemStartingPointNotFound = 18003;
inline constexpr int32_t InformationReferenceSetItemOrderNotFound = 18004;
inline constexpr int32_t GeneratedValueKeyNotFound = 19001;
inline constexpr int32_t GeneratedValueFormulaNotFound = 19003;
inline constexpr int32_t GeneratedValueTypeUndefined = 19004;
inline constexpr int32_t GeneratedValueSetKeyNotFound = 19020;
inline constexpr int32_t GeneratedValueSetObjectTypeKeyNotFound = 19021;
inline constexpr int32_t GeneratedValueSetTargetActionUndefined = 19025;
inline constexpr int32_t GeneratedValueFilterKeyNotFound = 41001;
inline constexpr int32_t GeneratorTargetActionOTPOKeyNotFound = 53062;
inline constexpr int32_t GeneratorTargetActionUndefined = 53361;

// ---------------------------------------------------------------------------------------
struct TdbInformationReferenceSetFields {
    int32_t BB = -1;
    int32_t ID = -1;
};

class TdbInformationReferenceSet : public TdbBaseObject, public TdbInformationReferenceSetFields {
public:
    explicit TdbInformationReferenceSet(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("IRS"); }
    // "IRS_BB", "IRS_ID".
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    // dbo.IRS_W. The write mode belongs to the set's item list; the record ignores it. The
    // base Write (one argument) stays the base's: "Dummy method" and 62.
    virtual int32_t Write(uint8_t AWriteMode, TskMeshvaultScript* AScript);
    using TdbBaseObject::Write;
    void Assign(const TdbInformationReferenceSet& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbInformationReferenceSetItemFields {
    int32_t IRSBB = -1;  // owning set
    int32_t IRSID = -1;
    int16_t ID = -1;     // number of the reference within its set
    int16_t ORDR = -1;
    int8_t SP = -1;      // starting-point kind
    int32_t FQOTPSBB = -1;  // path set from the starting point to the value; -1 none
    int32_t FQOTPSID = -1;
    int32_t SPOTBB = -1;    // starting point's object type; -1 none
    int32_t SPOTID = -1;
    int32_t SPIDTBB = -1;   // starting point's identifier text; -1 none
    int32_t SPIDTID = -1;
    TskInformationReferenceIncludeNewValue INCNV = irinvNo;
    TskInformationReferenceOutdateOnlyOfLeafChange OLC = irolcNo;
    kvp::Guid SPIDGuid;     // goes with the identifier text; kept in memory only
};

class TdbInformationReferenceSetItem : public TdbBaseObject, public TdbInformationReferenceSetItemFields {
public:
    explicit TdbInformationReferenceSetItem(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("IRSI"); }
    // dbo.IRSI_W; checks 18001..18004.
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    void Assign(const TdbInformationReferenceSetItem& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbGeneratedValueSetFields {
    int32_t BB = -1;
    int32_t ID = -1;
    int32_t TBB = -1;   // name text; -1 none
    int32_t TID = -1;
    int32_t OTBB = -1;  // object type the set belongs to
    int32_t OTID = -1;
    int8_t TA = -1;     // target action
};

class TdbGeneratedValueSet : public TdbBaseObject, public TdbGeneratedValueSetFields {
public:
    explicit TdbGeneratedValueSet(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("GVS"); }
    // dbo.GVS_W; checks 19020, 19021, 19025.
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    void Assign(const TdbGeneratedValueSet& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbGeneratedValueFields {
    int32_t BB = -1;
    int32_t ID = -1;
    int32_t IRSBB = -1;    // input information-reference set; -1 none
    int32_t IRSID = -1;
    int32_t OIRSBB = -1;   // output information-reference set; -1 none
    int32_t OIRSID = -1;
    int32_t FRMLTBB = -1;  // text holding the formula
    int32_t FRMLTID = -1;
    int8_t TYP = -1;
    int8_t DEF = -1;
    int32_t TBB = -1;      // name text; -1 none
    int32_t TID = -1;
    int8_t DTYP = -1;      // definition type
    int32_t OLOTPBB = -1;  // owner-link property and the object type holding it; -1 none
    int32_t OLOTPID = -1;
    int32_t OLOTBB = -1;
    int32_t OLOTID = -1;
    int32_t GVSBB = -1;    // generated-value set; -1 none
    int32_t GVSID = -1;
};

class TdbGeneratedValue : public TdbBaseObject, public TdbGeneratedValueFields {
public:
    explicit TdbGeneratedValue(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("GV"); }
    // dbo.GV_W; checks 19001, 19003, 19004.
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    void Assign(const TdbGeneratedValue& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbGeneratedValueFilterFields {
    int16_t ID = -1;     // filter within its generated value (sent even when -1)
    int32_t GVBB = -1;
    int32_t GVID = -1;
    int32_t FLTBB = -1;  // information-reference filter
    int32_t FLTID = -1;
    TskGVFilterIncludeNewValue INCNV = fltinvNo;
};

class TdbGeneratedValueFilter : public TdbBaseObject, public TdbGeneratedValueFilterFields {
public:
    explicit TdbGeneratedValueFilter(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("GVFLT"); }
    // dbo.GVFLT_W; check 41001.
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    void Assign(const TdbGeneratedValueFilter& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbGeneratorTargetActionFields {
    int32_t GVSBB = -1;      // generated-value set
    int32_t GVSID = -1;
    int32_t OTPOOTBB = -1;   // target property option: object type, property, home organization
    int32_t OTPOOTID = -1;
    int32_t OTPOOTPBB = -1;
    int32_t OTPOOTPID = -1;
    int32_t OTPOHOBB = -1;
    int64_t OTPOHOID = -1;
    int8_t TA = -1;          // target action
    int32_t POTPBB = -1;     // parent property (sent also when -1)
    int32_t POTPID = -1;
    int8_t PRSST = 0;
    int8_t OVRD = 0;
};

class TdbGeneratorTargetAction : public TdbBaseObject, public TdbGeneratorTargetActionFields {
public:
    explicit TdbGeneratorTargetAction(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("GTA"); }
    // dbo.GTA_W; checks 19020, 53062, 53361 (all site "W1"); once they pass, the property
    // option's home organization becomes the connection's and stays so.
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    void Assign(const TdbGeneratorTargetAction& Source);
    // GVSBB to POTPID, the row's key and its target action as the store's deletes take them.
    TdbParameterList KeyParameters() const;
};
