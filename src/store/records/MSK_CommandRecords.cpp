#include "MSK_CommandRecords.h"

#include "MSK_CodedValidations.h"

// ---------------------------------------------------------------------------------------
// TdbCommandRecord, TdbAssignCommand, TdbLockCommand

TdbCommandRecord::TdbCommandRecord(TskMeshvaultConnection* AMeshvaultConnection, const char* ATable, int32_t AKeyCode,
                                   const char16_t* AKeyMessage, int32_t ASetCode)
    : TdbBaseObject(AMeshvaultConnection),
      FTable(QString::fromLatin1(ATable)),
      FKeyCode(AKeyCode),
      FKeyMessage(AKeyMessage),
      FSetCode(ASetCode)
{
    Reset();
}

TdbAssignCommand::TdbAssignCommand(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbCommandRecord(AMeshvaultConnection, "AC", AssignCommandKeyNotFound, u"Assign command key not found",
                       AssignCommandInformationReferenceSetKeyNotFound)
{
}

TdbLockCommand::TdbLockCommand(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbCommandRecord(AMeshvaultConnection, "LC", LockCommandKeyNotFound, u"Lock command key not found",
                       LockCommandInformationReferenceSetKeyNotFound)
{
}

void TdbCommandRecord::Reset()
{
    static_cast<TdbCommandFields&>(*this) = TdbCommandFields();
    SetRecordNew();
}

void TdbCommandRecord::AssignCommand(const TdbCommandRecord& Source)
{
    AssignRecordState(Source);
    static_cast<TdbCommandFields&>(*this) = Source;
}

int32_t TdbCommandRecord::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    const QString prefix = FTable + u'_';
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this, &prefix](const TdbRowReader& R) {
        BB = R.Integer(prefix + QStringLiteral("BB"));
        ID = R.Integer(prefix + QStringLiteral("ID"));
        IRSBB = R.Integer(prefix + QStringLiteral("IRSBB"));
        IRSID = R.Integer(prefix + QStringLiteral("IRSID"));
    });
}

int32_t TdbCommandRecord::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginCodedRecordWrite(*this))
        return *early;
    if (const int32_t failed = FirstFailedCodedValidation(
            *this, {{IsUndefinedPair(BB, ID), FKeyCode, u"W1", FKeyMessage},
                    {IsUndefinedPair(IRSBB, IRSID), FSetCode, u"W2", u"Information reference set key not found"}});
        failed != 1)
        return failed;
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB).Largeint(QStringLiteral("ID"), ID).Integer(QStringLiteral("IRSBB"), IRSBB).Largeint(QStringLiteral("IRSID"), IRSID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.%1_W").arg(FTable), p, AScript, QStringLiteral("W5"));
}

// ---------------------------------------------------------------------------------------
// TdbAssignCommandDetail

TdbAssignCommandDetail::TdbAssignCommandDetail(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbAssignCommandDetail::Reset()
{
    static_cast<TdbAssignCommandDetailFields&>(*this) = TdbAssignCommandDetailFields();
    SetRecordNew();
}

void TdbAssignCommandDetail::Assign(const TdbAssignCommandDetail& Source)
{
    AssignRecordState(Source);
    static_cast<TdbAssignCommandDetailFields&>(*this) = Source;
}

int32_t TdbAssignCommandDetail::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        ACBB = R.Integer(QStringLiteral("ACD_ACBB"));
        ACID = R.Integer(QStringLiteral("ACD_ACID"));
        IRSBB = R.Integer(QStringLiteral("ACD_IRSBB"));
        IRSID = R.Integer(QStringLiteral("ACD_IRSID"));
        IRSIID = R.Smallint(QStringLiteral("ACD_IRSIID"));
        R.Pair(QStringLiteral("ACD_GVBB"), QStringLiteral("ACD_GVID"), GVBB, GVID);
        XT = R.Code(QStringLiteral("ACD_XT"));
        XAO = R.Code(QStringLiteral("ACD_XAO"));
        TBB = R.Integer(QStringLiteral("ACD_TBB"));
        TID = R.Largeint(QStringLiteral("ACD_TID"));
        R.Pair(QStringLiteral("ACD_IDTBB"), QStringLiteral("ACD_IDTID"), IDTBB, IDTID);
        FE = R.IsNull(QStringLiteral("ACD_FE")) ? int8_t(-1) : int8_t(R.Boolean(QStringLiteral("ACD_FE"), false) ? 1 : 0);
    });
}

int32_t TdbAssignCommandDetail::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginCodedRecordWrite(*this))
        return *early;
    // There is no "W3": the set key is not checked, and the ask option shares "W5" with the
    // exception site.
    if (const int32_t failed = FirstFailedCodedValidation(
            *this, {{IsUndefinedPair(ACBB, ACID), AssignCommandKeyNotFound, u"W1", u"Assign command key not found"},
                    {IRSIID == -1, AssignCommandInformationReferenceSetItemNotFound, u"W2",
                     u"Information reference set item not found"},
                    {XT == -1, AssignCommandExpressionTypeUndefined, u"W4", u"Expression type is undefined"},
                    {XT == 0 && XAO == -1, AssignCommandExpressionAskOptionUndefined, u"W5",
                     u"Expression ask option is undefined"}});
        failed != 1)
        return failed;
    const bool noValue = IsUndefinedPair(GVBB, GVID);
    const bool noTemplate = IsUndefinedPair(TBB, TID);
    const bool noTag = IsUndefinedPair(IDTBB, IDTID);
    TdbParameterList p;
    p.Integer(QStringLiteral("ACBB"), ACBB)
        .Largeint(QStringLiteral("ACID"), ACID)
        .Integer(QStringLiteral("IRSBB"), IRSBB)
        .Largeint(QStringLiteral("IRSID"), IRSID)
        .Largeint(QStringLiteral("IRSIID"), IRSIID)
        .IntegerOrNull(QStringLiteral("GVBB"), noValue ? -1 : GVBB)
        .LargeintOrNull(QStringLiteral("GVID"), noValue ? -1 : GVID)
        .Smallint(QStringLiteral("XT"), XT)
        .SmallintOrNull(QStringLiteral("XAO"), XAO)
        .IntegerOrNull(QStringLiteral("TBB"), noTemplate ? -1 : TBB)
        .LargeintOrNull(QStringLiteral("TID"), noTemplate ? -1 : TID)
        .IntegerOrNull(QStringLiteral("IDTBB"), noTag ? -1 : IDTBB)
        .LargeintOrNull(QStringLiteral("IDTID"), noTag ? -1 : IDTID)
        .Boolean(QStringLiteral("FE"), FE == 1);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.ACD_W"), p, AScript, QStringLiteral("W5"));
}

// ---------------------------------------------------------------------------------------
// TdbResourceConnector

TdbResourceConnector::TdbResourceConnector(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbResourceConnector::Reset()
{
    static_cast<TdbResourceConnectorFields&>(*this) = TdbResourceConnectorFields();
    UID = kvp::Guid::create();
}

void TdbResourceConnector::Assign(const TdbResourceConnector& Source)
{
    AssignRecordState(Source);
    static_cast<TdbResourceConnectorFields&>(*this) = Source;
}

int32_t TdbResourceConnector::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        UID = R.Guid(QStringLiteral("RC_UID"));
        OTBB = R.Integer(QStringLiteral("RC_OTBB"));
        OTID = R.Integer(QStringLiteral("RC_OTID"));
        OTPBB = R.Integer(QStringLiteral("RC_OTPBB"));
        OTPID = R.Integer(QStringLiteral("RC_OTPID"));
        LOTPBB = R.Integer(QStringLiteral("RC_LOTPBB"));
        LOTPID = R.Integer(QStringLiteral("RC_LOTPID"));
        HOBB = R.Integer(QStringLiteral("RC_HOBB"));
        HOID = R.Largeint(QStringLiteral("RC_HOID"));
    });
}

int32_t TdbResourceConnector::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ResourceConnectorWriteFailed))
        return *early;
    if (FirstFailedValidation(*this, {{IsUndefinedPair(OTBB, OTID), u"W2", u"ObjectType key missing"},
                                      {IsUndefinedPair(OTPBB, OTPID), u"W3", u"ObjectTypeProperty key missing"},
                                      {LOTPBB == -1, u"W4", u"Resource link OTP key missing"},
                                      {LOTPID == -1, u"W4", u"Resource link OTP key missing"},
                                      {!IsConnectionHomeOrganization(*this, HOBB, HOID), u"W7",
                                       u"Home Organization mismatch"}}))
        return ResourceConnectorWriteFailed;
    TdbParameterList p;
    p.String(QStringLiteral("UID"), UID.toString(), 50)
        .Integer(QStringLiteral("OTBB"), OTBB)
        .Integer(QStringLiteral("OTID"), OTID)
        .Integer(QStringLiteral("OTPBB"), OTPBB)
        .Integer(QStringLiteral("OTPID"), OTPID)
        .Integer(QStringLiteral("LOTPBB"), LOTPBB)
        .Integer(QStringLiteral("LOTPID"), LOTPID)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.SK_WRC"), p, AScript, QStringLiteral("W6"));
}
