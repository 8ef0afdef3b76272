#pragma once
// Records of link values: one row per target of a link value, each pointing back to its value
// by object-property key and moment (OPVOPBB, OPVOPID, OPVDAT, OPVTIM). Links to objects,
// to object types and to object-type properties have rows of their own; a reverse link is read
// from the object-link rows of the linking object and never writes.
//
// None of these records has a Reset: creation sets the defaults. Removing a link is no
// operation of theirs (the base Delete answers 61).

#include "MSK_RecordMachinery.h"

// Initial failure codes.
inline constexpr int32_t ObjectLinkWriteFailed = 52028;
inline constexpr int32_t ObjectLinkReadFailed = 52029;
inline constexpr int32_t ObjectTypeLinkWriteFailed = 52032;
inline constexpr int32_t ObjectTypeLinkReadFailed = 52033;
inline constexpr int32_t ObjectTypePropertyLinkWriteFailed = 52034;
inline constexpr int32_t ObjectTypePropertyLinkReadFailed = 52035;

// The value a link belongs to.
struct TdbLinkValueKeyFields {
    int32_t OPVOPBB = -1;
    int64_t OPVOPID = -1;
    int32_t OPVDAT = -1;
    int32_t OPVTIM = -1;
};

// ---------------------------------------------------------------------------------------
// A link to an object (and, for a reverse link, the linking side's row).
struct TdbObjectLinkFields : TdbLinkValueKeyFields {
    int32_t OBB = -1;  // linked object
    int64_t OID = -1;
    int32_t LANG = -1;
    int16_t ORDR = -1;  // position among the value's links
    int32_t DAT = -1;   // optional date-time of the link (store date-time value)
    int32_t TIM = -1;
};

class TdbObjectPropertyValueObjectLink : public TdbBaseObject, public TdbObjectLinkFields {
public:
    explicit TdbObjectPropertyValueObjectLink(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OPVOL"); }
    // New: dbo.OPVOL_WN (with "APPEND"), changed: dbo.OPVOL_WU. DAT and TIM travel as NULL
    // each on its own when -1. Checks W1..W4; 52028; exceptions "W5".
    int32_t Write(TskMeshvaultScript* AScript) override;
    // Whether a new link goes after the links already there; the store links answer from
    // their object.
    virtual bool IsAppend() const;
    // dbo.OPVOL_R by value, object and language; 52029 without a row.
    virtual int32_t Read();
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbObjectPropertyValueObjectLink& Source);
};

// An object whose link value points to the object holding this value: OPVOPBB..OPVTIM name
// the linking object's value, OBB / OID the object linked to. Read and Write answer 1 and do
// nothing (also when not logged in): the link changes only on the linking side.
class TdbObjectPropertyValueReverseObjectLink : public TdbBaseObject, public TdbObjectLinkFields {
public:
    explicit TdbObjectPropertyValueReverseObjectLink(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OPVROL"); }
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t Read();
    // The object-link row ("OPVOL_" columns).
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbObjectPropertyValueReverseObjectLink& Source);
};

// ---------------------------------------------------------------------------------------
// A link to an object type.
struct TdbObjectTypeLinkFields : TdbLinkValueKeyFields {
    int32_t OTBB = -1;
    int32_t OTID = -1;
};

class TdbObjectPropertyValueObjectTypeLink : public TdbBaseObject, public TdbObjectTypeLinkFields {
public:
    explicit TdbObjectPropertyValueObjectTypeLink(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OPVOTL"); }
    // Only a new link writes (dbo.OPVOTL_WN, no checks); sync answers 1; every other state
    // 52032 without a message; exceptions "W".
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.OPVOTL_R by value and object type; 52033 without a row.
    virtual int32_t Read();
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbObjectPropertyValueObjectTypeLink& Source);
};

// ---------------------------------------------------------------------------------------
// A link to an object-type property.
struct TdbObjectTypePropertyLinkFields : TdbLinkValueKeyFields {
    int32_t OTPBB = -1;
    int32_t OTPID = -1;
    int16_t ORDR = -1;
};

class TdbObjectPropertyValueObjectTypePropertyLink : public TdbBaseObject, public TdbObjectTypePropertyLinkFields {
public:
    explicit TdbObjectPropertyValueObjectTypePropertyLink(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OPVOTPL"); }
    // New: dbo.OPVOTPL_WN, changed: dbo.OPVOTPL_WU; no checks; 52034 for a state that does
    // not write; exceptions "W".
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.OPVOTPL_R by value and property (ORDR is not part of the key); 52035 without a row.
    virtual int32_t Read();
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbObjectPropertyValueObjectTypePropertyLink& Source);
};
