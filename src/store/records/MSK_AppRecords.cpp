#include "MSK_AppRecords.h"

#include "MSK_MeshvaultConnection.h"

using kvp::db::ftGuid;

namespace {

// A GUID parameter's value: its braced text.
QVariant GuidText(const kvp::Guid& AGuid)
{
    return QVariant(AGuid.toString());
}

// The shared Read: not logged in 12; no key, or no row, ANotAvailable (no message, no store
// call without a key); otherwise dbo.<ATable>_R by "BB" (int) and "ID" (bigint).
int32_t ReadByAppKey(TdbBaseObject& ARecord, const char* ATable, int32_t ABB, int64_t AID, int32_t ANotAvailable,
                     const std::function<int32_t(const kvp::db::Dataset&)>& ARowReader)
{
    if (!ARecord.MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    if (IsUndefinedPair(ABB, AID))
        return ANotAvailable;
    TdbParameterList key;
    key.Integer(QStringLiteral("BB"), ABB).Largeint(QStringLiteral("ID"), AID);
    return ReadRecordByKey(ARecord, QStringLiteral("dbo.%1_R").arg(QLatin1String(ATable)), key, ANotAvailable,
                           ARowReader);
}

// The shared Write of the maps: the state check and the checks in order (both answering
// AFailed), then dbo.<ATable>_W as a text line or at once.
int32_t WriteAppMap(TdbBaseObject& ARecord, int32_t AFailed, std::initializer_list<TdbValidation> AChecks,
                    const char* ATable, const TdbParameterList& AParameters, TskMeshvaultScript* AScript,
                    const char* AExceptionSite)
{
    if (const auto early = BeginRecordWrite(ARecord, AFailed))
        return *early;
    if (FirstFailedValidation(ARecord, AChecks))
        return AFailed;
    return WriteRecordProcedure(ARecord, QStringLiteral("dbo.%1_W").arg(QLatin1String(ATable)), AParameters, AScript,
                                QString::fromLatin1(AExceptionSite));
}

// The checks that open every map's list.
TdbValidation MapKeyCheck(int32_t ABB, int64_t AID)
{
    return {IsUndefinedPair(ABB, AID), u"W1", u"App Map key is missing"};
}

TdbValidation AppKeyCheck(int32_t AIABB, int64_t AIAID)
{
    return {IsUndefinedPair(AIABB, AIAID), u"W2", u"App key is missing"};
}

TdbValidation FileUniqueIDCheck(const kvp::Guid& AFUID)
{
    return {AFUID.isNull(), u"W3", u"App File Unique ID is missing"};
}

// The key columns of an installed app's map, read from a row of ATable.
void ReadInstalledAppMapKeys(const TdbRowReader& R, const QString& ATable, TdbInstalledAppMapKeys& AKeys)
{
    const QString prefix = ATable + u'_';
    AKeys.BB = R.Integer(prefix + QStringLiteral("BB"));
    AKeys.ID = R.Largeint(prefix + QStringLiteral("ID"));
    AKeys.IABB = R.Integer(prefix + QStringLiteral("IABB"));
    AKeys.IAID = R.Largeint(prefix + QStringLiteral("IAID"));
    AKeys.FUID = R.Guid(prefix + QStringLiteral("FUID"));
}

// The write parameters of those columns, which every map sends first.
TdbParameterList InstalledAppMapKeyParameters(const TdbInstalledAppMapKeys& AKeys)
{
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), AKeys.BB)
        .Largeint(QStringLiteral("ID"), AKeys.ID)
        .Integer(QStringLiteral("IABB"), AKeys.IABB)
        .Largeint(QStringLiteral("IAID"), AKeys.IAID)
        .Add(QStringLiteral("FUID"), ftGuid, AppGuidParameterSize, GuidText(AKeys.FUID));
    return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TdbInstalledApp

TdbInstalledApp::TdbInstalledApp(TskMeshvaultConnection* AMeshvaultConnection) : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbInstalledApp::Reset()
{
    static_cast<TdbInstalledAppFields&>(*this) = TdbInstalledAppFields();
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    SetRecordNew();
}

void TdbInstalledApp::Assign(const TdbInstalledApp& Source)
{
    AssignRecordState(Source);
    static_cast<TdbInstalledAppFields&>(*this) = Source;
}

int32_t TdbInstalledApp::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    const TdbRowReader blobs(ADataSet);
    const QByteArray file = blobs.Bytes(QStringLiteral("IA_AFILE"));
    const QByteArray info = blobs.Bytes(QStringLiteral("IA_AINFO"));
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [&](const TdbRowReader& R) {
        BB = R.Integer(QStringLiteral("IA_BB"));
        ID = R.Largeint(QStringLiteral("IA_ID"));
        AGUID = R.Guid(QStringLiteral("IA_AGUID"));
        AV = R.Text(QStringLiteral("IA_AV"));
        AB = R.Text(QStringLiteral("IA_AB"));
        DAT = R.Integer(QStringLiteral("IA_DAT"));
        TIM = R.Integer(QStringLiteral("IA_TIM"));
        AFILE = file;
        AINFO = info;
        HOBB = R.Integer(QStringLiteral("IA_HOBB"));
        HOID = R.Largeint(QStringLiteral("IA_HOID"));
        OBB = R.Integer(QStringLiteral("IA_OBB"));
        OID = R.Largeint(QStringLiteral("IA_OID"));
        APPSRC = R.Code(QStringLiteral("IA_APPSRC"));
    });
}

int32_t TdbInstalledApp::Read()
{
    return ReadByAppKey(*this, "IA", BB, ID, InstalledAppNotAvailable,
                        [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbInstalledApp::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, InstalledAppWriteFailed))
        return *early;
    if (FirstFailedValidation(*this, {{IsUndefinedPair(BB, ID), u"W1", u"Installed App key is missing"},
                                      {AGUID.isNull(), u"W2", u"App GUID is missing"},
                                      {AV.isEmpty(), u"W3", u"Undefined Version Number"},
                                      {AB.isEmpty(), u"W4", u"Undefined Build Number"},
                                      {DAT == -1 || TIM == -1, u"W5", u"Date and/or Time is not defined"},
                                      {AFILE.isEmpty(), u"W6", u"App File is missing"},
                                      {AINFO.isEmpty(), u"W7", u"App Version Info File is missing"},
                                      {IsUndefinedPair(HOBB, HOID), u"W8", u"HomeOrganization key is missing"},
                                      {IsUndefinedPair(OBB, OID), u"W9", u"Object key is missing"},
                                      {APPSRC == -1, u"W10", u"Undefined App Source"}}))
        return InstalledAppWriteFailed;
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB)
        .Largeint(QStringLiteral("ID"), ID)
        .Add(QStringLiteral("AGUID"), ftGuid, AppGuidParameterSize, GuidText(AGUID))
        .String(QStringLiteral("AV"), AV, int32_t(AV.size()))
        .String(QStringLiteral("AB"), AB, int32_t(AB.size()))
        .Integer(QStringLiteral("DAT"), DAT)
        .Integer(QStringLiteral("TIM"), TIM)
        .Blob(QStringLiteral("AFILE"), AFILE)
        .Blob(QStringLiteral("AINFO"), AINFO)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Integer(QStringLiteral("OBB"), OBB)
        .Largeint(QStringLiteral("OID"), OID)
        .Smallint(QStringLiteral("APPSRC"), APPSRC);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.IA_W"), p, AScript, QStringLiteral("W11"), TdbScriptForm::AttachedObject);
}

// ---------------------------------------------------------------------------------------
// TdbObjectTypeAppMap

TdbObjectTypeAppMap::TdbObjectTypeAppMap(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectTypeAppMap::Reset()
{
    static_cast<TdbObjectTypeAppMapFields&>(*this) = TdbObjectTypeAppMapFields();
}

void TdbObjectTypeAppMap::Assign(const TdbObjectTypeAppMap& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectTypeAppMapFields&>(*this) = Source;
}

int32_t TdbObjectTypeAppMap::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        ReadInstalledAppMapKeys(R, QStringLiteral("OTAM"), *this);
        NOTBB = R.Integer(QStringLiteral("OTAM_NOTBB"));
        NOTID = R.Integer(QStringLiteral("OTAM_NOTID"));
        MD = R.Text(QStringLiteral("OTAM_MD"));
    });
}

int32_t TdbObjectTypeAppMap::Read()
{
    return ReadByAppKey(*this, "OTAM", BB, ID, ObjectTypeAppMapNotAvailable,
                        [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObjectTypeAppMap::Write(TskMeshvaultScript* AScript)
{
    TdbParameterList p = InstalledAppMapKeyParameters(*this);
    p.Integer(QStringLiteral("NOTBB"), NOTBB)
        .Integer(QStringLiteral("NOTID"), NOTID)
        .String(QStringLiteral("MD"), MD, AppMapDetailsSize, true);
    return WriteAppMap(*this, ObjectTypeAppMapWriteFailed,
                       {MapKeyCheck(BB, ID), AppKeyCheck(IABB, IAID), FileUniqueIDCheck(FUID),
                        {IsUndefinedPair(NOTBB, NOTID), u"W4", u"Meshvault Object Type key missing"}},
                       "OTAM", p, AScript, "W5");
}

// ---------------------------------------------------------------------------------------
// TdbObjectTypePropertyAppMap

TdbObjectTypePropertyAppMap::TdbObjectTypePropertyAppMap(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectTypePropertyAppMap::Reset()
{
    static_cast<TdbObjectTypePropertyAppMapFields&>(*this) = TdbObjectTypePropertyAppMapFields();
}

void TdbObjectTypePropertyAppMap::Assign(const TdbObjectTypePropertyAppMap& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectTypePropertyAppMapFields&>(*this) = Source;
}

int32_t TdbObjectTypePropertyAppMap::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        ReadInstalledAppMapKeys(R, QStringLiteral("OTPAM"), *this);
        NOTPBB = R.Integer(QStringLiteral("OTPAM_NOTPBB"));
        NOTPID = R.Integer(QStringLiteral("OTPAM_NOTPID"));
        OTFUID = R.Guid(QStringLiteral("OTPAM_OTFUID"));
        NOTBB = R.Integer(QStringLiteral("OTPAM_NOTBB"));
        NOTID = R.Integer(QStringLiteral("OTPAM_NOTID"));
        MD = R.Text(QStringLiteral("OTPAM_MD"));
    });
}

int32_t TdbObjectTypePropertyAppMap::Read()
{
    return ReadByAppKey(*this, "OTPAM", BB, ID, ObjectTypePropertyAppMapNotAvailable,
                        [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObjectTypePropertyAppMap::Write(TskMeshvaultScript* AScript)
{
    TdbParameterList p = InstalledAppMapKeyParameters(*this);
    p.Integer(QStringLiteral("NOTPBB"), NOTPBB)
        .Integer(QStringLiteral("NOTPID"), NOTPID)
        .Add(QStringLiteral("OTFUID"), ftGuid, AppGuidParameterSize, GuidText(OTFUID))
        .Integer(QStringLiteral("NOTBB"), NOTBB)
        .Integer(QStringLiteral("NOTID"), NOTID)
        .String(QStringLiteral("MD"), MD, AppMapDetailsSize, true);
    return WriteAppMap(*this, ObjectTypePropertyAppMapWriteFailed,
                       {MapKeyCheck(BB, ID), AppKeyCheck(IABB, IAID), FileUniqueIDCheck(FUID),
                        {IsUndefinedPair(NOTPBB, NOTPID), u"W4", u"Meshvault Object Type Property key missing"},
                        {OTFUID.isNull(), u"W5", u"App File Object Type Unique ID is missing"},
                        {IsUndefinedPair(NOTBB, NOTID), u"W6", u"Meshvault Object Type key missing"}},
                       "OTPAM", p, AScript, "W7");
}

// ---------------------------------------------------------------------------------------
// TdbObjectAppMap

TdbObjectAppMap::TdbObjectAppMap(TskMeshvaultConnection* AMeshvaultConnection) : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectAppMap::Reset()
{
    static_cast<TdbObjectAppMapFields&>(*this) = TdbObjectAppMapFields();
}

void TdbObjectAppMap::Assign(const TdbObjectAppMap& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectAppMapFields&>(*this) = Source;
}

int32_t TdbObjectAppMap::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        ReadInstalledAppMapKeys(R, QStringLiteral("OAM"), *this);
        NOBB = R.Integer(QStringLiteral("OAM_NOBB"));
        NOID = R.Largeint(QStringLiteral("OAM_NOID"));
    });
}

int32_t TdbObjectAppMap::Read()
{
    return ReadByAppKey(*this, "OAM", BB, ID, ObjectAppMapNotAvailable,
                        [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObjectAppMap::Write(TskMeshvaultScript* AScript)
{
    TdbParameterList p = InstalledAppMapKeyParameters(*this);
    p.Integer(QStringLiteral("NOBB"), NOBB)
        .Largeint(QStringLiteral("NOID"), NOID);
    return WriteAppMap(*this, ObjectAppMapWriteFailed,
                       {MapKeyCheck(BB, ID), AppKeyCheck(IABB, IAID), FileUniqueIDCheck(FUID),
                        {IsUndefinedPair(NOBB, NOID), u"W4", u"Meshvault Object key missing"}},
                       "OAM", p, AScript, "W5");
}

// ---------------------------------------------------------------------------------------
// TdbObjectTypePropertyTypeChoiceAppMap

TdbObjectTypePropertyTypeChoiceAppMap::TdbObjectTypePropertyTypeChoiceAppMap(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbObjectTypePropertyTypeChoiceAppMap::Reset()
{
    static_cast<TdbObjectTypePropertyTypeChoiceAppMapFields&>(*this) = TdbObjectTypePropertyTypeChoiceAppMapFields();
}

void TdbObjectTypePropertyTypeChoiceAppMap::Assign(const TdbObjectTypePropertyTypeChoiceAppMap& Source)
{
    AssignRecordState(Source);
    static_cast<TdbObjectTypePropertyTypeChoiceAppMapFields&>(*this) = Source;
}

int32_t TdbObjectTypePropertyTypeChoiceAppMap::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        ReadInstalledAppMapKeys(R, QStringLiteral("OTPTCAM"), *this);
        NOTPTCOTPTBB = R.Integer(QStringLiteral("OTPTCAM_NOTPTCOTPTBB"));
        NOTPTCOTPTID = R.Integer(QStringLiteral("OTPTCAM_NOTPTCOTPTID"));
        NOTPTCID = R.Integer(QStringLiteral("OTPTCAM_NOTPTCID"));
        OTPFUID = R.Guid(QStringLiteral("OTPTCAM_OTPFUID"));
        NOTPBB = R.Integer(QStringLiteral("OTPTCAM_NOTPBB"));
        NOTPID = R.Integer(QStringLiteral("OTPTCAM_NOTPID"));
        MD = R.Text(QStringLiteral("OTPTCAM_MD"));
    });
}

int32_t TdbObjectTypePropertyTypeChoiceAppMap::Read()
{
    return ReadByAppKey(*this, "OTPTCAM", BB, ID, ObjectTypePropertyTypeChoiceAppMapNotAvailable,
                        [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbObjectTypePropertyTypeChoiceAppMap::Write(TskMeshvaultScript* AScript)
{
    TdbParameterList p = InstalledAppMapKeyParameters(*this);
    p.Integer(QStringLiteral("NOTPTCOTPTBB"), NOTPTCOTPTBB)
        .Integer(QStringLiteral("NOTPTCOTPTID"), NOTPTCOTPTID)
        .Integer(QStringLiteral("NOTPTCID"), NOTPTCID)
        .Add(QStringLiteral("OTPFUID"), ftGuid, AppGuidParameterSize, GuidText(OTPFUID))
        .Integer(QStringLiteral("NOTPBB"), NOTPBB)
        .Integer(QStringLiteral("NOTPID"), NOTPID)
        .String(QStringLiteral("MD"), MD, AppMapDetailsSize, true);
    const bool noChoice = IsUndefinedPair(NOTPTCOTPTBB, NOTPTCOTPTID) || NOTPTCID == -1;
    return WriteAppMap(*this, ObjectTypePropertyTypeChoiceAppMapWriteFailed,
                       {MapKeyCheck(BB, ID), AppKeyCheck(IABB, IAID), FileUniqueIDCheck(FUID),
                        {noChoice, u"W4", u"Meshvault Object Type Property Type Choice key missing"},
                        {OTPFUID.isNull(), u"W5", u"App File Object Type Property Unique ID is missing"},
                        {IsUndefinedPair(NOTPBB, NOTPID), u"W6", u"Meshvault Object Type Property key missing"}},
                       "OTPTCAM", p, AScript, "W7");
}

// ---------------------------------------------------------------------------------------
// TdbGenericAppMap

TdbGenericAppMap::TdbGenericAppMap(TskMeshvaultConnection* AMeshvaultConnection) : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbGenericAppMap::Reset()
{
    static_cast<TdbGenericAppMapFields&>(*this) = TdbGenericAppMapFields();
}

void TdbGenericAppMap::Assign(const TdbGenericAppMap& Source)
{
    AssignRecordState(Source);
    static_cast<TdbGenericAppMapFields&>(*this) = Source;
}

int32_t TdbGenericAppMap::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        BB = R.Integer(QStringLiteral("GAM_BB"));
        ID = R.Largeint(QStringLiteral("GAM_ID"));
        FUID = R.Guid(QStringLiteral("GAM_FUID"));
        NBB = R.Integer(QStringLiteral("GAM_NBB"));
        NID = R.Integer(QStringLiteral("GAM_NID"));
        TYP = R.Code(QStringLiteral("GAM_TYP"));
    });
}

int32_t TdbGenericAppMap::Read()
{
    return ReadByAppKey(*this, "GAM", BB, ID, GenericAppMapNotAvailable,
                        [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbGenericAppMap::Write(TskMeshvaultScript* AScript)
{
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB)
        .Largeint(QStringLiteral("ID"), ID)
        .Add(QStringLiteral("FUID"), ftGuid, AppGuidParameterSize, GuidText(FUID))
        .Integer(QStringLiteral("NBB"), NBB)
        .Largeint(QStringLiteral("NID"), NID)
        .Smallint(QStringLiteral("TYP"), TYP);
    return WriteAppMap(*this, GenericAppMapWriteFailed,
                       {MapKeyCheck(BB, ID), FileUniqueIDCheck(FUID),
                        {IsUndefinedPair(NBB, NID), u"W4", u"Meshvault Object key missing"},
                        {TYP == -1, u"W5", u"Generic app map type missing"}},
                       "GAM", p, AScript, "W6");
}
