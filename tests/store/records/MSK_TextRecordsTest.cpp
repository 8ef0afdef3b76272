// Texts, translations, icons and interface texts: the case tables and their own rules.
#include "RecordTestSupport.h"

#include <QBuffer>
#include <QImage>

using namespace kvtest;

namespace {

RecordCases<TdbText, TdbTextFields> TextCases()
{
    RecordCases<TdbText, TdbTextFields> cases;
    cases.ClassCode = QStringLiteral("T");
    cases.WriteFailed = 52001;
    cases.ExceptionSite = "W2";
    cases.MakeValid = [](TskMeshvaultConnection& c) {
        auto r = std::make_unique<TdbText>(&c);
        r->BB = 1;
        r->ID = 20;
        return r;
    };
    cases.Validations = {{"W2", "Text key is missing", [](TdbText& r) { r.BB = -1; }}};
    // Only a new text writes; the others but sync say why.
    cases.States = {{drsNew, 1, true, nullptr},      {drsSync, 1, false, nullptr},    {drsChanged, 0, false, "W1"},
                    {drsDelete, 0, false, "W1"},     {drsDeleted, 0, false, "W1"},    {drsUndefined, 0, false, "W1"}};
    cases.ValidLine = ScriptLine(QStringLiteral("dbo.T_W"), QStringLiteral("@BB=1, @ID=20"));
    cases.ReadBack = [](const TdbText& W, TdbText& B) {
        B.BB = W.BB;
        B.ID = W.ID;
        return B.Read();
    };
    return cases;
}

TEST_F(RecordTest, Text) { CheckAll(TextCases()); }

TEST_F(RecordTest, TextNeedsNewOrSyncMessage)
{
    TskMeshvaultConnection& c = Store();
    TdbText r(&c);
    r.BB = 1;
    r.ID = 2;
    r.SetRecordChanged(true);
    EXPECT_EQ(r.Write(nullptr), 52001);
    EXPECT_EQ(r.GetMessages(), QStringLiteral(" [T.W1] \tText needs to be New or in Sync\r\n"));
}

RecordCases<TdbTextTranslation, TdbTextTranslationFields> TranslationCases()
{
    RecordCases<TdbTextTranslation, TdbTextTranslationFields> cases;
    cases.ClassCode = QStringLiteral("TT");
    cases.WriteFailed = 52003;
    cases.ExceptionSite = "W3";
    cases.MakeValid = [](TskMeshvaultConnection& c) {
        auto r = std::make_unique<TdbTextTranslation>(&c);
        r->TBB = 1;
        r->TID = 20;
        r->HB = 1;
        r->TXT = QStringLiteral("Name 'quoted'");
        r->LTXT = QStringLiteral("Long \u20AC text");
        return r;
    };
    cases.Validations = {{"W1", "Text key is missing", [](TdbTextTranslation& r) { r.TID = -1; }},
                         {"W2", "HomeBase key is missing", [](TdbTextTranslation& r) { r.HB = -1; }}};
    cases.ValidLine = ScriptLine(QStringLiteral("dbo.TT_W"),
                                 QStringLiteral("@TBB=1, @TID=20, @HOBB=3, @HOID=5000000000, @LANG=1033, @HB=1, "
                                                "@TXT=N'Name ''quoted''', @LTXT=N'Long \u20AC text'"));
    cases.Optionals = {
        {"empty texts", [](TdbTextTranslation& r) { r.TXT.clear(); r.LTXT.clear(); },
         {QStringLiteral("@TXT=NULL, @LTXT=NULL")}, {}},
        {"other home organization", [](TdbTextTranslation& r) { r.HOBB = 8; r.HOID = 8; },
         {QStringLiteral("@HOBB=3, @HOID=5000000000")}, {}},
        {"long text", [](TdbTextTranslation& r) { r.LTXT = QString(2000, u'x'); }, {QStringLiteral("@LTXT=N'xxxx")}, {}},
        // Lines that read like batch separators or comment and quote marks stay inside the text.
        {"texts with lines that read GO",
         [](TdbTextTranslation& r) {
             r.TXT = QStringLiteral("Go\ngo\nGO 2\nGo ahead");
             r.LTXT = QStringLiteral("a\r\nGO\r\nGO 0\n-- it's\n/* open\n[x\n\"y\n'\nGO");
         },
         {QStringLiteral("@TXT=N'Go\ngo\nGO 2\nGo ahead'"), QStringLiteral("\n-- it''s\n/* open\n[x\n\"y\n''\nGO'")},
         {}},
    };
    // The write stamps the connection's home organization.
    cases.AsWritten = [](TdbTextTranslation& r) {
        r.HOBB = RecordTestHomeOrganization.Birthbase;
        r.HOID = RecordTestHomeOrganization.Identifier;
    };
    cases.ReadBack = [](const TdbTextTranslation& W, TdbTextTranslation& B) {
        B.TBB = W.TBB;
        B.TID = W.TID;
        B.HOBB = RecordTestHomeOrganization.Birthbase;
        B.HOID = RecordTestHomeOrganization.Identifier;
        B.LANG = W.LANG;
        return B.Read();
    };
    return cases;
}

TEST_F(RecordTest, TextTranslation) { CheckAll(TranslationCases()); }

TEST_F(RecordTest, TextTranslationDefaultsAndMissingLanguage)
{
    TskMeshvaultConnection& c = Store();
    TdbTextTranslation r(&c);
    EXPECT_EQ(r.LANG, 1033);
    EXPECT_EQ(r.HOID, 5000000000LL);
    auto written = TranslationCases().MakeValid(c);
    ASSERT_EQ(written->Write(nullptr), 1);
    r.TBB = 1;
    r.TID = 20;
    r.LANG = 1031;
    r.SetRecordChanged(true);
    EXPECT_EQ(r.Read(), 52004);
    EXPECT_EQ(r.RecordState(), drsChanged) << "no row: the record stays as it was";
    EXPECT_TRUE(r.TXT.isEmpty());
    EXPECT_TRUE(r.GetMessages().isEmpty());
}

RecordCases<TdbTextIcon, TdbTextIconFields> IconCases()
{
    RecordCases<TdbTextIcon, TdbTextIconFields> cases;
    cases.ClassCode = QStringLiteral("OTI");
    cases.WriteFailed = 52010;
    cases.ExceptionSite = "W3";
    cases.MakeValid = [](TskMeshvaultConnection& c) {
        auto r = std::make_unique<TdbTextIcon>(&c);
        r->TBB = 1;
        r->TID = 20;
        r->HB = 1;
        r->SIZE = 16;
        r->ICO = QByteArray::fromHex("89504e470d0a1a0a00ff");
        r->ICONAM = QStringLiteral("Ico'n");
        return r;
    };
    cases.Validations = {{"W1", "ObjectType key is missing", [](TdbTextIcon& r) { r.TBB = -1; }},
                         {"W2", "HomeBase key is missing", [](TdbTextIcon& r) { r.HB = -1; }},
                         {"W3", "Icon image is missing", [](TdbTextIcon& r) { r.SIZE = -1; }}};
    // The line of the attached procedure (the script itself holds the marker line).
    cases.ValidLine = ScriptLine(QStringLiteral("dbo.TI_W"),
                                 QStringLiteral("@TBB=1, @TID=20, @HOBB=3, @HOID=5000000000, @SIZE=16, @HB=1, "
                                                "@ICO=0x89504E470D0A1A0A00FF, @ICONAM=N'Ico''n'"));
    cases.Optionals = {{"no name", [](TdbTextIcon& r) { r.ICONAM.clear(); }, {QStringLiteral("@ICONAM=NULL")}, {}},
                       {"no bytes", [](TdbTextIcon& r) { r.ICO.clear(); }, {QStringLiteral("@ICO=0x,")}, {}}};
    cases.ReadBack = [](const TdbTextIcon& W, TdbTextIcon& B) {
        B.TBB = W.TBB;
        B.TID = W.TID;
        B.HOBB = RecordTestHomeOrganization.Birthbase;
        B.HOID = RecordTestHomeOrganization.Identifier;
        B.SIZE = W.SIZE;
        return B.Read();
    };
    return cases;
}

TEST_F(RecordTest, TextIcon) { CheckAll(IconCases()); }

TEST_F(RecordTest, TextIconScriptHoldsMarkerWithProcedure)
{
    TskMeshvaultConnection& c = Store();
    TdbTextIcon r(&c);
    r.TBB = 1;
    r.TID = 20;
    r.HB = 1;
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    r.SetImage(image);
    EXPECT_EQ(r.SIZE, 24);
    TskMeshvaultScript script;
    ASSERT_EQ(r.Write(&script), 1);
    ASSERT_EQ(script.size(), 1);
    EXPECT_EQ(script[0], QStringLiteral("   EXEC  CONTAINS OBJECT "));
    ASSERT_NE(script.Objects(0), nullptr);
    EXPECT_EQ(script.Objects(0)->ParamByName(QStringLiteral("ICO")).value.toByteArray(), r.ICO);
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    TdbTextIcon back(&c);
    back.TBB = 1;
    back.TID = 20;
    back.SIZE = 24;
    ASSERT_EQ(back.Read(), 1);
    EXPECT_EQ(back.Image().size(), QSize(24, 24));
    EXPECT_EQ(back.Image().pixelColor(3, 3), QColor(Qt::blue));

    // Without the "TI_ICO" column the reader fails before its own guard.
    auto set = std::make_shared<kvp::db::RecordSet>();
    set->fields = {{QStringLiteral("TI_TBB"), kvp::db::ftInteger, 0}};
    set->rows = {{1}};
    kvp::db::Dataset row({set});
    row.first();
    EXPECT_ANY_THROW(back.ReadFromDataSet(row));
}

RecordCases<tdbInterfaceTextTranslation, tdbInterfaceTextTranslationFields> InterfaceTextCases()
{
    RecordCases<tdbInterfaceTextTranslation, tdbInterfaceTextTranslationFields> cases;
    cases.ClassCode = QStringLiteral("ITT");
    cases.WriteFailed = 52001;
    cases.ExceptionSite = "W4";
    cases.WriteProcedure = QStringLiteral("dbo.ITT_W");  // written at once, never as a line
    cases.MakeValid = [](TskMeshvaultConnection& c) {
        auto r = std::make_unique<tdbInterfaceTextTranslation>(&c);
        r->AMID = 2;
        r->AID = 1;
        r->ID = 1000001;
        r->LANG = 1033;
        r->TXT = QStringLiteral("Save");
        return r;
    };
    cases.Validations = {{"W1", "Invalid Key", [](tdbInterfaceTextTranslation& r) { r.AID = -1; }},
                         {"W2", "Language is missing", [](tdbInterfaceTextTranslation& r) { r.LANG = -1; }},
                         {"W3", "Text is missing", [](tdbInterfaceTextTranslation& r) { r.TXT.clear(); }}};
    return cases;  // no line: this write always runs at once
}

TEST_F(RecordTest, InterfaceTextTranslation)
{
    const auto cases = InterfaceTextCases();
    CheckAll(cases);
    TskMeshvaultConnection& c = *connection;
    auto r = cases.MakeValid(c);
    TskMeshvaultScript script;
    ASSERT_EQ(r->Write(&script), 1) << r->GetMessages().toStdString();
    EXPECT_TRUE(script.isEmpty()) << "the script is not used: the text is written at once";
    EXPECT_EQ(r->HOID, 5000000000LL);
    tdbInterfaceTextTranslation back(&c);
    TdbParameterList key;
    key.Integer(QStringLiteral("AMID"), 2)
        .Integer(QStringLiteral("AID"), 1)
        .Integer(QStringLiteral("ID"), 1000001)
        .Integer(QStringLiteral("HOBB"), 3)
        .Largeint(QStringLiteral("HOID"), 5000000000LL)
        .Integer(QStringLiteral("LANG"), 1033);
    ASSERT_EQ(ReadRowInto(back, QStringLiteral("dbo.ITT_R"), key), 1) << back.GetMessages().toStdString();
    EXPECT_TRUE(SameFields<tdbInterfaceTextTranslationFields>(back, *r));
}

}  // namespace
