#pragma once
// The record of one object type. One field set serves the tables of normal and of virtual
// object types; the kind given at creation chooses the table, its column prefix and its
// procedures, and never changes.

#include "MSK_RecordMachinery.h"

// Initial failure codes.
inline constexpr int32_t ObjectTypeReadFromDataSetFailed = 52007;
inline constexpr int32_t ObjectTypeReadFailed = 52008;
inline constexpr int32_t ObjectTypeWriteFailed = 52009;

// Kinds of TdbObjectType (the same values as the type byte of an object-type key).
inline constexpr int8_t ObjectTypeKindNormal = 0;
inline constexpr int8_t ObjectTypeKindVirtual = 1;

struct TdbObjectTypeFields {
    int32_t BB = -1;
    int32_t ID = -1;
    int32_t HB = -1;
    int32_t HOBB = -1;  // the connection's home organization after Reset
    int64_t HOID = -1;
    int8_t CLSS = 5;    // 4 predefined, 5 custom: the classes that may be written
    int8_t STAT = 1;
    int32_t TBB = -1;   // name text
    int32_t TID = -1;
    int32_t OTBB = -1;  // virtual types: the normal type they are based on
    int32_t OTID = -1;
    int8_t HIST = -1;   // 255: not defined
    int32_t PSID = -1;
    int32_t DTBB = -1;  // description text
    int32_t DTID = -1;
    int8_t CAT = -1;    // 0 main, 1 sub object type; 255 not set
    bool operator==(const TdbObjectTypeFields&) const = default;
};

class TdbObjectType : public TdbBaseObject, public TdbObjectTypeFields {
public:
    TdbObjectType(TskMeshvaultConnection* AMeshvaultConnection, int8_t AType);

    QString GetMessageClassCode() const override { return QStringLiteral("OT"); }
    // Kind 0 writes dbo.OT_W, every other kind dbo.VOT_W (without HIST and CAT); the checks
    // (W1..W7) apply to both. 52009 for a failed check or a state that does not write.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // Every field to its default (FType stays), then new.
    virtual void Reset();
    // Kind 0 dbo.OT_R, kind 1 dbo.VOT_R by BB, ID; 52008 when there is no row.
    virtual int32_t Read();
    // The row of the kind's table; 52007 for an unknown kind (nothing touched).
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    // The record state and every field; the kind stays.
    void Assign(const TdbObjectType& Source);

    int8_t FType;
};
