#pragma once
// Records of objects and their properties: the object row, the row of one property of one
// object, and the base of the per-object overrides of a property's states.
//
// Unlike the definition records, the object procedures receive the session's context with
// every call: manufacturer and application ids, the current home organization, the acting
// user and whether that user is someone other than the session's associate, the app the
// object belongs to, and flags. None of these travels as NULL: an undefined key is sent as
// its -1 values.

#include "MSK_RecordMachinery.h"
#include "MSK_ReturnCodes.h"

// Initial failure codes.
inline constexpr int32_t ObjectWriteFailed = 52014;
inline constexpr int32_t ObjectPropertyWriteFailed = 52014;
inline constexpr int32_t ObjectPropertyReadFailed = 52015;

// ---------------------------------------------------------------------------------------
// One object.
struct TdbObjectFields {
    int32_t BB = -1;
    int64_t ID = -1;
    int32_t OTBB = -1;  // object type
    int32_t OTID = -1;
    int32_t HB = -1;
    int32_t HOBB = -1;  // the connection's home organization after Reset
    int64_t HOID = -1;
    int8_t STAT = 1;    // 0 archived
    int32_t LANG = -1;  // the connection's language after Reset
};

class TdbObject : public TdbBaseObject, public TdbObjectFields {
public:
    explicit TdbObject(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("O"); }
    // New: dbo.O_WN, changed: dbo.O_WU. Checks W1 key, W2 home base, W3 object type, W4 home
    // organization (compared, never copied; see IsHomeOrganizationExempt). 52014 for a failed
    // check or a state that does not write; exceptions with the site "W5".
    int32_t Write(TskMeshvaultScript* AScript) override;

    // Hooks of the object model; their answers go to the object procedures.
    // "IS" of dbo.O_R.
    virtual bool CanOverrideSecurity() const;
    // "SU" of the reads and writes.
    virtual bool IsSystemUse() const;
    // "APPBB" / "APPID": the app the object belongs to; undefined here.
    virtual TskObjectKey GetAppKey() const;
    // Every field to its default (nobody impersonated), then new.
    virtual void Reset();
    // 140 without a call when BB or ID is -1; dbo.O_R; 140 without a row.
    virtual int32_t Read();
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    // The record state, every field and the impersonated user.
    void Assign(const TdbObject& Source);

    int32_t BirthBase() const { return BB; }
    int64_t Identifier() const { return ID; }
    // The associate on whose behalf the object is read and written; undefined for nobody.
    TskObjectKey ImpersonateAsUserKey() const { return FImpersonateAsUserKey; }
    void SetImpersonateAsUserKey(const TskObjectKey& AKey) { FImpersonateAsUserKey = AKey; }

    // The impersonated user when set, else the connection's current associate when set, else
    // (-2, -2).
    TskObjectKey GetActingUserKey() const;
    // True when the acting user is not the connection's current associate (also when the
    // connection has none: (-2, -2) against the undefined key).
    bool IsExecutedByOtherUser() const;
    // Objects whose home organization is not compared: any object of the built-in types
    // (0, 3), (0, 6) and (0, 57), and an object of type (0, 1) of the system home
    // organization (0, 0).
    bool IsHomeOrganizationExempt() const;

protected:
    TskObjectKey FImpersonateAsUserKey = UndefinedObjectKey;

private:
    // MID, AID, CHOBB, CHOID: the session's application and current home organization.
    void AddContext(TdbParameterList& AParameters) const;
};

// ---------------------------------------------------------------------------------------
// One property of one object.
struct TdbObjectPropertyFields {
    int32_t BB = -1;
    int64_t ID = -1;
    int32_t OBB = -1;  // owning object
    int64_t OID = -1;
    int32_t OTPBB = -1;  // property definition
    int32_t OTPID = -1;
    int32_t HB = -1;
    int32_t HOBB = -1;  // filled from the connection by Write when not set
    int64_t HOID = -1;
    int8_t STAT = -1;  // 255: not defined
    bool IG = false;   // generated
    bool IO = false;   // overridden
};

class TdbObjectProperty : public TdbBaseObject, public TdbObjectPropertyFields {
public:
    explicit TdbObjectProperty(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OP"); }
    // New: dbo.OP_WN, changed: dbo.OP_WU. Checks W1..W5; then a missing home organization
    // takes the connection's (kept even when the write fails). 52014 for a failed check or a
    // state that does not write; exceptions with the site "W6".
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual void Reset();
    // dbo.OP_R by BB, ID; 52015 without a row.
    virtual int32_t Read();
    // A NULL "OP_IG" / "OP_IO" reads as false.
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbObjectProperty& Source);

    int32_t BirthBase() const { return BB; }
    int64_t Identifier() const { return ID; }
};

// ---------------------------------------------------------------------------------------
// One state override of one object property at one moment. The derived state records of
// the object model read and write the rows; this class keeps the base Write and Delete.
struct TdbObjectPropertyBaseStateFields {
    int32_t OPBB = -1;
    int64_t OPID = -1;
    int32_t DAT = -1;  // moment (store date-time value)
    int32_t TIM = -1;
    int8_t STAT = -1;   // 255: none
    int8_t OVRDN = -1;  // 255: none
};

class TdbObjectPropertyBaseState : public TdbBaseObject, public TdbObjectPropertyBaseStateFields {
public:
    explicit TdbObjectPropertyBaseState(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OPBS"); }
    // The record state and the fields; the original codes stay.
    virtual void Assign(const TdbObjectPropertyBaseState& Source);
    // Takes STAT and OVRDN from Source when either differs, and then becomes changed (forced).
    virtual void Copy(const TdbObjectPropertyBaseState& Source);
    // Every field and both original codes to their defaults, then new.
    virtual void Reset();

    int8_t FOriginalSTAT = -1;   // STAT as last read or written
    int8_t FOriginalOVRDN = -1;  // OVRDN as last read or written
};
