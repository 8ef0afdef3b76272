#include "MSK_ObjectTypeRecords.h"

#include "MSK_MeshvaultConnection.h"

TdbObjectType::TdbObjectType(TskMeshvaultConnection* AMeshvaultConnection, int8_t AType)
    : TdbBaseObject(AMeshvaultConnection), FType(AType)
{
    Reset();
}

void TdbObjectType::Reset()
{
    static_cast<TdbObjectTypeFields&>(*this) = TdbObjectTypeFields();
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    SetRecordNew();
}

void TdbObjectType::Assign(const TdbObjectType& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectTypeFields&>(*this) = Source;
}

int32_t TdbObjectType::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    if (FType == ObjectTypeKindNormal)
        return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD_OT"), [this](const TdbRowReader& R) {
            BB = R.Integer(QStringLiteral("OT_BB"));
            ID = R.Integer(QStringLiteral("OT_ID"));
            HB = R.Integer(QStringLiteral("OT_HB"));
            HOBB = R.Integer(QStringLiteral("OT_HOBB"));
            HOID = R.Largeint(QStringLiteral("OT_HOID"));
            CLSS = R.Code(QStringLiteral("OT_CLSS"));
            STAT = R.Code(QStringLiteral("OT_STAT"));
            TBB = R.Integer(QStringLiteral("OT_TBB"));
            TID = R.Integer(QStringLiteral("OT_TID"));
            OTBB = -1;
            OTID = -1;
            HIST = R.Code(QStringLiteral("OT_HIST"));
            PSID = R.Integer(QStringLiteral("OT_PSID"));
            R.Pair(QStringLiteral("OT_DTBB"), QStringLiteral("OT_DTID"), DTBB, DTID);
            CAT = R.Code(QStringLiteral("OT_CAT"));
        });
    if (FType == ObjectTypeKindVirtual)
        return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD_VOT"), [this](const TdbRowReader& R) {
            BB = R.Integer(QStringLiteral("VOT_BB"));
            ID = R.Integer(QStringLiteral("VOT_ID"));
            HB = R.Integer(QStringLiteral("VOT_HB"));
            HOBB = R.Integer(QStringLiteral("VOT_HOBB"));
            HOID = R.Largeint(QStringLiteral("VOT_HOID"));
            CLSS = R.Code(QStringLiteral("VOT_CLSS"));
            STAT = R.Code(QStringLiteral("VOT_STAT"));
            TBB = R.Integer(QStringLiteral("VOT_TBB"));
            TID = R.Integer(QStringLiteral("VOT_TID"));
            OTBB = R.Integer(QStringLiteral("VOT_OTBB"));
            OTID = R.Integer(QStringLiteral("VOT_OTID"));
            HIST = -1;
            PSID = R.Integer(QStringLiteral("VOT_PSID"));
            R.Pair(QStringLiteral("VOT_DTBB"), QStringLiteral("VOT_DTID"), DTBB, DTID);
            // CAT is not a column of virtual types: it keeps its value.
        });
    return ObjectTypeReadFromDataSetFailed;
}

int32_t TdbObjectType::Read()
{
    QString procedure;  // none for an unknown kind: opening then fails
    if (FType == ObjectTypeKindNormal)
        procedure = QStringLiteral("dbo.OT_R");
    else if (FType == ObjectTypeKindVirtual)
        procedure = QStringLiteral("dbo.VOT_R");
    TdbParameterList key;
    key.Integer(QStringLiteral("BB"), BB).Integer(QStringLiteral("ID"), ID);
    return ReadRecordByKey(*this, procedure, key, ObjectTypeReadFailed,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObjectType::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, ObjectTypeWriteFailed))
        return *early;
    if (FirstFailedValidation(
            *this, {{IsUndefinedPair(BB, ID), u"W1", u"Object Type key is missing"},
                    {HB == -1, u"W2", u"HomeBase key is missing"},
                    {CLSS != 4 && CLSS != 5, u"W3", u"Only Custom and Predefined classes are allowed to write"},
                    {IsUndefinedPair(TBB, TID), u"W4", u"Text key is missing"},
                    {!IsConnectionHomeOrganization(*this, HOBB, HOID), u"W5", u"Home Organization mismatch"},
                    {CAT != 0 && CAT != 1, u"W6", u"Only Main- and Sub Object Types are allowed to write"},
                    {HIST == -1, u"W7", u"History State not defined"}}))
        return ObjectTypeWriteFailed;
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB)
        .Integer(QStringLiteral("ID"), ID)
        .Integer(QStringLiteral("HB"), HB)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Smallint(QStringLiteral("CLSS"), CLSS)
        .Smallint(QStringLiteral("STAT"), STAT)
        .Integer(QStringLiteral("TBB"), TBB)
        .Integer(QStringLiteral("TID"), TID);
    if (FType == ObjectTypeKindNormal) {
        p.Smallint(QStringLiteral("HIST"), HIST)
            .IntegerOrNull(QStringLiteral("PSID"), PSID)
            .IntegerPair(QStringLiteral("DTBB"), QStringLiteral("DTID"), DTBB, DTID)
            .Smallint(QStringLiteral("CAT"), CAT);
        return WriteRecordProcedure(*this, QStringLiteral("dbo.OT_W"), p, AScript, QStringLiteral("W4"));
    }
    p.Integer(QStringLiteral("OTBB"), OTBB)
        .Integer(QStringLiteral("OTID"), OTID)
        .IntegerOrNull(QStringLiteral("PSID"), PSID)
        .IntegerPair(QStringLiteral("DTBB"), QStringLiteral("DTID"), DTBB, DTID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.VOT_W"), p, AScript, QStringLiteral("W4"));
}
