#pragma once
// Records of the assign and lock commands of app actions, of assign-command details and of
// resource connectors (a resource property of an object type tied to a link property of the
// same type, for one home organization). None of them has a Read.
//
// The command writes give every check a result code of its own and answer 1 for every state
// that does not write. The resource connector keeps the common rule (one failure code, 52012,
// for a failed check and for a state that does not write) and draws a new GUID at every Reset.

#include "MSK_RecordMachinery.h"

// Result codes of the failed checks.
inline constexpr int32_t AssignCommandKeyNotFound = 32001;
inline constexpr int32_t AssignCommandInformationReferenceSetKeyNotFound = 32002;
inline constexpr int32_t AssignCommandExpressionTypeUndefined = 32004;
inline constexpr int32_t AssignCommandInformationReferenceSetItemNotFound = 32006;
inline constexpr int32_t AssignCommandExpressionAskOptionUndefined = 32008;
inline constexpr int32_t LockCommandKeyNotFound = 34001;
inline constexpr int32_t LockCommandInformationReferenceSetKeyNotFound = 34002;
inline constexpr int32_t ResourceConnectorWriteFailed = 52012;

// ---------------------------------------------------------------------------------------
// An assign and a lock command: the same fields, their own table, codes and messages.
struct TdbCommandFields {
    int32_t BB = -1;
    int32_t ID = -1;
    int32_t IRSBB = -1;  // information-reference set the command works on
    int32_t IRSID = -1;
};

// The shared working of the two; ATable is "AC" or "LC".
class TdbCommandRecord : public TdbBaseObject, public TdbCommandFields {
public:
    // dbo.<table>_W; checks W1 (key) and W2 (set key).
    int32_t Write(TskMeshvaultScript* AScript) override;
    // Columns <table>_BB, _ID, _IRSBB, _IRSID.
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    // Every field -1, state new.
    virtual void Reset();

protected:
    TdbCommandRecord(TskMeshvaultConnection* AMeshvaultConnection, const char* ATable, int32_t AKeyCode,
                     const char16_t* AKeyMessage, int32_t ASetCode);
    void AssignCommand(const TdbCommandRecord& Source);

private:
    QString FTable;
    int32_t FKeyCode;
    const char16_t* FKeyMessage;
    int32_t FSetCode;
};

class TdbAssignCommand : public TdbCommandRecord {
public:
    explicit TdbAssignCommand(TskMeshvaultConnection* AMeshvaultConnection);
    QString GetMessageClassCode() const override { return QStringLiteral("AC"); }
    void Assign(const TdbAssignCommand& Source) { AssignCommand(Source); }
};

class TdbLockCommand : public TdbCommandRecord {
public:
    explicit TdbLockCommand(TskMeshvaultConnection* AMeshvaultConnection);
    QString GetMessageClassCode() const override { return QStringLiteral("LC"); }
    void Assign(const TdbLockCommand& Source) { AssignCommand(Source); }
};

// ---------------------------------------------------------------------------------------
struct TdbAssignCommandDetailFields {
    int32_t ACBB = -1;   // owning assign command
    int32_t ACID = -1;
    int32_t IRSBB = -1;  // information-reference set and the item worked on
    int32_t IRSID = -1;
    int16_t IRSIID = -1;
    int32_t GVBB = -1;   // generated value used; -1 none
    int32_t GVID = -1;
    int8_t XT = -1;      // expression type
    int8_t XAO = -1;     // expression ask option
    int32_t TBB = -1;    // template object; -1 none
    int64_t TID = -1;
    int32_t IDTBB = -1;  // identifier-tag text; -1 none
    int32_t IDTID = -1;
    int8_t FE = -1;      // flag: 1 true, 0 false, -1 not set
};

class TdbAssignCommandDetail : public TdbBaseObject, public TdbAssignCommandDetailFields {
public:
    explicit TdbAssignCommandDetail(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("ACD"); }
    // dbo.ACD_W; checks 32001, 32006, 32004, 32008 (the ask option only for XT 0).
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    // Every field -1, state new.
    virtual void Reset();
    void Assign(const TdbAssignCommandDetail& Source);
};

// ---------------------------------------------------------------------------------------
struct TdbResourceConnectorFields {
    kvp::Guid UID;        // identity; a new one at every Reset
    int32_t OTBB = -1;    // object type
    int32_t OTID = -1;
    int32_t OTPBB = -1;   // resource property
    int32_t OTPID = -1;
    int32_t LOTPBB = -1;  // link property
    int32_t LOTPID = -1;
    int32_t HOBB = -1;    // must equal the connection's home organization to be written
    int64_t HOID = -1;
};

class TdbResourceConnector : public TdbBaseObject, public TdbResourceConnectorFields {
public:
    explicit TdbResourceConnector(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("RC"); }
    // dbo.SK_WRC; 52012 for a failed check (W2, W3, W4, W7) or a state that does not write.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // A new GUID, every other field -1; the record state stays.
    virtual void Reset();
    // Columns "RC_UID" ... "RC_HOID".
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbResourceConnector& Source);
};
