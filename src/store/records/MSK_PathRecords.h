#pragma once
// Records of full-qualified property paths. The store keeps one row per step; the set reads
// only the set key of a row, the path only its number within the set, and the step the
// whole row. Only the step writes.

#include "MSK_RecordMachinery.h"

inline constexpr int32_t FullQualifiedObjectTypePropertyItemWriteFailed = 52045;

// ---------------------------------------------------------------------------------------
struct TdbFullQualifiedObjectTypePropertySetFields {
    int32_t SBB = -1;
    int32_t SID = -1;
    bool operator==(const TdbFullQualifiedObjectTypePropertySetFields&) const = default;
};

class TdbFullQualifiedObjectTypePropertySet : public TdbBaseObject, public TdbFullQualifiedObjectTypePropertySetFields {
public:
    explicit TdbFullQualifiedObjectTypePropertySet(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("FQOTPS"); }
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    void Assign(const TdbFullQualifiedObjectTypePropertySet& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbFullQualifiedObjectTypePropertyFields {
    int32_t ID = -1;  // number of the path within its set
    bool operator==(const TdbFullQualifiedObjectTypePropertyFields&) const = default;
};

class TdbFullQualifiedObjectTypeProperty : public TdbBaseObject, public TdbFullQualifiedObjectTypePropertyFields {
public:
    explicit TdbFullQualifiedObjectTypeProperty(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("FQOTPSPI"); }
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    void Assign(const TdbFullQualifiedObjectTypeProperty& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbFullQualifiedObjectTypePropertyItemFields {
    int32_t SBB = -1;
    int32_t SID = -1;
    int32_t ID = -1;      // path within the set
    int16_t ORDR = -1;    // step within the path
    int32_t OTPBB = -1;   // followed property
    int32_t OTPID = -1;
    int32_t OTBB = -1;    // object type the step is taken on; -1 none
    int32_t OTID = -1;
    int8_t DIR = -1;      // direction; -1 none
    int32_t SUBSBB = -1;  // sub-set; -1 none
    int32_t SUBSID = -1;
    bool operator==(const TdbFullQualifiedObjectTypePropertyItemFields&) const = default;
};

class TdbFullQualifiedObjectTypePropertyItem : public TdbBaseObject,
                                               public TdbFullQualifiedObjectTypePropertyItemFields {
public:
    explicit TdbFullQualifiedObjectTypePropertyItem(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("FQOTPSI"); }
    // dbo.FQOTPS_W; 52045 for a failed check or a state that does not write.
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    void Assign(const TdbFullQualifiedObjectTypePropertyItem& Source);
};
