#pragma once
// Records of property values: one value of one object property at one moment (numbers,
// date-times, choices and counters live in its row), the fixed value of a property of a
// virtual object type, the text of a text value in one language, and the file of a file value.
//
// A value is identified by its object-property key and its moment, a store date-time value;
// the translation and file rows carry that identity as OPVOPBB, OPVOPID, OPVDAT, OPVTIM.

#include "MSK_RecordMachinery.h"
#include "MSK_ReturnCodes.h"

// Initial failure codes.
inline constexpr int32_t VirtualObjectTypePropertyValueWriteFailed = 52024;
inline constexpr int32_t VirtualObjectTypePropertyValueReadFailed = 52025;
inline constexpr int32_t ObjectPropertyValueWriteFailed = 52026;
inline constexpr int32_t ObjectPropertyValueReadFailed = 52027;
inline constexpr int32_t ObjectPropertyValueTextTranslationWriteFailed = 52036;
inline constexpr int32_t ObjectPropertyValueTextTranslationReadFailed = 52037;
inline constexpr int32_t ObjectPropertyValueTextTranslationReadFromDataSetFailed = 52038;
inline constexpr int32_t ObjectPropertyValueWindowsFileWriteFailed = 52039;
// Seconds the store may take for one value write.
inline constexpr int32_t ObjectPropertyValueWriteTimeout = 120;

// Property kinds: the code TYP of a property's property type.
inline constexpr uint8_t PropertyKindText = 0;
inline constexpr uint8_t PropertyKindNumber = 1;
inline constexpr uint8_t PropertyKindDateTime = 2;
inline constexpr uint8_t PropertyKindChoice = 3;
inline constexpr uint8_t PropertyKindObjectLink = 4;
inline constexpr uint8_t PropertyKindFile = 5;
inline constexpr uint8_t PropertyKindObjectTypeLink = 6;
inline constexpr uint8_t PropertyKindObjectTypePropertyLink = 7;
inline constexpr uint8_t PropertyKindChoiceAlternative = 8;
inline constexpr uint8_t PropertyKindMultiChoice = 9;
inline constexpr uint8_t PropertyKindReverseLink = 10;
inline constexpr uint8_t PropertyKindLongText = 11;
inline constexpr uint8_t PropertyKindCounter = 12;

// The value column that holds a value of the kind: "VFLT" for numbers and counters, "VDAT" for
// date-times, "VCHC" for choices and multi-choices; empty for every other kind.
QString PropertyKindValueColumn(uint8_t AKind);

// ---------------------------------------------------------------------------------------
// One value of one object property.
struct TdbObjectPropertyValueFields {
    int32_t OPBB = -1;  // object property
    int64_t OPID = -1;
    int32_t DAT = -1;  // moment of the value (store date-time value)
    int32_t TIM = -1;
    int32_t OTPBB = -1;  // property definition
    int32_t OTPID = -1;
    int32_t HOBB = -1;
    int64_t HOID = -1;
    int8_t STAT = 0;  // 1: set; only then do the value columns travel
    int32_t OBB = -1;  // the associate who wrote the value; (-2, -2) for nobody
    int64_t OID = -1;
    double VFLT = -1.0;  // number or counter
    double VDAT = -1.0;  // date-time serial
    int64_t VCHC = -1;   // choice id or multi-choice bit set
    int8_t FOriginalSTAT = 0;  // STAT as last read or successfully written
};

class TdbObjectPropertyValue : public TdbBaseObject, public TdbObjectPropertyValueFields {
public:
    explicit TdbObjectPropertyValue(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OPV"); }
    // The base write (62, "Dummy method"): a value writes only with its property's kind.
    using TdbBaseObject::Write;
    // dbo.OPV_WN for new and changed records (time-out 120 seconds). The value column of
    // AKind carries the value when STAT is 1; every value column is NULL otherwise. Checks
    // W1..W6; 52026 for a failed check or a state that does not write; exceptions "W7".
    int32_t Write(uint8_t AKind, TskMeshvaultScript* AScript, bool AForce);
    // The base, then the original state becomes STAT.
    void WriteSucceeded() override;
    virtual void Reset();
    // dbo.OPV_R by object property and moment; 52027 without a row. AFlag is the model's.
    virtual int32_t Read(bool AFlag = false);
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet, bool AFlag = false);
    void Assign(const TdbObjectPropertyValue& Source);
};

// ---------------------------------------------------------------------------------------
// The fixed value of one property of one virtual object type.
struct TdbVirtualObjectTypePropertyValueFields {
    int32_t VOTBB = -1;
    int32_t VOTID = -1;
    int32_t OTPBB = -1;
    int32_t OTPID = -1;
    double VFLT = -1.0;
    double VDAT = -1.0;
};

class TdbVirtualObjectTypePropertyValue : public TdbBaseObject, public TdbVirtualObjectTypePropertyValueFields {
public:
    explicit TdbVirtualObjectTypePropertyValue(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("VOT"); }
    // dbo.VOTPV_W; given a script it appends its line like every other record, so that it
    // belongs to the caller's transaction. Checks W1, W2; 52024; exceptions "W3".
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual void Reset();
    // dbo.VOTPV_R by the four key fields; 52025 without a row.
    virtual int32_t Read();
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbVirtualObjectTypePropertyValue& Source);
};

// ---------------------------------------------------------------------------------------
// The text of one text value in one language: a row of the short-text or of the long-text
// store, named by the translation row.
enum TdbObjectPropertyValueTextTranslationType : uint8_t { tttShort = 0, tttLong = 1 };

struct TdbObjectPropertyValueTextTranslationFields {
    int32_t OPVOPBB = -1;
    int64_t OPVOPID = -1;
    int32_t OPVDAT = -1;
    int32_t OPVTIM = -1;
    int32_t LANG = -1;
    int64_t STID = -1;  // short-text row; -1 for a long text
    int64_t LTID = -1;  // long-text row; -1 for a short text, -2 when the row names none
    QString TXT;
    int8_t FMT = 0;     // long-text format; 255 when the row has none
};

class TdbObjectPropertyValueTextTranslation : public TdbBaseObject, public TdbObjectPropertyValueTextTranslationFields {
public:
    TdbObjectPropertyValueTextTranslation(TskMeshvaultConnection* AMeshvaultConnection,
                                          TdbObjectPropertyValueTextTranslationType ATextTranslationType);

    QString GetMessageClassCode() const override { return QStringLiteral("OPVTT"); }
    // A new translation: the text row (dbo.OPVTT_WN_ST or dbo.OPVTT_WN_LT), then the
    // translation row (dbo.OPVTT_WN); a changed one only its text row (dbo.OPVTT_WU_ST or
    // dbo.OPVTT_WU_LT). Each call runs, or becomes a script line, before the next is
    // prepared. Checks W1..W3; 52036; exceptions "W4" (calls already run stay run).
    int32_t Write(TskMeshvaultScript* AScript) override;
    // The type stays.
    virtual void Reset();
    // 52037 with a message (site "R") for an incomplete value key; dbo.OPVTT_R; without a row
    // the record becomes sync and the result is 22.
    virtual int32_t Read();
    // A short-text record refuses a row without a short-text id: "Text Translation types do
    // not match" (site "RFD2") and 52038, the record state unchanged.
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbObjectPropertyValueTextTranslation& Source);

    TdbObjectPropertyValueTextTranslationType TextTranslationType;

private:
    void ReadValueKey(const TdbRowReader& R);
};

// ---------------------------------------------------------------------------------------
// The file of one file value: name, size, times and the id of the stored content.
struct TdbObjectPropertyValueWindowsFileFields {
    int32_t OPVOPBB = -1;
    int64_t OPVOPID = -1;
    int32_t OPVDAT = -1;
    int32_t OPVTIM = -1;
    int8_t STAT = -1;    // 255: undefined
    int64_t SIZE = -1;   // bytes
    uint32_t CTL = 0;    // creation time (file time), low and high half
    uint32_t CTH = 0;
    uint32_t LWTL = 0;   // last-write time
    uint32_t LWTH = 0;
    QString FNAM;
    int64_t FID = -1;    // stored content; -1 for none
};

class TdbObjectPropertyValueWindowsFile : public TdbBaseObject, public TdbObjectPropertyValueWindowsFileFields {
public:
    explicit TdbObjectPropertyValueWindowsFile(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OPVWF"); }
    // New: dbo.OPVWF_WN, changed: dbo.OPVWF_WU. Each time half travels as the signed 32-bit
    // integer of its bits. Checks W1, W2; 52039; exceptions "W5".
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual void Reset();
    // 20 without a call for an incomplete value key; dbo.OPVWF_R; 20 without a row.
    virtual int32_t Read();
    // NULL size and time halves read as 0, a NULL name as empty, a NULL content id as -1.
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbObjectPropertyValueWindowsFile& Source);
};
