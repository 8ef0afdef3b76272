// Records of property values: the value column chosen by the property's kind, checks and
// states, text translations as one or two calls, file-time halves that keep their 32 bits, the
// virtual-type value inside the caller's script, and writes read back from the store.
#include "MSK_ValueRecords.h"

#include "RecordTestSupport.h"

using namespace kvp::db;
using kvtest::OwnMessages;
using kvtest::LineParameters;
using kvtest::LineProcedure;
using kvtest::PutInState;

namespace {

constexpr int64_t BigId = 5000000000LL;

class ValueRecordsTest : public kvtest::RecordTest {
protected:
    static void Fill(TdbObjectPropertyValue& V)
    {
        V.OPBB = 7;
        V.OPID = BigId;
        V.DAT = 45000;
        V.TIM = 250;
        V.OTPBB = 3;
        V.OTPID = 44;
        V.HOBB = 7;
        V.HOID = 1;
        V.STAT = 1;
        V.OBB = -2;
        V.OID = -2;
        V.VFLT = 12.5;
        V.VDAT = 45123.75;
        V.VCHC = BigId + 9;
    }

    template <typename T>
    static void FillValueKey(T& R)
    {
        R.OPVOPBB = 7;
        R.OPVOPID = BigId;
        R.OPVDAT = 45000;
        R.OPVTIM = 250;
    }

    static void Fill(TdbObjectPropertyValueTextTranslation& T, int32_t ALanguage, const QString& AText)
    {
        FillValueKey(T);
        T.LANG = ALanguage;
        T.TXT = AText;
        if (T.TextTranslationType == tttShort)
            T.STID = BigId + ALanguage;
        else
            T.LTID = BigId + ALanguage;
    }
};

// ---------------------------------------------------------------------------------------
// TdbObjectPropertyValue

TEST_F(ValueRecordsTest, TheKindChoosesTheValueColumnAndOnlyASetValueFillsIt)
{
    TskMeshvaultConnection& c = Session();
    struct Case {
        uint8_t Kind;
        const char* Column;  // nullptr: none
    };
    const Case cases[] = {{0, nullptr}, {1, "VFLT"},  {2, "VDAT"},  {3, "VCHC"},  {4, nullptr},  {5, nullptr},
                          {6, nullptr}, {7, nullptr}, {8, "VCHC"},  {9, "VCHC"},  {10, nullptr}, {11, nullptr},
                          {12, "VFLT"}, {13, nullptr}, {16, nullptr}, {129, nullptr}, {255, nullptr}};
    const QMap<QString, QString> valueTexts{{QStringLiteral("VFLT"), QStringLiteral("12.5")},
                                            {QStringLiteral("VDAT"), QStringLiteral("45123.75")},
                                            {QStringLiteral("VCHC"), QStringLiteral("5000000009")}};
    for (const Case& k : cases) {
        for (int8_t state : {int8_t(1), int8_t(0), int8_t(2)}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(k.Kind) << " state " << int(state));
            TdbObjectPropertyValue V(&c);
            Fill(V);
            V.STAT = state;
            TskMeshvaultScript script;
            ASSERT_EQ(V.Write(k.Kind, &script, false), 1) << V.GetMessages().toStdString();
            ASSERT_EQ(script.size(), 1);
            const auto parameters = LineParameters(script[0]);
            EXPECT_EQ(parameters.value(QStringLiteral("STAT")), QString::number(state));
            for (auto it = valueTexts.begin(); it != valueTexts.end(); ++it) {
                const bool sent = state == 1 && k.Column && it.key() == QLatin1String(k.Column);
                EXPECT_EQ(parameters.value(it.key()), sent ? it.value() : QStringLiteral("NULL")) << it.key().toStdString();
            }
        }
    }
    EXPECT_EQ(PropertyKindValueColumn(12), QStringLiteral("VFLT"));
    EXPECT_TRUE(PropertyKindValueColumn(5).isEmpty());
}

TEST_F(ValueRecordsTest, ValueLineNewAndChangedAlikeWithTheForceFlag)
{
    TskMeshvaultConnection& c = Session();
    for (TdbRecordState state : {drsNew, drsChanged}) {
        SCOPED_TRACE(kvtest::StateName(state));
        TdbObjectPropertyValue V(&c);
        Fill(V);
        PutInState(V, state);
        TskMeshvaultScript script;
        ASSERT_EQ(V.Write(1, &script, true), 1);
        EXPECT_EQ(script[0], QStringLiteral("   EXEC dbo.OPV_WN              @OPBB=7, @OPID=5000000000, @OPVDAT=45000, "
                                            "@OPVTIM=250, @OTPBB=3, @OTPID=44, @HOBB=7, @HOID=1, @STAT=1, @OBB=-2, "
                                            "@OID=-2, @VFLT=12.5, @VDAT=NULL, @VCHC=NULL, @FRC=True"));
    }
    TdbObjectPropertyValue V(&c);
    Fill(V);
    EXPECT_EQ(V.Write(nullptr), 62) << "the plain write keeps the base answer";
    EXPECT_EQ(V.GetMessages(), QStringLiteral(" [OPV.W] \tDummy method\r\n"));
}

TEST_F(ValueRecordsTest, ValueWriteRulesAndStates)
{
    TskMeshvaultConnection& c = Session();
    using V = TdbObjectPropertyValue;
    auto rules = kvtest::RulesOf<V>("OPV", [](V& R) { Fill(R); }, "W7", 52026);
    rules.Validations = {{"W1", "ObjectProperty key is missing", [](V& R) { R.OPID = -1; }},
                         {"W2", "ObjectTypeProperty key is missing", [](V& R) { R.OTPBB = -1; }},
                         {"W3", "HomeOrganization key is missing", [](V& R) { R.HOID = -1; }},
                         {"W4", "Date and/or Time is not defined", [](V& R) { R.TIM = -1; }},
                         {"W5", "Status is not defined", [](V& R) { R.STAT = -1; }},
                         {"W6", "Object key is missing", [](V& R) { R.OBB = -1; }}};
    kvtest::CheckWriteRules(c, rules);
    for (TdbRecordState state : {drsSync, drsUndefined, drsDelete, drsDeleted}) {
        SCOPED_TRACE(kvtest::StateName(state));
        TdbObjectPropertyValue R(&c);
        PutInState(R, state);  // unfilled: a state that writes would fail a check
        TskMeshvaultScript script;
        EXPECT_EQ(R.Write(1, &script, false), state == drsSync ? 1 : 52026);
        EXPECT_TRUE(script.isEmpty());
        EXPECT_TRUE(R.GetMessages().isEmpty());
    }
}

TEST_F(ValueRecordsTest, WriteRulesOfTheOtherValueRecords)
{
    TskMeshvaultConnection& c = Session();
    using VOT = TdbVirtualObjectTypePropertyValue;
    auto virtualValue = kvtest::RulesOf<VOT>("VOT", [](VOT& R) { R.VOTBB = R.VOTID = R.OTPBB = R.OTPID = 1; }, "W3", 52024);
    virtualValue.Validations = {{"W1", "VirtualObjectType key is missing", [](VOT& R) { R.VOTBB = -1; }},
                                {"W2", "ObjectTypeProperty key is missing", [](VOT& R) { R.OTPID = -1; }}};
    kvtest::CheckWriteRules(c, virtualValue);

    using T = TdbObjectPropertyValueTextTranslation;
    auto translation = kvtest::RulesOf<T>("OPVTT", {}, "W4", 52036);
    translation.MakeValid = [](TskMeshvaultConnection& AConnection) {
        auto R = std::make_unique<T>(&AConnection, tttShort);
        Fill(*R, 1031, QStringLiteral("x"));
        return R;
    };
    translation.Validations = {{"W1", "ObjectPropertyValue key is missing", [](T& R) { R.OPVTIM = -1; }},
                               {"W2", "Language is missing", [](T& R) { R.LANG = -1; }},
                               {"W3", "Text is missing", [](T& R) { R.TXT.clear(); }}};
    kvtest::CheckWriteRules(c, translation);

    using F = TdbObjectPropertyValueWindowsFile;
    auto file = kvtest::RulesOf<F>(
        "OPVWF",
        [](F& R) {
            FillValueKey(R);
            R.STAT = 1;
        },
        "W5", 52039);
    file.Validations = {{"W1", "ObjectPropertyValue key is missing", [](F& R) { R.OPVOPID = -1; }},
                        {"W2", "Status is undefined", [](F& R) { R.STAT = -1; }}};
    kvtest::CheckWriteRules(c, file);
}

TEST_F(ValueRecordsTest, ValuesOfEachStoredKindReadBack)
{
    TskMeshvaultConnection& c = Session();
    struct Case {
        uint8_t Kind;
        double VFLT, VDAT;
        int64_t VCHC;
    };
    const Case cases[] = {{1, 12.5, -1.0, -1}, {2, -1.0, 45123.75, -1}, {9, -1.0, -1.0, BigId + 9}, {0, -1.0, -1.0, -1}};
    int32_t time = 100;
    TskMeshvaultScript script;
    for (const Case& k : cases) {
        TdbObjectPropertyValue V(&c);
        Fill(V);
        V.TIM = ++time;
        ASSERT_EQ(V.Write(k.Kind, &script, false), 1);
    }
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1) << c.MessageList().join(u'\n').toStdString();
    time = 100;
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.Kind));
        TdbObjectPropertyValue back(&c);
        back.VFLT = 99.0;  // values of an earlier read never survive a NULL column
        back.VDAT = 99.0;
        back.VCHC = 99;
        back.OPBB = 7;
        back.OPID = BigId;
        back.DAT = 45000;
        back.TIM = ++time;
        ASSERT_EQ(back.Read(), 1) << back.GetMessages().toStdString();
        EXPECT_EQ(back.VFLT, k.VFLT);
        EXPECT_EQ(back.VDAT, k.VDAT);
        EXPECT_EQ(back.VCHC, k.VCHC);
        EXPECT_EQ(back.STAT, 1);
        EXPECT_EQ(back.FOriginalSTAT, 1);
        EXPECT_EQ(back.OBB, -2);
        EXPECT_EQ(back.HOID, 1);
        EXPECT_EQ(back.RecordState(), drsSync);
    }
    TdbObjectPropertyValue missing(&c);
    Fill(missing);
    missing.TIM = 1;
    EXPECT_EQ(missing.Read(), 52027);
    EXPECT_TRUE(missing.GetMessages().isEmpty());

    missing.STAT = 0;
    missing.WriteSucceeded();
    EXPECT_EQ(missing.FOriginalSTAT, 0);
    EXPECT_EQ(missing.RecordState(), drsSync);
}

TEST_F(ValueRecordsTest, AWriteTimeOutReachesThePreparedProcedure)
{
    TskMeshvaultConnection& c = Session();
    TdbBaseObject record(&c);
    TskMeshvaultScript script;
    TdbParameterList p;
    p.Integer(QStringLiteral("K"), 1);
    for (int32_t timeout : {-1, ObjectPropertyValueWriteTimeout}) {
        ASSERT_EQ(WriteRecordProcedure(record, QStringLiteral("dbo.OPV_WN"), p, &script, QStringLiteral("W7"),
                                       TdbScriptForm::AttachedObject, timeout),
                  1);
    }
    ASSERT_EQ(script.size(), 2);
    EXPECT_EQ(script.Objects(0)->CommandTimeout(), TskMeshvaultADOStoredProc().CommandTimeout()) << "the default kept";
    EXPECT_EQ(script.Objects(1)->CommandTimeout(), 120);
}

TEST_F(ValueRecordsTest, WhichStatesWriteForTheOtherValueRecords)
{
    TskMeshvaultConnection& c = Session();
    struct Kind {
        const char* Name;
        std::function<std::unique_ptr<TdbBaseObject>()> Make;  // a record that passes its checks
        int32_t Failure;
        int NewLines, ChangedLines;
    };
    const std::vector<Kind> kinds = {
        {"virtual-type value",
         [&] {
             auto V = std::make_unique<TdbVirtualObjectTypePropertyValue>(&c);
             V->VOTBB = V->VOTID = V->OTPBB = V->OTPID = 1;
             return std::unique_ptr<TdbBaseObject>(std::move(V));
         },
         52024, 1, 1},
        {"short translation",
         [&] {
             auto T = std::make_unique<TdbObjectPropertyValueTextTranslation>(&c, tttShort);
             Fill(*T, 1031, QStringLiteral("x"));
             return std::unique_ptr<TdbBaseObject>(std::move(T));
         },
         52036, 2, 1},
        {"file",
         [&] {
             auto F = std::make_unique<TdbObjectPropertyValueWindowsFile>(&c);
             FillValueKey(*F);
             F->STAT = 1;
             return std::unique_ptr<TdbBaseObject>(std::move(F));
         },
         52039, 1, 1},
    };
    for (const Kind& kind : kinds) {
        for (TdbRecordState state : {drsNew, drsChanged, drsSync, drsUndefined, drsDelete, drsDeleted}) {
            SCOPED_TRACE(testing::Message() << kind.Name << ", " << kvtest::StateName(state));
            std::unique_ptr<TdbBaseObject> record = kind.Make();
            PutInState(*record, state);
            TskMeshvaultScript script;
            const bool writes = state == drsNew || state == drsChanged;
            EXPECT_EQ(record->Write(&script), writes || state == drsSync ? 1 : kind.Failure);
            EXPECT_EQ(script.size(), state == drsNew ? kind.NewLines : state == drsChanged ? kind.ChangedLines : 0);
            EXPECT_EQ(record->RecordState(), state);
            EXPECT_TRUE(record->GetMessages().isEmpty());
        }
    }
}

// ---------------------------------------------------------------------------------------
// TdbVirtualObjectTypePropertyValue

TEST_F(ValueRecordsTest, VirtualTypeValueJoinsTheCallersScript)
{
    TskMeshvaultConnection& c = Session();
    TdbVirtualObjectTypePropertyValue V(&c);
    V.VOTBB = 7;
    V.VOTID = 12;
    V.OTPBB = 3;
    V.OTPID = 44;
    V.VFLT = 2.25;
    TskMeshvaultScript script;
    ASSERT_EQ(V.Write(&script), 1);
    ASSERT_EQ(script.size(), 1);
    EXPECT_EQ(script[0], QStringLiteral("   EXEC dbo.VOTPV_W             @VOTBB=7, @VOTID=12, @OTPBB=3, @OTPID=44, "
                                        "@VFLT=2.25, @VDAT=-1"));
    TdbVirtualObjectTypePropertyValue back(&c);
    back.VOTBB = 7;
    back.VOTID = 12;
    back.OTPBB = 3;
    back.OTPID = 44;
    EXPECT_EQ(back.Read(), 52025) << "nothing written before the script runs";
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    ASSERT_EQ(back.Read(), 1) << back.GetMessages().toStdString();
    EXPECT_EQ(back.VFLT, 2.25);
    EXPECT_EQ(back.VDAT, -1.0);
}

// ---------------------------------------------------------------------------------------
// TdbObjectPropertyValueTextTranslation

TEST_F(ValueRecordsTest, NewTranslationsAreTwoLinesInOrderChangedOnesOne)
{
    TskMeshvaultConnection& c = Session();
    TskMeshvaultScript script;
    TdbObjectPropertyValueTextTranslation shortText(&c, tttShort), longText(&c, tttLong);
    Fill(shortText, 1031, QStringLiteral("Kurz 'ä'"));
    Fill(longText, 1033, QString(3000, u'x') + QStringLiteral("漢字"));
    longText.FMT = 2;
    ASSERT_EQ(shortText.Write(&script), 1);
    ASSERT_EQ(longText.Write(&script), 1);
    ASSERT_EQ(script.size(), 4);
    EXPECT_EQ(LineProcedure(script[0]), QStringLiteral("dbo.OPVTT_WN_ST"));
    EXPECT_EQ(LineParameters(script[0]).value(QStringLiteral("TXT")), QStringLiteral("N'Kurz ''ä'''"));
    EXPECT_EQ(LineProcedure(script[1]), QStringLiteral("dbo.OPVTT_WN"));
    EXPECT_EQ(kvtest::LineParameterNames(script[1]), (QStringList{"OPBB", "OPID", "OPVDAT", "OPVTIM", "LANG", "STID", "LTID"}));
    EXPECT_EQ(LineParameters(script[1]).value(QStringLiteral("STID")), QString::number(BigId + 1031));
    EXPECT_EQ(LineParameters(script[1]).value(QStringLiteral("LTID")), QStringLiteral("NULL"));
    EXPECT_EQ(LineProcedure(script[2]), QStringLiteral("dbo.OPVTT_WN_LT"));
    EXPECT_EQ(LineParameters(script[2]).value(QStringLiteral("FMT")), QStringLiteral("2"));
    EXPECT_EQ(LineProcedure(script[3]), QStringLiteral("dbo.OPVTT_WN"));
    EXPECT_EQ(LineParameters(script[3]).value(QStringLiteral("STID")), QStringLiteral("NULL"));
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1) << c.MessageList().join(u'\n').toStdString();

    for (TdbObjectPropertyValueTextTranslation* written : {&shortText, &longText}) {
        TdbObjectPropertyValueTextTranslation back(&c, written->TextTranslationType);
        FillValueKey(back);
        back.LANG = written->LANG;
        ASSERT_EQ(back.Read(), 1) << back.GetMessages().toStdString();
        EXPECT_EQ(back.TXT, written->TXT);
        EXPECT_EQ(back.STID, written->STID);
        EXPECT_EQ(back.LTID, written->LTID);
        EXPECT_EQ(back.RecordState(), drsSync);
        if (written == &longText) {
            EXPECT_EQ(back.FMT, 2);
        }
    }

    // Changed: only the text row.
    script.clear();
    longText.TXT = QStringLiteral("lang");
    longText.SetRecordChanged(true);
    shortText.TXT = QStringLiteral("neu");
    shortText.SetRecordChanged(true);
    ASSERT_EQ(longText.Write(&script), 1);
    ASSERT_EQ(shortText.Write(&script), 1);
    ASSERT_EQ(script.size(), 2);
    EXPECT_EQ(LineProcedure(script[0]), QStringLiteral("dbo.OPVTT_WU_LT"));
    EXPECT_EQ(LineProcedure(script[1]), QStringLiteral("dbo.OPVTT_WU_ST"));
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    TdbObjectPropertyValueTextTranslation back(&c, tttShort);
    FillValueKey(back);
    back.LANG = 1031;
    ASSERT_EQ(back.Read(), 1);
    EXPECT_EQ(back.TXT, QStringLiteral("neu"));
}

TEST_F(ValueRecordsTest, TranslationReadsWithoutRowKeyOrMatchingType)
{
    TskMeshvaultConnection& c = Session();
    TdbObjectPropertyValueTextTranslation T(&c, tttShort);
    Fill(T, 1036, QStringLiteral("ancien"));
    EXPECT_EQ(T.Read(), 22) << "no row in that language";
    EXPECT_EQ(T.RecordState(), drsSync);
    EXPECT_EQ(T.TXT, QStringLiteral("ancien"));

    T.OPVDAT = -1;
    EXPECT_EQ(T.Read(), 52037);
    EXPECT_EQ(T.GetMessages(), QStringLiteral(" [OPVTT.R] \tObjectPropertyValue is not available\r\n"));

    QList<FieldDef> fields;
    for (const char* column : {"OPVTT_OPVOPBB", "OPVTT_OPVOPID", "OPVTT_OPVDAT", "OPVTT_OPVTIM", "OPVTT_LANG", "OPVTT_STID",
                               "OPVTT_LTID", "OPVTT_TXT", "OPVTT_FMT"})
        fields.append(FieldDef{QString::fromLatin1(column), ftWideString, 0});
    const Dataset longRow = kvtest::OneRow(fields, {7, qint64(BigId), 45000, 9, 1033, {}, qint64(BigId), QStringLiteral("t"), 1});
    const Dataset emptyLongRow = kvtest::OneRow(fields, {7, qint64(BigId), 45000, 9, 1033, {}, {}, {}, {}});

    TdbObjectPropertyValueTextTranslation S(&c, tttShort);
    S.SetRecordChanged(true);
    S.TXT = QStringLiteral("kept");
    EXPECT_EQ(S.ReadFromDataSet(longRow), 52038);
    EXPECT_EQ(S.GetMessages(), QStringLiteral(" [OPVTT.RFD2] \tText Translation types do not match\r\n"));
    EXPECT_EQ(S.RecordState(), drsChanged) << "the record state stays";
    EXPECT_EQ(S.OPVTIM, 9) << "the value key read before the refusal";
    EXPECT_EQ(S.TXT, QStringLiteral("kept"));

    TdbObjectPropertyValueTextTranslation L(&c, tttLong);
    L.TXT = QStringLiteral("old");
    ASSERT_EQ(L.ReadFromDataSet(emptyLongRow), 1);
    EXPECT_EQ(L.LTID, -2);
    EXPECT_EQ(L.STID, -1);
    EXPECT_EQ(L.FMT, -1) << "255: no format";
    EXPECT_TRUE(L.TXT.isEmpty());
    ASSERT_EQ(L.ReadFromDataSet(longRow), 1);
    EXPECT_EQ(L.LTID, BigId);
    EXPECT_EQ(L.TXT, QStringLiteral("t"));
    EXPECT_EQ(L.FMT, 1);
}

// ---------------------------------------------------------------------------------------
// TdbObjectPropertyValueWindowsFile

TEST_F(ValueRecordsTest, FileTimeHalvesKeepTheirBitsThroughTheStore)
{
    TskMeshvaultConnection& c = Session();
    const uint32_t halves[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0x9ABCDEF0u, 0xFFFFFFFFu};
    int32_t time = 0;
    for (bool throughScript : {false, true}) {
        for (uint32_t half : halves) {
            SCOPED_TRACE(testing::Message() << std::hex << half << (throughScript ? " script" : " at once"));
            TdbObjectPropertyValueWindowsFile F(&c);
            FillValueKey(F);
            F.OPVTIM = ++time;
            F.STAT = 1;
            F.SIZE = BigId;
            F.CTL = half;
            F.CTH = ~half;
            F.LWTL = half ^ 0x5A5A5A5Au;
            F.LWTH = half;
            F.FNAM = QStringLiteral("Bericht 'final'.docx");
            F.FID = BigId + time;
            TskMeshvaultScript script;
            ASSERT_EQ(F.Write(throughScript ? &script : nullptr), 1) << F.GetMessages().toStdString();
            if (throughScript) {
                EXPECT_EQ(LineParameters(script[0]).value(QStringLiteral("CTL")), QString::number(int32_t(half)))
                    << "a half travels as the signed integer of its bits";
                ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1) << c.MessageList().join(u'\n').toStdString();
            }
            TdbObjectPropertyValueWindowsFile back(&c);
            FillValueKey(back);
            back.OPVTIM = time;
            ASSERT_EQ(back.Read(), 1) << back.GetMessages().toStdString();
            EXPECT_EQ(back.CTL, F.CTL);
            EXPECT_EQ(back.CTH, F.CTH);
            EXPECT_EQ(back.LWTL, F.LWTL);
            EXPECT_EQ(back.LWTH, F.LWTH);
            EXPECT_EQ(back.SIZE, BigId);
            EXPECT_EQ(back.FNAM, F.FNAM);
            EXPECT_EQ(back.FID, F.FID);
        }
    }
}

TEST_F(ValueRecordsTest, FileWithoutContentChecksAndReads)
{
    TskMeshvaultConnection& c = Session();
    TdbObjectPropertyValueWindowsFile F(&c);
    EXPECT_EQ(F.SIZE, -1);
    EXPECT_EQ(F.STAT, -1);
    FillValueKey(F);
    TskMeshvaultScript script;
    EXPECT_EQ(F.Write(&script), 52039);
    EXPECT_EQ(F.GetMessages(), QStringLiteral(" [OPVWF.W2] \tStatus is undefined\r\n"));
    F.ClearMessages();
    F.OPVOPID = -1;
    EXPECT_EQ(F.Write(&script), 52039);
    EXPECT_EQ(F.GetMessages(), QStringLiteral(" [OPVWF.W1] \tObjectPropertyValue key is missing\r\n"));
    EXPECT_EQ(F.Read(), 20) << "an incomplete key: no call";

    FillValueKey(F);
    F.STAT = 0;
    ASSERT_EQ(F.Write(&script), 1);
    EXPECT_EQ(LineParameters(script[0]).value(QStringLiteral("FID")), QStringLiteral("NULL"));
    EXPECT_EQ(LineProcedure(script[0]), QStringLiteral("dbo.OPVWF_WN"));
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);

    F.SIZE = -1;
    F.SetRecordChanged(true);
    script.clear();
    ASSERT_EQ(F.Write(&script), 1);
    EXPECT_EQ(LineProcedure(script[0]), QStringLiteral("dbo.OPVWF_WU"));

    TdbObjectPropertyValueWindowsFile back(&c);
    FillValueKey(back);
    back.FNAM = QStringLiteral("old");
    ASSERT_EQ(back.Read(), 1);
    EXPECT_EQ(back.FID, -1);
    EXPECT_EQ(back.STAT, 0);
    back.OPVTIM = 1;
    EXPECT_EQ(back.Read(), 20) << "no row";

    QList<FieldDef> fields;
    for (const char* column : {"OPVWF_OPVOPBB", "OPVWF_OPVOPID", "OPVWF_OPVDAT", "OPVWF_OPVTIM", "OPVWF_STAT", "OPVWF_SIZE",
                               "OPVWF_CTL", "OPVWF_CTH", "OPVWF_LWTL", "OPVWF_LWTH", "OPVWF_FNAM", "OPVWF_FID"})
        fields.append(FieldDef{QString::fromLatin1(column), ftLargeint, 0});
    back.CTL = 5;
    ASSERT_EQ(back.ReadFromDataSet(kvtest::OneRow(fields, {7, qint64(BigId), 45000, 250, 1, {}, {}, {}, {}, {}, {}, {}})), 1);
    EXPECT_EQ(back.SIZE, 0) << "a NULL size reads as 0, unlike a reset record";
    EXPECT_EQ(back.CTL, 0u);
    EXPECT_TRUE(back.FNAM.isEmpty());
    EXPECT_EQ(back.FID, -1);
}

}  // namespace
