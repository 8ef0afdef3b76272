// Properties, their options and positions; property types (with the model's class hook) and
// choices.
#include "RecordTestSupport.h"

using namespace kvtest;

namespace {

RecordCases<TdbObjectTypeProperty, TdbObjectTypePropertyFields> PropertyCases()
{
    RecordCases<TdbObjectTypeProperty, TdbObjectTypePropertyFields> cases;
    cases.ClassCode = QStringLiteral("OTP");
    cases.WriteFailed = 52012;
    cases.ExceptionSite = "W6";
    using R = TdbObjectTypeProperty;
    cases.NullPairs = {NullPairOf<R>("STBB", "STID", &R::STBB, &R::STID), NullPairOf<R>("DTBB", "DTID", &R::DTBB, &R::DTID)};
    cases.MakeValid = [](TskMeshvaultConnection& c) {
        auto r = std::make_unique<TdbObjectTypeProperty>(&c);
        r->BB = 1; r->ID = 30; r->OTBB = 1; r->OTID = 10; r->HB = 1; r->TBB = 1; r->TID = 31;
        r->STBB = 1; r->STID = 32; r->DTBB = 1; r->DTID = 33; r->OTPTBB = 1; r->OTPTID = 40; r->PSID = 8;
        return r;
    };
    cases.Validations = {
        {"W1", "Only Custom class is allowed to write", [](TdbObjectTypeProperty& r) { r.CLSS = 4; }},
        {"W2", "ObjectTypeProperty key missing", [](TdbObjectTypeProperty& r) { r.ID = -1; }},
        {"W3", "ObjectType key missing", [](TdbObjectTypeProperty& r) { r.OTID = -1; }},
        {"W4", "HomeBase key missing", [](TdbObjectTypeProperty& r) { r.HB = -1; }},
        {"W5", "Text key missing", [](TdbObjectTypeProperty& r) { r.TBB = -1; }},
        {"W6", "ObjectTypePropertyType key missing", [](TdbObjectTypeProperty& r) { r.OTPTID = -1; }},
        {"W7", "Home Organization mismatch", [](TdbObjectTypeProperty& r) { r.HOBB = 9; }},
    };
    cases.ValidLine = ScriptLine(QStringLiteral("dbo.OTP_W"),
                                 QStringLiteral("@BB=1, @ID=30, @OTBB=1, @OTID=10, @HB=1, @HOBB=3, @HOID=5000000000, "
                                                "@CLSS=5, @TBB=1, @TID=31, @STBB=1, @STID=32, @DTBB=1, @DTID=33, "
                                                "@OTPTBB=1, @OTPTID=40, @PSID=8"));
    cases.Optionals = {
        {"class 0", [](TdbObjectTypeProperty& r) { r.CLSS = 0; }, {QStringLiteral("@CLSS=0")}, {}},
        {"secondary text half", [](TdbObjectTypeProperty& r) { r.STID = -1; }, {QStringLiteral("@STBB=NULL, @STID=NULL")},
         [](TdbObjectTypeProperty& r) { r.STBB = -1; }},
        {"description text half", [](TdbObjectTypeProperty& r) { r.DTBB = -1; },
         {QStringLiteral("@DTBB=NULL, @DTID=NULL")}, [](TdbObjectTypeProperty& r) { r.DTID = -1; }},
        {"PSID", [](TdbObjectTypeProperty& r) { r.PSID = -1; }, {QStringLiteral("@PSID=NULL")}, {}},
    };
    cases.ReadBack = [](const TdbObjectTypeProperty& W, TdbObjectTypeProperty& B) {
        B.BB = W.BB;
        B.ID = W.ID;
        return B.Read();
    };
    return cases;
}

TEST_F(RecordTest, ObjectTypeProperty) { CheckAll(PropertyCases()); }

RecordCases<TdbObjectTypePropertyOptions, TdbObjectTypePropertyOptionsFields> OptionsCases()
{
    RecordCases<TdbObjectTypePropertyOptions, TdbObjectTypePropertyOptionsFields> cases;
    cases.ClassCode = QStringLiteral("OTPO");
    cases.WriteFailed = 52041;
    cases.ExceptionSite = "W3";
    cases.MakeValid = [](TskMeshvaultConnection& c) {
        auto r = std::make_unique<TdbObjectTypePropertyOptions>(&c);
        r->OTBB = 1; r->OTID = 10; r->OTPBB = 1; r->OTPID = 30; r->HB = 1; r->MAND = 1; r->LST = 2; r->VTYP = 1;
        r->HIST = 0; r->PROP = QStringLiteral("p='1'");
        return r;
    };
    cases.Validations = {
        {"W1", "ObjectType Key is missing", [](TdbObjectTypePropertyOptions& r) { r.OTBB = -1; }},
        {"W2", "ObjectTypeProperty Key is missing", [](TdbObjectTypePropertyOptions& r) { r.OTPID = -1; }},
        {"W3", "HomeBase key is missing", [](TdbObjectTypePropertyOptions& r) { r.HB = -1; }},
        {"W4", "A Mandatory Foreced ObjectTypeProperty must be visible", [](TdbObjectTypePropertyOptions& r) { r.VSBL = -1; }},
    };
    cases.ValidLine = ScriptLine(QStringLiteral("dbo.OTPO_W"),
                                 QStringLiteral("@OTBB=1, @OTID=10, @OTPBB=1, @OTPID=30, @HOBB=3, @HOID=5000000000, @HB=1, "
                                                "@STAT=1, @VSBL=1, @MAND=1, @LCK=0, @LST=2, @VTYP=1, @LANG=1033, @HIST=0, "
                                                "@PROP=N'p=''1'''"));
    using R = TdbObjectTypePropertyOptions;
    cases.Optionals = {
        {"list state not set", [](R& r) { r.LST = -1; }, {QStringLiteral("@LST=NULL")}, {}},
        {"value type not set reads as 0", [](R& r) { r.VTYP = -1; }, {QStringLiteral("@VTYP=NULL")}, [](R& r) { r.VTYP = 0; }},
        {"language, history, settings", [](R& r) { r.LANG = -1; r.HIST = -1; r.PROP.clear(); },
         {QStringLiteral("@LANG=NULL, @HIST=NULL, @PROP=NULL")}, {}},
        {"state, visibility, lock", [](R& r) { r.STAT = -1; r.MAND = 0; r.VSBL = -1; r.LCK = -1; },
         {QStringLiteral("@STAT=NULL, @VSBL=NULL, @MAND=0, @LCK=NULL")}, {}},
        {"other home organization", [](R& r) { r.HOBB = 7; r.HOID = 7; }, {QStringLiteral("@HOBB=3, @HOID=5000000000")}, {}},
    };
    cases.AsWritten = [](R& r) {
        r.HOBB = RecordTestHomeOrganization.Birthbase;
        r.HOID = RecordTestHomeOrganization.Identifier;
    };
    cases.ReadBack = [](const R& W, R& B) {
        return ReadRowInto(B, QStringLiteral("dbo.OTPO_R"),
                           TdbParameterList().Integer(QStringLiteral("OTBB"), W.OTBB).Integer(QStringLiteral("OTID"), W.OTID));
    };
    return cases;
}

TEST_F(RecordTest, ObjectTypePropertyOptions) { CheckAll(OptionsCases()); }

RecordCases<TdbObjectTypePropertyPositions, TdbObjectTypePropertyPositionsFields> PositionsCases()
{
    using R = TdbObjectTypePropertyPositions;
    RecordCases<R, TdbObjectTypePropertyPositionsFields> cases;
    cases.ClassCode = QStringLiteral("OTPP");
    cases.WriteFailed = 52043;
    cases.ExceptionSite = "W3";
    cases.NullPairs = {NullPairOf<R>("POTPBB", "POTPID", &R::POTPBB, &R::POTPID)};
    cases.MakeValid = [](TskMeshvaultConnection& c) {
        auto r = std::make_unique<R>(&c);
        r->OTBB = 1; r->OTID = 10; r->OTPBB = 1; r->OTPID = 30; r->HB = 1; r->ORDR = 2; r->POTPBB = 1; r->POTPID = 31;
        return r;
    };
    cases.Validations = {{"W1", "ObjectType Key is missing", [](R& r) { r.OTID = -1; }},
                         {"W2", "ObjectTypeProperty Key is missing", [](R& r) { r.OTPBB = -1; }},
                         {"W3", "HomeBase Key is missing", [](R& r) { r.HB = -1; }}};
    cases.ValidLine = ScriptLine(QStringLiteral("dbo.OTPP_W"),
                                 QStringLiteral("@OTBB=1, @OTID=10, @OTPBB=1, @OTPID=30, @HOBB=3, @HOID=5000000000, @HB=1, "
                                                "@ORDR=2, @POTPBB=1, @POTPID=31"));
    cases.Optionals = {
        {"parent half", [](R& r) { r.POTPID = -1; }, {QStringLiteral("@POTPBB=NULL, @POTPID=NULL")}, [](R& r) { r.POTPBB = -1; }},
        {"order not set", [](R& r) { r.ORDR = -1; }, {QStringLiteral("@ORDR=-1")}, {}},
    };
    cases.AsWritten = [](R& r) {
        r.HOBB = RecordTestHomeOrganization.Birthbase;
        r.HOID = RecordTestHomeOrganization.Identifier;
    };
    cases.ReadBack = [](const R& W, R& B) {
        return ReadRowInto(B, QStringLiteral("dbo.OTPP_R"),
                           TdbParameterList().Integer(QStringLiteral("OTBB"), W.OTBB).Integer(QStringLiteral("OTID"), W.OTID));
    };
    return cases;
}

TEST_F(RecordTest, ObjectTypePropertyPositions) { CheckAll(PositionsCases()); }

TEST_F(RecordTest, PositionsReadParentHalvesEachOnTheirOwn)
{
    TskMeshvaultConnection& c = Store();
    auto set = std::make_shared<kvp::db::RecordSet>();
    for (const char* name : {"OTPP_OTBB", "OTPP_OTID", "OTPP_OTPBB", "OTPP_OTPID", "OTPP_HOBB", "OTPP_HOID", "OTPP_HB",
                             "OTPP_ORDR", "OTPP_POTPBB", "OTPP_POTPID"})
        set->fields.append({QLatin1String(name), kvp::db::ftInteger, 0});
    set->rows = {{1, 10, 1, 30, 3, qint64(5000000000LL), 1, 2, 4, QVariant()}};
    kvp::db::Dataset row({set});
    row.first();
    TdbObjectTypePropertyPositions r(&c);
    ASSERT_EQ(r.ReadFromDataSet(row), 1);
    EXPECT_EQ(r.POTPBB, 4);
    EXPECT_EQ(r.POTPID, -1);
}

// ---------------------------------------------------------------------------------------
// Property types

// The object-type model's answer for its caption property type.
class CaptionPropertyType : public TdbObjectTypePropertyType {
public:
    using TdbObjectTypePropertyType::TdbObjectTypePropertyType;
    bool WriteSystemClassOTPT() override { return IsCaption; }
    bool IsCaption = true;
};

RecordCases<TdbObjectTypePropertyType, TdbObjectTypePropertyTypeFields> PropertyTypeCases()
{
    using R = TdbObjectTypePropertyType;
    RecordCases<R, TdbObjectTypePropertyTypeFields> cases;
    cases.ClassCode = QStringLiteral("OTPT");
    cases.WriteFailed = 52020;
    cases.ExceptionSite = "W4";
    cases.NullPairs = {NullPairOf<R>("TBB", "TID", &R::TBB, &R::TID), NullPairOf<R>("GVBB", "GVID", &R::GVBB, &R::GVID),
                       NullPairOf<R>("OTBB", "OTID", &R::OTBB, &R::OTID),
                       NullPairOf<R>("VOTBB", "VOTID", &R::VOTBB, &R::VOTID),
                       NullPairOf<R>("OTPBB", "OTPID", &R::OTPBB, &R::OTPID)};
    cases.MakeValid = [](TskMeshvaultConnection& c) {
        auto r = std::make_unique<R>(&c);
        r->BB = 1; r->ID = 40; r->HB = 1; r->TYP = 3; r->STYP = 30; r->TBB = 1; r->TID = 41; r->PROP = QStringLiteral("a'b");
        r->VTYP = 2; r->GVBB = 1; r->GVID = 50; r->OTBB = 1; r->OTID = 10; r->VOTBB = 1; r->VOTID = 11; r->OTPBB = 1;
        r->OTPID = 30;
        return r;
    };
    cases.Validations = {{"W1", "Only Custom class is allowed to write", [](R& r) { r.CLSS = 2; }},
                         {"W2", "Type is not defined", [](R& r) { r.TYP = -1; }},
                         {"W4", "Home Organization mismatch", [](R& r) { r.HOBB = 9; }}};
    cases.ValidLine = ScriptLine(QStringLiteral("dbo.OTPT_W"),
                                 QStringLiteral("@BB=1, @ID=40, @HB=1, @HOBB=3, @HOID=5000000000, @TYP=3, @STYP=30, @CLSS=5, "
                                                "@TBB=1, @TID=41, @PROP=N'a''b', @VTYP=2, @GVBB=1, @GVID=50, @OTBB=1, "
                                                "@OTID=10, @VOTBB=1, @VOTID=11, @OTPBB=1, @OTPID=30"));
    cases.Optionals = {
        {"no sub-kind, value type 255", [](R& r) { r.STYP = -1; r.VTYP = -1; }, {QStringLiteral("@STYP=NULL"), QStringLiteral("@VTYP=-1")}, {}},
        {"name text half", [](R& r) { r.TID = -1; }, {QStringLiteral("@TBB=NULL, @TID=NULL")}, [](R& r) { r.TBB = -1; }},
        {"no settings", [](R& r) { r.PROP.clear(); }, {QStringLiteral("@PROP=NULL")}, {}},
        {"link halves read back as pairs", [](R& r) { r.GVID = -1; r.OTBB = -1; r.VOTID = -1; r.OTPBB = -1; }, {},
         [](R& r) { r.GVBB = -1; r.OTID = -1; r.VOTBB = -1; r.OTPID = -1; }},
        {"system home organization", [](R& r) { r.HOBB = 0; r.HOID = 0; }, {QStringLiteral("@HOBB=0, @HOID=0")}, {}},
        {"classes 1, 3, 4 pass", [](R& r) { r.CLSS = 1; }, {QStringLiteral("@CLSS=1")}, {}},
    };
    cases.ReadBack = [](const R& W, R& B) {
        B.BB = W.BB;
        B.ID = W.ID;
        return B.Read();
    };
    return cases;
}

TEST_F(RecordTest, ObjectTypePropertyType) { CheckAll(PropertyTypeCases()); }

TEST_F(RecordTest, PropertyTypeClassHookOfTheModel)
{
    TskMeshvaultConnection& c = Store();
    for (const bool isCaption : {true, false}) {
        CaptionPropertyType r(&c);
        r.IsCaption = isCaption;
        r.BB = 1;
        r.ID = 40;
        r.TYP = 0;
        r.CLSS = 2;
        TskMeshvaultScript script;
        EXPECT_EQ(r.Write(&script), isCaption ? 1 : 52020);
        EXPECT_EQ(script.size(), isCaption ? 1 : 0);
    }
}

TEST_F(RecordTest, PropertyTypeSubKindsAsRead)
{
    struct Case {
        int TYP, STYP, Expected;
    };
    for (const Case& k : std::vector<Case>{{0, 5, -1}, {0, 3, 3}, {1, 999, -1}, {1, 1000, 1000}, {11, 12, 12}, {11, 14, -1},
                                            {2, 22, 22}, {3, 31, 31}, {4, 42, -1}, {9, 90, 90}, {5, 50, -1}, {5, 0, -1}})
        EXPECT_EQ(AcceptedPropertySubType(int8_t(k.TYP), int16_t(k.STYP)), k.Expected) << k.TYP << "/" << k.STYP;
}

RecordCases<TdbObjectTypePropertyTypeChoice, TdbObjectTypePropertyTypeChoiceFields> ChoiceCases()
{
    using R = TdbObjectTypePropertyTypeChoice;
    RecordCases<R, TdbObjectTypePropertyTypeChoiceFields> cases;
    cases.ClassCode = QStringLiteral("OTPTC");
    cases.WriteFailed = 52022;
    cases.ExceptionSite = "W4";
    cases.MakeValid = [](TskMeshvaultConnection& c) {
        auto r = std::make_unique<R>(&c);
        r->OTPTBB = 1; r->OTPTID = 40; r->ID = 3; r->ENBL = false; r->TBB = 1; r->TID = 60;
        return r;
    };
    cases.Validations = {{"W1", "ObjectTypePropertyType key is missing", [](R& r) { r.OTPTID = -1; }},
                         {"W2", "Text key is missing", [](R& r) { r.TBB = -1; }},
                         {"W3", "Choice ID is missing", [](R& r) { r.ID = -1; }}};
    cases.ValidLine = ScriptLine(QStringLiteral("dbo.OTPTC_WN"),
                                 QStringLiteral("@OTPTBB=1, @OTPTID=40, @ID=3, @ORDR=-1, @ENBL=False, @TBB=1, @TID=60"));
    cases.Optionals = {{"enabled", [](R& r) { r.ENBL = true; r.ORDR = 4; }, {QStringLiteral("@ORDR=4, @ENBL=True")}, {}}};
    cases.ReadBack = [](const R& W, R& B) {
        B.OTPTBB = W.OTPTBB;
        B.OTPTID = W.OTPTID;
        B.ID = W.ID;
        return B.Read();
    };
    return cases;
}

TEST_F(RecordTest, ObjectTypePropertyTypeChoice) { CheckAll(ChoiceCases()); }

TEST_F(RecordTest, ChoiceNewAndChangedUseTheirProcedures)
{
    TskMeshvaultConnection& c = Store();
    auto r = ChoiceCases().MakeValid(c);
    TskMeshvaultScript script;
    ASSERT_EQ(r->Write(&script), 1);
    r->SetRecordChanged(true);
    r->TID = 61;
    ASSERT_EQ(r->Write(&script), 1);
    ASSERT_EQ(script.size(), 2);
    EXPECT_TRUE(script[0].startsWith(QStringLiteral("   EXEC dbo.OTPTC_WN ")));
    EXPECT_EQ(script[1], ScriptLine(QStringLiteral("dbo.OTPTC_WU"),
                                    QStringLiteral("@OTPTBB=1, @OTPTID=40, @ID=3, @ORDR=-1, @ENBL=False, @TBB=1, @TID=61")));
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    TdbObjectTypePropertyTypeChoice back(&c);
    back.OTPTBB = 1;
    back.OTPTID = 40;
    back.ID = 3;
    ASSERT_EQ(back.Read(), 1);
    EXPECT_EQ(back.TID, 61);
    // An update of a choice that does not exist is refused by the store.
    TskMeshvaultScript update;
    r->ID = 9;
    ASSERT_EQ(r->Write(&update), 1);
    EXPECT_ANY_THROW(ExecuteMeshvaultScript(&c, update, 0));
}

}  // namespace
