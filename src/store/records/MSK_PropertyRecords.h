#pragma once
// Records of properties: the property definition, the options of a property within one
// object type and its position in the type's layout (both per home organization).

#include "MSK_RecordMachinery.h"

// Initial failure codes.
inline constexpr int32_t ObjectTypePropertyWriteFailed = 52012;
inline constexpr int32_t ObjectTypePropertyReadFailed = 52013;
inline constexpr int32_t ObjectTypePropertyOptionsWriteFailed = 52041;
inline constexpr int32_t ObjectTypePropertyPositionsWriteFailed = 52043;

// ---------------------------------------------------------------------------------------
struct TdbObjectTypePropertyFields {
    int32_t BB = -1;
    int32_t ID = -1;
    int32_t OTBB = -1;  // owning object type
    int32_t OTID = -1;
    int32_t HB = -1;
    int32_t HOBB = -1;  // the connection's home organization after Reset
    int64_t HOID = -1;
    int8_t CLSS = 5;
    int32_t TBB = -1;   // name text
    int32_t TID = -1;
    int32_t STBB = -1;  // secondary name text; optional
    int32_t STID = -1;
    int32_t DTBB = -1;  // description text; optional
    int32_t DTID = -1;
    int32_t OTPTBB = -1;  // property type
    int32_t OTPTID = -1;
    int32_t PSID = -1;
    bool operator==(const TdbObjectTypePropertyFields&) const = default;
};

class TdbObjectTypeProperty : public TdbBaseObject, public TdbObjectTypePropertyFields {
public:
    explicit TdbObjectTypeProperty(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OTP"); }
    // dbo.OTP_W; the home organization is compared with the connection's, not copied.
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual void Reset();
    virtual int32_t Read();  // dbo.OTP_R by BB, ID; 52013 without a row
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbObjectTypeProperty& Source);
};

// ---------------------------------------------------------------------------------------
// Every code field: 255 (-1) is "not set" and travels as NULL.
struct TdbObjectTypePropertyOptionsFields {
    int32_t OTBB = -1;
    int32_t OTID = -1;
    int32_t OTPBB = -1;
    int32_t OTPID = -1;
    int32_t HOBB = -1;  // the connection's home organization after Reset
    int64_t HOID = -1;
    int32_t HB = -1;
    int8_t STAT = 1;
    int8_t VSBL = 1;  // 1 visible
    int8_t MAND = 0;  // 1 forced mandatory
    int8_t LCK = 0;
    int8_t LST = 0;
    int8_t VTYP = 0;
    int32_t LANG = -1;  // the connection's language after Reset
    int8_t HIST = -1;
    QString PROP;  // up to 512 characters in the store
    bool operator==(const TdbObjectTypePropertyOptionsFields&) const = default;
};

class TdbObjectTypePropertyOptions : public TdbBaseObject, public TdbObjectTypePropertyOptionsFields {
public:
    explicit TdbObjectTypePropertyOptions(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OTPO"); }
    // dbo.OTPO_W; HOBB/HOID take the connection's key after the checks.
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual void Reset();
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbObjectTypePropertyOptions& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbObjectTypePropertyPositionsFields {
    int32_t OTBB = -1;
    int32_t OTID = -1;
    int32_t OTPBB = -1;
    int32_t OTPID = -1;
    int32_t HOBB = -1;  // the connection's home organization after Reset
    int64_t HOID = -1;
    int32_t HB = -1;
    int16_t ORDR = -1;
    int32_t POTPBB = -1;  // parent property; -1 at the top level
    int32_t POTPID = -1;
    bool operator==(const TdbObjectTypePropertyPositionsFields&) const = default;
};

class TdbObjectTypePropertyPositions : public TdbBaseObject, public TdbObjectTypePropertyPositionsFields {
public:
    explicit TdbObjectTypePropertyPositions(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OTPP"); }
    // dbo.OTPP_W; HOBB/HOID take the connection's key after the checks.
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    void Assign(const TdbObjectTypePropertyPositions& Source);
};
