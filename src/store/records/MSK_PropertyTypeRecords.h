#pragma once
// Records of property types and of the choices of choice property types.

#include "MSK_RecordMachinery.h"

// Initial failure codes.
inline constexpr int32_t ObjectTypePropertyTypeWriteFailed = 52020;
inline constexpr int32_t ObjectTypePropertyTypeReadFailed = 52021;
inline constexpr int32_t ObjectTypePropertyTypeChoiceWriteFailed = 52022;
inline constexpr int32_t ObjectTypePropertyTypeChoiceReadFailed = 52023;

// The sub-kind as read: ASubType when the kind accepts it, -1 otherwise.
int16_t AcceptedPropertySubType(int8_t AType, int16_t ASubType);

// ---------------------------------------------------------------------------------------
struct TdbObjectTypePropertyTypeFields {
    int32_t BB = -1;
    int32_t ID = -1;
    int32_t HB = -1;
    int32_t HOBB = -1;  // the connection's home organization after Reset
    int64_t HOID = -1;
    int8_t TYP = -1;     // 255: not defined
    int16_t STYP = -1;   // sub-kind; -1 none
    int8_t CLSS = 5;
    int32_t TBB = -1;    // name text; optional
    int32_t TID = -1;
    QString PROP;        // settings text, any length
    int8_t VTYP = -1;    // 255: not set
    int32_t GVBB = -1;   // generated value; optional
    int32_t GVID = -1;
    int32_t OTBB = -1;   // linked object type; optional
    int32_t OTID = -1;
    int32_t VOTBB = -1;  // linked virtual object type; optional
    int32_t VOTID = -1;
    int32_t OTPBB = -1;  // linked property; optional
    int32_t OTPID = -1;
    bool operator==(const TdbObjectTypePropertyTypeFields&) const = default;
};

class TdbObjectTypePropertyType : public TdbBaseObject, public TdbObjectTypePropertyTypeFields {
public:
    explicit TdbObjectTypePropertyType(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OTPT"); }
    // dbo.OTPT_W. Checks: W1 class (1, 3, 4, 5, or WriteSystemClassOTPT), W2 kind defined,
    // W4 owned by the system home organization (0, 0) or the connection's.
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual void Reset();
    virtual int32_t Read();  // dbo.OTPT_R by BB, ID; 52021 without a row
    // The hook of the object-type model: a descendant answers true to let Write store a
    // property type of a class the class check refuses (the model's caption property type).
    virtual bool WriteSystemClassOTPT();
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbObjectTypePropertyType& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbObjectTypePropertyTypeChoiceFields {
    int32_t OTPTBB = -1;  // owning property type
    int32_t OTPTID = -1;
    int32_t ID = -1;      // choice id (16 bits in the store)
    int16_t ORDR = -1;
    bool ENBL = true;
    int32_t TBB = -1;     // choice text
    int32_t TID = -1;
    bool operator==(const TdbObjectTypePropertyTypeChoiceFields&) const = default;
};

class TdbObjectTypePropertyTypeChoice : public TdbBaseObject, public TdbObjectTypePropertyTypeChoiceFields {
public:
    explicit TdbObjectTypePropertyTypeChoice(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OTPTC"); }
    // A new choice goes to dbo.OTPTC_WN, a changed one to dbo.OTPTC_WU (same parameters).
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t Read();  // dbo.OTPTC_R by OTPTBB, OTPTID, ID; 52023 without a row
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbObjectTypePropertyTypeChoice& Source);
};
