// Records of installed apps and app maps: checks, states, the installed app's
// home-organization stamp and attached procedure, GUIDs in braces, reads by key, and round
// trips through the store.
#include "RecordFamilyTestSupport.h"

using namespace kvtest;
using namespace kvp::db;

namespace {

const kvp::Guid AppGuid = kvp::Guid::parse(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
const kvp::Guid FileGuid = kvp::Guid::parse(QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"));
const kvp::Guid OwnerGuid = kvp::Guid::parse(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));

void FillApp(TdbInstalledApp& R)
{
    R.BB = 3;
    R.ID = 6000000000LL;
    R.AGUID = AppGuid;
    R.AV = QStringLiteral("2.7");
    R.AB = QStringLiteral("85405");
    R.DAT = 45000;
    R.TIM = 500000000;
    R.AFILE = QByteArray::fromHex("504b0304ff00");
    R.AINFO = QByteArray("<info/>");
    R.HOBB = 9;  // another organization: the write stamps the connection's
    R.HOID = 99;
    R.OBB = 3;
    R.OID = 7000000000LL;
    R.APPSRC = 1;
}

template <class R>
void FillMapHead(R& M)
{
    M.BB = 3;
    M.ID = 8000000000LL;
    M.IABB = 3;
    M.IAID = 6000000000LL;
    M.FUID = FileGuid;
}

void FillOTAM(TdbObjectTypeAppMap& M)
{
    FillMapHead(M);
    M.NOTBB = 3;
    M.NOTID = 12;
    M.MD = QStringLiteral("use=1");
}

void FillOTPAM(TdbObjectTypePropertyAppMap& M)
{
    FillMapHead(M);
    M.NOTPBB = 3;
    M.NOTPID = 88;
    M.OTFUID = OwnerGuid;
    M.NOTBB = 3;
    M.NOTID = 12;
    M.MD = QStringLiteral("use=2");
}

void FillOAM(TdbObjectAppMap& M)
{
    FillMapHead(M);
    M.NOBB = 3;
    M.NOID = 9000000000LL;
}

void FillOTPTCAM(TdbObjectTypePropertyTypeChoiceAppMap& M)
{
    FillMapHead(M);
    M.NOTPTCOTPTBB = 3;
    M.NOTPTCOTPTID = 20;
    M.NOTPTCID = 4;
    M.OTPFUID = OwnerGuid;
    M.NOTPBB = 3;
    M.NOTPID = 88;
}

void FillGAM(TdbGenericAppMap& M)
{
    M.BB = 3;
    M.ID = 8000000001LL;
    M.FUID = FileGuid;
    M.NBB = 3;
    M.NID = 70;
    M.TYP = 3;
}

// The table of a map with installed-app key: the shared opening checks, then AMore.
template <class R>
WriteRules<R> MapRules(const char* AClassCode, void (*AFill)(R&), const char* AExceptionSite, int32_t AWriteFailed,
                       std::vector<typename WriteRules<R>::Validation> AMore)
{
    auto rules = RulesOf<R>(AClassCode, AFill, AExceptionSite, AWriteFailed);
    rules.Validations = {{"W1", "App Map key is missing", [](R& M) { M.ID = -1; }},
                         {"W2", "App key is missing", [](R& M) { M.IABB = -1; }},
                         {"W3", "App File Unique ID is missing", [](R& M) { M.FUID = kvp::Guid(); }}};
    rules.Validations.insert(rules.Validations.end(), AMore.begin(), AMore.end());
    return rules;
}

template <class R>
std::function<int32_t(R&)> ByOwnKey(int32_t ABB, int64_t AID)
{
    return [ABB, AID](R& ABack) {
        ABack.BB = ABB;
        ABack.ID = AID;
        return ABack.Read();
    };
}

class AppRecordsTest : public RecordFamilyTest {};

// ---------------------------------------------------------------------------------------
// What each write states

TEST_F(AppRecordsTest, WriteRulesOfTheInstalledApp)
{
    TskMeshvaultConnection& c = Session();
    using R = TdbInstalledApp;
    auto app = RulesOf<R>("IA", FillApp, "W11", 52049);
    app.Validations = {{"W1", "Installed App key is missing", [](R& r) { r.ID = -1; }},
                       {"W2", "App GUID is missing", [](R& r) { r.AGUID = kvp::Guid(); }},
                       {"W3", "Undefined Version Number", [](R& r) { r.AV.clear(); }},
                       {"W4", "Undefined Build Number", [](R& r) { r.AB.clear(); }},
                       {"W5", "Date and/or Time is not defined", [](R& r) { r.TIM = -1; }},
                       {"W6", "App File is missing", [](R& r) { r.AFILE = QByteArray(""); }},
                       {"W7", "App Version Info File is missing", [](R& r) { r.AINFO.clear(); }},
                       {"W8", "HomeOrganization key is missing", [](R& r) { r.HOID = -1; }},
                       {"W9", "Object key is missing", [](R& r) { r.OBB = -1; }},
                       {"W10", "Undefined App Source", [](R& r) { r.APPSRC = -1; }}};
    CheckWriteRules(c, app);
}

TEST_F(AppRecordsTest, WriteRulesOfTheMaps)
{
    TskMeshvaultConnection& c = Session();
    using OTAM = TdbObjectTypeAppMap;
    CheckWriteRules(c, MapRules<OTAM>("OTAM", FillOTAM, "W5", 52051,
                                      {{"W4", "Meshvault Object Type key missing", [](OTAM& M) { M.NOTID = -1; }}}));
    using OTPAM = TdbObjectTypePropertyAppMap;
    CheckWriteRules(c, MapRules<OTPAM>("OTPAM", FillOTPAM, "W7", 52053,
                                       {{"W4", "Meshvault Object Type Property key missing", [](OTPAM& M) { M.NOTPBB = -1; }},
                                        {"W5", "App File Object Type Unique ID is missing", [](OTPAM& M) { M.OTFUID = kvp::Guid(); }},
                                        {"W6", "Meshvault Object Type key missing", [](OTPAM& M) { M.NOTBB = -1; }}}));
    using OAM = TdbObjectAppMap;
    CheckWriteRules(c, MapRules<OAM>("OAM", FillOAM, "W5", 52055,
                                     {{"W4", "Meshvault Object key missing", [](OAM& M) { M.NOID = -1; }}}));
    using OTPTCAM = TdbObjectTypePropertyTypeChoiceAppMap;
    CheckWriteRules(
        c, MapRules<OTPTCAM>("OTPTCAM", FillOTPTCAM, "W7", 52057,
                             {{"W4", "Meshvault Object Type Property Type Choice key missing", [](OTPTCAM& M) { M.NOTPTCID = -1; }},
                              {"W5", "App File Object Type Property Unique ID is missing", [](OTPTCAM& M) { M.OTPFUID = kvp::Guid(); }},
                              {"W6", "Meshvault Object Type Property key missing", [](OTPTCAM& M) { M.NOTPID = -1; }}}));
    // The generic map has no installed-app key, so no "W2".
    using GAM = TdbGenericAppMap;
    auto generic = RulesOf<GAM>("GAM", FillGAM, "W6", 52059);
    generic.Validations = {{"W1", "App Map key is missing", [](GAM& M) { M.BB = -1; }},
                           {"W3", "App File Unique ID is missing", [](GAM& M) { M.FUID = kvp::Guid(); }},
                           {"W4", "Meshvault Object key missing", [](GAM& M) { M.NID = -1; }},
                           {"W5", "Generic app map type missing", [](GAM& M) { M.TYP = -1; }}};
    CheckWriteRules(c, generic);
}

TEST_F(AppRecordsTest, StatesThatDoNotWriteGiveTheInitialFailureCode)
{
    TskMeshvaultConnection& c = Session();
    ExpectNonWritingStates<TdbInstalledApp>(c, 52049);
    ExpectNonWritingStates<TdbObjectTypeAppMap>(c, 52051);
    ExpectNonWritingStates<TdbObjectTypePropertyAppMap>(c, 52053);
    ExpectNonWritingStates<TdbObjectAppMap>(c, 52055);
    ExpectNonWritingStates<TdbObjectTypePropertyTypeChoiceAppMap>(c, 52057);
    ExpectNonWritingStates<TdbGenericAppMap>(c, 52059);
}

TEST_F(AppRecordsTest, ResetOfTheInstalledAppTakesTheHomeOrganizationAndNewStateMapsKeepTheirState)
{
    TskMeshvaultConnection& c = Session();
    c.HomeOrganizationKey = WideHomeOrganization;
    TdbInstalledApp app(&c);
    EXPECT_EQ(app.HOBB, 7);
    EXPECT_EQ(app.HOID, 5000000001LL);
    FillApp(app);
    app.SetRecordSync();
    app.Reset();
    EXPECT_EQ(app.RecordState(), drsNew);
    EXPECT_EQ(app.HOID, 5000000001LL);
    EXPECT_TRUE(app.AFILE.isEmpty());
    TdbObjectTypeAppMap map(&c);
    FillOTAM(map);
    map.SetRecordSync();
    map.Reset();
    EXPECT_EQ(map.RecordState(), drsSync);
    EXPECT_TRUE(map.FUID.isNull());
}

// ---------------------------------------------------------------------------------------
// The installed app's write

TEST_F(AppRecordsTest, InstalledAppStampsTheHomeOrganizationAndAttachesItsProcedure)
{
    TskMeshvaultConnection& c = Session();
    c.HomeOrganizationKey = WideHomeOrganization;
    TdbInstalledApp app(&c);
    FillApp(app);
    TskMeshvaultScript script;
    ASSERT_EQ(app.Write(&script), 1) << app.GetMessages().toStdString();
    EXPECT_EQ(app.HOBB, 7) << "validated with another organization, written with the connection's";
    EXPECT_EQ(app.HOID, 5000000001LL);
    ASSERT_EQ(script.size(), 1);
    EXPECT_EQ(script[0], QStringLiteral("   EXEC  CONTAINS OBJECT "));
    ASSERT_NE(script.Objects(0), nullptr);
    TskMeshvaultADOStoredProc& procedure = *script.Objects(0);
    EXPECT_EQ(procedure.ProcedureName(), QStringLiteral("dbo.IA_W"));
    const Parameter& guid = procedure.ParamByName(QStringLiteral("AGUID"));
    EXPECT_EQ(guid.type, ftGuid);
    EXPECT_EQ(guid.size, 38);
    EXPECT_EQ(guid.value.toString(), QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    EXPECT_EQ(procedure.ParamByName(QStringLiteral("AFILE")).value.toByteArray(), app.AFILE);
    EXPECT_EQ(procedure.ParamByName(QStringLiteral("HOID")).value.toLongLong(), 5000000001LL);
    EXPECT_EQ(procedure.ParamByName(QStringLiteral("AV")).type, ftString);

    TdbInstalledApp back(&c);
    back.BB = 3;
    back.ID = 6000000000LL;
    EXPECT_EQ(back.Read(), InstalledAppNotAvailable) << "nothing reaches the store before the script runs";
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1) << c.MessageList().join(u'\n').toStdString();
    ASSERT_EQ(back.Read(), 1) << back.GetMessages().toStdString();
    EXPECT_EQ(back.HOID, 5000000001LL);
    EXPECT_EQ(back.AINFO, app.AINFO);
}

TEST_F(AppRecordsTest, MapsSendGuidsInBracesAndEmptyDetailsAsNull)
{
    TskMeshvaultConnection& c = Session();
    TdbObjectTypeAppMap map(&c);
    FillOTAM(map);
    map.MD.clear();
    EXPECT_EQ(CallText(map), QStringLiteral("   EXEC dbo.OTAM_W              @BB=3, @ID=8000000000, @IABB=3, "
                                            "@IAID=6000000000, @FUID='{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}', "
                                            "@NOTBB=3, @NOTID=12, @MD=NULL"));
    TdbGenericAppMap generic(&c);
    FillGAM(generic);
    map.SetRecordNew();
    TskMeshvaultScript script;
    ASSERT_EQ(generic.Write(&script), 1);
    EXPECT_EQ(script.Objects(0), nullptr) << "a map's write goes into the script as a text line";
    EXPECT_TRUE(script[0].contains(QStringLiteral("@NID=70, @TYP=3")));
}

TEST_F(AppRecordsTest, ReadsWithoutKeyOrRowAnswerTheNotAvailableCode)
{
    TskMeshvaultConnection& c = Session();
    TdbInstalledApp app(&c);
    EXPECT_EQ(app.Read(), 21001);
    TdbObjectTypeAppMap otam(&c);
    otam.BB = 3;
    EXPECT_EQ(otam.Read(), 22001) << "no key: no store call";
    otam.ID = 5;
    EXPECT_EQ(otam.Read(), 22001) << "no row";
    TdbObjectTypePropertyAppMap otpam(&c);
    EXPECT_EQ(otpam.Read(), 23001);
    TdbObjectAppMap oam(&c);
    EXPECT_EQ(oam.Read(), 24001);
    TdbObjectTypePropertyTypeChoiceAppMap otptcam(&c);
    EXPECT_EQ(otptcam.Read(), 26001);
    TdbGenericAppMap gam(&c);
    gam.BB = 1;
    gam.ID = 1;
    EXPECT_EQ(gam.Read(), 24001) << "the generic map answers the object map's code";
    for (const TdbBaseObject* record : std::initializer_list<const TdbBaseObject*>{&app, &otam, &otpam, &oam, &otptcam, &gam})
        EXPECT_TRUE(record->GetMessages().isEmpty());
    EXPECT_EQ(otam.RecordState(), drsNew);
}

// ---------------------------------------------------------------------------------------
// Round trips

TEST_F(AppRecordsTest, RoundTripsThroughTheStore)
{
    TskMeshvaultConnection& c = Session();
    c.HomeOrganizationKey = WideHomeOrganization;
    for (bool viaScript : {false, true}) {
        SCOPED_TRACE(viaScript ? "script" : "at once");
        const int64_t shift = viaScript ? 1 : 0;
        TdbInstalledApp app(&c);
        FillApp(app);
        app.ID += shift;
        ExpectRoundTrip<TdbInstalledApp>(c, app, ByOwnKey<TdbInstalledApp>(3, app.ID), viaScript);
        TdbObjectTypeAppMap otam(&c);
        FillOTAM(otam);
        otam.ID += shift;
        ExpectRoundTrip<TdbObjectTypeAppMap>(c, otam, ByOwnKey<TdbObjectTypeAppMap>(3, otam.ID), viaScript);
        TdbObjectTypePropertyAppMap otpam(&c);
        FillOTPAM(otpam);
        otpam.ID += shift;
        ExpectRoundTrip<TdbObjectTypePropertyAppMap>(c, otpam, ByOwnKey<TdbObjectTypePropertyAppMap>(3, otpam.ID), viaScript);
        TdbObjectAppMap oam(&c);
        FillOAM(oam);
        oam.ID += shift;
        ExpectRoundTrip<TdbObjectAppMap>(c, oam, ByOwnKey<TdbObjectAppMap>(3, oam.ID), viaScript);
        TdbObjectTypePropertyTypeChoiceAppMap otptcam(&c);
        FillOTPTCAM(otptcam);
        otptcam.ID += shift;
        ExpectRoundTrip<TdbObjectTypePropertyTypeChoiceAppMap>(
            c, otptcam, ByOwnKey<TdbObjectTypePropertyTypeChoiceAppMap>(3, otptcam.ID), viaScript);
        TdbGenericAppMap gam(&c);
        FillGAM(gam);
        gam.ID += shift;
        ExpectRoundTrip<TdbGenericAppMap>(c, gam, ByOwnKey<TdbGenericAppMap>(3, gam.ID), viaScript);
    }
}

TEST_F(AppRecordsTest, AMissingBlobColumnReachesTheReadersCaller)
{
    TskMeshvaultConnection& c = Session();
    auto set = std::make_shared<RecordSet>();
    set->fields = {{QStringLiteral("IA_BB"), ftInteger, 0}};
    set->rows.push_back({3});
    Dataset row({set});
    row.first();
    TdbInstalledApp app(&c);
    EXPECT_ANY_THROW(app.ReadFromDataSet(row));
    EXPECT_EQ(app.RecordState(), drsNew) << "the row's own handling had not begun";
}

}  // namespace
