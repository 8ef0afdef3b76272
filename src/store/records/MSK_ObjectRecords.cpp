#include "MSK_ObjectRecords.h"

#include "MSK_MeshvaultConnection.h"

namespace {

// The key of an acting user who is nobody: neither impersonated nor the session's associate.
TskObjectKey DefinedOrNobody(const TskObjectKey& AKey)
{
    return AKey.IsUndefinedKey() ? NoActingAssociateObjectKey : AKey;
}

void AddKey(TdbParameterList& AParameters, const QString& ABBName, const QString& AIDName, const TskObjectKey& AKey)
{
    AParameters.Integer(ABBName, AKey.Birthbase).Largeint(AIDName, AKey.Identifier);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TdbObject

TdbObject::TdbObject(TskMeshvaultConnection* AMeshvaultConnection) : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

bool TdbObject::CanOverrideSecurity() const
{
    return false;
}

bool TdbObject::IsSystemUse() const
{
    return false;
}

TskObjectKey TdbObject::GetAppKey() const
{
    return UndefinedObjectKey;
}

void TdbObject::Reset()
{
    static_cast<TdbObjectFields&>(*this) = TdbObjectFields();
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    LANG = FMeshvaultConnection->GetLanguage();
    FImpersonateAsUserKey = UndefinedObjectKey;
    SetRecordNew();
}

void TdbObject::Assign(const TdbObject& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectFields&>(*this) = Source;
    FImpersonateAsUserKey = Source.FImpersonateAsUserKey;
}

TskObjectKey TdbObject::GetActingUserKey() const
{
    if (!FImpersonateAsUserKey.IsUndefinedKey())
        return FImpersonateAsUserKey;
    return DefinedOrNobody(FMeshvaultConnection->CurrentAssociateKey);
}

bool TdbObject::IsExecutedByOtherUser() const
{
    return !MatchKeys(GetActingUserKey(), FMeshvaultConnection->CurrentAssociateKey);
}

bool TdbObject::IsHomeOrganizationExempt() const
{
    if (OTBB != 0)
        return false;
    if (OTID == 3 || OTID == 6 || OTID == 57)
        return true;
    return OTID == 1 && HOBB == 0 && HOID == 0;
}

void TdbObject::AddContext(TdbParameterList& AParameters) const
{
    AParameters.Integer(QStringLiteral("MID"), FMeshvaultConnection->GetManufacturerID())
        .Integer(QStringLiteral("AID"), FMeshvaultConnection->GetApplicationID());
    AddKey(AParameters, QStringLiteral("CHOBB"), QStringLiteral("CHOID"), FMeshvaultConnection->HomeOrganizationKey);
}

int32_t TdbObject::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        BB = R.Integer(QStringLiteral("O_BB"));
        ID = R.Largeint(QStringLiteral("O_ID"));
        OTBB = R.Integer(QStringLiteral("O_OTBB"));
        OTID = R.Integer(QStringLiteral("O_OTID"));
        HB = R.Integer(QStringLiteral("O_HB"));
        HOBB = R.Integer(QStringLiteral("O_HOBB"));
        HOID = R.Largeint(QStringLiteral("O_HOID"));
        STAT = R.Code(QStringLiteral("O_STAT"));
        LANG = R.Integer(QStringLiteral("O_LANG"));
    });
}

int32_t TdbObject::Read()
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (IsUndefinedPair(BB, ID))
        return mvrcObjectNotAvailable;
    TdbParameterList p;
    AddContext(p);
    AddKey(p, QStringLiteral("APPBB"), QStringLiteral("APPID"), GetAppKey());
    AddKey(p, QStringLiteral("UOBB"), QStringLiteral("UOID"), GetActingUserKey());
    p.Integer(QStringLiteral("EXBY"), IsExecutedByOtherUser() ? 1 : 0)
        .Integer(QStringLiteral("OBB"), BB)
        .Largeint(QStringLiteral("OID"), ID)
        .Integer(QStringLiteral("OTBB"), OTBB)
        .Largeint(QStringLiteral("OTID"), OTID)
        .Boolean(QStringLiteral("IS"), CanOverrideSecurity())
        .Boolean(QStringLiteral("SU"), IsSystemUse());
    return ReadRecordByKey(*this, QStringLiteral("dbo.O_R"), p, mvrcObjectNotAvailable,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObject::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectWriteFailed))
        return *early;
    const bool homeOrganizationMismatch =
        !IsConnectionHomeOrganization(*this, HOBB, HOID) && !IsHomeOrganizationExempt();
    if (FirstFailedValidation(*this, {{IsUndefinedPair(BB, ID), u"W1", u"Object key is missing"},
                                      {HB == -1, u"W2", u"HomeBase key is missing"},
                                      {IsUndefinedPair(OTBB, OTID), u"W3", u"ObjectType key is missing"},
                                      {homeOrganizationMismatch, u"W4", u"Home Organization mismatch"}}))
        return ObjectWriteFailed;
    const bool isNew = RecordState() == drsNew;
    // A new object names its acting user; an update always names the session's associate.
    const TskObjectKey userKey = isNew ? GetActingUserKey() : DefinedOrNobody(FMeshvaultConnection->CurrentAssociateKey);
    TdbParameterList p;
    AddContext(p);
    AddKey(p, QStringLiteral("UOBB"), QStringLiteral("UOID"), userKey);
    p.Integer(QStringLiteral("EXBY"), IsExecutedByOtherUser() ? 1 : 0)
        .Integer(QStringLiteral("OBB"), BB)
        .Largeint(QStringLiteral("OID"), ID)
        .Integer(QStringLiteral("OTBB"), OTBB)
        .Integer(QStringLiteral("OTID"), OTID)
        .Integer(QStringLiteral("HB"), HB)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID);
    AddKey(p, QStringLiteral("APPBB"), QStringLiteral("APPID"), GetAppKey());
    p.Smallint(QStringLiteral("STAT"), STAT)
        .Integer(QStringLiteral("LANG"), LANG)
        .Boolean(QStringLiteral("SU"), IsSystemUse());
    return WriteRecordProcedure(*this, isNew ? QStringLiteral("dbo.O_WN") : QStringLiteral("dbo.O_WU"), p, AScript,
                                QStringLiteral("W5"));
}

// ---------------------------------------------------------------------------------------
// TdbObjectProperty

TdbObjectProperty::TdbObjectProperty(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectProperty::Reset()
{
    static_cast<TdbObjectPropertyFields&>(*this) = TdbObjectPropertyFields();
    SetRecordNew();
}

void TdbObjectProperty::Assign(const TdbObjectProperty& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectPropertyFields&>(*this) = Source;
}

int32_t TdbObjectProperty::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        BB = R.Integer(QStringLiteral("OP_BB"));
        ID = R.Largeint(QStringLiteral("OP_ID"));
        OBB = R.Integer(QStringLiteral("OP_OBB"));
        OID = R.Largeint(QStringLiteral("OP_OID"));
        OTPBB = R.Integer(QStringLiteral("OP_OTPBB"));
        OTPID = R.Integer(QStringLiteral("OP_OTPID"));
        HB = R.Integer(QStringLiteral("OP_HB"));
        HOBB = R.Integer(QStringLiteral("OP_HOBB"));
        HOID = R.Largeint(QStringLiteral("OP_HOID"));
        STAT = R.Code(QStringLiteral("OP_STAT"));
        // A row without the flags means "not generated, not overridden", never the flags the
        // record held before.
        IG = R.Boolean(QStringLiteral("OP_IG"), false);
        IO = R.Boolean(QStringLiteral("OP_IO"), false);
    });
}

int32_t TdbObjectProperty::Read()
{
    TdbParameterList key;
    key.Integer(QStringLiteral("OPBB"), BB).Largeint(QStringLiteral("OPID"), ID);
    return ReadRecordByKey(*this, QStringLiteral("dbo.OP_R"), key, ObjectPropertyReadFailed,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObjectProperty::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectPropertyWriteFailed))
        return *early;
    if (FirstFailedValidation(*this, {{IsUndefinedPair(BB, ID), u"W1", u"ObjectProperty key is missing"},
                                      {HB == -1, u"W2", u"HomeBase key is missing"},
                                      {IsUndefinedPair(OBB, OID), u"W3", u"Object key is missing"},
                                      {IsUndefinedPair(OTPBB, OTPID), u"W4", u"ObjectTypeProperty key is missing"},
                                      {STAT == -1, u"W5", u"Status not defined"}}))
        return ObjectPropertyWriteFailed;
    if (IsUndefinedPair(HOBB, HOID))
        CopyHomeOrganizationKey(*this, HOBB, HOID);
    TdbParameterList p;
    p.Integer(QStringLiteral("OPBB"), BB)
        .Largeint(QStringLiteral("OPID"), ID)
        .Integer(QStringLiteral("OBB"), OBB)
        .Largeint(QStringLiteral("OID"), OID)
        .Integer(QStringLiteral("OTPBB"), OTPBB)
        .Integer(QStringLiteral("OTPID"), OTPID)
        .Integer(QStringLiteral("HB"), HB)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Smallint(QStringLiteral("STAT"), STAT)
        .Boolean(QStringLiteral("IG"), IG)
        .Boolean(QStringLiteral("IO"), IO);
    const QString procedure = RecordState() == drsNew ? QStringLiteral("dbo.OP_WN") : QStringLiteral("dbo.OP_WU");
    return WriteRecordProcedure(*this, procedure, p, AScript, QStringLiteral("W6"));
}

// ---------------------------------------------------------------------------------------
// TdbObjectPropertyBaseState

TdbObjectPropertyBaseState::TdbObjectPropertyBaseState(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectPropertyBaseState::Reset()
{
    static_cast<TdbObjectPropertyBaseStateFields&>(*this) = TdbObjectPropertyBaseStateFields();
    FOriginalSTAT = -1;
    FOriginalOVRDN = -1;
    SetRecordNew();
}

void TdbObjectPropertyBaseState::Assign(const TdbObjectPropertyBaseState& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectPropertyBaseStateFields&>(*this) = Source;
}

void TdbObjectPropertyBaseState::Copy(const TdbObjectPropertyBaseState& Source)
{
    if (STAT == Source.STAT && OVRDN == Source.OVRDN)
        return;
    STAT = Source.STAT;
    OVRDN = Source.OVRDN;
    SetRecordChanged(true);
}
